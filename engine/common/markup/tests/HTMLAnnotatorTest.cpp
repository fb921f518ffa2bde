// The HTML annotator behind a translator double that reorders words: markup
// follows the words it belongs to and the pages stay well formed.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/common/TokenListProducer.h"
#include "engine/common/markup/HTMLAnnotator.h"
#include "engine/common/markup/HTMLSentenceEnder.h"
#include "engine/common/markup/HTMLState.h"
#include "engine/common/markup/HTMLStateRecorder.h"
#include "engine/common/markup/tests/HTMLChainTestSupport.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"
#include "engine/common/markup/tests/WellFormedWalk.h"

namespace pennaro {
namespace {

using markup_test::AlignmentMap;
using markup_test::Chain;
using markup_test::Drain;
using markup_test::Html;
using markup_test::TranslatorDouble;
using markup_test::WellFormedWalk;
using Names = std::vector<std::string>;

// page tokens -> HTML sentence ender -> recorder -> translator double -> annotator
struct AnnotatedPage {
    explicit AnnotatedPage(const std::string& page, std::vector<TokenId> extra = {})
        : source(extra.empty() ? chain.Cut(page) : extra),
          ender(&source, &Html(), &chain.allocator, &chain.texts),
          state(&Html(), &chain.texts, &chain.allocator),
          recorder(&ender, &Html(), &chain.allocator, &chain.texts, &state),
          translator(&recorder, &chain, &store),
          annotator(&translator, &Html(), &chain.allocator, &chain.texts, &store, &state) {}

    Names Run() {
        Html().SetTokenTexts(&chain.texts);
        output = Drain(annotator);
        return chain.Names(output);
    }
    // The output without sentence ends and EOF.
    Names Visible() {
        Names names;
        for (const std::string& n : Run()) {
            if (n != "EOS" && n != "EOF") names.push_back(n);
        }
        return names;
    }

