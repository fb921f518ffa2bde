#include <gtest/gtest.h>

#include "platform/xml/XMLCreatorHelper.h"
#include "platform/xml/XmlCharacters.h"

namespace pennaro {
namespace {

const XMLCreatorHelper helper;

TEST(XMLCreatorHelper, MakeNameKeepsLettersAndDigitsAndTheLength) {
    const struct {
        std::u16string text;
        std::u16string name;
    } rows[] = {
        {u"a b.c", u"a-b-c"},
        {u"1abc", u"Xabc"},
        {u"/1abc", u"/Xabc"},
        {u"/", u"/"},
        {u"", u""},
        {u"Past Participle", u"Past-Participle"},
        {u"3rd Person", u"Xrd-Person"},
        {u"I-0", u"I-0"},
        {u"/Entry", u"/Entry"},
        {u"a/b", u"a-b"},            // only a leading slash is kept
        {u"_x:y", u"Xx-y"},          // underscore and colon are not letters
        {u"かな漢字１", u"かな漢字１"},  // letters of every script, full-width digits
        {u"éa", u"éa"},
        {u"\U0001F600x", u"X-x"},    // a surrogate pair is in no class
    };
    for (const auto& row : rows) {
        EXPECT_EQ(helper.MakeName(row.text), row.name);
    }
}

TEST(XMLCreatorHelper, EscapesTheFiveSpecialCharactersInOrder) {
    EXPECT_EQ(helper.EscapeText(u"\"&'<>"), u"&quot;&amp;&apos;&lt;&gt;");
    EXPECT_EQ(helper.EscapeAttributeValue(u"\"&'<>"), u"&quot;&amp;&apos;&lt;&gt;");
    EXPECT_EQ(helper.EscapeText(u"&amp;"), u"&amp;amp;");
    EXPECT_EQ(helper.EscapeText(u"a\tb\r\nc日"), u"a\tb\r\nc日");
    EXPECT_EQ(helper.EscapeText(u""), u"");
}

TEST(XMLCreatorHelper, TagsAndElements) {
    EXPECT_EQ(helper.Indent(0), u"");
    EXPECT_EQ(helper.Indent(3), u"\t\t\t");
    EXPECT_EQ(helper.Tag(u"Entry"), u"<Entry>");
    EXPECT_EQ(helper.Tag(u"/Entry"), u"</Entry>");
    EXPECT_EQ(helper.Element(u"Source Text", u""), u"<Source-Text></Source-Text>");
    EXPECT_EQ(helper.Element(u"w", u"a<b"), u"<w>a&lt;b</w>");
    EXPECT_EQ(helper.StartTagWithAttribute(u"Root", u"version", u"3.0\""),
              u"<Root version=\"3.0&quot;\">");
}

TEST(XMLCreatorHelper, AttributesGoInKeyOrderWhateverTheInsertionOrder) {
    XMLCreatorHelper::Attributes attributes;
    attributes[u"zeta"] = u"1";
    attributes[u"\u00E9"] = u"3";  // above every ASCII unit
    attributes[u"alpha"] = u"&";
    attributes[u"Beta"] = u"2";
    EXPECT_EQ(helper.StartTagWithAttributes(u"e", attributes),
              u"<e Beta=\"2\" alpha=\"&amp;\" zeta=\"1\" \u00E9=\"3\">");
    EXPECT_EQ(helper.StartTagWithAttributes(u"e", {}), helper.Tag(u"e"));
}

TEST(XmlCharacters, WhatAnXmlDocumentCanCarry) {
    const struct {
        std::u16string text;
        bool carried;
    } rows[] = {
        {u"", true},
        {u"plain 日本語 \t\r\n", true},
        {u"\U0001F600", true},
        {std::u16string(1, u'\0'), false},
        {u"a\u0001", false},
        {u"\u001F", false},
        {u"\u000B", false},
        {u"\uFFFE", false},
        {u"\uFFFF", false},
        {u"\uFFFD", true},
        {std::u16string(1, char16_t{0xD800}), false},
        {std::u16string{u'a', char16_t{0xDC00}}, false},
        {std::u16string{char16_t{0xDC00}, char16_t{0xD800}}, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(IsXmlText(row.text), row.carried) << ::testing::PrintToString(row.text);
    }
}

}  // namespace
}  // namespace pennaro
