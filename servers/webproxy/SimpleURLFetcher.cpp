#include "servers/webproxy/SimpleURLFetcher.h"

#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"
#include "servers/webproxy/PageCache.h"

namespace pennaro {

namespace {

std::string StoredPageResponse(const StoredPage& page) {
    // The charset stored with the page is not used: the text is UTF-16 here
    // and always goes out as UTF-8.
    return "HTTP/1.1 200 OK\r\nContent-type: text/html;charset=utf-8\r\n\r\n" +
           ConvertWideToNarrow(page.text, kCodePageUtf8);
}

}  // namespace

SimpleURLFetcher::SimpleURLFetcher(const HTTPMessageHead& request, std::string body, bool useRecentResponses,
                                   const FetcherSettings& settings) {
    const std::u16string target = ConvertNarrowToWide(request.GetURL(), kCodePageWesternEurope);
    if (target.find(kPageNameMark) != std::u16string::npos) {
        StoredPage page;
        if (!settings.pages || !settings.pages->GetPage(PageNameFromUrl(target), page)) throw CLSIDNoLongerInCache();
        agent_ = std::make_shared<PageCacheURLFetcherProxyAgent>(StoredPageResponse(page));
        reader_ = agent_->AttachReader();
        return;
    }
    RecentResponses& recent = settings.recent ? *settings.recent : RecentResponses::Shared();
    if (useRecentResponses) {
        RecentResponses::Found found = recent.Take(request.FullURL());
        if (found.agent) {
            agent_ = std::move(found.agent);
            reader_ = found.reader;
            return;
        }
        if (found.response) {
            agent_ = std::make_shared<PageCacheURLFetcherProxyAgent>(std::move(*found.response));
            reader_ = agent_->AttachReader();
            return;
        }
    }
    auto agent = SimpleURLFetcherProxyAgent::Start(request, std::move(body), settings, recent);
    reader_ = agent->AttachReader();
    agent_ = std::move(agent);
}

SimpleURLFetcher::~SimpleURLFetcher() {
    if (agent_) agent_->DetachReader(reader_);
}

std::size_t SimpleURLFetcher::Read(char* buffer, std::size_t count) { return agent_->Read(reader_, buffer, count); }

void SimpleURLFetcher::PutBack(std::string bytes) { agent_->PutBack(reader_, bytes.size()); }

std::uint64_t SimpleURLFetcher::BytesAvailable() { return agent_->BytesAvailable(reader_); }

void SimpleURLFetcher::CancelReads() { agent_->CancelReads(reader_); }

void SimpleURLFetcher::KeepResponse(bool keep) {
    if (keep) agent_->KeepResponse();
}

std::shared_ptr<SimpleURLFetcherProxyAgent> SimpleURLFetcher::ReceivingAgent() const {
    return std::dynamic_pointer_cast<SimpleURLFetcherProxyAgent>(agent_);
}

}  // namespace pennaro
