// References to characters, no-translate regions folded and put back, and
// the output side's references.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/HTMLCharSetFilter.h"
#include "engine/common/markup/HTMLNoTranslateFilter.h"
#include "engine/common/markup/HTMLRefSubstituter.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/NoTranslateFilter.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace pennaro {
namespace {

using markup_test::Html;
using markup_test::Tok;



constexpr unsigned kStart = MarkupTokenType::SGMLStartTag;
constexpr unsigned kEnd = MarkupTokenType::SGMLEndTag;
constexpr unsigned kRef = MarkupTokenType::SGMLReference;

// Holds what the stages of one run must share: ids from one allocator, their texts, and the record
// of which tokens a made token stands for. Stages keep pointers to these members, so a Chain is
// declared before its stages and outlives them. Ids can be compared only within one Chain; across
// two, compare the Tok values.
class Chain {
public:
    // Gives each token a fresh id, equal ones included, so a test can tell whether a stage passed
    // on the very token or made a new one like it.
    std::vector<TokenId> Ids(const std::vector<Tok>& tokens) {
        std::vector<TokenId> ids;
        for (const Tok& t : tokens) {
            const TokenId id = allocator.NewToken(t.type);
            // Marks and breaks get no table entry. Reading such a token back gives an empty text,
            // which equals the empty text in the tables of expected tokens.
            if (!t.text.empty()) texts.Put(id, t.text);
            ids.push_back(id);
        }
        return ids;
    }
    // Copies the text out of the table, so the result stays valid after the Chain is gone;
    // Substituted depends on that.
    Tok Of(TokenId id) const { return {TokenTypeOf(id), std::u16string(texts.TextOf(id))}; }
    std::vector<Tok> Of(const std::vector<TokenId>& ids) const {
        std::vector<Tok> out;
        for (TokenId id : ids) out.push_back(Of(id));
        return out;
    }
    // Every token up to the EOF (left out).
    std::vector<TokenId> Drain(Producer& stage) {
        std::vector<TokenId> out;
        // Bounds the loop: a stage that fails to deliver an EOF makes the comparison in the test
        // fail instead of hanging the run.
        for (int guard = 0; guard < 10000; ++guard) {
            TokenId id = 0;
            stage.Produce(id);
            if (TokenTypeOf(id) == TokenType::Eof) break;
            out.push_back(id);
        }
        return out;
    }

