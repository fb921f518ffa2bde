// The tag text translator: attributes dropped by the scheme's
// DONTCOPYATTRIBUTES, values of TRANSLATEATTRIBUTES passed through the text
// translation and written back, a changed tag handed on as a new token.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/HTMLTagTranslator.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace pennaro {
namespace {

using markup_test::Html;

// Each UTF-16 unit is cut to one char, so only ASCII text survives unchanged. The texts compared
// in this file are ASCII, and gtest can print a std::string readably when a check fails.
std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// The scheme is parsed on the first call and the object is never freed, so the reference stays
// valid until the process ends. It is handed out const; CheckCases copies it before attaching a
// token text table.
const SGMLMarkupTags& TestScheme() {
    static const SGMLMarkupTags* tags = [] {
        auto* parsed = new SGMLMarkupTags;
        // TITLE stands outside any TAG and so applies to every tag, while alt counts for IMG only.
        // TREATASEMPTY makes SCRIPT atomic: the start tag, content and end tag arrive as one
        // token, which the last drop case relies on.
        MarkupSchemeReader().Parse(*parsed, "file:///test.sgm",
                                   "<QUILLONSGML VERSION=0.0>\n"
                                   "<TRANSLATEATTRIBUTES>TITLE</TRANSLATEATTRIBUTES>\n"
                                   "<TAG NAME=\"IMG\" EMPTY>\n"
                                   "  <DONTCOPYATTRIBUTES>style onclick</DONTCOPYATTRIBUTES>\n"
                                   "  <TRANSLATEATTRIBUTES>alt</TRANSLATEATTRIBUTES>\n"
                                   "</TAG>\n"
                                   "<TAG NAME=\"P\" BREAKING>\n"
                                   "  <DONTCOPYATTRIBUTES>style</DONTCOPYATTRIBUTES>\n"
                                   "</TAG>\n"
                                   "<TAG NAME=\"SCRIPT\" BREAKING TREATASEMPTY>\n"
                                   "  <DONTCOPYATTRIBUTES>style</DONTCOPYATTRIBUTES>\n"
                                   "</TAG>\n",
                                   nullptr);
        return parsed;
    }();
    return *tags;
}

// A translator that marks every value it is given, so the tests see which
// values went through the translation and which did not.
class MarkingTranslator : public HTMLTagTranslator {
public:
    using HTMLTagTranslator::HTMLTagTranslator;
    // The brackets make a translated value differ from its source, so the expected text shows
    // exactly which values came through here and where the result was written back.
    std::u16string TranslateText(const std::u16string& value) override {
        values.push_back(Narrow(value));
        return u"[" + value + u"]";
    }
    std::vector<std::string> values;
};

// The allocator and the text table belong together: a stage gets pointers to both, takes ids for
// its rewritten tags from the one and puts their text in the other. The run must therefore outlive
// the stages built on it.
struct TokenRun {
    TokenIdAllocator allocator;
    TokenTextTable texts;
    // The type is carried by the id itself, which is how TokenTypeOf can answer without a table;
    // the text is found only through texts under that id.
    TokenId Make(unsigned type, std::u16string_view text) {
        const TokenId id = allocator.NewToken(type);
        texts.Put(id, text);
        return id;
    }
};

struct TagCase {
    const char* name;
    unsigned type;
    std::u16string text;
    std::u16string out;  // the text handed on
    // Kept apart from out because a token can be replaced while its text stays equal, as in the
    // first case of the first test.
    bool rewritten;      // handed on as a new token
};

// Each case gets its own run, scheme copy and stages, so no token or text leaks from one case into
// the next. With marking set, translated values show up in brackets; without it the base class's
// own TranslateText is at work.
void CheckCases(const SGMLMarkupTags& scheme, const std::vector<TagCase>& cases, bool marking) {
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.name);
        TokenRun run;
        // SetTokenTexts changes the tables object, so the shared const scheme is copied first and
        // the copy points at this run's texts.
        SGMLMarkupTags tags(scheme);
        tags.SetTokenTexts(&run.texts);
        const TokenId in = run.Make(c.type, c.text);
        TokenListProducer source({in});
        // Both stages sit on the same one-token source, but only the chosen one is asked to
        // produce. Pulling from both would leave the second with nothing but the end of input.
        MarkingTranslator markingStage(&source, &tags, &run.allocator, &run.texts);
        HTMLTagTranslator plainStage(&source, &tags, &run.allocator, &run.texts);
        HTMLTagTranslator& stage = marking ? markingStage : plainStage;
        TokenId out = kNoTokenId;
        stage.Produce(out);
        EXPECT_EQ(Narrow(run.texts.TextOf(out)), Narrow(c.out));
        // The id decides, not the text: an untouched tag must be handed on as the very token that
        // came in, and a rewritten one must have a fresh id.
        EXPECT_EQ(out != in, c.rewritten);
        EXPECT_EQ(TokenTypeOf(out), TokenTypeOf(in));
        // The source token's own text is never changed.
        EXPECT_EQ(Narrow(run.texts.TextOf(in)), Narrow(c.text));
        // One token in gives one token out; the next thing after the tag has to be the end of
        // input.
        stage.Produce(out);
        EXPECT_EQ(TokenTypeOf(out), TokenType::Eof);
    }
}

