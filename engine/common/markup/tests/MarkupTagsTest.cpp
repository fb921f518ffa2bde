/*
 * Checks the markup tag tables from the outside: reading kind and name from a piece of text,
 * looking up flags and containment by that name, building a tag's counterpart, and finding
 * characters by reference name. Most tests query the one HTML scheme that Html() loads and shares,
 * and add nothing to it. A test that binds a token-text table or adds definitions makes its own
 * SGMLMarkupTags, so the shared scheme stays the same for the others. Token ids are judged by type
 * first and then by the text stored for them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/tests/MarkupTestSupport.h"

namespace pennaro {
namespace {

using markup_test::Html;


// The kind follows from the opening characters, so even a rejected text such as "</>" reports End.
// Whitespace before the tag is skipped. A leading "!" or "?" belongs to the name, but the "#" of a
// numeric reference does not: "&#x41;" gives "x41".
TEST(MarkupTags, ClassifyTellsKindAndName) {
    struct Case {
        std::u16string text;
        bool markup;
        MarkupKind kind;
        std::u16string name;
    };
    const Case cases[] = {
        {u"  <P class=x>", true, MarkupKind::Start, u"P"},
        {u"</td >", true, MarkupKind::End, u"td"},
        {u"&amp;", true, MarkupKind::Reference, u"amp"},
        {u"&#160;", true, MarkupKind::Reference, u"160"},
        {u"&#x41;", true, MarkupKind::Reference, u"x41"},
        {u"<!DOCTYPE html>", true, MarkupKind::Start, u"!DOCTYPE"},
        {u"<?xml version=1?>", true, MarkupKind::Start, u"?xml"},
        {u"\n\t<h1.x-y>", true, MarkupKind::Start, u"h1.x-y"},
        {u"<>", false, MarkupKind::Start, u""},
        {u"</>", false, MarkupKind::End, u""},
        {u"&", false, MarkupKind::Reference, u""},
        {u"&#", false, MarkupKind::Reference, u""},
        {u"<", false, MarkupKind::Start, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        std::u16string name = u"unset";
        // Starts from a kind the case does not expect: Reference for tags, End for references. A
        // Classify that left the kind alone would then fail every row.
        MarkupKind kind = MarkupKind::Reference;
        if (c.kind == MarkupKind::Reference) kind = MarkupKind::End;  // must be overwritten
        EXPECT_EQ(Html().Classify(c.text, &name, &kind), c.markup);
        EXPECT_EQ(kind, c.kind);
        // The name counts only on success. For a rejected text the empty name in the table is not
        // compared, so callers must not rely on what is left there.
        if (c.markup) {
            EXPECT_EQ(name, c.name);
        }
    }
    // None of these has "<" or "&" as its first character after leading spaces; a tag further in,
    // as in "x<p>", does not count. The kind pointer may be null.
    for (const char16_t* text : {u"abc", u"", u"   ", u"x<p>"}) {
        std::u16string name;
        EXPECT_FALSE(Html().Classify(std::u16string_view(text), &name, nullptr));
    }
    // A length cuts the text.
    std::u16string name;
    // Four characters leave "<tab", which still classifies: a closing ">" is not required.
    EXPECT_TRUE(Html().Classify(u"<table>", 4, &name, nullptr));
    EXPECT_EQ(name, u"tab");
}

// References, comments and processing instructions count as empty along with elements like br. An
// end tag does not, even that of an empty element, and an unknown name is taken to have content.
TEST(MarkupTags, EmptyTags) {
    const std::pair<const char16_t*, bool> cases[] = {
        {u"<br>", true},      {u"<IMG src=x>", true}, {u"&amp;", true},
        {u"<!-- x -->", true}, {u"</br>", false},     {u"<xyz>", false},
        {u"<p>", false},      {u"<script>", false},   {u"<?pi?>", true},
    };
    for (const auto& [text, empty] : cases) {
        EXPECT_EQ(Html().IsEmpty(text), empty) << std::string(text, text + std::u16string_view(text).size());
    }
}

// Containment is permissive: when the container is not a known start tag, or the child is text, a
// reference, a comment or an unknown tag, the answer is yes. An end tag as child is judged by its
// name, so "</li>" gets the same answers in ul as "<li>", but an end tag as container restricts
// nothing. Each required pair in the table is also a permitted one.
TEST(MarkupTags, ContainmentAndRequiredContainers) {
    struct Case {
        const char16_t* container;
        const char16_t* child;
        bool canContain;
        bool required;
    };
    const Case cases[] = {
        {u"<p>", u"<div>", false, false},  {u"<p>", u"<b>", true, false},
        {u"<p>", u"<xyz>", true, false},   {u"</p>", u"<div>", true, false},
        {u"<ul>", u"<li>", true, true},    {u"<UL>", u"<LI>", true, true},
        {u"<ul>", u"<p>", false, false},   {u"<p>", u"<li>", false, false},
        {u"<xyz>", u"<div>", true, false}, {u"<p>", u"&amp;", true, false},
        {u"<p>", u"<!-- c -->", true, false}, {u"<p>", u"text", true, false},
        {u"<ul>", u"</li>", true, true},   {u"</ul>", u"<li>", true, false},
        {u"<table>", u"<td>", true, true}, {u"<tr>", u"<th>", true, true},
        {u"<a href=x>", u"<a>", false, false}, {u"<head>", u"<object>", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::string(c.container, c.container + std::u16string_view(c.container).size())
                                          << " / " << std::string(c.child, c.child + std::u16string_view(c.child).size()));
        EXPECT_EQ(Html().CanContain(std::u16string_view(c.container), std::u16string_view(c.child)),
                  c.canContain);
        EXPECT_EQ(Html().IsRequiredContainer(c.container, c.child), c.required);
    }
}

TEST(MarkupTags, TagFlagsAndMatching) {
    EXPECT_TRUE(Html().IsBreaking(u"<P class=x>"));
    EXPECT_TRUE(Html().IsBreaking(u"</td>"));
    EXPECT_FALSE(Html().IsBreaking(u"<b>"));
    EXPECT_FALSE(Html().IsBreaking(u"&amp;"));
    EXPECT_TRUE(Html().IsAtomic(u"<SCRIPT type=x>"));
    EXPECT_FALSE(Html().IsAtomic(u"<pre>"));
    EXPECT_TRUE(Html().IsDontTranslate(u"<code>"));
    EXPECT_EQ(Html().FindTag(u"&amp;"), nullptr);
    EXPECT_EQ(Html().FindTag(u"<blink>"), nullptr);
    // Asserted rather than expected, because the next line dereferences the entry.
    ASSERT_NE(Html().FindTag(u"<Img>"), nullptr);
    EXPECT_TRUE(Html().FindTag(u"<Img>")->translateAttributes.count(u"ALT"));

    // The first argument must be a start tag and the second its end tag; two end tags of one name
    // do not match.
    EXPECT_TRUE(Html().IsMatchingEndTag(u"<A href=x>", u"</a>"));
    EXPECT_FALSE(Html().IsMatchingEndTag(u"</a>", u"</a>"));
    EXPECT_FALSE(Html().IsMatchingEndTag(u"<a>", u"</b>"));
    // IsSameTag wants equal kinds as well as equal names and ignores attributes. IsTagNamed takes
    // start and end tags alike but needs the whole name, so "pre" does not match a prefix tag.
    EXPECT_TRUE(Html().IsSameTag(u"<td x>", u"<TD>"));
    EXPECT_FALSE(Html().IsSameTag(u"<td>", u"</td>"));
    EXPECT_TRUE(Html().IsTagNamed(u"<pre class=x>", u"PRE"));
    EXPECT_TRUE(Html().IsTagNamed(u"</Pre>", u"pre"));
    EXPECT_FALSE(Html().IsTagNamed(u"<prefix>", u"pre"));
    EXPECT_TRUE(Html().IsDeclaration(u"<!DOCTYPE html>"));
    EXPECT_FALSE(Html().IsDeclaration(u"<p>"));
}

// The two directions are not symmetric. An end tag is built from the bare name in its own letter
// case, without attributes; a start tag keeps what stood after the name, so "</td >" becomes "<td
// >".
TEST(MarkupTags, StartAndEndTagsForEachOther) {
    EXPECT_EQ(Html().EndTagFor(u"<a href='x'>"), u"</a>");
    EXPECT_EQ(Html().EndTagFor(u"  <TABLE border=1>"), u"</TABLE>");
    EXPECT_EQ(Html().StartTagFor(u"</a>"), u"<a>");
    EXPECT_EQ(Html().StartTagFor(u"\n</td >"), u"<td >");
}

TEST(MarkupTags, TokenFormsLookTextsUp) {
    TokenTextTable texts;
    SGMLMarkupTags tags;
    MarkupSchemeReader reader;
    // Token forms need a text table bound to the scheme, and the shared scheme is loaded with
    // none.
    ASSERT_TRUE(reader.Load(tags, "builtin://HTMLMarkup", &texts, nullptr));
    const TokenId p = MakeTokenId(1, MarkupTokenType::SGMLStartTag);
    const TokenId div = MakeTokenId(2, MarkupTokenType::SGMLStartTag);
    const TokenId endA = MakeTokenId(3, MarkupTokenType::SGMLEndTag);
    const TokenId br = MakeTokenId(4, MarkupTokenType::SGMLStartTag);
    const TokenId word = MakeTokenId(5, TokenType::Word);
    // Gets no entry in the table. Its type says markup but there is nothing to read, so CanContain
    // refuses it, although it accepts plain text as a child in the string form.
    const TokenId missing = MakeTokenId(6, MarkupTokenType::SGMLStartTag);
    const TokenId doctype = MakeTokenId(7, MarkupTokenType::SGMLStartTag);
    texts.Put(p, u"<p class=x>");
    texts.Put(div, u"<DIV>");
    texts.Put(endA, u"</a>");
    texts.Put(br, u"<br>");
    // The text looks like a tag but the type is Word, and the type decides: this token restricts
    // nothing and has no counterpart tag.
    texts.Put(word, u"<div>");
    texts.Put(doctype, u"<!DOCTYPE html>");

    EXPECT_FALSE(tags.CanContain(p, div));
    EXPECT_TRUE(tags.CanContain(p, word));      // not a markup token
    EXPECT_TRUE(tags.CanContain(word, div));
    EXPECT_FALSE(tags.CanContain(p, missing));  // no text
    EXPECT_FALSE(tags.CanContain(u"<p>", div));
    EXPECT_TRUE(tags.CanContain(div, u"<p>"));
    EXPECT_EQ(tags.EndTagForToken(p), u"</p>");
    EXPECT_EQ(tags.EndTagForToken(br), u"");     // empty element
    EXPECT_EQ(tags.EndTagForToken(endA), u"");
    EXPECT_EQ(tags.EndTagForToken(word), u"");
    EXPECT_EQ(tags.StartTagForToken(endA), u"<a>");
    EXPECT_EQ(tags.StartTagForToken(p), u"");
    EXPECT_TRUE(tags.IsDeclarationToken(doctype));
    EXPECT_FALSE(tags.IsDeclarationToken(p));
    // No text is stored for these ids, so the type alone gives the answer.
    EXPECT_TRUE(tags.IsMarkupToken(MakeTokenId(9, MarkupTokenType::SGMLReference)));
    EXPECT_FALSE(tags.IsMarkupToken(MakeTokenId(9, MarkupTokenType::SGMLCommentStart)));
}

// Several names begin with another name: notin with not, piv with pi, sube with sub. Matching by
// prefix could give "&notin;" the character of "&not;", 0xAC in place of 0x2209. Letter case
// counts too, since Agrave and agrave are different characters.
TEST(MarkupTags, CharacterReferencesMatchWholeNames) {
    const std::pair<const char16_t*, char16_t> found[] = {
        {u"&nbsp;", 0xA0},     {u"&Agrave;", 0xC0}, {u"&agrave;", 0xE0},  {u"&notin;", 0x2209},
        {u"&piv;", 0x3D6},     {u"&sube;", 0x2286}, {u"&thetasym;", 0x3D1}, {u"&not;", 0xAC},
        {u"&supe;", 0x2287},   {u"&amp", 0x26},     {u"&lt\n", 0x3C},     {u"&gt more", 0x3E},
        {u"&theta;", 0x3B8},   {u"&pi;", 0x3C0},    {u"&sub;", 0x2282},
    };
    for (const auto& [text, code] : found) {
        char16_t got = 0;
        EXPECT_TRUE(Html().LookupCharRef(text, &got)) << std::string(text, text + std::u16string_view(text).size());
        EXPECT_EQ(got, code) << std::string(text, text + std::u16string_view(text).size());
    }
    // A name may end at ";", at whitespace or at the end of the text, but not at a comma.
    // "&notit;" must not fall back to "&not;".
    for (const char16_t* text : {u"&foo;", u"&NBSP;", u"&amp,", u"amp;", u"&;", u"&", u"&notit;"}) {
        char16_t got = 0;
        EXPECT_FALSE(Html().LookupCharRef(text, &got)) << std::string(text, text + std::u16string_view(text).size());
    }
    EXPECT_TRUE(Html().IsPreservedRef(u"&nbsp;"));
    EXPECT_TRUE(Html().IsPreservedRef(u"&nbsp"));
    EXPECT_FALSE(Html().IsPreservedRef(u"&amp;"));
    EXPECT_FALSE(Html().IsPreservedRef(u"&nbspx;"));
}

TEST(MarkupTags, CopiesOwnTheirNames) {
    auto original = std::make_unique<SGMLMarkupTags>();
    TagInfo p;
    p.breaking = true;
    p.canContain = {u"B"};
    original->AddTag(u"P", p);
    original->AddReference(0x2019, u"rsquo", false);
    original->AddReference(0xA0, u"nbsp", true);
    original->AddGlobalTranslateAttribute(u"TITLE");

    // The copy constructor, Clone and Assign must each carry over tags, references, preserved
    // marks and global attributes, so all three results go through the same checks.
    SGMLMarkupTags copied(*original);
    std::unique_ptr<MarkupTags> cloned = original->Clone();
    SGMLMarkupTags assigned;
    assigned.Assign(*original);
    original.reset();  // the copies must not point into its pool

    const MarkupTags* copies[] = {&copied, cloned.get(), &assigned};
    for (const MarkupTags* tags : copies) {
        ASSERT_NE(tags->FindTag(u"<p>"), nullptr);
        EXPECT_TRUE(tags->FindTag(u"<p>")->breaking);
        char16_t code = 0;
        EXPECT_TRUE(tags->LookupCharRef(u"&rsquo;", &code));
        EXPECT_EQ(code, 0x2019);
        EXPECT_TRUE(tags->IsPreservedRef(u"&nbsp;"));
        EXPECT_EQ(tags->GlobalTranslateAttributes().count(u"TITLE"), 1u);
    }
}

// A second definition returns false and changes nothing; its flags are not merged into the first.
// References are keyed by character code, so a second name for 0x41 is refused as well and does
// not become an alias.
TEST(MarkupTags, FirstDefinitionStays) {
    SGMLMarkupTags tags;
    TagInfo breaking, empty;
    breaking.breaking = true;
    empty.empty = true;
    EXPECT_TRUE(tags.AddTag(u"P", breaking));
    EXPECT_FALSE(tags.AddTag(u"P", empty));
    EXPECT_TRUE(tags.FindTag(u"<p>")->breaking);
    EXPECT_FALSE(tags.FindTag(u"<p>")->empty);
    EXPECT_TRUE(tags.AddReference(0x41, u"first", false));
    EXPECT_FALSE(tags.AddReference(0x41, u"second", false));
    char16_t code = 0;
    EXPECT_TRUE(tags.LookupCharRef(u"&first;", &code));
    EXPECT_FALSE(tags.LookupCharRef(u"&second;", &code));
}

}  // namespace
}  // namespace pennaro
