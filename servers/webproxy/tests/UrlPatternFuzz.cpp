// Addresses and host pattern lists from any bytes: the narrow URL split agrees
// with the wide one on the same characters, the bar helpers cut a text in two,
// the pattern matcher agrees with a plain recursive matcher, and the stored
// page name read from an address is the text after its mark up to a bar.
// Input: the address, a 0xFF byte, the pattern list, a 0xFF byte, the host.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/markup/UrlParts.h"
#include "servers/webproxy/HostPatternList.h"
#include "servers/webproxy/PageCache.h"

namespace {

using namespace pennaro;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

// The reference: a table of which pattern prefixes match which text prefixes.
bool ReferenceMatch(std::string_view pattern, std::string_view text) {
    std::vector<std::vector<bool>> match(pattern.size() + 1, std::vector<bool>(text.size() + 1, false));
    match[0][0] = true;
    for (std::size_t i = 1; i <= pattern.size(); ++i) {
        for (std::size_t j = 0; j <= text.size(); ++j) {
            if (pattern[i - 1] == '*') {
                match[i][j] = match[i - 1][j] || (j > 0 && match[i][j - 1]);
            } else {
                match[i][j] = j > 0 && match[i - 1][j - 1] && pattern[i - 1] == text[j - 1];
            }
        }
    }
    return match[pattern.size()][text.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && parts.size() < 3) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    parts.resize(3);
    const std::string& url = parts[0];
    const std::string& list = parts[1];
    const std::string& host = parts[2];

    std::string scheme, urlHost, path;
    std::int32_t port = -1;
    bool hasPort = false;
    SplitUrl(url, &scheme, &urlHost, &path, &port, &hasPort);
    Check(urlHost.find('/') == std::string::npos);
    Check(urlHost.find(':') == std::string::npos);
    Check(hasPort || port == 80);
    Check(port >= 0);
    const UrlParts wide = SplitUrl(std::u16string(url.begin(), url.end()));
    Check(wide.scheme == std::u16string(scheme.begin(), scheme.end()));
    Check(wide.host == std::u16string(urlHost.begin(), urlHost.end()));
    Check(wide.path == std::u16string(path.begin(), path.end()));
    Check(wide.port == port && wide.hasPort == hasPort);
    Check(TextUpToLastVerticalBar(urlHost) + TextAfterLastVerticalBar(std::string_view(urlHost)) == urlHost);
    Check(TextAfterLastVerticalBar(std::string_view(urlHost)).find('|') == std::string::npos);

    const std::u16string wideUrl(url.begin(), url.end());
    const std::u16string pageName = PageNameFromUrl(wideUrl);
    Check(pageName.find(u'|') == std::u16string::npos);
    if (wideUrl.find(kPageNameMark) == std::u16string::npos) {
        Check(pageName.empty());
    } else {
        Check(wideUrl.find(std::u16string(kPageNameMark) + pageName) != std::u16string::npos);
    }
    constexpr GUID kName = MakeGuid("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    const std::u16string_view bare = UrlWithoutScheme(wideUrl);
    Check(wideUrl.ends_with(bare) && wideUrl.size() - bare.size() <= 8);
    const std::u16string made = MakePageName(kName, bare);
    Check(made.ends_with(bare));
    Check(PageNameFromUrl(made) == u"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");

    const std::vector<std::string> patterns = SplitPatternList(list);
    bool any = false;
    for (const std::string& pattern : patterns) {
        Check(!pattern.empty() && pattern.find('*') != std::string::npos);
        Check(pattern.find_first_of(" ;,\t\r\n") == std::string::npos);
        const bool match = WildcardMatch(pattern, host);
        if (IsAscii(pattern) && IsAscii(host) && pattern.size() <= 256 && host.size() <= 256)
            Check(match == ReferenceMatch(AsciiLower(pattern), AsciiLower(host)));
        any |= match;
    }
    Check(HostMatchesPatternList(host, list) == any);
    Check(WildcardMatch("*", host));
    Check(WildcardMatch(host, host));
    return 0;
}
