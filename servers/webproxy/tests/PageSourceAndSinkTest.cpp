// The page source the engine reads and the sink chain it writes to, alone:
// reads, the consumed-text buffer, error info, and the chain's output in
// any split of the engine's writes, with and without a trailer.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/com/Activation.h"
#include "platform/com/CoClass.h"
#include "servers/webproxy/ProxySinkWithFilterChain.h"
#include "servers/webproxy/ProxyTranslationSink.h"
#include "servers/webproxy/ProxyTransSinkShowBoth.h"
#include "servers/webproxy/ProxyTranslationSource.h"
#include "servers/webproxy/tests/ScriptedBytes.h"

namespace pennaro::testing {
namespace {

template <typename T>
ComPtr<CComObjectNoLock<T>> Make() {
    CComObjectNoLock<T>* made = nullptr;
    EXPECT_EQ(CComObjectNoLock<T>::CreateInstance(&made), S_OK);
    return ComPtr<CComObjectNoLock<T>>(made);
}

ComPtr<CComObjectNoLock<ProxyTranslationSource>> SourceOver(std::vector<std::string> blocks, bool keep = true) {
    auto source = Make<ProxyTranslationSource>();
    auto bytes = std::make_unique<ScriptedBytes>(std::move(blocks));
    auto reader = std::make_unique<PageTextReader>(*bytes, 1252, true);
    source->Attach(std::move(bytes), std::move(reader));
    source->SetKeepConsumedText(keep);
    return source;
}

std::u16string Read(ProxyTranslationSource& source, HRESULT expected = S_OK) {
    Bstr text;
    EXPECT_EQ(source.ReadCharacters(&text), expected);
    return std::u16string(text.View());
}

TEST(ProxyTranslationSource, ReadsAndTheConsumedText) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    {
        auto source = SourceOver({"one ", "two"});
        // A null out pointer: nothing is read.
        EXPECT_EQ(source->ReadCharacters(nullptr), kSourceInvalidPointer);
        EXPECT_EQ(Read(*source), u"one ");
        EXPECT_EQ(Read(*source), u"two");
        // Two pieces read before the formatter asks: one text, in order.
        Bstr consumed;
        EXPECT_EQ(source->GetConsumedSourceText(&consumed), S_OK);
        EXPECT_EQ(consumed.View(), u"one two");
        // After the end: empty texts with S_OK, every time.
        EXPECT_EQ(Read(*source), u"");
        EXPECT_EQ(Read(*source), u"");
        // A second call waits for the next piece or the finish.
        auto waiting = std::async(std::launch::async, [&] {
            Bstr text;
            EXPECT_EQ(source->GetConsumedSourceText(&text), S_OK);
            return text.IsNull();
        });
        EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        EXPECT_EQ(source->MarkSourceFinished(), S_OK);
        EXPECT_TRUE(waiting.get());
        // Finished with nothing left: a null text at once.
        Bstr after;
        EXPECT_EQ(source->GetConsumedSourceText(&after), S_OK);
        EXPECT_TRUE(after.IsNull());

        EXPECT_EQ(source->InterfaceSupportsErrorInfo(IID_ITranslationSource), S_FALSE);
        EXPECT_EQ(source->InterfaceSupportsErrorInfo(IID_IProxyTranslationSource), S_OK);

        // Detached (its fetcher gone): reads are refused.
        source->Detach();
        EXPECT_EQ(Read(*source, E_ABORT), u"");
    }
    {
        // Without a formatter nothing is kept.
        auto source = SourceOver({"abc"}, false);
        EXPECT_EQ(Read(*source), u"abc");
        source->MarkSourceFinished();
        Bstr consumed;
        EXPECT_EQ(source->GetConsumedSourceText(&consumed), S_OK);
        EXPECT_TRUE(consumed.IsNull());
    }
    CoUninitialize();
}

// Collects what the chain writes.
class CollectingWriter final : public AbstractBufferedWriteSocketWrapper {
  public:
    std::string written;
    bool failing = false;

