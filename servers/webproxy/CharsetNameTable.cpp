#include "servers/webproxy/CharsetNameTable.h"

#include <utility>

#include "servers/webproxy/HTTPTokens.h"

namespace pennaro {
namespace {

// In insertion order. Three names come twice; the first pair of each stays
// ("gb2312" 936, "iso-2022-jp" 50220, "iso-ir-138" 1255).
constexpr std::pair<const char*, std::int32_t> kCharsets[] = {
    {"asmo-708", 708},
    {"dos-720", 720},
    {"cp852", 852}, {"ibm852", 852},
    {"dos-862", 862},
    {"cp866", 866}, {"ibm866", 866},
    {"iso-8859-11", 874}, {"windows-874", 874},
    {"csshiftjis", 932}, {"cswindows31j", 932}, {"ms_kanji", 932}, {"shift-jis", 932},
    {"shift_jis", 932}, {"x-ms-cp932", 932}, {"x-sjis", 932},
    {"chinese", 936}, {"csgb2312", 936}, {"csiso58gb23128", 936}, {"gb2312", 936},
    {"gb_2312-80", 936}, {"gbk", 936}, {"iso-ir-58-80", 936}, {"gb2312", 936},
    {"csksc56011987", 949}, {"euc-kr", 949}, {"korean", 949}, {"ks_c_5601", 949},
    {"ks_c_5601-1987", 949},
    {"big5", 950}, {"csbig5", 950}, {"x-x-big5", 950},
    {"windows-1250", 1250}, {"x-cp1250", 1250},
    {"windows-1251", 1251}, {"x-cp1251", 1251},
    {"1252", 1252}, {"ansi_x3.4-1968", 1252}, {"ansi_x3.4-1986", 1252}, {"ascii", 1252},
    {"cp367", 1252}, {"cp819", 1252}, {"csascii", 1252}, {"ibm367", 1252}, {"ibm819", 1252},
    {"iso-8859-1", 1252}, {"iso-ir-100", 1252}, {"iso-ir-6", 1252}, {"iso646-us", 1252},
    {"iso8859-1", 1252}, {"iso_646.irv:1991", 1252}, {"iso_8859-1", 1252},
    {"iso_8859-1:1987", 1252}, {"latin1", 1252}, {"us", 1252}, {"us-ascii", 1252},
    {"windows-1252", 1252}, {"x-ansi", 1252},
    {"windows-1253", 1253},
    {"windows-1254", 1254},
    {"iso-ir-138", 1255}, {"iso_8859-8:1988", 1255}, {"logical", 1255}, {"windows-1255", 1255},
    {"windows-1256", 1256},
    {"windows 1257", 1257},
    {"windows-1258", 1258},
    {"cskoi8r", 20866}, {"koi", 20866}, {"koi8-r", 20866},
    {"koi8-ru", 21866},
    {"csisolatin2", 28592}, {"iso-8859-2", 28592}, {"iso-ir-101", 28592}, {"iso8859-2", 28592},
    {"iso_8859-2", 28592}, {"iso_8859-2:1987", 28592}, {"l2", 28592}, {"latin2", 28592},
    {"iso-8859-3", 28593},
    {"csisolatin4", 28594}, {"iso-8859-4", 28594}, {"iso-ir-110", 28594}, {"iso_8859-4", 28594},
    {"iso_8859-4:1988", 28594}, {"l4", 28594}, {"latin4", 28594},
    {"csisolatincyrillic", 28595}, {"cyrillic", 28595}, {"iso-8859-5", 28595}, {"iso-ir-144", 28595},
    {"iso_8859-5", 28595}, {"iso_8859-5:1988", 28595},
    {"arabic", 28596}, {"csisolatinarabic", 28596}, {"ecma-114", 28596}, {"iso-8859-6", 28596},
    {"iso-ir-127", 28596}, {"iso_8859-6", 28596}, {"iso_8859-6:1987", 28596},
    {"csisolatingreek", 28597}, {"ecma-118", 28597}, {"elot_928", 28597}, {"greek", 28597},
    {"greek8", 28597}, {"iso-8859-7", 28597}, {"iso-ir-126", 28597}, {"iso_8859-7", 28597},
    {"iso_8859-7:1987", 28597},
    {"csisolatinhebrew", 28598}, {"hebrew", 28598}, {"iso-8859-8", 28598},
    {"iso-8859-8 visual", 28598}, {"iso_8859-8", 28598}, {"visual", 28598}, {"iso-ir-138", 28598},
    {"28599", 28599}, {"iso-8859-9", 28599},
    {"iso-2022-jp", 50220},
    {"csiso2022jp", 50221},
    {"iso-2022-jp", 50222},
    {"csiso2022kr", 50225}, {"iso-2022-kr", 50225},
    {"cseucpkdfmtjapanese", 51932}, {"euc-jp", 51932},
    {"extended_unix_code_packed_format_for_japanese", 51932}, {"x-euc", 51932}, {"x-x-euc-jp", 51932},
    {"hz-gb-2312", 52936},
    {"csunicode11utf7", 65000}, {"unicode-1-1-utf-7", 65000}, {"utf-7", 65000},
    {"x-unicode-2-0-utf-7", 65000},
    {"unicode", 65001}, {"unicode-1-1-utf-8", 65001}, {"unicode-2-0-utf-8", 65001}, {"utf-8", 65001},
    {"x-unicode-2-0-utf-8", 65001},
};

}  // namespace

const CharsetNameTable& CharsetNameTable::Instance() {
    static const CharsetNameTable table;
    return table;
}

CharsetNameTable::CharsetNameTable() {
    for (const auto& [name, codePage] : kCharsets) names_.emplace(name, codePage);
}

std::optional<std::int32_t> CharsetNameTable::CodePageFromCharsetName(std::string_view name) const {
    const auto found = names_.find(LowerCased(name));
    if (found == names_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> CharsetNameTable::CharsetNameFromCodePage(std::int32_t codePage) const {
    for (const auto& [name, page] : names_) {
        if (page == codePage) return name;
    }
    return std::nullopt;
}

bool CharsetNameTable::CharsetNameFromCodePage(std::int32_t codePage, std::u16string* name) const {
    const std::optional<std::string> narrow = CharsetNameFromCodePage(codePage);
    if (!narrow) return false;
    // The names are ASCII, the same in every code page.
    name->assign(narrow->begin(), narrow->end());
    return true;
}

std::optional<std::int32_t> CodePageFromCharsetName(std::string_view name) {
    return CharsetNameTable::Instance().CodePageFromCharsetName(name);
}

std::optional<std::string> CharsetNameFromCodePage(std::int32_t codePage) {
    return CharsetNameTable::Instance().CharsetNameFromCodePage(codePage);
}

std::optional<std::int32_t> ParseContentTypeCharset(std::string_view contentType) {
    const std::string lower = LowerCased(contentType);
    constexpr std::string_view kCharset = "charset=";
    const std::size_t at = lower.find(kCharset);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t start = at + kCharset.size();
    const std::size_t end = lower.find_first_of(" ;'\"\t", start);
    return CodePageFromCharsetName(std::string_view(lower).substr(start, end == std::string::npos ? end : end - start));
}

}  // namespace pennaro
