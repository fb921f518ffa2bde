#include "engine/common/markup/UrlParts.h"

#include <limits>
#include <string>

namespace pennaro {
namespace {

constexpr std::u16string_view kSchemeSeparator = u"://";

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
    for (std::size_t at = text.find(from); at != std::u16string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::int32_t LeadingDecimal(std::u16string_view text) {
    std::int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') break;
        value = value * 10 + (c - u'0');
        if (value > std::numeric_limits<std::int32_t>::max())
            return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

void SplitUrl(std::u16string_view url, std::u16string* scheme, std::u16string* host,
              std::u16string* path, std::int32_t* port, bool* hasPort) {
    std::u16string text(url);
    ReplaceAll(text, u"%7C", u"|");
    ReplaceAll(text, u"%7c", u"|");
    *hasPort = false;
    *port = 80;

    const std::size_t separator = text.find(kSchemeSeparator);
    const std::size_t query = text.find(u'?');
    std::size_t restStart = 0;
    if (separator == std::u16string::npos || (query != std::u16string::npos && query < separator)) {
        scheme->clear();
    } else {
        *scheme = text.substr(0, separator);
        restStart = separator + kSchemeSeparator.size();
    }

    const std::u16string_view rest = std::u16string_view(text).substr(restStart);
    const std::size_t slash = rest.find(u'/');
    if (slash == std::u16string_view::npos) {
        host->clear();
        *path = std::u16string(rest);
    } else {
        *host = std::u16string(rest.substr(0, slash));
        *path = std::u16string(rest.substr(slash));
    }

    const std::size_t colon = host->find(u':');
    if (colon != std::u16string::npos) {
        *hasPort = true;
        const std::u16string_view digits = std::u16string_view(*host).substr(colon + 1);
        if (!digits.empty()) *port = LeadingDecimal(digits);
        host->erase(colon);
    }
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
        url += kSchemeSeparator;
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

std::u16string TextAfterLastVerticalBar(std::u16string_view text) {
    const std::size_t bar = text.rfind(u'|');
    return std::u16string(bar == std::u16string_view::npos ? text : text.substr(bar + 1));
}

std::u16string FormatDecimal(std::int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace pennaro
