// The body start filter: a BASE element with the page's address put into the
// head (or filled into the page's own), the head held until the body starts,
// and the hosts' inserts and link rewrites; also the attribute value reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/HTMLStartOfBodyFilter.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "engine/common/markup/TagAttributeValue.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace pennaro {
namespace {

using markup_test::Html;

std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// The constructor cuts the page once with SGMLTokenizer and keeps the tokens in input; each Filter
// call sends them through a new filter. Tokens the filter makes have their text in the same table,
// so Text and Bases read them like the page's own.
struct BodyRun {
    // tags is a copy of the table Html() gives, so binding it to this run's texts leaves the
    // shared one alone.
    explicit BodyRun(const std::u16string& page) : tags(Html()) {
        tags.SetTokenTexts(&texts);
        const TokenId whole = allocator.NewToken(TokenType::Word);
        texts.Put(whole, page);
        TokenListProducer source({whole});
        SGMLTokenizer tokenizer(&source, &tags, &allocator, &texts);
        for (TokenId id = kNoTokenId; TokenTypeOf(id) != TokenType::Eof;) {
            tokenizer.Produce(id);
            // EOF is pushed before the loop condition sees it, so input ends with EOF and can be
            // compared directly with what Filter returns.
            input.push_back(id);
        }
    }

    // The page through the filter; its tokens up to and with EOF.
    std::vector<TokenId> Filter(std::u16string_view base,
                                const std::function<void(HTMLStartOfBodyFilter&)>& setUp = {}) {
        // source starts over from input on each call, and all settings are made before the first
        // Produce, so the filter has them when it meets the head.
        TokenListProducer source(input);
        HTMLStartOfBodyFilter filter(&source, &tags, &allocator, &texts);
        filter.SetBaseURL(base);
        if (setUp) setUp(filter);
        std::vector<TokenId> out;
        // The bound turns a filter that never reaches EOF into a failed test instead of a hang.
        for (int guard = 0; guard < 100000; ++guard) {
            TokenId id = kNoTokenId;
            filter.Produce(id);
            out.push_back(id);
            if (TokenTypeOf(id) == TokenType::Eof) {
                // EOF again when asked again.
                filter.Produce(id);
                EXPECT_EQ(TokenTypeOf(id), TokenType::Eof);
                return out;
            }
        }
        ADD_FAILURE() << "the filter did not end the page";
        return out;
    }

    std::string Text(const std::vector<TokenId>& ids) const {
        // Joined texts show order and content but hide where one token ends and the next begins;
        // the test of the two line feeds checks those borders.
        std::string text;
        for (TokenId id : ids) text += Narrow(texts.TextOf(id));
        return text;
    }

    // The start tags named BASE among the tokens.
    std::vector<std::string> Bases(const std::vector<TokenId>& ids) const {
        std::vector<std::string> bases;
        for (TokenId id : ids) {
            // The type test keeps end tags out, since IsTagNamed matches an end tag by its name
            // too.
            if (TokenTypeOf(id) == MarkupTokenType::SGMLStartTag &&
                tags.IsTagNamed(texts.TextOf(id), u"BASE"))
                bases.push_back(Narrow(texts.TextOf(id)));
        }
        return bases;
    }

