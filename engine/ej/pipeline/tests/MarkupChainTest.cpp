// The markup chain over the bundled data: pages from the caller's source
// object to its sink object with their markup kept, the scheme the
// preferences name, the context strings and the page's address.
#include "engine/ej/pipeline/SGMLZREJBTranslator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BundledPreferences.h"
#include "FakeTranslationSinks.h"
#include "FakeTranslationSources.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/service/LocalPreferences.h"
#include "engine/ej/pipeline/tests/MarkupPageChecks.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro {
namespace {

using testing::BundledPreferences;
using testing::FakeCharacterSource;
using testing::MakeObject;
using testing::PlainSink;

class MarkupChainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tables_ = SharedCoreTables(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    }
    static void TearDownTestSuite() { tables_.reset(); }

    std::unique_ptr<SGMLZREJBTranslator> Chain(IUnknown* source, IUnknown* sink,
                                               const std::vector<std::u16string>& context = {}) {
        view_ = std::make_unique<LocalPreferences>(preferences.Dispatch(), nullptr, false);
        return std::make_unique<SGMLZREJBTranslator>(*view_, preferences.Dispatch(), context,
                                                     source, sink, nullptr,
                                                     view_->GetDecorePrefs(), *tables_, nullptr);
    }

    // The page through a chain; the sink's writes run together.
    std::u16string Translate(const std::u16string& page,
                             const std::vector<std::u16string>& context = {}) {
        auto source = MakeObject<FakeCharacterSource>();
        source->chunks = {page};
        auto sink = MakeObject<PlainSink>();
        auto chain = Chain(source.Get(), static_cast<ITranslationSink*>(sink.Get()), context);
        chain->Run();
        std::u16string out;
        for (const auto& call : sink->calls) out += call.text;
        return out;
    }

    BundledPreferences preferences;
    std::unique_ptr<LocalPreferences> view_;
    static std::shared_ptr<const CoreTables> tables_;
};

std::shared_ptr<const CoreTables> MarkupChainTest::tables_;

// A page of paragraphs, a list, a table, a link, an IMG with ALT, a CODE
// region, references, a comment and a script.
std::u16string FixturePage() {
    std::ifstream file(PENNARO_PAGES_DIR "/fixture.html", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty());
    std::u16string page;
    EXPECT_TRUE(DecodeUtf8(bytes, page));
    return page;
}

std::string Utf8(std::u16string_view text) {
    std::string out;
    EncodeUtf8(text, out);
    return out;
}

TEST_F(MarkupChainTest, HTMLAloneBuildsTheChainOverTheBuiltInScheme) {
    preferences.Put("HTML", "1");
    auto source = MakeObject<FakeCharacterSource>();
    auto sink = MakeObject<PlainSink>();
    auto chain = Chain(source.Get(), static_cast<ITranslationSink*>(sink.Get()));
    EXPECT_EQ(chain->SchemeLocation(), "builtin://HTMLMarkup");
    EXPECT_NE(chain->MarkupTagTables().FindTag(u"<PRE>"), nullptr);
    EXPECT_TRUE(chain->UsesHTMLSentenceEnder());
    EXPECT_TRUE(chain->BodyStart().BaseURL().empty());
}

TEST_F(MarkupChainTest, SGMLWithoutACataloguedTypeHasNoScheme) {
    preferences.Put("SGML", "1");
    preferences.Put("SGMLPublicDocTypeID", "-//Nobody//DTD None//EN");
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {u"<P>I read a book.</P>"};
    auto sink = MakeObject<PlainSink>();
    auto chain = Chain(source.Get(), static_cast<ITranslationSink*>(sink.Get()));
    EXPECT_EQ(chain->SchemeLocation(), "");
    EXPECT_TRUE(chain->MarkupTagTables().Tags().empty());
    chain->Run();
    // No tables: tags are still markup by their syntax and kept.
    std::u16string out;
    for (const auto& call : sink->calls) out += call.text;
    EXPECT_EQ(out.substr(0, 3), u"<P>");
    EXPECT_NE(out.find(u"本"), std::u16string::npos);
    EXPECT_EQ(out.substr(out.size() - 4), u"</P>");
}

TEST_F(MarkupChainTest, ASourceThatSplitsItsSentencesGetsNoHTMLSentenceEnder) {
    preferences.Put("HTML", "1");
    const std::u16string page = u"<P>I read<BR>she reads";
    // Read in chunks, the BR ends a sentence of its own.
    auto chunks = MakeObject<FakeCharacterSource>();
    chunks->chunks = {page};
    auto chunkSink = MakeObject<PlainSink>();
    auto split = Chain(chunks.Get(), static_cast<ITranslationSink*>(chunkSink.Get()));
    EXPECT_TRUE(split->UsesHTMLSentenceEnder());
    split->Run();
    EXPECT_GE(chunkSink->calls.size(), 3u);

    auto sentences = MakeObject<testing::FakeSentenceSource>();
    sentences->sentences.push_back(testing::FakeSentence{page, {}});
    auto sentenceSink = MakeObject<PlainSink>();
    auto whole = Chain(sentences.Get(), static_cast<ITranslationSink*>(sentenceSink.Get()));
    EXPECT_FALSE(whole->UsesHTMLSentenceEnder());
    EXPECT_TRUE(whole->SourceSplitsSentences());
    whole->Run();
    ASSERT_EQ(sentenceSink->calls.size(), 1u);
    EXPECT_NE(sentenceSink->calls[0].text.find(u"<BR>"), std::u16string::npos);
}

