#pragma once
// The translating page modes over a translation engine reached only
// through its interfaces (ITranslationEngine3 and the background job).
//
// Mode J (TranslatePageReply): the reply head goes out first; the engine
// reads the page through a page source (ProxyTranslationSource) while it
// arrives and writes the translation to a sink whose chain streams it to
// the browser (ProxyTranslationSink); the reply waits for the engine's Done.
// Mode B (TranslateInterlinearReply) runs the same way with the interlinear
// sink (ProxyTransSinkShowBoth): each block of the source page followed by
// its translation.
// Mode A (HeadersAndAnchorsReply) runs its own chain on the connection
// thread (HeadersAndAnchorsChain.h), one synchronous Translate per title,
// heading, term or link.
// Errors the engine only reports are written after the page. HTML is read
// as markup; a text/plain page is translated as plain text and goes out as
// plain UTF-8.
//
// The wait ends without Done when nothing happened for idleTimeout (no
// piece read, written or reported): the job is terminated and the page
// ends with the engine error text. A browser that goes away ends the job at
// once, and so does StopTranslation. An engine that cannot take the job
// (no ITranslationEngine3, a failing StartTranslation) ends the page, whose
// head is already out, with the reports so far and the failure's text.
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "servers/webproxy/PageEngineProvider.h"
#include "servers/webproxy/PageModeHandlers.h"
#include "servers/webproxy/ProxySinkWithFilterChain.h"
#include "servers/webproxy/URLFetcherAgents.h"

namespace pennaro {

struct EnginePageSettings {
    // The start-of-body stage's settings for the connection's page; none:
    // the stage passes pages unchanged.
    std::function<StartOfBodySettings(HTTPConnectionThread&)> startOfBody;
    Milliseconds idleTimeout{5 * 60 * 1000};
    // Flushes of the browser writer (bytes): small, so the page shows while
    // it is translated.
    std::uint32_t writerThreshold = 128;
};

class EnginePageModes final : public PageModeHandlers {
  public:
    explicit EnginePageModes(PageEngineProvider& engines, EnginePageSettings settings = {});
    ~EnginePageModes() override;

    void TranslatePageReply(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher,
                            const HTTPMessageHead& request, const HTTPMessageHead& response) override;
    void TranslateInterlinearReply(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher,
                                   const HTTPMessageHead& request, const HTTPMessageHead& response) override;
    void HeadersAndAnchorsReply(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher,
                                const HTTPMessageHead& request, const HTTPMessageHead& response) override;
    void StopTranslation(HTTPConnectionThread& connection) override;

    // The pages being translated now (for tests that wait for the end).
    std::size_t RunningPages() const;

    struct RunningPage;

  private:
    void RunEnginePage(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher, const HTTPMessageHead& response,
                       bool interlinear);
    std::shared_ptr<RunningPage> Register(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher);
    void Unregister(HTTPConnectionThread& connection);

    PageEngineProvider& engines_;
    const EnginePageSettings settings_;
    mutable std::mutex lock_;
    std::map<HTTPConnectionThread*, std::shared_ptr<RunningPage>> running_;
};

}  // namespace pennaro