    TokenIdAllocator allocator;
    TokenTextTable texts;
    SGMLMarkupTags tags;
    std::vector<TokenId> input;
};

struct BodyCase {
    const char* name;
    std::u16string base;
    std::u16string page;
    std::string out;
};

TEST(HTMLStartOfBodyFilterTest, PutsOneBaseElementWhereTheHeadBegins) {
    const BodyCase cases[] = {
        {"head and body", u"http://u/", u"<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>x",
         "<HTML><HEAD>\n<BASE href=\"http://u/\">\n<TITLE>T</TITLE></HEAD><BODY>x"},
        {"address without http://", u"u.example/dir/", u"<HTML><HEAD><TITLE>T</TITLE></HEAD>",
         "<HTML><HEAD>\n<BASE href=\"http://u.example/dir/\">\n<TITLE>T</TITLE></HEAD>"},
        {"http:// in another case is kept", u"HTTP://u/", u"<P>x",
         "\n<BASE href=\"HTTP://u/\">\n<P>x"},
        {"an address with a scheme of its own", u"https://u/", u"<P>x",
         "\n<BASE href=\"https://u/\">\n<P>x"},
        {"no head or body tags", u"http://u/", u"<P>Hello", "\n<BASE href=\"http://u/\">\n<P>Hello"},
        {"declaration and comment pass first", u"http://u/",
         u"<!DOCTYPE html><!-- c --><html><head><meta charset=x><title>T</title><body>y",
         "<!DOCTYPE html><!-- c --><html><head>\n<BASE href=\"http://u/\">\n<meta "
         "charset=x><title>T</title><body>y"},
        {"text before any markup passes", u"http://u/", u"Hi <B>there</B>",
         "Hi \n<BASE href=\"http://u/\">\n<B>there</B>"},
        {"plain text only: nothing to put in", u"http://u/", u"Just text.", "Just text."},
        {"a head that never ends: put in at EOF", u"http://u/", u"<HEAD><TITLE>T</TITLE>",
         "<HEAD>\n<BASE href=\"http://u/\">\n<TITLE>T</TITLE>"},
        {"an address that would add markup is escaped", u"http://x/\"><script>alert(1)</script>&",
         u"<P>x",
         "\n<BASE href=\"http://x/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;&amp;\">\n<P>x"},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        BodyRun run(c.page);
        const std::vector<TokenId> out = run.Filter(c.base);
        EXPECT_EQ(run.Text(out), c.out);
        // At most one rather than exactly one: plain text has no markup to put the element at, so
        // that case has none.
        EXPECT_LE(run.Bases(out).size(), 1u);
    }
}

TEST(HTMLStartOfBodyFilterTest, TheBaseIsOneTokenBetweenTwoLineFeeds) {
    BodyRun run(u"<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>x");
    std::vector<TokenId> out;
    for (TokenId id : run.Filter(u"http://u/")) {
        // Token breaks are left out so that the fixed indexes below hold whether or not the
        // tokenizer puts them in.
        if (TokenTypeOf(id) != TokenType::TokenBreak) out.push_back(id);
    }
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(run.Text({out[0]}), "<HTML>");
    EXPECT_EQ(run.Text({out[1]}), "<HEAD>");
    EXPECT_EQ(TokenTypeOf(out[2]), TokenType::Newline);
    EXPECT_EQ(run.Text({out[2]}), "\n");
    EXPECT_EQ(TokenTypeOf(out[3]), MarkupTokenType::SGMLStartTag);
    EXPECT_EQ(run.Text({out[3]}), "<BASE href=\"http://u/\">");
    EXPECT_EQ(TokenTypeOf(out[4]), TokenType::Newline);
    EXPECT_EQ(run.Text({out[5]}), "<TITLE>");
}

// A BASE with HREF is kept and the given address is not used. Without one, HREF goes straight
// after the tag name, before target=_top, and no line feeds are added because the tag is filled
// where it stands.
TEST(HTMLStartOfBodyFilterTest, APagesOwnBaseIsFilledOrKept) {
    const BodyCase cases[] = {
        {"own BASE with HREF: no second one", u"http://u/",
         u"<HTML><HEAD><BASE HREF=\"http://own/\"><TITLE>T</TITLE></HEAD><BODY>x",
         "<HTML><HEAD><BASE HREF=\"http://own/\"><TITLE>T</TITLE></HEAD><BODY>x"},
        {"BASE without HREF is filled", u"http://u/",
         u"<HTML><HEAD><BASE target=_top><TITLE>T</TITLE></HEAD>",
         "<HTML><HEAD><BASE HREF=\"http://u/\" target=_top><TITLE>T</TITLE></HEAD>"},
        {"bare BASE is filled inside the tag", u"http://u/", u"<HEAD><BASE></HEAD>",
         "<HEAD><BASE HREF=\"http://u/\"></HEAD>"},
        {"filled address is escaped", u"http://u/\"onload=\"x", u"<HEAD><BASE target=_top>",
         "<HEAD><BASE HREF=\"http://u/&quot;onload=&quot;x\" target=_top>"},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        BodyRun run(c.page);
        const std::vector<TokenId> out = run.Filter(c.base);
        EXPECT_EQ(run.Text(out), c.out);
        EXPECT_EQ(run.Bases(out).size(), 1u);
    }
}

TEST(HTMLStartOfBodyFilterTest, AnEmptyBaseChangesNothing) {
    for (const std::u16string page :
         {u"<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>x", u"<P>Hello", u"<HEAD><BASE target=_top>",
          u"plain"}) {
        SCOPED_TRACE(Narrow(page));
        BodyRun run(page);
        // Token ids are compared, not texts: with no address the filter must hand on the very
        // tokens it got, so a tag made again with equal text would fail. A BASE without HREF stays
        // unfilled as well.
        EXPECT_EQ(run.Filter(u""), run.input);
    }
}

TEST(HTMLStartOfBodyFilterTest, HostsInsertTextsAndRewriteLinks) {
    BodyRun run(
        u"<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><A HREF=\"#top\">up</A>"
        u"<IFRAME SRC=\"/f.html\"></IFRAME><FRAME SRC=\"http://o.example/g\">"
        u"<FRAME SRC=\"h.html\">");
    const std::vector<TokenId> out = run.Filter(u"http://u.example/dir/page.html", [](auto& filter) {
        filter.SetBodyInsert(u"<DIV>bar</DIV>");
        filter.SetPageAddress(u"http://p.example/page");
        filter.SetLinkPrefix(u"proxy/", u"go?");
    });
    EXPECT_EQ(run.Text(out),
              "<HTML><HEAD>\n<BASE href=\"http://u.example/dir/page.html\">\n<TITLE>T</TITLE>"
              "\n<DIV>bar</DIV>\n</HEAD><BODY><A HREF=\"http://p.example/page#top\">up</A>"
              "<IFRAME SRC=\"http://proxy/go?p.example/f.html\"></IFRAME>"
              "<FRAME SRC=\"http://proxy/go?o.example/g\">"
              "<FRAME SRC=\"http://proxy/go?u.example/dir/h.html\">");
}

// FindAttributeValue gives the place of the value within the tag text, without its quotes: start
// 12 and length 2 in the first case. A name with no value is found with length 0, which is not the
// same as not found. An unclosed quote runs to the end of the text, and a name inside a quoted
// value does not count.
TEST(HTMLStartOfBodyFilterTest, ReadsAttributeValuesAsABrowserWould) {
    struct ValueCase {
        std::u16string text;
        std::u16string name;
        bool found;
        std::u16string value;
    };
    const ValueCase cases[] = {
        {u"<BASE HREF=\"x/\">", u"href", true, u"x/"},
        {u"<BASE href = 'y' target=_top>", u"HREF", true, u"y"},
        {u"<BASE target=_top href=z>", u"HREF", true, u"z"},
        {u"<A NAME HREF=q>", u"NAME", true, u""},
        {u"<A HREF=\"open", u"HREF", true, u"open"},
        {u"<A HREF=>", u"HREF", true, u""},
        {u"<A XHREF=1>", u"HREF", false, u""},
        {u"<A TITLE=\"HREF=1\">", u"HREF", false, u""},
        {u"<A>", u"HREF", false, u""},
        {u"<A =x = =y HREF=w>", u"HREF", true, u"w"},
        {u"<A HREF=a> HREF=b", u"HREF", true, u"a"},
        {u"<A > HREF=b", u"HREF", false, u""},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        // Each text is shorter than 99, so if a value were reported found with start left unset,
        // substr would throw instead of passing by chance.
        std::size_t start = 99, length = 99;
        ASSERT_EQ(FindAttributeValue(c.text, c.name, &start, &length), c.found);
        if (c.found) {
            EXPECT_EQ(Narrow(c.text.substr(start, length)), Narrow(c.value));
        }
    }
}

// The whole tag text goes in, and end tags match as well. BASEFONT shows that a matching beginning
// is not enough, and a bare name without its bracket is not a tag.
TEST(HTMLStartOfBodyFilterTest, IsTagNamedComparesWholeNamesWithoutCase) {
    EXPECT_TRUE(Html().IsTagNamed(u"<base href=x>", u"BASE"));
    EXPECT_TRUE(Html().IsTagNamed(u"</Head>", u"HEAD"));
    EXPECT_FALSE(Html().IsTagNamed(u"<BASEFONT>", u"BASE"));
    EXPECT_FALSE(Html().IsTagNamed(u"BASE", u"BASE"));
}

}  // namespace
}  // namespace pennaro
