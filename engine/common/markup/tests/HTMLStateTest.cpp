// The HTML state's element tables, the recorder and the HTML sentence ender.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/TokenListProducer.h"
#include "engine/common/markup/HTMLSentenceEnder.h"
#include "engine/common/markup/HTMLState.h"
#include "engine/common/markup/HTMLStateRecorder.h"
#include "engine/common/markup/tests/HTMLChainTestSupport.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace pennaro {
namespace {

using markup_test::Chain;
using markup_test::Drain;
using markup_test::Html;

class HTMLStateTest : public ::testing::Test {
protected:
    HTMLStateTest() : state(&Html(), &chain.texts, &chain.allocator) {
        // The table from Html() is shared between tests, so it must be pointed at this test's
        // texts before a tag is recorded; an earlier test's texts went away with its chain.
        Html().SetTokenTexts(&chain.texts);
    }
    // Adds to what is already recorded, so a second call goes on in the same page. Tests ask by
    // position in the returned ids, where a full stop takes two places: the word and its
    // EndOfSentence.
    std::vector<TokenId> RecordPage(const std::string& page) {
        const std::vector<TokenId> ids = chain.Cut(page);
        for (TokenId id : ids) state.Record(id);
        return ids;
    }
    std::vector<std::string> OpenAt(TokenId id) {
        std::vector<TokenId> open;
        EXPECT_TRUE(state.GetOpenElements(id, &open));
        return chain.Names(open);
    }
    std::string CurrentName() {
        return TokenTypeOf(state.Current()) == 0 ? "" : chain.Name(state.Current());
    }

