#include "servers/webproxy/StartOfBodyFromRequest.h"

#include <cstdio>

#include "platform/text/CodePage.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro {
namespace {

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != prefix[i]) return false;
    }
    return true;
}

bool IsAsciiLetterOrDigit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Request bytes as text: UTF-8 when they are, else code page 1252.
std::u16string Wide(std::string_view text) {
    std::u16string wide;
    if (DecodeUtf8(text, wide)) return wide;
    return DecodeCodePage(text, kCodePageWesternEurope).value_or(std::u16string());
}

// The address with every byte that may not stand in a URL as is (blanks,
// quotes, "<", ">", non-ASCII bytes...) percent-escaped.
std::u16string PercentEncodedAddress(std::string_view bytes) {
    static constexpr std::string_view kKept = "-._~:/?#[]@!$&'()*+,;=%";
    std::u16string out;
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            kKept.find(c) != std::string_view::npos) {
            out += static_cast<char16_t>(b);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", b);
            out.append(hex, hex + 3);
        }
    }
    return out;
}

}  // namespace

std::u16string EscapeUrlText(std::u16string_view url) {
    static constexpr std::u16string_view kSchemes[] = {u"ftp:",    u"gopher:", u"http:",   u"mailto:", u"news:",
                                                       u"telnet:", u"rlogin:", u"tn3270:", u"wais:",   u"file:"};
    std::u16string out;
    std::size_t at = 0;
    for (const std::u16string_view scheme : kSchemes) {
        if (StartsWithIgnoringCase(url, scheme)) {
            out.assign(url.substr(0, scheme.size()));
            at = scheme.size();
            break;
        }
    }
    while (at < url.size()) {
        const char16_t c = url[at];
        if (c == u':') {
            out += u'|';
        } else if (c == u'\\') {
            out += u'/';
        } else if (c == u' ' || c == u'%' || c == u'.' || c == u'/' || c == u'_' || IsAsciiLetterOrDigit(c)) {
            out += c;
        } else {
            // One character (a surrogate pair whole) as its UTF-8 bytes.
            std::size_t length = 1;
            if (c >= 0xD800 && c <= 0xDBFF && at + 1 < url.size() && url[at + 1] >= 0xDC00 && url[at + 1] <= 0xDFFF)
                length = 2;
            const std::string bytes = EncodeCodePage(url.substr(at, length), kCodePageUtf8).value_or("?");
            for (const char b : bytes) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(b));
                out.append(hex, hex + 3);
            }
            at += length;
            continue;
        }
        ++at;
    }
    return out;
}

StartOfBodySettings StartOfBodyFromRequest(const HTTPMessageHead& request) {
    StartOfBodySettings settings;
    const std::u16string command = Wide(request.HostCommand());
    settings.baseAddress = u"http://" + PercentEncodedAddress(request.RealHostPortPath());
    settings.pageAddress = EscapeUrlText(u"http://" + Wide(request.HostPortPath()));
    settings.linkPrefixFirst = u"f|";
    std::u16string frameCommand = command;
    if (const std::size_t frame = frameCommand.find(u"f|"); frame != std::u16string::npos) frameCommand.erase(frame, 2);
    settings.linkPrefixSecond = frameCommand;
    return settings;
}

}  // namespace pennaro