  protected:
    void WriteRaw(std::string_view bytes) override {
        if (failing) throw std::runtime_error("the browser has gone");
        written.append(bytes);
    }
};

std::string RunChain(ProxySinkWithFilterChain::Content content, const std::u16string& text, std::size_t piece,
                     const std::u16string& trailer = {}) {
    CollectingWriter writer;
    writer.SetFlushThreshold(128);
    ProxySinkWithFilterChain chain(content);
    chain.SetOutput(writer);
    for (std::size_t at = 0; at < text.size(); at += piece) chain.WriteText(std::u16string_view(text).substr(at, piece));
    if (!trailer.empty()) chain.SetTrailerText(trailer);
    chain.EndOfInput();
    chain.WaitForChainEnd();
    EXPECT_FALSE(chain.ChainFailed());
    return writer.written;
}

TEST(ProxySinkChain, TextInAnySplitReachesTheWriterInOrder) {
    const std::u16string page =
        u"<html><head><title>T</title></head><body><p>Hello &amp; ｗｏｒｌｄ 😀</p><!-- c --><script>a<b</script>"
        u"<img src=x alt=\"y\"></body></html>";
    const std::string expected =
        "<html><head><title>T</title></head><body><p>Hello &amp; ｗｏｒｌｄ 😀</p><!-- c --><script>a<b</script>"
        "<img src=x alt=\"y\"></body></html>";
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64},
                                    page.size()}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(RunChain(ProxySinkWithFilterChain::Content::Html, page, piece), expected);
        EXPECT_EQ(RunChain(ProxySinkWithFilterChain::Content::PlainText, page, piece), expected);
    }
}

TEST(ProxySinkChain, ATrailerFollowsTheClosingTagsEscaped) {
    ASSERT_EQ(kClosingTags.size(), 131u);
    const std::string withTrailer =
        RunChain(ProxySinkWithFilterChain::Content::Html, u"<p>x", 2, u"Error <1> & \"two\"");
    EXPECT_EQ(withTrailer, "<p>x" + std::string(kClosingTags) + "Error &lt;1&gt; &amp; &quot;two&quot;");
    // No trailer: the page ends with the engine's last character.
    EXPECT_EQ(RunChain(ProxySinkWithFilterChain::Content::Html, u"<p>x</p>y", 2), "<p>x</p>y");
    // Plain text: after an empty line, as it is.
    EXPECT_EQ(RunChain(ProxySinkWithFilterChain::Content::PlainText, u"a<b", 1, u"E<1>"), "a<b\n\nE<1>");
    // Nothing written: only the trailer.
    EXPECT_EQ(RunChain(ProxySinkWithFilterChain::Content::Html, u"", 1), "");
}

TEST(ProxySinkChain, AMetaIsRewrittenAndTheStartOfBodyStageRuns) {
    const std::u16string page =
        u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"></head><body>x";
    EXPECT_EQ(RunChain(ProxySinkWithFilterChain::Content::Html, page, 5),
              "<html><head><META CONTENT=\"TEXT/HTML; CHARSET=utf-8\" HTTP-EQUIV=\"Content-Type\"></head><body>x");
}

TEST(ProxySinkChain, AFailingWriterEndsTheChainAndCallsTheHook) {
    CollectingWriter writer;
    writer.SetFlushThreshold(1);
    writer.failing = true;
    std::promise<void> hooked;
    ProxySinkWithFilterChain chain(ProxySinkWithFilterChain::Content::Html);
    chain.SetFailureHook([&] { hooked.set_value(); });
    chain.SetOutput(writer);
    chain.WriteText(u"<p>some text");
    EXPECT_EQ(hooked.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    chain.WaitForChainEnd();
    EXPECT_TRUE(chain.ChainFailed());
    // Later writes go nowhere and hurt nothing.
    chain.WriteText(u"more");
    chain.EndOfInput();
}

TEST(ProxySinkChain, TheInterlinearSinkReadsTheSourceBack) {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    {
        const std::string page = "<html><head><title>T</title><script>var a = \"<p>x</p>\";</script></head>\n<body><h1>Main heading</h1>\n<p>Last words</p></body></html>";
        auto source = SourceOver({page});
        auto sink = Make<ProxyTransSinkShowBoth>();
        CollectingWriter writer;
        sink->SetOutput(writer);
        sink->SetSource(static_cast<ITranslationSource*>(source.Get()));
        std::u16string read;
        for (std::u16string piece = Read(*source); !piece.empty(); piece = Read(*source)) read += piece;
        sink->WriteText(u"<html><head><title>[T]</title><script>var a = \"<p>x</p>\";</script></head>\n<body><h1>[Main] [heading]</h1>\n<p>[Last] [words]</p></body></html>");
        sink->EndOfInput();
        source->MarkSourceFinished();
        sink->WaitForChainEnd();
        EXPECT_FALSE(sink->ChainFailed());
        EXPECT_EQ(read, std::u16string(page.begin(), page.end()));
        // Before the body no FONT; the blanks between blocks come from both streams.
        EXPECT_EQ(writer.written,
                  "<html><head><title>T[T]</title><script>var a = \"<p>x</p>\";</script></head>\n\n<body><h1>Main heading"
                  "<BR><FONT COLOR=\"#803030\">[Main] [heading]</FONT></h1>\n\n<p>Last words<BR>"
                  "<FONT COLOR=\"#803030\">[Last] [words]</FONT></p></body></html>");
    }
    CoUninitialize();
}

}  // namespace
}  // namespace pennaro::testing
