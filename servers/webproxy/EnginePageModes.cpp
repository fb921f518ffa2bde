#include "servers/webproxy/EnginePageModes.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <condition_variable>

#include "client/framework/engines/EngineSpecificationRef.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "servers/webproxy/BufferedWriteSocketWrapper.h"
#include "servers/webproxy/CharsetNameTable.h"
#include "servers/webproxy/EngineCallbacks.h"
#include "servers/webproxy/FetchedPageTokens.h"
#include "servers/webproxy/HTTPConnectionThread.h"
#include "servers/webproxy/HeadersAndAnchorsChain.h"
#include "servers/webproxy/ProxyErrorPages.h"
#include "servers/webproxy/SocketTerminalConsumer.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "servers/webproxy/PageBodySource.h"
#include "servers/webproxy/PageTextReader.h"
#include "servers/webproxy/ProxyExceptions.h"
#include "servers/webproxy/ProxyTransSinkShowBoth.h"
#include "servers/webproxy/ProxyTranslationSink.h"
#include "servers/webproxy/ProxyTranslationSource.h"
#include "servers/webproxy/RequestDispatcher.h"
#include "servers/webproxy/SimpleURLFetcher.h"
#include "platform/text/CodePage.h"
#include "platform/com/ApartmentScope.h"

namespace pennaro {

// What a stop request, the engine's Done and the chain's failure reach.
struct EnginePageModes::RunningPage {
    explicit RunningPage(HTTPConnectionThread& c, SimpleURLFetcher& f) : connection(c), fetcher(f) { Touch(); }

    void Touch() {
        std::lock_guard hold(lock);
        lastActivity = std::chrono::steady_clock::now();
    }
    void Done() {
        {
            std::lock_guard hold(lock);
            done = true;
        }
        changed.notify_all();
    }
    void SetJob(ComPtr<IBackgroundTranslation2> running) {
        bool stop = false;
        {
            std::lock_guard hold(lock);
            job = running;
            stop = stopped;
        }
        if (stop && running) running->Terminate();
    }
    // Ends the engine's job and every wait of the page; any thread.
    void Stop() {
        ComPtr<IBackgroundTranslation2> running;
        {
            std::lock_guard hold(lock);
            stopped = true;
            running = job;
        }
        changed.notify_all();
        if (running) running->Terminate();
        fetcher.CancelReads();
    }
    enum class End { Done, Stopped, Idle };
    End Wait(Milliseconds idle) {
        std::unique_lock hold(lock);
        for (;;) {
            if (done) return End::Done;
            if (stopped) return End::Stopped;
            const auto deadline = lastActivity + idle;
            if (std::chrono::steady_clock::now() >= deadline) return End::Idle;
            changed.wait_until(hold, deadline);
        }
    }

    HTTPConnectionThread& connection;
    SimpleURLFetcher& fetcher;
    std::mutex lock;
    std::condition_variable changed;
    std::chrono::steady_clock::time_point lastActivity;
    ComPtr<IBackgroundTranslation2> job;
    bool done = false;
    bool stopped = false;
};

namespace {

std::u16string EngineTimedOutText(UiLanguage language) {
    return language == UiLanguage::Japanese
               ? u"翻訳エンジンが応答しなくなったため、ページの翻訳を中止しました。"
               : u"The translation engine stopped responding, so the translation of this page was ended.";
}

std::u16string EngineFailedText(UiLanguage language, HRESULT hr) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    const std::u16string number(code, code + std::strlen(code));
    return language == UiLanguage::Japanese ? u"翻訳エンジンがこのページを翻訳できませんでした (" + number + u")。"
                                            : u"The translation engine could not translate this page (" + number +
                                                  u").";
}

// A new object of class T (no module lock) held by the pointer; a failed
// creation is thrown as its HRESULT.
template <typename T>
ComPtr<CComObjectNoLock<T>> MakePageObject() {
    CComObjectNoLock<T>* made = nullptr;
    const HRESULT hr = CComObjectNoLock<T>::CreateInstance(&made);
    if (FAILED(hr)) throw static_cast<long>(hr);
    return ComPtr<CComObjectNoLock<T>>(made);
}

// The target language of the engine's own specification; "" when it cannot say.
std::u16string EngineTargetLanguage(IDispatch* engine) {
    try {
        ComPtr<ITranslationEngine3> translator;
        if (FAILED(engine->QueryInterface(IID_ITranslationEngine3, translator.AsOutVoid()))) return {};
        ComPtr<IDispatch> specification;
        if (FAILED(translator->get_TranslationEngineSpecification(&specification)) || !specification) return {};
        return EngineSpecificationRef(specification.Get()).GetTargetLanguage();
    } catch (...) {
        return {};
    }
}

bool IsHtml(const HTTPMessageHead& response) {
    const std::string type = response.GetHeader("content-type");
    return type.substr(0, type.find(';')) == "text/html";
}

void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

}  // namespace

