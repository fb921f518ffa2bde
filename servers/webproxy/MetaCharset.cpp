#include "servers/webproxy/MetaCharset.h"

#include "servers/webproxy/CharsetNameTable.h"
#include "servers/webproxy/SGMLTagAttributes.h"

namespace pennaro {
namespace {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

std::string GetHttpEquivContent(std::string_view tag) {
    const SGMLTagAttributes parsed = SGMLTagAttributes::Parse(tag);
    const std::string* equiv = parsed.Find("HTTP-EQUIV");
    if (!equiv) return {};
    if (!EqualsIgnoringAsciiCase(*equiv, "Content-Type") && !EqualsIgnoringAsciiCase(*equiv, "\"Content-Type\""))
        return {};
    const std::string* content = parsed.Find("CONTENT");
    return content ? *content : std::string();
}

std::optional<std::int32_t> ParseMetaCharset(std::string_view tag) {
    const std::string content = GetHttpEquivContent(tag);
    if (content.empty()) return std::nullopt;
    return ParseContentTypeCharset(content);
}

MetaCharsetScan FindMetaCharset(std::string_view page) {
    MetaCharsetScan scan;
    std::size_t at = 0;
    for (;;) {
        const std::size_t open = page.find('<', at);
        if (open == std::string_view::npos) {
            scan.examined = page.size();
            return scan;
        }
        const std::size_t close = page.find('>', open + 1);
        if (close == std::string_view::npos) {
            scan.examined = open;
            return scan;
        }
        const std::string_view tag = page.substr(open, close - open + 1);
        if (tag.size() > kMinMetaTagLength && EqualsIgnoringAsciiCase(tag.substr(1, 4), "meta")) {
            if (const auto codePage = ParseMetaCharset(tag)) {
                scan.codePage = codePage;
                return scan;
            }
        }
        // The next tag may start right after this one's ">".
        at = close + 1;
    }
}

}  // namespace pennaro
