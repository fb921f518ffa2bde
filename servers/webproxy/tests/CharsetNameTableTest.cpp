// Charset names to code pages and back, and the charset of a Content-Type.
#include "servers/webproxy/CharsetNameTable.h"

#include <gtest/gtest.h>

#include <set>

namespace pennaro {
namespace {

constexpr std::int32_t kNone = -1;

std::int32_t PageOf(std::string_view name) { return CodePageFromCharsetName(name).value_or(kNone); }

TEST(CharsetNameTable, NamesToCodePages) {
    const struct {
        std::string name;
        std::int32_t codePage;
    } cases[] = {
        {"utf-8", 65001}, {"UTF-8", 65001}, {"Utf-8", 65001},
        {"unicode", 65001},  // UTF-8, not UTF-16
        {"windows 1257", 1257}, {"Windows 1257", 1257},
        {"windows-1257", kNone},  // only the spelling with a blank is known
        {"x-user-defined", kNone}, {"", kNone}, {"utf-8 ", kNone},
        {"1252", 1252}, {"28599", 28599},
        {"us-ascii", 1252}, {"iso-8859-1", 1252}, {"latin1", 1252},
        {"Shift_JIS", 932}, {"x-sjis", 932}, {"euc-jp", 51932},
        // The first pair of a name given twice stays.
        {"gb2312", 936}, {"iso-2022-jp", 50220}, {"iso-ir-138", 1255},
        {"csiso2022jp", 50221},
        {"iso_8859-8:1988", 1255}, {"logical", 1255}, {"iso-8859-8", 28598}, {"visual", 28598},
        {"iso-8859-8 visual", 28598},
        {"extended_unix_code_packed_format_for_japanese", 51932},
    };
    for (const auto& c : cases) EXPECT_EQ(PageOf(c.name), c.codePage) << c.name;
}

TEST(CharsetNameTable, TheTableHoldsEveryNameOnce) {
    const auto& names = CharsetNameTable::Instance().Names();
    EXPECT_EQ(names.size(), 135u);
    std::set<std::int32_t> pages;
    for (const auto& [name, page] : names) {
        pages.insert(page);
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(name, lower);
    }
    EXPECT_EQ(pages.size(), 36u);
    EXPECT_FALSE(pages.contains(50222));  // its one name kept 50220
}

TEST(CharsetNameTable, CodePagesToNames) {
    const struct {
        std::int32_t codePage;
        std::string name;
    } cases[] = {
        {932, "csshiftjis"}, {51932, "cseucpkdfmtjapanese"}, {50220, "iso-2022-jp"}, {65001, "unicode"},
        {1252, "1252"}, {28599, "28599"}, {936, "chinese"}, {949, "csksc56011987"}, {950, "big5"},
        {1257, "windows 1257"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharsetNameFromCodePage(c.codePage).value_or("?"), c.name) << c.codePage;
        std::u16string wide = u"old";
        EXPECT_TRUE(CharsetNameTable::Instance().CharsetNameFromCodePage(c.codePage, &wide));
        EXPECT_EQ(std::string(wide.begin(), wide.end()), c.name);
    }
    for (const std::int32_t unknown : {0, 1200, 20127, 28591, 50222}) {
        EXPECT_FALSE(CharsetNameFromCodePage(unknown).has_value()) << unknown;
        std::u16string wide = u"old";
        EXPECT_FALSE(CharsetNameTable::Instance().CharsetNameFromCodePage(unknown, &wide));
        EXPECT_EQ(wide, u"old");
    }
}

TEST(CharsetNameTable, ContentTypeCharset) {
    const struct {
        std::string contentType;
        std::int32_t codePage;
    } cases[] = {
        {"text/html; charset=Shift_JIS", 932},
        {"text/html;charset=\"utf-8\"", kNone},  // the quote ends an empty name
        {"text/html;charset=utf-8\"", 65001},
        {"text/html; CHARSET=EUC-JP; q=1", 51932},
        {"text/html; charset=utf-8 ", 65001},
        {"text/html; charset=utf-8'x", 65001},
        {"text/html; charset=utf-8\tx", 65001},
        {"text/html; charset=utf-8\r", kNone},  // a CR is not a delimiter
        {"text/html; charset=", kNone},
        {"text/html; charset=;utf-8", kNone},
        {"text/html", kNone},
        {"text/html; charset=windows 1257", kNone},  // the blank ends the name
        {"charset=iso-8859-1", 1252},
        {"text/html; xcharset=utf-8", 65001},  // the first "charset=" anywhere
    };
    for (const auto& c : cases) EXPECT_EQ(ParseContentTypeCharset(c.contentType).value_or(kNone), c.codePage) << c.contentType;
}

}  // namespace
}  // namespace pennaro