EnginePageModes::EnginePageModes(PageEngineProvider& engines, EnginePageSettings settings)
    : engines_(engines), settings_(settings) {}

EnginePageModes::~EnginePageModes() = default;

std::shared_ptr<EnginePageModes::RunningPage> EnginePageModes::Register(HTTPConnectionThread& connection,
                                                                        SimpleURLFetcher& fetcher) {
    auto page = std::make_shared<RunningPage>(connection, fetcher);
    std::lock_guard hold(lock_);
    running_[&connection] = page;
    return page;
}

void EnginePageModes::Unregister(HTTPConnectionThread& connection) {
    std::lock_guard hold(lock_);
    running_.erase(&connection);
}

std::size_t EnginePageModes::RunningPages() const {
    std::lock_guard hold(lock_);
    return running_.size();
}

void EnginePageModes::StopTranslation(HTTPConnectionThread& connection) {
    std::shared_ptr<RunningPage> page;
    {
        std::lock_guard hold(lock_);
        const auto found = running_.find(&connection);
        if (found != running_.end()) page = found->second;
    }
    if (page) page->Stop();
    connection.WakeSocket();
}

void EnginePageModes::TranslatePageReply(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher,
                                         const HTTPMessageHead&, const HTTPMessageHead& response) {
    RunEnginePage(connection, fetcher, response, false);
}

void EnginePageModes::TranslateInterlinearReply(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher,
                                                const HTTPMessageHead&, const HTTPMessageHead& response) {
    RunEnginePage(connection, fetcher, response, true);
}