TEST_F(MarkupChainTest, AStartContextOpensTheFirstWordsInsideItsElements) {
    preferences.Put("HTML", "1");
    const std::u16string page = u"I read a book.</B> She reads.";
    const std::string inside = Utf8(Translate(page, {u"<HTML>", u"<BODY>", u"<B>"}));
    // The first sentence stands inside B, which was open already: B is not
    // opened again and closes after it.
    EXPECT_EQ(inside.find("<B>"), std::string::npos) << inside;
    const std::size_t close = inside.find("</B>");
    ASSERT_NE(close, std::string::npos) << inside;
    EXPECT_NE(inside.substr(0, close).find("本"), std::string::npos) << inside;
    EXPECT_EQ(inside.substr(close).find("本"), std::string::npos) << inside;
    EXPECT_EQ(inside.find("<BASE"), std::string::npos);

    // Without the context the B was never open: its end tag has nothing to
    // close.
    const std::string outside = Utf8(Translate(page));
    EXPECT_EQ(outside.find("</B>"), std::string::npos) << outside;
}

TEST_F(MarkupChainTest, APageKeepsItsMarkupAndComesOutInJapanese) {
    preferences.Put("HTML", "1");
    const std::u16string page = FixturePage();
    const std::string source = Utf8(page);
    const std::string out = Utf8(Translate(page));
    SCOPED_TRACE(out);
    testing::ExpectMarkupKept(source, out);
    testing::ExpectTextTranslated(out);
    for (const char* kept :
         {"<SCRIPT type=\"text/javascript\">\nif (a < b && c > d) { write(\"<p>x</p>\"); }\n</SCRIPT>",
          "<!-- a comment with <B>tags</B> & text -->", "<CODE>x &lt; y &amp;&amp; z</CODE>",
          "<IMG SRC=\"cat.png\" ALT=\"A cat\">"}) {
        EXPECT_NE(out.find(kept), std::string::npos) << kept;
    }
    // "&", "<" and ">" of the text written back as references (counted by
    // ExpectMarkupKept), never as characters.
    const std::string text = testing::TextOutsideMarkup(out);
    EXPECT_EQ(text.find_first_of("&<>"), std::string::npos) << text;
    EXPECT_EQ(out.find("<BASE"), std::string::npos);
    EXPECT_EQ(out.back(), '\n');
    EXPECT_NE(out.find("</BODY></HTML>\n"), std::string::npos);
}

TEST_F(MarkupChainTest, ThePagesAddressGoesIntoItsHead) {
    preferences.Put("HTML", "1");
    preferences.Put("HTMLBaseURL", "example.org/a\"><script>x</script>");
    const std::string out = Utf8(Translate(FixturePage()));
    const std::string base =
        "<HEAD>\n<BASE href=\"http://example.org/a&quot;&gt;&lt;script&gt;x&lt;/script&gt;\">\n"
        "<TITLE>";
    EXPECT_NE(out.find(base), std::string::npos) << out;
    std::size_t count = 0;
    for (std::size_t at = out.find("<BASE"); at != std::string::npos; at = out.find("<BASE", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
}

TEST_F(MarkupChainTest, LinesOfScriptAndPreformattedTextKeepTheirPlaces) {
    preferences.Put("HTML", "1");
    const std::u16string page =
        u"<P>I read.</P>\n<PRE>I read a book.\n  She reads.\n\nHe writes.\n</PRE>\n"
        u"<SCRIPT>\nvar a = 1;\n  if (a < 2) {\n    a = 3;\n  }\n</SCRIPT>\n";
    const std::string out = Utf8(Translate(page));
    EXPECT_NE(out.find("<SCRIPT>\nvar a = 1;\n  if (a < 2) {\n    a = 3;\n  }\n</SCRIPT>\n"),
              std::string::npos)
        << out;
    const std::size_t pre = out.find("<PRE>"), preEnd = out.find("</PRE>");
    ASSERT_NE(pre, std::string::npos);
    ASSERT_NE(preEnd, std::string::npos);
    // Each line of the block translated in its place; the blanks that start
    // a line and the empty line stay.
    const std::string block = out.substr(pre + 5, preEnd - pre - 5);
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 4) << block;
    EXPECT_NE(block.find("\n  "), std::string::npos) << block;
    EXPECT_NE(block.find("\n\n"), std::string::npos) << block;
    EXPECT_EQ(block.back(), '\n') << block;
    testing::ExpectTextTranslated(out);
}

}  // namespace
}  // namespace pennaro

namespace pennaro {
namespace {

// The counts a fancy sink gets add up to the whole page (the caller's own
// characters), the end tags and line ends after its last sentence included, so that a caller walking the
// page by them reaches its end.
TEST_F(MarkupChainTest, TheConsumedCountsCoverTheWholePage) {
    preferences.Put("HTML", "1");
    const std::u16string pages[] = {
        u"<P>I read.</P>\r\n<PRE>I read a book.\r\n  She reads.\r\n</PRE>\r\n",
        u"<P>I read<BR>she reads\r\n\r\n",
        u"<P>I read a book.</P>",
        FixturePage(),
    };
    for (const std::u16string& page : pages) {
        auto source = MakeObject<FakeCharacterSource>();
        source->chunks = {page};
        auto sink = MakeObject<testing::FancySink>();
        auto chain = Chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()));
        chain->Run();
        std::size_t consumed = 0;
        for (const auto& call : sink->calls) consumed += static_cast<std::size_t>(call.inputTextConsumed);
        EXPECT_EQ(consumed, page.size()) << Utf8(page);
    }
}

}  // namespace
}  // namespace pennaro