// Comments and whole SCRIPT elements are also given this type in the cases below, so the
// translator has to tell them from plain tags by their text.
constexpr unsigned kStart = MarkupTokenType::SGMLStartTag;
constexpr unsigned kEnd = MarkupTokenType::SGMLEndTag;

// The plain stage hands each value back as it was, yet the IMG case expects a new token: passing a
// value through the translation is enough to rewrite the tag, even when the text ends up equal.
// The other three cases translate nothing and keep their token.
TEST(HTMLTagTranslatorTest, TranslatedAttributesKeepTheirTextAndMakeNewTokens) {
    CheckCases(Html(),
               {
                   {"IMG with a double-quoted ALT", kStart, u"<IMG SRC=a.png ALT=\"A cat\">",
                    u"<IMG SRC=a.png ALT=\"A cat\">", true},
                   {"TITLE with blanks around =", kStart, u"<A HREF=x TITLE = \"x\">",
                    u"<A HREF=x TITLE = \"x\">", false},
                   {"no attribute to translate", kStart, u"<B>", u"<B>", false},
                   {"a word that is no tag", TokenType::Word, u"TITLE=\"x\"", u"TITLE=\"x\"", false},
               },
               false);
}

// A value is translated only if it directly follows the name and equals sign and its end is
// certain: a closing quote, or a blank or > after an unquoted value. So alt=dog src=d becomes
// alt=[dog] src=d, while ALT=dog at the very end of the text, an open quote, or blanks around =
// leave the token alone. Names match whole and outside quoted values, and in an atomic element the
// content is not searched.
TEST(HTMLTagTranslatorTest, OnlyValuesThatCanBeDelimitedAreTranslated) {
    CheckCases(
        Html(),
        {
            {"double quotes", kStart, u"<IMG ALT=\"big dog\" SRC=d>", u"<IMG ALT=\"[big dog]\" SRC=d>",
             true},
            {"single quotes", kStart, u"<IMG alt='dog'>", u"<IMG alt='[dog]'>", true},
            {"unquoted", kStart, u"<IMG alt=dog src=d>", u"<IMG alt=[dog] src=d>", true},
            {"global TITLE on any tag, ALT only where the tag lists it", kStart,
             u"<P title=\"t\" alt=\"a\">", u"<P title=\"[t]\" alt=\"a\">", true},
            {"blanks around =", kStart, u"<P TITLE = \"x\">", u"<P TITLE = \"x\">", false},
            {"unquoted value at the very end without >", kStart, u"<IMG ALT=dog", u"<IMG ALT=dog",
             false},
            {"unclosed quote", kStart, u"<IMG ALT=\"dog>", u"<IMG ALT=\"dog>", false},
            {"name inside a longer name", kStart, u"<IMG DATAALT=\"x\" XTITLE=y>",
             u"<IMG DATAALT=\"x\" XTITLE=y>", false},
            {"name inside another attribute's quoted value", kStart,
             u"<A HREF=\"x TITLE=y\">", u"<A HREF=\"x TITLE=y\">", false},
            {"attribute without a value", kStart, u"<P TITLE>", u"<P TITLE>", false},
            {"end tag", kEnd, u"</P title=\"t\">", u"</P title=\"[t]\">", true},
            {"comment", kStart, u"<!-- <P title=\"t\"> -->", u"<!-- <P title=\"t\"> -->", false},
            {"reference", MarkupTokenType::SGMLReference, u"&amp;", u"&amp;", false},
            {"script content", kStart, u"<SCRIPT>x = ' title=\"t\"';</SCRIPT>",
             u"<SCRIPT>x = ' title=\"t\"';</SCRIPT>", false},
        },
        true);
}

