// Hostile documents: each is refused, or read without expanding an entity
// and without fetching anything, and nothing reaches standard error.
#include <gtest/gtest.h>

#include <string>

#include "platform/testsupport/TestHome.h"
#include "platform/text/CodePage.h"
#include "platform/xml/XmlDocument.h"

namespace pennaro {
namespace {

std::u16string Wide(const std::string& utf8) {
    return DecodeCodePage(utf8, kCodePageUtf8).value();
}

struct Outcome {
    bool read = false;         // the handler ran
    std::u16string allText;    // every text and attribute value of the tree
    std::string errorOutput;   // what reached standard error
    std::optional<XmlParseError> error;
};

// Text nodes and the attributes a and b, each once.
void Gather(const XmlNode& node, std::u16string& out) {
    if (!node.IsElement()) {
        out += node.Text();
        return;
    }
    for (const char16_t* name : {u"a", u"b"}) out += node.Attribute(name).value_or(u"");
    for (XmlNode child = node.FirstChild(); child; child = child.NextSibling()) {
        Gather(child, out);
    }
}

Outcome Parse(std::u16string_view text, std::size_t limit = kDefaultXmlSizeLimit) {
    Outcome outcome;
    ::testing::internal::CaptureStderr();
    outcome.error = ParseXmlDocument(
        text,
        [&](const XmlNode& root) {
            outcome.read = true;
            Gather(root, outcome.allText);
        },
        limit);
    outcome.errorOutput = ::testing::internal::GetCapturedStderr();
    return outcome;
}

class HostileInput : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testing::MakeTestFolder("hostile");
        secretPath = folder + "/secret.txt";
        testing::WriteTestFile(secretPath, "SECRET-CONTENT");
        dtdPath = folder + "/defs.dtd";
        testing::WriteTestFile(dtdPath,
                               "<!ENTITY x \"FROM-DTD\">\n"
                               "<!ATTLIST r a CDATA \"DEFAULT-FROM-DTD\">\n");
    }

    std::string folder;
    std::string secretPath;
    std::string dtdPath;
};

TEST_F(HostileInput, EachIsRefusedOrReadWithoutExpansionOrFetch) {
    const std::string billionLaughs =
        "<!DOCTYPE r [<!ENTITY l0 \"ha\">"
        "<!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">"
        "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">"
        "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">"
        "<!ENTITY l4 \"&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;\">"
        "<!ENTITY l5 \"&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;\">"
        "<!ENTITY l6 \"&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;\">"
        "<!ENTITY l7 \"&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;\">"
        "<!ENTITY l8 \"&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;\">"
        "<!ENTITY l9 \"&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;\">]>"
        "<r a=\"&l9;\">&l9;</r>";
    const struct {
        std::string name;
        std::string document;
        bool read;
    } rows[] = {
        {"external entity naming a local file",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secretPath + "\">]><r>&x;</r>", false},
        {"external entity by a plain path",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secretPath + "\">]><r b=\"&x;\">&x;</r>", false},
        {"external parameter entity",
         "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dtdPath + "\"> %p;]><r>&x;</r>", false},
        {"internal entity", "<!DOCTYPE r [<!ENTITY x \"inner\">]><r>&x;</r>", false},
        {"unparsed entity",
         "<!DOCTYPE r [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"" + secretPath +
             "\" NDATA n>]><r/>",
         false},
        {"billion laughs", billionLaughs, false},
        {"external DTD with entities and attribute defaults",
         "<!DOCTYPE r SYSTEM \"" + dtdPath + "\"><r>&x;</r>", true},
        {"http system id", "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/defs.dtd\"><r>text</r>", true},
        {"public id", "<!DOCTYPE r PUBLIC \"-//X//DTD X//EN\" \"http://127.0.0.1:9/x.dtd\"><r/>",
         true},
        {"XInclude left alone",
         "<r xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + secretPath +
             "\" parse=\"text\"/></r>",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome outcome = Parse(Wide(row.document));
        EXPECT_EQ(outcome.read, row.read);
        EXPECT_EQ(outcome.error.has_value(), !row.read);
        EXPECT_EQ(outcome.errorOutput, "");
        EXPECT_EQ(outcome.allText.find(u"SECRET"), std::u16string::npos);
        EXPECT_EQ(outcome.allText.find(u"FROM-DTD"), std::u16string::npos);
        EXPECT_EQ(outcome.allText.find(u"haha"), std::u16string::npos);
        EXPECT_EQ(outcome.allText.find(u"inner"), std::u16string::npos);
    }
}

TEST_F(HostileInput, ADocumentOverTheSizeLimitIsRefusedBeforeParsing) {
    const std::u16string text = u"<r>" + std::u16string(100, u'x') + u"</r>";
    const std::size_t bytes = text.size() * 2;
    EXPECT_FALSE(Parse(text, bytes).error.has_value());
    const Outcome over = Parse(text, bytes - 1);
    EXPECT_FALSE(over.read);
    ASSERT_TRUE(over.error.has_value());
    EXPECT_EQ(over.error->line, 0);
    EXPECT_EQ(over.errorOutput, "");
}

TEST_F(HostileInput, AnEncodingDeclarationCannotChangeHowTheTextIsRead) {
    for (const char* encoding : {"ISO-8859-1", "UTF-16", "Shift_JIS", "EBCDIC-US", "no-such"}) {
        SCOPED_TRACE(encoding);
        const Outcome outcome = Parse(Wide(std::string("<?xml version=\"1.0\" encoding=\"") +
                                           encoding + "\"?><r>é日本</r>"));
        EXPECT_TRUE(outcome.read);
        EXPECT_EQ(outcome.allText, u"é日本");
        EXPECT_EQ(outcome.errorOutput, "");
    }
}

TEST_F(HostileInput, ALoneSurrogateIsAParseFailure) {
    for (const std::u16string& text :
         {std::u16string{u'<', u'r', u'>', char16_t{0xD800}, u'<', u'/', u'r', u'>'},
          std::u16string{u'<', u'r', u'>', char16_t{0xDC00}, u'<', u'/', u'r', u'>'},
          std::u16string{u'<', u'r', u'>', u'\n', char16_t{0xDBFF}}}) {
        const Outcome outcome = Parse(text);
        EXPECT_FALSE(outcome.read);
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.errorOutput, "");
    }
    // A pair is a character like any other.
    const Outcome pair = Parse(u"<r>\U0001F600</r>");
    EXPECT_TRUE(pair.read);
    EXPECT_EQ(pair.allText, u"\U0001F600");
}

}  // namespace
}  // namespace pennaro