void EnginePageModes::RunEnginePage(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher,
                                    const HTTPMessageHead& response, bool interlinear) {
    const ApartmentScope apartment;
    const bool html = IsHtml(response);
    const ComPtr<IDispatch> engine = engines_.StartEngineForPage(connection, html);
    connection.Send(MakeTranslatedResponseHead(response));

    const std::shared_ptr<RunningPage> page = Register(connection, fetcher);
    struct Unregistered {
        EnginePageModes& modes;
        HTTPConnectionThread& connection;
        ~Unregistered() { modes.Unregister(connection); }
    } unregistered{*this, connection};

    const auto touch = [page] { page->Touch(); };
    auto source = MakePageObject<ProxyTranslationSource>();
    {
        auto body = std::make_unique<PageBodySource>(fetcher, response);
        auto reader = std::make_unique<PageTextReader>(
            *body, ParseContentTypeCharset(response.GetHeader("content-type")), html);
        source->Attach(std::move(body), std::move(reader));
    }
    source->SetActivityHook(touch);
    source->SetKeepConsumedText(interlinear);
    ComPtr<CComObjectNoLock<ProxyTranslationSink>> plain;
    ComPtr<CComObjectNoLock<ProxyTransSinkShowBoth>> both;
    ProxyTranslationSink* sink = nullptr;
    if (interlinear) {
        both = MakePageObject<ProxyTransSinkShowBoth>();
        both->SetTargetLanguage(EngineTargetLanguage(engine.Get()));
        sink = both.Get();
    } else {
        plain = MakePageObject<ProxyTranslationSink>();
        sink = plain.Get();
    }
    sink->SetContent(html ? ProxySinkWithFilterChain::Content::Html : ProxySinkWithFilterChain::Content::PlainText);
    sink->SetActivityHook(touch);
    sink->SetFailureHook([page] { page->Stop(); });
    if (settings_.startOfBody && html) sink->SetStartOfBody(settings_.startOfBody(connection));
    auto progress = MakePageObject<PageProgress>();
    progress->SetDoneHook([page] { page->Done(); });
    auto logger = MakePageObject<ProxyErrorLogger>();
    logger->SetActivityHook(touch);

    ConnectionWriter writer(connection);
    writer.SetFlushThreshold(settings_.writerThreshold);

    // Whatever way the page ends: no engine read can still reach the
    // fetcher, and the chain has written its last byte.
    const auto finish = [&] {
        sink->EndOfInput();
        source->MarkSourceFinished();
        fetcher.CancelReads();
        sink->WaitForChainEnd();
        source->Detach();
    };
    try {
        sink->SetOutput(writer);
        if (both) both->SetSource(static_cast<ITranslationSource*>(source.Get()));
        ComPtr<ITranslationEngine3> translator;
        ThrowIfFailed(engine->QueryInterface(IID_ITranslationEngine3, translator.AsOutVoid()));
        ThrowIfFailed(translator->put_ErrorInterface(static_cast<ITranslationError*>(logger.Get())));
        ComPtr<IDispatch> jobObject;
        ThrowIfFailed(translator->StartTranslation(static_cast<ITranslationSource*>(source.Get()),
                                                   static_cast<ITranslationSink*>(sink),
                                                   static_cast<ISimpleTranslationProgress*>(progress.Get()),
                                                   nullptr, &jobObject));
        ComPtr<IBackgroundTranslation2> job;
        if (jobObject) jobObject->QueryInterface(IID_IBackgroundTranslation2, job.AsOutVoid());
        page->SetJob(job);

        const RunningPage::End end = page->Wait(settings_.idleTimeout);
        std::u16string trailer = logger->CollectedText();
        if (end == RunningPage::End::Idle) {
            page->Stop();
            trailer += EngineTimedOutText(connection.Runtime().language);
        }
        if (!trailer.empty()) sink->SetTrailerText(std::move(trailer));
        finish();
    } catch (long hr) {
        // The head is out: the page ends with what the engine reported and
        // why it could not go on.
        page->Stop();
        sink->SetTrailerText(logger->CollectedText() + EngineFailedText(connection.Runtime().language, hr));
        finish();
    } catch (...) {
        page->Stop();
        finish();
        throw;
    }
}

void EnginePageModes::HeadersAndAnchorsReply(HTTPConnectionThread& connection, SimpleURLFetcher& fetcher,
                                             const HTTPMessageHead&, const HTTPMessageHead& response) {
    const ApartmentScope apartment;
    const ComPtr<IDispatch> engine = engines_.StartEngineForPage(connection, true);
    connection.Send(MakeTranslatedResponseHead(response));
    ComPtr<ITranslationEngine3> translator;
    engine->QueryInterface(IID_ITranslationEngine3, translator.AsOutVoid());
    const UiLanguage language = connection.Runtime().language;
    const auto translate = [&](const std::u16string& text) {
        TranslationEngineInlineFilter::Result result;
        const HRESULT hr = [&] {
            if (!translator) return static_cast<HRESULT>(E_NOINTERFACE);
            Bstr source(text);
            Bstr translated;
            const HRESULT called = translator->Translate(source.Get(), &translated);
            if (SUCCEEDED(called)) result.translation = std::u16string(translated.View());
            return called;
        }();
        if (FAILED(hr)) result.failure = EngineFailedText(language, hr);
        return result;
    };

    FetchedPageTokens page(fetcher, response);
    HTMLHandAChain chain(&page.producer, &page.tags, &page.allocator, &page.texts, translate);
    ApplyStartOfBodySettings(chain.StartOfBody(), settings_.startOfBody ? settings_.startOfBody(connection) : StartOfBodySettings{});
    ConnectionWriter writer(connection);
    writer.SetFlushThreshold(settings_.writerThreshold);
    SocketTerminalConsumer consumer(writer, &chain, &page.texts);
    while (consumer.Consume()) {
    }
    if (!chain.Failures().empty()) {
        std::u16string failures;
        for (const std::u16string& failure : chain.Failures()) failures += failure;
        writer.Write(kClosingTags);
        writer.Write(EscapeHtmlText(EncodeCodePage(failures, 65001).value_or(std::string())));
    }
    writer.Flush();
}

}  // namespace pennaro