// The attribute goes with its value, but the blanks on both sides stay. In <img onClick='go()'
// style=b src=c> two attributes vanish and the three blanks around them remain before src=c.
// Dropping and translating share one pass over the token: the first case loses STYLE and has ALT
// bracketed in the same new token.
TEST(HTMLTagTranslatorTest, AttributesNotToCopyGoWithTheirValues) {
    CheckCases(
        TestScheme(),
        {
            {"dropped attribute, blank before it stays", kStart,
             u"<IMG SRC=a STYLE=\"color: red\" ALT=x>", u"<IMG SRC=a  ALT=[x]>", true},
            {"two dropped, any case", kStart, u"<img onClick='go()' style=b src=c>",
             u"<img   src=c>", true},
            {"dropped attribute without a value", kStart, u"<P STYLE>", u"<P >", true},
            {"end tag goes through the same steps", kEnd, u"</P style=x>", u"</P >", true},
            {"nothing to drop", kStart, u"<P CLASS=x>", u"<P CLASS=x>", false},
            {"name inside a longer name stays", kStart, u"<P XSTYLE=x>", u"<P XSTYLE=x>", false},
            {"atomic element: only its own tag is searched", kStart,
             u"<SCRIPT style=a>s = ' style=b';</SCRIPT>", u"<SCRIPT >s = ' style=b';</SCRIPT>", true},
        },
        true);
}

// The range runs from the first letter of the name to just past the value, closing quote included.
// In <IMG XALT=1 ALT=2> the search passes over XALT and returns 12 to 17, which is ALT=2. Blanks
// around = are accepted here, although the translation leaves such values alone. A name that ends
// the text is not found, but one followed by = is, even with no value.
TEST(HTMLTagTranslatorTest, FindsAttributesByTheirWholeName) {
    struct FindCase {
        std::u16string text;
        std::u16string name;
        bool found;
        std::u16string range;
    };
    const FindCase cases[] = {
        {u"<IMG ALT=\"A B\" SRC=X>", u"ALT", true, u"ALT=\"A B\""},
        {u"<IMG ALT = 'Q' SRC=X>", u"ALT", true, u"ALT = 'Q'"},
        {u"<IMG ALT=X>", u"ALT", true, u"ALT=X"},
        {u"<IMG ALT>", u"ALT", true, u"ALT"},
        {u"<IMG ALT=", u"ALT", true, u"ALT="},
        {u"<IMG ALT=\"open", u"ALT", true, u"ALT=\"open"},
        {u"<IMG ALT", u"ALT", false, u""},  // nothing after the name
        {u"<IMG XALT=1>", u"ALT", false, u""},
        {u"<IMG ALTX=1>", u"ALT", false, u""},
        {u"<IMG TITLE='ALT=1'>", u"ALT", false, u""},
        {u"<IMG XALT=1 ALT=2>", u"ALT", true, u"ALT=2"},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        const auto range = HTMLTagTranslator::FindAttribute(c.text, c.name);
        ASSERT_EQ(range.has_value(), c.found);
        if (range) {
            // The end is exclusive, so end minus start is the length to cut out.
            EXPECT_EQ(Narrow(c.text.substr(range->start, range->end - range->start)),
                      Narrow(c.range));
        }
    }
}

// Counts references like an interface would: the _EX form holds one on each
// of its two objects for its life.
class CountedObject final : public IUnknown {
public:
    // COM requires the out pointer to be cleared when an interface is refused, so a caller never
    // sees a stale value.
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++count; }
    // Reaching zero deletes nothing, because the objects live on the test's stack; only the number
    // matters.
    ULONG Release() override { return --count; }
    // Starts at one for the test's own reference, so a stage that holds the object brings it to
    // two.
    ULONG count = 1;
};

// The inner block ends the stage's life before the last counts are read: two while it exists, one
// again afterwards. In between, the stage must still work as a translator and hand on a new token
// for the translated ALT.
TEST(HTMLTagTranslatorTest, TheEngineFormHoldsItsTwoObjectsForItsLife) {
    CountedObject preferences, errors;
    TokenRun run;
    SGMLMarkupTags tags(Html());
    tags.SetTokenTexts(&run.texts);
    const TokenId in = run.Make(kStart, u"<IMG ALT=\"x\">");
    TokenListProducer source({in});
    {
        HTMLTagTranslator_EX stage(&source, &tags, &run.allocator, &run.texts, &preferences, &errors);
        EXPECT_EQ(preferences.count, 2u);
        EXPECT_EQ(errors.count, 2u);
        TokenId out = kNoTokenId;
        stage.Produce(out);
        EXPECT_NE(out, in);
        EXPECT_EQ(Narrow(run.texts.TextOf(out)), "<IMG ALT=\"x\">");
    }
    EXPECT_EQ(preferences.count, 1u);
    EXPECT_EQ(errors.count, 1u);
    // Null must be accepted for both objects, so neither construction here nor destruction at the
    // end of the test may call through them.
    HTMLTagTranslator_EX none(&source, &tags, &run.allocator, &run.texts, nullptr, nullptr);
}

}  // namespace
}  // namespace pennaro