    Chain chain;
    TokenListProducer source;
    HTMLSentenceEnder ender;
    HTMLState state;
    HTMLStateRecorder recorder;
    AlignmentMap store;
    TranslatorDouble translator;
    HTMLAnnotator annotator;
    std::vector<TokenId> output;
};

TEST(HTMLAnnotatorTest, MarkupFollowsTheWordsItBelongsTo) {
    struct Case {
        std::string page;
        Names order;
        Names out;
    } cases[] = {
        // [car][red]: car outside B, B opened before red, closed after it.
        {"<B>red</B> car.", {"car", "red", "."}, {"car", "<B>", "red", "</B>", ".", "EOS", "EOF"}},
        {"<B>red</B> car.", {"red", "car", "."}, {"<B>", "red", "</B>", "car", ".", "EOS", "EOF"}},
        // Nested elements open outermost first and close innermost first.
        {"a <B>b <I>c</I></B>.", {"c", "a", "b", "."},
         {"<B>", "<I>", "c", "</I>", "</B>", "a", "<B>", "b", "</B>", ".", "EOS", "EOF"}},
        // An element still open at the sentence end stays open into the next.
        {"<I>x. y</I> z.", {"y", "z", "x", "."},
         {"<I>", "x", ".", "EOS", "y", "</I>", "z", ".", "EOS", "EOF"}},
        // An IMG open at several places comes out once.
        {"a<IMG SRC=p>b c.", {"c", "b", "a", "."}, {"<IMG SRC=p>", "c", "b", "a", ".", "EOS", "EOF"}},
        {"<P>a <BR>b.</P>", {"b", "a", "."},
         {"EOS", "<P>", "EOS", "a", "EOS", "<BR>", "EOS", "b", ".", "EOS", "</P>", "EOS", "EOF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        AnnotatedPage page(c.page);
        page.translator.order = c.order;
        EXPECT_EQ(page.Run(), c.out);
    }
}

TEST(HTMLAnnotatorTest, MarkupInsideASentenceIsNotPutOutWhereItStood) {
    AnnotatedPage page("<B>red</B> car.");
    // A tag the translator hands on that the state never saw is dropped too.
    const TokenId stray = page.chain.Make(MarkupTokenType::SGMLStartTag, u"<U>");
    page.translator.extraMarkup = {stray};
    page.translator.order = {"car", "red", "."};
    const Names out = page.Run();
    EXPECT_EQ(out, (Names{"car", "<B>", "red", "</B>", ".", "EOS", "EOF"}));
}

// A sentence nobody translated hands on only its end; the text after the last
// sentence end is handed on where it stood, so the end of a page is not lost.
TEST(HTMLAnnotatorTest, SentencesWithoutRecordsPutOutOnlyTheirEndUnlessTheTextEnds) {
    struct Case {
        unsigned endType;
        Names out;
    } cases[] = {
        {TokenType::EndOfSentence, {"EOF"}},
        {TokenType::UserCancel, {"CANCEL", "EOF"}},
        {TokenType::SkippedSent, {"SKIPPED", "EOF"}},
        {TokenType::Eof, {"<B>", "a", " ", "b", "EOF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endType);
        Chain chain;
        Html().SetTokenTexts(&chain.texts);
        std::vector<TokenId> ids = chain.Cut("<B>a b");
        ids.push_back(chain.Make(c.endType, u""));
        TokenListProducer source(ids);
        HTMLState state(&Html(), &chain.texts, &chain.allocator);
        HTMLStateRecorder recorder(&source, &Html(), &chain.allocator, &chain.texts, &state);
        AlignmentMap store;
        HTMLAnnotator annotator(&recorder, &Html(), &chain.allocator, &chain.texts, &store, &state);
        const std::vector<TokenId> out = Drain(annotator);
        EXPECT_EQ(chain.Names(out), c.out);
    }
}

// The text of an untranslated sentence is its source's tokens: each stands in
// the elements it stood in, so "z" stays outside the I it followed.
TEST(HTMLAnnotatorTest, UntranslatedSentenceKeepsItsTextInItsElements) {
    AnnotatedPage page("<I>x. y</I> z.");
    page.translator.order = {"x", "."};
    // The first sentence is translated, the second passed on unchanged.
    Html().SetTokenTexts(&page.chain.texts);
    std::vector<TokenId> out;
    for (int n = 0; n < 100; ++n) {
        TokenId id = kNoTokenId;
        page.annotator.Produce(id);
        out.push_back(id);
        if (TokenTypeOf(id) == TokenType::EndOfSentence) {
            page.translator.mode = TranslatorDouble::Mode::Untranslated;
        }
        if (TokenTypeOf(id) == TokenType::Eof) break;
    }
    EXPECT_EQ(page.chain.Names(out),
              (Names{"<I>", "x", ".", "EOS", " ", "y", "</I>", " ", "z", ".", "EOS", "EOF"}));
}

TEST(HTMLAnnotatorTest, SetOpenMarkupDropsTheStateTrailingWord) {
    Chain chain;
    Html().SetTokenTexts(&chain.texts);
    HTMLState state(&Html(), &chain.texts, &chain.allocator);
    state.Reset({u"<BODY>", u"<B>"});
    TokenListProducer source({});
    AlignmentMap store;
    HTMLAnnotator annotator(&source, &Html(), &chain.allocator, &chain.texts, &store, &state);
    annotator.SetOpenMarkup(state.GetCurrentOpenElements());
    EXPECT_EQ(chain.Names(annotator.OpenMarkup()), (Names{"<BODY>", "<B>"}));
    annotator.SetOpenMarkup({});
    EXPECT_TRUE(annotator.OpenMarkup().empty());
}

TEST(HTMLAnnotatorTest, AnnotatedPagesStayWellFormed) {
    const std::string pages[] = {
        "<P>The <B>big <I>red</I> car</B> runs fast.</P>",
        "<UL><LI>One <EM>small</EM> item.<LI>Two <B>items</B> here.</UL>",
        "<OL><LI>First.</LI><LI>Second <I>one</I>.</LI></OL>",
        "<TABLE><TR><TD>Cell <B>one</B>.<TD>Cell <I>two</I> now.</TABLE>",
        "<P>First para here.<P>Second <B>para there.</B>",
        "<P>Start <B>bold one. Bold two</B> end now.</P>",
        "<DIV>Alpha <I>beta gamma. Delta</I> epsilon.</DIV>",
        "<P>Look <IMG SRC=a> here.<BR>Next <A HREF=x>line <IMG SRC=b></A> done.<HR></P>",
        "<P><B>Bold <I>both</B> italic</I> tail.</P>",
        "<P>Last <B>word.</B></P><IMG SRC=z>",
        "<P>One &amp; two <SPAN>three <B>four</SPAN> five</B>.</P>",
    };
    for (const std::string& text : pages) {
        SCOPED_TRACE(text);
        AnnotatedPage page(text);
        page.Run();
        std::vector<TokenId> sourceTokens = page.chain.Cut(text);
        // The cutter made the source again with fresh serials; compare empty
        // elements by the state's record instead.
        const WellFormedWalk in(Html(), page.chain.texts, sourceTokens);
        const WellFormedWalk out(Html(), page.chain.texts, page.output);
        ExpectWellFormedAsItsSource(in, out);
        // And every word of the source is there.
        std::multiset<std::string> inWords, outWords;
        for (TokenId id : sourceTokens) {
            if (TokenTypeOf(id) == TokenType::Word) inWords.insert(page.chain.Name(id));
        }
        for (TokenId id : page.output) {
            if (TokenTypeOf(id) == TokenType::Word) outWords.insert(page.chain.Name(id));
        }
        EXPECT_EQ(outWords, inWords);
    }
}

}  // namespace
}  // namespace pennaro
