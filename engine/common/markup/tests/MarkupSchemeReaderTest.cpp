/*
 * Checks how scheme text becomes tag and reference tables, in two layers. Scan runs the tokenizer
 * alone and lists its coded tokens, while Read feeds a text to the reader's Parse and returns the
 * tables it filled. A Recorder passed along keeps the reports in order, so a test can compare both
 * what was understood and what was complained about. Only the test of bad locations goes through
 * Load and a cache; the others work on text in memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/MarkupTagsTokenizer.h"

namespace pennaro {
namespace {

using Tok = MarkupTagsTokenizer;

// Returns the tokens up to the end of input, whose own code is not in the list.
std::vector<std::pair<int, std::string>> Scan(std::string_view text) {
    Tok tokenizer(text);
    std::vector<std::pair<int, std::string>> out;
    std::string token;
    for (int code; (code = tokenizer.Next(&token)) != Tok::kEndOfInput;) {
        out.emplace_back(code, token);
        // Stops a tokenizer that never reaches its end; the overlong list then fails the
        // comparison instead of hanging the test.
        if (out.size() > 1000) break;
    }
    return out;
}

// Keywords match in any case but only as whole names, so <TAGX> is unknown. TAG elements and
// closing tags take one directly following newline with them: </Tag> before two newlines leaves
// the second as white space. The root element and the list openers do not. A keyword tag without
// its > falls back to an unknown start tag, an open comment runs to the end of the text, and a
// stray / or > between words yields no token.
TEST(MarkupTagsTokenizer, TokensOfTheScheme) {
    using V = std::vector<std::pair<int, std::string>>;
    struct Case {
        std::string text;
        V tokens;
    };
    const Case cases[] = {
        {"<QUILLONSGML VERSION=0.0>\r\n", {{Tok::kRoot, "<QUILLONSGML VERSION=0.0>"}, {Tok::kWhiteSpace, "\r\n"}}},
        {"<tag name=P>\n<x", {{Tok::kTagStart, "<tag name=P>\n"}, {Tok::kUnknownStartTag, "<x"}}},
        {"<TAGX>", {{Tok::kUnknownStartTag, "<TAGX>"}}},
        {"</Tag>\n\n", {{Tok::kTagEnd, "</Tag>\n"}, {Tok::kWhiteSpace, "\n"}}},
        {"<TRANSLATEATTRIBUTES>\nALT</TRANSLATEATTRIBUTES>\n",
         {{Tok::kTranslateAttributesOpen, "<TRANSLATEATTRIBUTES>"}, {Tok::kWhiteSpace, "\n"},
          {Tok::kWord, "ALT"}, {Tok::kTranslateAttributesClose, "</TRANSLATEATTRIBUTES>\n"}}},
        {"<DontCopyAttributes>\n", {{Tok::kDontCopyAttributesOpen, "<DontCopyAttributes>"}, {Tok::kWhiteSpace, "\n"}}},
        {"<CANCONTAIN>A B</CANCONTAIN>",
         {{Tok::kCanContainOpen, "<CANCONTAIN>"}, {Tok::kWord, "A"}, {Tok::kWhiteSpace, " "},
          {Tok::kWord, "B"}, {Tok::kCanContainClose, "</CANCONTAIN>"}}},
        {"<requiredcontainers >X</requiredcontainers>",
         {{Tok::kRequiredContainersOpen, "<requiredcontainers >"}, {Tok::kWord, "X"},
          {Tok::kRequiredContainersClose, "</requiredcontainers>"}}},
        {"<CHARREF name=\"amp\" unicodehex=x26>", {{Tok::kCharRef, "<CHARREF name=\"amp\" unicodehex=x26>"}}},
        {"<!-- a > b -->x", {{Tok::kComment, "<!-- a > b -->"}, {Tok::kWord, "x"}}},
        {"<!-- open", {{Tok::kComment, "<!-- open"}}},
        {"</unknown", {{Tok::kUnknownEndTag, "</unknown"}}},
        {"<TAG name=x", {{Tok::kUnknownStartTag, "<TAG name=x"}}},
        {"a/b>c", {{Tok::kWord, "a"}, {Tok::kWord, "b"}, {Tok::kWord, "c"}}},
        {"\t\v\f x", {{Tok::kWhiteSpace, "\t\v\f "}, {Tok::kWord, "x"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Scan(c.text), c.tokens) << c.text;
    }
}

struct Recorder : MarkupSchemeErrors {
    void Report(int severity, int code, const std::u16string& argument) override {
        // The argument is cut to one char per unit, which is enough for the ASCII texts reported
        // here.
        reports.push_back({severity, code, std::string(argument.begin(), argument.end())});
    }
    struct Entry {
        int severity;
        int code;
        std::string argument;
        // Lets whole report lists be compared with EXPECT_EQ, order included.
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> reports;
};

// Parse is called directly, so the location is only a name for the reports and no such file is
// opened.
SGMLMarkupTags Read(const std::string& scheme, Recorder* errors) {
    SGMLMarkupTags tags;
    MarkupSchemeReader reader;
    reader.Parse(tags, "file:///fixture.sgm", scheme, errors);
    return tags;
}

// The reader stores names in upper case, so the name has to be given that way. The pointer leads
// into the table of the tags passed in and is valid only as long as they are.
const TagInfo* TagNamed(const MarkupTags& tags, std::u16string_view name) {
    const auto found = tags.Tags().find(name);
    return found == tags.Tags().end() ? nullptr : &found->second;
}

TEST(MarkupSchemeReader, TagNamesWithAndWithoutQuotes) {
    Recorder errors;
    const SGMLMarkupTags tags = Read(
        "<TAG name=CENTER>\n<TAG NAME=\"span\" BREAKING>\n<tag Name=\"\" EMPTY>\n", &errors);
    EXPECT_TRUE(errors.reports.empty());
    ASSERT_NE(TagNamed(tags, u"CENTER"), nullptr);
    ASSERT_NE(TagNamed(tags, u"SPAN"), nullptr);
    EXPECT_TRUE(TagNamed(tags, u"SPAN")->breaking);
    // An empty quoted name is a definition like any other and is stored under the empty key, with
    // its flags.
    ASSERT_NE(TagNamed(tags, u""), nullptr);
    EXPECT_TRUE(TagNamed(tags, u"")->empty);
    EXPECT_EQ(tags.Tags().size(), 3u);
}

// EMPTY and TREATASEMPTY exclude each other. The reader keeps the atomic flag, drops the empty one
// and reports code 31 with the tag's name; the unrelated BREAKING flag is kept.
TEST(MarkupSchemeReader, EmptyAndAtomicStaysAtomic) {
    Recorder errors;
    const SGMLMarkupTags tags = Read("<TAG NAME=\"SCRIPT\" EMPTY TREATASEMPTY BREAKING>", &errors);
    EXPECT_EQ(errors.reports, (std::vector<Recorder::Entry>{{2, 31, "SCRIPT"}}));
    const TagInfo* tag = TagNamed(tags, u"SCRIPT");
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->treatAsEmpty);
    EXPECT_FALSE(tag->empty);
    EXPECT_TRUE(tag->breaking);
    EXPECT_FALSE(tags.IsEmpty(u"<script>"));
    EXPECT_TRUE(tags.IsAtomic(u"<script>"));
}

// Each piece that cannot be used gives one report and is skipped, while its surroundings are still
// read: P keeps its lists in spite of SHINY, and the comment inside CANCONTAIN disturbs nothing. A
// CHARREF without a usable name and code defines no reference, which leaves amp alone in the
// table.
TEST(MarkupSchemeReader, UnknownInputIsReportedOnceAndReadingGoesOn) {
    Recorder errors;
    const SGMLMarkupTags tags = Read(
        "<QUILLONSGML VERSION=0.0>\n"
        "stray <BOGUS x> </BOGUS> </CANCONTAIN>\n"
        "<TAG NAME=\"P\" BREAKING SHINY>\n"
        "  <CANCONTAIN>b <!-- comment --> i</CANCONTAIN>\n"
        "  <REQUIREDCONTAINERS>body</REQUIREDCONTAINERS>\n"
        "  <DONTCOPYATTRIBUTES>style</DONTCOPYATTRIBUTES>\n"
        "  <TRANSLATEATTRIBUTES>alt</TRANSLATEATTRIBUTES>\n"
        "</TAG>\n"
        "<CHARREF name=\"amp\" unicodehex=x26>\n"
        "<CHARREF name=\"bad\" unicodehex=xZZ>\n"
        "<CHARREF unicodehex=x27>\n"
        "<CHARREF name=\"nocode\">\n"
        "<TRANSLATEATTRIBUTES>title summary</TRANSLATEATTRIBUTES>\n",
        &errors);
    // Unknown or misplaced elements are reported with code 28 and the full token text, including
    // the newline the tokenizer attached. Bad attributes get code 30 and the attribute alone.
    const std::vector<Recorder::Entry> expected = {
        {2, 28, "stray"},        {2, 28, "<BOGUS x>"},
        {2, 28, "</BOGUS>"},     {2, 28, "</CANCONTAIN>\n"},
        {2, 30, "SHINY"},        {2, 30, "unicodehex=xZZ"},
        {2, 28, "<CHARREF unicodehex=x27>\n"}, {2, 28, "<CHARREF name=\"nocode\">\n"},
    };
    EXPECT_EQ(errors.reports, expected);
    const TagInfo* p = TagNamed(tags, u"P");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->breaking);
    EXPECT_EQ(p->canContain, (std::set<std::u16string>{u"B", u"I"}));
    EXPECT_EQ(p->requiredContainers, (std::set<std::u16string>{u"BODY"}));
    EXPECT_EQ(p->dontCopyAttributes, (std::set<std::u16string>{u"STYLE"}));
    EXPECT_EQ(p->translateAttributes, (std::set<std::u16string>{u"ALT"}));
    char16_t code = 0;
    EXPECT_TRUE(tags.LookupCharRef(u"&amp;", &code));
    EXPECT_EQ(code, u'&');
    EXPECT_EQ(tags.ReferenceNames().size(), 1u);
    // The list after </TAG> belongs to no tag and so lands in the global set; the alt list inside
    // P stays with P.
    EXPECT_EQ(tags.GlobalTranslateAttributes(),
              (std::set<std::u16string, std::less<>>{u"TITLE", u"SUMMARY"}));
}

TEST(MarkupSchemeReader, TagsEndAtTheNextElementAndFirstDefinitionWins) {
    Recorder errors;
    const SGMLMarkupTags tags = Read(
        "<TAG NAME=\"A\"><CANCONTAIN>B</CANCONTAIN>"
        "<TAG NAME=\"a\" EMPTY><CANCONTAIN>I</CANCONTAIN>"
        "<CHARREF name=\"x\" unicodehex=X41 preserve>"
        "<CHARREF name=\"y\" unicodehex=41>"
        "<TAG NAME=\"B\">word",
        &errors);
    EXPECT_EQ(errors.reports, (std::vector<Recorder::Entry>{{2, 28, "word"}}));
    ASSERT_NE(TagNamed(tags, u"A"), nullptr);
    EXPECT_FALSE(TagNamed(tags, u"A")->empty);
    EXPECT_EQ(TagNamed(tags, u"A")->canContain, (std::set<std::u16string>{u"B"}));
    EXPECT_NE(TagNamed(tags, u"B"), nullptr);
    char16_t code = 0;
    EXPECT_TRUE(tags.LookupCharRef(u"&x;", &code));
    EXPECT_EQ(code, u'A');
    EXPECT_FALSE(tags.LookupCharRef(u"&y;", &code));
    EXPECT_TRUE(tags.IsPreservedRef(u"&x;"));
}

// A reference stands for a single UTF-16 unit. Zero, the surrogate D800 and 1D49C, which would
// need two units, are therefore refused with one report each, while FFFD is an ordinary value and
// is kept.
TEST(MarkupSchemeReader, CodesThatStandForNoCharacterAreRefused) {
    Recorder errors;
    const SGMLMarkupTags tags = Read(
        "<CHARREF name=\"nul\" unicodehex=x0>"
        "<CHARREF name=\"sur\" unicodehex=xD800>"
        "<CHARREF name=\"big\" unicodehex=x1D49C>"
        "<CHARREF name=\"ok\" unicodehex=xFFFD>",
        &errors);
    EXPECT_EQ(errors.reports.size(), 3u);
    for (const auto& r : errors.reports) EXPECT_EQ(r.code, 30);
    EXPECT_EQ(tags.ReferenceNames().size(), 1u);
    EXPECT_EQ(tags.ReferenceNames().count(0xFFFD), 1u);
}

TEST(MarkupSchemeReader, CodePage1252Names) {
    Recorder errors;
    // Byte 80 is the euro sign in code page 1252, so the name must come out beginning with U+20AC.
    // The hex escape ends before the u because that is no hex digit.
    const SGMLMarkupTags tags = Read("<CHARREF name=\"\x80uro\" unicodehex=x20AC>", &errors);
    ASSERT_EQ(tags.ReferenceNames().count(0x20AC), 1u);
    EXPECT_EQ(tags.ReferenceNames().at(0x20AC), u"\u20ACuro");
}

// An empty location returns false without a report, whereas an unknown built-in name or a missing
// file is reported with severity 3 and the location stripped of its prefix. A failed load leaves
// both the tables and the cache empty.
TEST(MarkupSchemeReader, LocationsThatHoldNoScheme) {
    Recorder errors;
    MarkupSchemeCache cache;
    MarkupSchemeReader reader(cache);
    SGMLMarkupTags tags;
    EXPECT_FALSE(reader.Load(tags, "", nullptr, &errors));
    EXPECT_TRUE(errors.reports.empty());
    EXPECT_FALSE(reader.Load(tags, "builtin://XMLMarkup", nullptr, &errors));
    EXPECT_FALSE(reader.Load(tags, "file:///no/such/folder/scheme.sgm", nullptr, &errors));
    EXPECT_EQ(errors.reports,
              (std::vector<Recorder::Entry>{{3, 27, "XMLMarkup"}, {3, 27, "/no/such/folder/scheme.sgm"}}));
    EXPECT_TRUE(tags.Tags().empty());
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(MarkupSchemeReader, OverlongTextIsCutAndReported) {
    Recorder errors;
    std::string scheme = "<TAG NAME=\"P\">";
    // The first tag takes 14 bytes, so with this many blanks after it the LATE tag begins 14 bytes
    // past the limit and is cut off entirely. What lies before the cut is still read, and the
    // single report names the location.
    scheme.append(MarkupSchemeReader::kMaxSchemeBytes, ' ');
    scheme += "<TAG NAME=\"LATE\">";
    const SGMLMarkupTags tags = Read(scheme, &errors);
    EXPECT_EQ(errors.reports, (std::vector<Recorder::Entry>{{2, 29, "file:///fixture.sgm"}}));
    EXPECT_NE(TagNamed(tags, u"P"), nullptr);
    EXPECT_EQ(TagNamed(tags, u"LATE"), nullptr);
}

}  // namespace
}  // namespace pennaro