    // state is built with addresses inside chain, so chain has to be declared before it.
    Chain chain;
    HTMLState state;
};

using Names = std::vector<std::string>;

TEST_F(HTMLStateTest, EndTagClosesItsElementAndImpliesTheEndOfWhatWasLeftOpen) {
    const auto ids = RecordPage("<DIV><P><B>x</P>");
    // <DIV> <P> <B> x </P>
    EXPECT_EQ(CurrentName(), "<DIV>");
    TokenId partner = 0;
    ASSERT_TRUE(state.GetPartner(ids[1], &partner));
    EXPECT_EQ(partner, ids[4]);
    // The end tag of P ended B too, but it is not B's own end tag, so B has no partner and its end
    // has to be noted at a later token.
    EXPECT_FALSE(state.GetPartner(ids[2], &partner));
    // B waits for the next token that is not blank.
    EXPECT_TRUE(state.EndPending());
    const TokenId blank = chain.Make(TokenType::Space, u" ");
    state.Record(blank);
    EXPECT_TRUE(state.EndPending());
    TokenId element = 0;
    EXPECT_FALSE(state.GetImpliedEnd(blank, &element));
    const TokenId next = chain.Make(TokenType::Word, u"y");
    // The blank left the end pending; y settles it and carries it. Asking about x afterwards still
    // gives the elements that were open when x was recorded.
    state.Record(next);
    EXPECT_FALSE(state.EndPending());
    ASSERT_TRUE(state.GetImpliedEnd(next, &element));
    EXPECT_EQ(element, ids[2]);
    EXPECT_EQ(OpenAt(next), (Names{"<DIV>"}));
    EXPECT_EQ(OpenAt(ids[3]), (Names{"<DIV>", "<P>", "<B>"}));
}

TEST_F(HTMLStateTest, SeveralImpliedEndsAtOnePlaceComeInClosingOrder) {
    const auto ids = RecordPage("<P><B><I>x</P>");
    const TokenId next = chain.Make(TokenType::Word, u"y");
    state.Record(next);
    std::vector<TokenId> ends;
    ASSERT_TRUE(state.GetImpliedEnds(next, &ends));
    EXPECT_EQ(chain.Names(ends), (Names{"<I>", "<B>"}));
    EXPECT_EQ(CurrentName(), "");
    EXPECT_TRUE(state.GetCurrentOpenElements().empty());
}

// An end tag looks outward for its element, but no further than the container that element needs.
// In the third case the inner UL stops the search and the outer LI stays open. Both ULs read the
// same in current, so it is paired being false that shows this.
TEST_F(HTMLStateTest, EndTagsStopAtTheRequiredContainerOfTheirElement) {
    struct Case {
        std::string page;
        std::string current;
        bool paired;
    } cases[] = {
        {"<UL><LI>a</LI>", "<UL>", true},
        {"<UL>a</LI>", "<UL>", false},
        {"<UL><LI><UL>a</LI>", "<UL>", false},  // the inner UL is LI's container
        {"<OL><LI>a</LI>", "<OL>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        HTMLState fresh(&Html(), &chain.texts, &chain.allocator);
        const auto ids = chain.Cut(c.page);
        for (TokenId id : ids) fresh.Record(id);
        EXPECT_EQ(chain.Name(fresh.Current()), c.current);
        bool anyPaired = false;
        for (TokenId id : ids) {
            TokenId partner = 0;
            anyPaired = anyPaired || fresh.GetPartner(id, &partner);
        }
        EXPECT_EQ(anyPaired, c.paired);
    }
}

TEST_F(HTMLStateTest, StrayEndTagIsRecordedAndChangesNothing) {
    const auto ids = RecordPage("<P>a</B>b");
    EXPECT_EQ(CurrentName(), "<P>");
    EXPECT_FALSE(state.EndPending());
    EXPECT_EQ(OpenAt(ids[2]), (Names{"<P>"}));
    EXPECT_EQ(OpenAt(ids[3]), (Names{"<P>"}));
    EXPECT_EQ(state.Size(), ids.size());
}

TEST_F(HTMLStateTest, EmptyMarkupStandsOpenUntilAnEndTagClosesAroundIt) {
    // Here ids[3] is b, inside IMG as well as P, and ids[5] is c, after the end tag of P has taken
    // both away.
    const auto ids = RecordPage("<P>a<IMG SRC=x>b</P>c");
    EXPECT_EQ(OpenAt(ids[3]), (Names{"<P>", "<IMG SRC=x>"}));
    EXPECT_EQ(OpenAt(ids[5]), (Names{}));
    // An empty element has no end to imply.
    EXPECT_FALSE(state.EndPending());
}

TEST_F(HTMLStateTest, ResetStartsFromContextPieces) {
    RecordPage("<B>old");
    state.Reset({u"<HTML>", u"<BODY>", u"", u"<P>"});
    EXPECT_EQ(CurrentName(), "<P>");
    EXPECT_EQ(state.GetOpenTagTexts(), (std::vector<std::u16string>{u"<HTML>", u"<BODY>", u"<P>"}));
    // Four tokens: three pieces and the EndOfSentence.
    EXPECT_EQ(state.Size(), 4u);

    // The pieces are run like a page: the end tag of LI finds nothing to close, B opens and closes
    // again, and UL is left.
    state.Reset({u"<UL>", u"</LI>", u"<B>", u"text", u"</B>"});
    EXPECT_EQ(CurrentName(), "<UL>");
    const std::vector<TokenId> open = state.GetCurrentOpenElements();
    // The second entry is an empty Word put behind the open elements; the annotator's
    // SetOpenMarkup drops it.
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(TokenTypeOf(open[1]), TokenType::Word);
    EXPECT_TRUE(chain.texts.TextOf(open[1]).empty());
}

TEST_F(HTMLStateTest, OpenTagTextsAndTheCurrentElements) {
    RecordPage("<DIV>\n <B class=k>x");
    EXPECT_EQ(state.GetOpenTagTexts(), (std::vector<std::u16string>{u"<DIV>", u"<B class=k>"}));
    const std::vector<TokenId> open = state.GetCurrentOpenElements();
    EXPECT_EQ(chain.Names(open), (Names{"<DIV>", "<B class=k>", ""}));

    // With an end pending no empty word is added.
    RecordPage("</DIV>");
    // The end tag of DIV leaves B waiting for its end, so the list has neither an open element nor
    // the empty word.
    EXPECT_TRUE(state.GetCurrentOpenElements().empty());
    RecordPage("<P><I>a</P>");
    EXPECT_TRUE(state.EndPending());
    EXPECT_TRUE(state.GetCurrentOpenElements().empty());
}

// Counting from 0, ids[2] and ids[9] are the two sentence ends. The tokens strictly between them
// come back latest first. After ids[9] there is no further end, so the list runs to the last token
// recorded. A token that was not recorded gives an empty list.
TEST_F(HTMLStateTest, TokensSinceReachTheNextSentenceEndLatestFirst) {
    const auto ids = RecordPage("a. <B>b c. d");
    // a . EOS " " <B> b " " c . EOS " " d
    EXPECT_EQ(chain.Names(state.GetTokensSince(ids[2])), (Names{".", "c", " ", "b", "<B>", " "}));
    EXPECT_EQ(chain.Names(state.GetTokensSince(ids[9])), (Names{"d", " "}));
    EXPECT_TRUE(state.GetTokensSince(chain.Make(TokenType::Word, u"z")).empty());
    std::vector<TokenId> open;
    EXPECT_FALSE(state.GetOpenElements(chain.Make(TokenType::Word, u"z"), &open));
}

TEST_F(HTMLStateTest, RecorderHandsEveryTokenOnAndSkipsDontCopyTags) {
    // A copy of the table, since a NOCOPY added to the shared one would still be there for later
    // tests.
    SGMLMarkupTags scheme(Html());
    TagInfo skipped;
    skipped.dontCopy = true;
    ASSERT_TRUE(scheme.AddTag(u"NOCOPY", skipped));
    scheme.SetTokenTexts(&chain.texts);
    HTMLState local(&scheme, &chain.texts, &chain.allocator);
    const auto ids = chain.Cut("<P>a<NOCOPY>b</P>");
    TokenListProducer source(ids);
    HTMLStateRecorder recorder(&source, &scheme, &chain.allocator, &chain.texts, &local);
    std::vector<TokenId> out = Drain(recorder);
    ASSERT_EQ(TokenTypeOf(out.back()), TokenType::Eof);
    out.pop_back();
    EXPECT_EQ(out, ids);
    std::vector<TokenId> open;
    // The recorder hands the tag on but keeps it out of the state, so it is unknown there and b
    // stands in P alone.
    EXPECT_FALSE(local.GetOpenElements(ids[2], &open));
    ASSERT_TRUE(local.GetOpenElements(ids[3], &open));
    EXPECT_EQ(chain.Names(open), (Names{"<P>"}));
    EXPECT_EQ(TokenTypeOf(recorder.LastRecorded()), TokenType::Eof);
    EXPECT_TRUE(recorder.ShouldRecord(ids[1]));
    EXPECT_FALSE(recorder.ShouldRecord(ids[2]));
}

// A breaking tag needs a sentence end on both sides, but one already there serves, so two never
// meet. Inside PRE the end goes before the line feed: b, two line feeds and c give a single end
// after b, and the one before the last line feed also serves the end tag of PRE.
TEST(HTMLSentenceEnderTest, BreakingTagsAndNoTranslateRegionsStandAlone) {
    Html();
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> out;
    } cases[] = {
        {{"a", "<P>", "b"}, {"a", "EOS", "<P>", "EOS", "b"}},
        {{"a", "EOS", "<P>"}, {"a", "EOS", "<P>", "EOS"}},
        {{"<P>", "<BR>", "x"}, {"EOS", "<P>", "EOS", "<BR>", "EOS", "x"}},
        {{"a", "<B>", "b", "</B>"}, {"a", "<B>", "b", "</B>"}},
        {{"a", "NOTRANSLATE", "b", "</P>"}, {"a", "EOS", "NOTRANSLATE", "EOS", "b", "EOS", "</P>", "EOS"}},
        // Inside PRE each line end ends a sentence; outside it does not.
        {{"a", "\n", "<PRE>", "b", "\n", "\n", "c", "\n", "</PRE>", "d", "\n", "e"},
         {"a", "\n", "EOS", "<PRE>", "EOS", "b", "EOS", "\n", "\n", "c", "EOS", "\n", "</PRE>", "EOS",
          "d", "\n", "e"}},
    };
    for (const Case& c : cases) {
        Chain chain;
        Html().SetTokenTexts(&chain.texts);
        std::vector<TokenId> ids;
        for (const std::string& name : c.in) {
            // EOS and NOTRANSLATE are made directly, as Cut would read them as words. Every other
            // entry must be a single token, because only the front one is taken.
            if (name == "EOS") ids.push_back(chain.Make(TokenType::EndOfSentence, u""));
            else if (name == "NOTRANSLATE") ids.push_back(chain.Make(TokenType::NoTranslate, u""));
            else ids.push_back(chain.Cut(name).front());
        }
        TokenListProducer source(ids);
        HTMLSentenceEnder ender(&source, &Html(), &chain.allocator, &chain.texts);
        std::vector<TokenId> out = Drain(ender);
        out.pop_back();
        EXPECT_EQ(chain.Names(out), c.out);
    }
}

}  // namespace
}  // namespace pennaro
