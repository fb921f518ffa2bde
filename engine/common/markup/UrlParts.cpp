#include "engine/common/markup/UrlParts.h"

#include <limits>
#include <string>

namespace pennaro {
namespace {

// The URL texts in the character type at hand; every one of them is ASCII.
template <class Char>
std::basic_string<Char> Text(std::string_view ascii) {
    return std::basic_string<Char>(ascii.begin(), ascii.end());
}

template <class Char>
void ReplaceAll(std::basic_string<Char>& text, std::basic_string_view<Char> from,
                std::basic_string_view<Char> to) {
    for (std::size_t at = text.find(from); at != std::basic_string<Char>::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

template <class Char>
std::int32_t LeadingDecimal(std::basic_string_view<Char> text) {
    std::int64_t value = 0;
    for (Char c : text) {
        if (c < Char('0') || c > Char('9')) break;
        value = value * 10 + (c - Char('0'));
        if (value > std::numeric_limits<std::int32_t>::max())
            return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

template <class Char>
void SplitUrlOf(std::basic_string_view<Char> url, std::basic_string<Char>* scheme,
                std::basic_string<Char>* host, std::basic_string<Char>* path, std::int32_t* port,
                bool* hasPort) {
    using String = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;
    static const String kEscapedBarUpper = Text<Char>("%7C");
    static const String kEscapedBarLower = Text<Char>("%7c");
    static const String kBar = Text<Char>("|");
    static const String kSchemeSeparator = Text<Char>("://");

    String text(url);
    ReplaceAll<Char>(text, kEscapedBarUpper, kBar);
    ReplaceAll<Char>(text, kEscapedBarLower, kBar);
    if (hasPort) *hasPort = false;
    *port = 80;

    // A scheme name holds neither "/" nor "?": a "://" after either belongs
    // to the path or the query, so a joined address splits the same again.
    const std::size_t separator = text.find(kSchemeSeparator);
    const std::size_t pathOrQuery = text.find_first_of(Text<Char>("/?"));
    std::size_t restStart = 0;
    if (separator == String::npos || pathOrQuery < separator) {
        scheme->clear();
    } else {
        *scheme = text.substr(0, separator);
        restStart = separator + kSchemeSeparator.size();
    }

    const View rest = View(text).substr(restStart);
    const std::size_t slash = rest.find(Char('/'));
    if (slash == View::npos) {
        host->clear();
        *path = String(rest);
    } else {
        *host = String(rest.substr(0, slash));
        *path = String(rest.substr(slash));
    }

    // The colons of a bracketed IPv6 address are not the port's.
    std::size_t from = 0;
    if (!host->empty() && host->front() == Char('[')) {
        const std::size_t close = host->find(Char(']'));
        if (close != String::npos) from = close;
    }
    const std::size_t colon = host->find(Char(':'), from);
    if (colon != String::npos) {
        if (hasPort) *hasPort = true;
        const View digits = View(*host).substr(colon + 1);
        if (!digits.empty()) *port = LeadingDecimal(digits);
        host->erase(colon);
    }
}

template <class Char>
std::basic_string<Char> AfterLastBar(std::basic_string_view<Char> text) {
    const std::size_t bar = text.rfind(Char('|'));
    return std::basic_string<Char>(bar == std::basic_string_view<Char>::npos ? text : text.substr(bar + 1));
}

}  // namespace

void SplitUrl(std::u16string_view url, std::u16string* scheme, std::u16string* host,
              std::u16string* path, std::int32_t* port, bool* hasPort) {
    SplitUrlOf(url, scheme, host, path, port, hasPort);
}

void SplitUrl(std::string_view url, std::string* scheme, std::string* host, std::string* path,
              std::int32_t* port, bool* hasPort) {
    SplitUrlOf(url, scheme, host, path, port, hasPort);
}

UrlParts SplitUrl(std::u16string_view url) {
    UrlParts parts;
    SplitUrl(url, &parts.scheme, &parts.host, &parts.path, &parts.port, &parts.hasPort);
    return parts;
}

std::u16string ComposeUrl(const UrlParts& parts) {
    std::u16string url;
    if (!parts.scheme.empty()) {
        url += parts.scheme;
        url += u"://";
    }
    url += parts.host;
    if (parts.hasPort) {
        url += u':';
        url += FormatDecimal(parts.port);
    }
    url += parts.path;
    return url;
}

std::u16string CanonicalUrl(std::u16string_view url) {
    UrlParts parts = SplitUrl(url);
    parts.host = TextAfterLastVerticalBar(parts.host);
    return ComposeUrl(parts);
}

std::u16string TextAfterLastVerticalBar(std::u16string_view text) { return AfterLastBar(text); }

std::string TextAfterLastVerticalBar(std::string_view text) { return AfterLastBar(text); }

std::string TextUpToLastVerticalBar(std::string_view text) {
    const std::size_t bar = text.rfind('|');
    return bar == std::string_view::npos ? std::string() : std::string(text.substr(0, bar + 1));
}

std::u16string FormatDecimal(std::int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace pennaro
