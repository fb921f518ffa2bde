// The META charset scan of page bytes, the tag parser and writer, and the
// rewrite of Content-Type META elements in translated pages.
#include "servers/webproxy/MetaCharset.h"

#include <gtest/gtest.h>

#include "servers/webproxy/PageTagTranslator.h"
#include "servers/webproxy/SGMLTagAttributes.h"

namespace pennaro::testing {
namespace {

TEST(MetaCharset, TheScanFindsTheFirstContentTypeMeta) {
    struct Case {
        const char* label;
        std::string page;
        std::optional<std::int32_t> codePage;
        std::size_t examined;  // when nothing is found
    };
    const std::string euc = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=euc-jp\">";
    const Case cases[] = {
        {"double quotes", "<html>" + euc, 51932, 0},
        {"charset= in CONTENT, bare HTTP-EQUIV in any case",
         "<meta http-equiv=content-TYPE content=\"text/html;charset=Shift_JIS\" >", 932, 0},
        {"single quotes around Content-Type are not recognised",
         "<meta http-equiv='Content-Type' content=\"text/html; charset=euc-jp\">", std::nullopt, 0},
        {"a short element is not parsed", "<meta charset=\"euc-jp\">", std::nullopt, 0},
        {"an unknown charset", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=x-user-defined\">",
         std::nullopt, 0},
        {"a tag cut at the block end", "<p>abc</p><META HTTP-EQUIV=\"Content-Type\" CONT", std::nullopt, 10},
        {"a tag right after another's >", "<b>" + euc, 51932, 0},
        {"no tag at all", "just text", std::nullopt, 9},
        {"not a META", "<metadata HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=euc-jp\">", 51932, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const MetaCharsetScan scan = FindMetaCharset(c.page);
        EXPECT_EQ(scan.codePage, c.codePage);
        if (!c.codePage) {
            const std::size_t expected = c.examined ? c.examined : c.page.size();
            EXPECT_EQ(scan.examined, expected);
        }
    }
}

TEST(MetaCharset, TagsParseIntoUpperCaseNamesAndValuesAsWritten) {
    const SGMLTagAttributes a = SGMLTagAttributes::Parse("<a href=\"x.html\" Title='t' href=y>");
    EXPECT_EQ(a.name, "A");
    ASSERT_EQ(a.attributes.size(), 2u);
    EXPECT_EQ(a.attributes.at("HREF"), "\"x.html\"");  // the first value stays
    EXPECT_EQ(a.attributes.at("TITLE"), "'t'");
    EXPECT_EQ(SGMLTagAttributes::Parse("<br>").name, "BR>");
    EXPECT_EQ(SGMLTagAttributes::Parse("<input checked>").attributes.count("CHECKED"), 1u);
    const WideSGMLTagAttributes wide = WideSGMLTagAttributes::Parse(u"<meta name=b content=\"c d\" a=1>");
    EXPECT_EQ(wide.Write(), u"<META A=1 CONTENT=\"c d\" NAME=b>");
    EXPECT_EQ(GetHttpEquivContent("<meta http-equiv=\"Content-Type\" content=\"text/html\">"), "\"text/html\"");
    EXPECT_EQ(GetHttpEquivContent("<meta http-equiv=\"refresh\" content=\"5\">"), "");
}

TEST(MetaCharset, ContentTypeMetasAreRewrittenToTheOutputCharset) {
    struct Case {
        const char* label;
        std::u16string tag;
        std::optional<std::u16string> rewritten;
    };
    const Case cases[] = {
        {"the charset replaced, attributes by name",
         u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
         u"<META CONTENT=\"TEXT/HTML; CHARSET=utf-8\" HTTP-EQUIV=\"Content-Type\">"},
        {"blanks around =", u"<META CONTENT='text/html; charset = x-sjis' HTTP-EQUIV=Content-Type>",
         u"<META CONTENT='TEXT/HTML; CHARSET = utf-8' HTTP-EQUIV=Content-Type>"},
        {"a CONTENT without a charset", u"<meta http-equiv=\"Content-Type\" content=\"text/html\">",
         u"<META CONTENT=\"text/html; charset=utf-8\" HTTP-EQUIV=\"Content-Type\">"},
        {"a refresh META passes", u"<meta http-equiv=\"refresh\" content=\"5; url=next.html\">", std::nullopt},
        {"no CONTENT", u"<meta http-equiv=\"Content-Type\">", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PageTagTranslator::RewriteMetaCharset(c.tag, u"utf-8"), c.rewritten);
    }
}

}  // namespace
}  // namespace pennaro::testing