    TokenIdAllocator allocator;
    TokenTextTable texts;
    // Written by the reference substituter and by the no-translate filter, and read by the
    // expander. The last two must be given the same database, or the folded tokens cannot be put
    // back.
    CompoundTokenDatabase compounds;
};

// Runs one input through a new substituter with its own Chain, so no case sees ids or texts of
// another. With names false, named references stay as they are.
std::vector<Tok> Substituted(const std::vector<Tok>& input, bool names = true) {
    Chain chain;
    TokenListProducer source(chain.Ids(input));
    HTMLRefSubstituter stage(&source, &Html(), &chain.allocator, &chain.texts, &chain.compounds, names);
    return chain.Of(chain.Drain(stage));
}

// A reference that cannot be resolved goes on as the same markup token: an unknown name, a
// malformed number, zero, a surrogate such as D800, or a value above 10FFFF. The largest valid
// value, 10FFFF itself, is still converted, and characters above FFFF come out as a surrogate pair
// in one Word.
TEST(HTMLRefSubstituter, ReferencesBecomeTheirCharacters) {
    struct Case {
        std::vector<Tok> input;
        std::vector<Tok> output;
    };
    using T = TokenType;
    // The number decides the token type as well as the character. 146 and 8217 both give U+2019,
    // but 146 becomes a SingleCloseQuote and 8217 a plain Word; likewise 151 is a Dash where x2014
    // is a Word. The name nbsp yields a tag plus a Space, while xA0 yields one Word. A decimal
    // reference ended by a newline instead of ";" falls apart into words of one character each,
    // six for "&#160" and its newline.
    const Case cases[] = {
        {{{kRef, u"&amp;"}}, {{T::Word, u"&"}}},
        {{{kRef, u"&lt;"}, {T::Word, u"p"}, {kRef, u"&gt;"}}, {{T::Word, u"<"}, {T::Word, u"p"}, {T::Word, u">"}}},
        {{{kRef, u"&amp"}}, {{T::Word, u"&"}}},  // "&amp " before a space
        {{{kRef, u"&nbsp;"}}, {{kStart, u"&nbsp;"}, {T::Space, u" "}}},
        {{{kRef, u"&eacute;"}}, {{T::Word, u"\u00E9"}}},
        {{{kRef, u"&#8217;"}}, {{T::Word, u"\u2019"}}},
        {{{kRef, u"&#146;"}}, {{T::SingleCloseQuote, u"\u2019"}}},
        {{{kRef, u"&#145;"}}, {{T::SingleOpenQuote, u"\u2018"}}},
        {{{kRef, u"&#147;"}}, {{T::OpenQuote, u"\u201C"}}},
        {{{kRef, u"&#148;"}}, {{T::CloseQuote, u"\u201D"}}},
        {{{kRef, u"&#149;"}}, {{T::Dash, u"\u2022"}}},
        {{{kRef, u"&#183;"}}, {{T::Dash, u"\u2022"}}},
        {{{kRef, u"&#150;"}}, {{T::Dash, u"\u2013"}}},
        {{{kRef, u"&#151;"}}, {{T::Dash, u"\u2014"}}},
        {{{kRef, u"&#x2014;"}}, {{T::Word, u"\u2014"}}},
        {{{kRef, u"&#X2014;"}}, {{T::Word, u"\u2014"}}},
        {{{kRef, u"&#xA0;"}}, {{T::Word, u"\u00A0"}}},
        {{{kRef, u"&#128512;"}}, {{T::Word, u"\U0001F600"}}},
        {{{kRef, u"&#x10FFFF;"}}, {{T::Word, u"\U0010FFFF"}}},
        {{{kRef, u"&#160\n"}},
         {{T::Word, u"&"}, {T::Word, u"#"}, {T::Word, u"1"}, {T::Word, u"6"}, {T::Word, u"0"}, {T::Word, u"\n"}}},
        {{{kRef, u"&foo;"}}, {{kRef, u"&foo;"}}},
        {{{kRef, u"&#0;"}}, {{kRef, u"&#0;"}}},
        {{{kRef, u"&#xD800;"}}, {{kRef, u"&#xD800;"}}},
        {{{kRef, u"&#x110000;"}}, {{kRef, u"&#x110000;"}}},
        {{{kRef, u"&#99999999999999999999;"}}, {{kRef, u"&#99999999999999999999;"}}},
        {{{kRef, u"&#12a;"}}, {{kRef, u"&#12a;"}}},
        {{{T::Word, u"&amp;"}}, {{T::Word, u"&amp;"}}},  // not markup
        {{{kStart, u"<b>"}, {T::Word, u"x"}}, {{kStart, u"<b>"}, {T::Word, u"x"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Substituted(c.input), c.output) << ::testing::PrintToString(c.input);
    }
}

// The switch covers names only; numeric references are still converted.
TEST(HTMLRefSubstituter, NamesLeftAloneWhenAsked) {
    EXPECT_EQ(Substituted({{kRef, u"&amp;"}}, false), (std::vector<Tok>{{kRef, u"&amp;"}}));
    EXPECT_EQ(Substituted({{kRef, u"&#38;"}}, false), (std::vector<Tok>{{TokenType::Word, u"&"}}));
}

// Follows the components that let a later stage get from a character back to the reference it came
// from. Here the ids matter, not just the texts, so input and output share one Chain.
TEST(HTMLRefSubstituter, CharactersRecordTheirReferences) {
    Chain chain;
    const std::vector<TokenId> input = chain.Ids({{kRef, u"&amp;"}, {kRef, u"&nbsp;"}, {kRef, u"&#146;"}});
    TokenListProducer source(input);
    HTMLRefSubstituter stage(&source, &Html(), &chain.allocator, &chain.texts, &chain.compounds);
    const std::vector<TokenId> out = chain.Drain(stage);
    // Three references make four tokens, because nbsp yields both a tag and a space.
    ASSERT_EQ(out.size(), 4u);
    std::vector<TokenId> parts;
    ASSERT_TRUE(chain.compounds.GetComponents(out[0], parts));
    EXPECT_EQ(parts, (std::vector<TokenId>{input[0]}));
    // The preserved reference goes on as markup and stands for an empty word.
    EXPECT_EQ(out[1], WithTokenType(input[1], kStart));
    ASSERT_TRUE(chain.compounds.GetComponents(out[1], parts));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(chain.Of(parts[0]), (Tok{TokenType::Word, u""}));
    // The space stands for the retyped tag, not for the input token. Taken one step back, the pair
    // reads as an empty word followed by the nbsp reference, so the reference appears once and not
    // twice.
    ASSERT_TRUE(chain.compounds.GetComponents(out[2], parts));
    EXPECT_EQ(parts, (std::vector<TokenId>{out[1]}));
    ASSERT_TRUE(chain.compounds.GetComponents(out[3], parts));
    EXPECT_EQ(parts, (std::vector<TokenId>{input[2]}));
    // Without a database nothing is recorded and the tokens are the same.
    Chain bare;
    TokenListProducer again(bare.Ids({{kRef, u"&amp;"}}));
    HTMLRefSubstituter plain(&again, &Html(), &bare.allocator, &bare.texts, nullptr);
    EXPECT_EQ(bare.Of(bare.Drain(plain)), (std::vector<Tok>{{TokenType::Word, u"&"}}));
}

using T = TokenType;

// P comes before CODE is closed, so the region has to end early and the end tag is left over. The
// folding test refers to these tokens by position: 0 to 3 are CODE, the break, a and P; 4 to 8 are
// the rest.
std::vector<Tok> CodeFixture() {
    return {{kStart, u"<CODE>"}, {T::TokenBreak, u""}, {T::Word, u"a"}, {kStart, u"<P>"},
            {T::TokenBreak, u""}, {T::Word, u"b"}, {kEnd, u"</CODE>"}, {T::TokenBreak, u""},
            {T::Word, u"c"}};
}

// The stop mark goes before the opening tag and the start mark after the tag that closes, so both
// tags lie inside the region. A region still open at the end of the text gets no start mark from
// this stage; the folding stage has to cope with that.
TEST(HTMLNoTranslateFilter, RegionsOpenAtStartTagsOnly) {
    struct Case {
        std::vector<Tok> input;
        std::vector<Tok> output;
    };
    const Tok stop{T::StopTranslating, u""};
    const Tok start{T::StartTranslating, u""};
    const Case cases[] = {
        {{{kStart, u"<CODE>"}, {T::Word, u"x"}, {kEnd, u"</CODE>"}},
         {stop, {kStart, u"<CODE>"}, {T::Word, u"x"}, {kEnd, u"</CODE>"}, start}},
        // P cannot be inside CODE and closes the region; the stray end tag
        // that follows opens none.
        {CodeFixture(),
         {stop, {kStart, u"<CODE>"}, {T::TokenBreak, u""}, {T::Word, u"a"}, {kStart, u"<P>"}, start,
          {T::TokenBreak, u""}, {T::Word, u"b"}, {kEnd, u"</CODE>"}, {T::TokenBreak, u""}, {T::Word, u"c"}}},
        // Regions do not nest: the first end tag closes.
        {{{kStart, u"<code>"}, {kStart, u"<code>"}, {T::Word, u"x"}, {kEnd, u"</code>"}, {T::Word, u"y"}},
         {stop, {kStart, u"<code>"}, {kStart, u"<code>"}, {T::Word, u"x"}, {kEnd, u"</code>"}, start,
          {T::Word, u"y"}}},
        // Inline tags CODE may hold keep the region open.
        {{{kStart, u"<code>"}, {kStart, u"<b>"}, {T::Word, u"x"}, {kEnd, u"</b>"}},
         {stop, {kStart, u"<code>"}, {kStart, u"<b>"}, {T::Word, u"x"}, {kEnd, u"</b>"}}},
        {{{kEnd, u"</code>"}, {T::Word, u"x"}}, {{kEnd, u"</code>"}, {T::Word, u"x"}}},
        {{{T::Word, u"<code>"}, {T::Word, u"x"}}, {{T::Word, u"<code>"}, {T::Word, u"x"}}},
    };
    for (const Case& c : cases) {
        Chain chain;
        TokenListProducer source(chain.Ids(c.input));
        HTMLNoTranslateFilter stage(&source, &Html(), &chain.allocator, &chain.texts);
        EXPECT_EQ(chain.Of(chain.Drain(stage)), c.output) << ::testing::PrintToString(c.input);
    }
}

// Runs the fixture twice, once to look at the folded tokens and once through the expander. The
// marks are gone after folding, so the expanded list can equal the input id for id.
TEST(NoTranslateFilter, FoldsRegionsAndTheExpanderPutsThemBack) {
    Chain chain;
    const std::vector<TokenId> input = chain.Ids(CodeFixture());
    TokenListProducer source(input);
    HTMLNoTranslateFilter marks(&source, &Html(), &chain.allocator, &chain.texts);
    NoTranslateFilter fold(&marks, &chain.allocator, &chain.compounds);
    // Stages pull from one another on demand, so nothing has been read yet; the drain at the end
    // of the test drives all of them.
    NoTranslateExpander expand(&fold, &chain.allocator, &chain.compounds);

    // Folded: a is left untranslated; b and c are translatable.
    std::vector<TokenId> folded;
    {
        // A second Chain, because draining a fold uses up its source and would leave the outer
        // expander nothing to read.
        Chain other;
        const std::vector<TokenId> ids = other.Ids(CodeFixture());
        TokenListProducer src(ids);
        HTMLNoTranslateFilter m(&src, &Html(), &other.allocator, &other.texts);
        NoTranslateFilter f(&m, &other.allocator, &other.compounds);
        const std::vector<TokenId> out = other.Drain(f);
        // Nine tokens, less the four that are folded, plus the one that stands for them.
        ASSERT_EQ(out.size(), 6u);
        EXPECT_EQ(TokenTypeOf(out[0]), T::NoTranslate);
        std::vector<TokenId> parts;
        ASSERT_TRUE(other.compounds.GetComponents(out[0], parts));
        // P is folded too, since the start mark comes after the tag that closed the region.
        EXPECT_EQ(parts, (std::vector<TokenId>{ids[0], ids[1], ids[2], ids[3]}));
        EXPECT_EQ(other.Of({out.begin() + 1, out.end()}),
                  (std::vector<Tok>{{T::TokenBreak, u""}, {T::Word, u"b"}, {kEnd, u"</CODE>"},
                                    {T::TokenBreak, u""}, {T::Word, u"c"}}));
    }
    // Expanded: everything in its order again.
    EXPECT_EQ(chain.Drain(expand), input);
}

// Unlike the stage that sets the marks, the folding stage counts depth: the inner start only
// brings it from two back to one, and the second start ends the region. So a, b and c fold into
// one token, d passes, and e is folded at the end.
TEST(NoTranslateFilter, DepthAndTheEndOfTheText) {
    Chain chain;
    const Tok stop{T::StopTranslating, u""};
    const Tok start{T::StartTranslating, u""};
    const std::vector<TokenId> ids = chain.Ids({stop, {T::Word, u"a"}, stop, {T::Word, u"b"}, start,
                                                {T::Word, u"c"}, start, {T::Word, u"d"}, stop,
                                                {T::Word, u"e"}});
    TokenListProducer source(ids);
    NoTranslateFilter fold(&source, &chain.allocator, &chain.compounds);
    TokenId last = 0;
    std::vector<TokenId> out = chain.Drain(fold);
    // Asking again after the EOF must give another EOF, not a leftover or a second fold.
    fold.Produce(last);
    EXPECT_EQ(TokenTypeOf(last), T::Eof);
    ASSERT_EQ(out.size(), 3u);
    std::vector<TokenId> parts;
    ASSERT_TRUE(chain.compounds.GetComponents(out[0], parts));
    // The inner marks are not components, so expanding this token gives back the words alone.
    EXPECT_EQ(parts, (std::vector<TokenId>{ids[1], ids[3], ids[5]}));
    EXPECT_EQ(out[1], ids[7]);
    // The region open at the end is folded before the EOF.
    ASSERT_TRUE(chain.compounds.GetComponents(out[2], parts));
    EXPECT_EQ(parts, (std::vector<TokenId>{ids[9]}));
    // An empty region makes no token; an unknown NoTranslate is dropped.
    Chain empty;
    // The NoTranslate token here was not made by the filter and has no components in this
    // database, so there is nothing to put back for it.
    TokenListProducer src(empty.Ids({stop, start, {T::NoTranslate, u""}, {T::Word, u"x"}}));
    NoTranslateFilter f(&src, &empty.allocator, &empty.compounds);
    NoTranslateExpander e(&f, &empty.allocator, &empty.compounds);
    EXPECT_EQ(empty.Of(empty.Drain(e)), (std::vector<Tok>{{T::Word, u"x"}}));
}

// The output side of the substitution: a character that has a name in the scheme is written as its
// reference, and one without, such as U+65E5, stays. A token is left alone only if its type is
// markup and its text reads as markup, so the ampersand inside the title attribute is kept while
// "x & y" under a tag type is rewritten.
TEST(HTMLCharSetFilter, CharactersWithNamesAreWrittenAsReferences) {
    struct Case {
        Tok input;
        Tok output;
    };
    const Case cases[] = {
        {{T::Word, u"R&D <1>"}, {T::Word, u"R&amp;D &lt;1&gt;"}},
        {{T::Word, u"\u00E9"}, {T::Word, u"&eacute;"}},
        {{T::Word, u"\"x\" \u00A0\u2014"}, {T::Word, u"&quot;x&quot; &nbsp;&mdash;"}},
        {{T::Word, u"plain \u65E5"}, {T::Word, u"plain \u65E5"}},
        {{kStart, u"<a title=\"R&D\">"}, {kStart, u"<a title=\"R&D\">"}},
        {{kRef, u"&foo;"}, {kRef, u"&foo;"}},
        {{kStart, u"x & y"}, {kStart, u"x &amp; y"}},  // markup type, not markup text
    };
    for (const Case& c : cases) {
        Chain chain;
        TokenListProducer source(chain.Ids({c.input}));
        HTMLCharSetFilter stage(&source, &Html(), &chain.allocator, &chain.texts);
        EXPECT_EQ(chain.Of(chain.Drain(stage)), (std::vector<Tok>{c.output}));
    }
    // Without a scheme the three markup characters are still written as references.
    Chain chain;
    TokenListProducer source(chain.Ids({{T::Word, u"a<b & c>d \u00E9"}}));
    // The scheme may be null. Named characters are then unknown, so U+00E9 stays as it is where
    // the scheme would have given "&eacute;".
    HTMLCharSetFilter stage(&source, nullptr, &chain.allocator, &chain.texts);
    EXPECT_EQ(chain.Of(chain.Drain(stage)), (std::vector<Tok>{{T::Word, u"a&lt;b &amp; c&gt;d \u00E9"}}));
}

}  // namespace
}  // namespace pennaro
