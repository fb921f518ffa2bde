#pragma once
// The raw response to one browser request, read while it arrives: the
// handle a connection owns. Opening it picks what serves the request:
//   - a target that holds "P6WebTrans|" is a page other programs stored in
//     the page cache, served as a UTF-8 HTML response (CLSIDNoLongerInCache
//     when the cache no longer has it);
//   - with recent responses allowed, a response kept for the same URL:
//     a complete one is copied, one still arriving is shared;
//   - otherwise a new receiving agent fetches it.
// Every failure of that choice reaches the caller. Reads throw the
// FailedToConnectException of a fetch that could not connect, every time.
#include <cstdint>
#include <memory>
#include <string>

#include "servers/webproxy/HTTPMessageHead.h"
#include "servers/webproxy/URLFetcherAgents.h"

namespace pennaro {

class SimpleURLFetcher final : public PutBackByteSource {
public:
    SimpleURLFetcher(const HTTPMessageHead& request, std::string body, bool useRecentResponses,
                     const FetcherSettings& settings = {});
    ~SimpleURLFetcher();
    SimpleURLFetcher(const SimpleURLFetcher&) = delete;
    SimpleURLFetcher& operator=(const SimpleURLFetcher&) = delete;

    // At most count bytes, waiting for the first; 0 at the end.
    std::size_t Read(char* buffer, std::size_t count) override;
    // The position goes back by the bytes' length: at most what the last
    // Read gave (std::logic_error otherwise).
    void PutBack(std::string bytes) override;
    std::uint64_t BytesAvailable();
    // Any thread: every read from now on gives 0, one waiting now included.
    void CancelReads();
    // Asks for the response to be kept for one later request.
    void KeepResponse(bool keep);

    // The receiving agent behind the handle, if it has one.
    std::shared_ptr<SimpleURLFetcherProxyAgent> ReceivingAgent() const;

private:
    std::shared_ptr<URLFetcherProxyAgent_> agent_;
    URLFetcherProxyAgent_::ReaderId reader_ = 0;
};

}  // namespace pennaro
