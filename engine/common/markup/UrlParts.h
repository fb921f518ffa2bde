#pragma once
// Splitting a URL into scheme, host, port and path and joining the parts
// again, for resolving a page's links against its address. An address that
// the web translation servers hand on can carry the real page address after a
// vertical bar ("|", or escaped as "%7C"/"%7c"); the escapes are turned back
// into the bar, and CanonicalUrl keeps only the host after the last bar.
//
//   "sch://a.b:8080/c?d" -> scheme "sch", host "a.b", port 8080 (has port),
//                           path "/c?d" (everything from the host's "/" on)
//
// A URL whose first "/" after the scheme is missing has an empty host and all
// of it as path ("sch://a.b" -> host "", path "a.b"); joining gives the same
// text back. A "/" or "?" before the scheme separator means there is no
// scheme.
//
// The splitting and the vertical bar helpers come in a wide form (page text)
// and a narrow form (the bytes of HTTP heads); both are one implementation
// over the character type, so URL bytes never pass through a code page.
#include <cstdint>
#include <string>
#include <string_view>

namespace pennaro {

struct UrlParts {
    std::u16string scheme;  // empty when the URL has none
    std::int32_t port = 80;
    bool hasPort = false;   // the host part held ":"
    std::u16string host;
    std::u16string path;    // from the host's first "/" on, query included

    bool operator==(const UrlParts&) const = default;
};

// The port is read from the digits right after the host's first ":" (0 when
// there are none; very long digit runs stop at the largest 32-bit value); in
// a host that starts with "[" (an IPv6 address) the first ":" after its
// first "]".
void SplitUrl(std::u16string_view url, std::u16string* scheme, std::u16string* host,
              std::u16string* path, std::int32_t* port, bool* hasPort);
UrlParts SplitUrl(std::u16string_view url);
// The same on bytes; hasPort may be null when the caller does not ask.
void SplitUrl(std::string_view url, std::string* scheme, std::string* host, std::string* path,
              std::int32_t* port, bool* hasPort = nullptr);

// scheme "://" host [":" port] path; the port is written whenever hasPort is
// set, 80 included.
std::u16string ComposeUrl(const UrlParts& parts);

// Split, the host cut to what follows its last vertical bar, joined again.
std::u16string CanonicalUrl(std::u16string_view url);

// The text after the last "|"; the whole text when it has none.
std::u16string TextAfterLastVerticalBar(std::u16string_view text);
std::string TextAfterLastVerticalBar(std::string_view text);
// The text up to and with the last "|" (the command words in front of a
// host); empty when it has none.
std::string TextUpToLastVerticalBar(std::string_view text);

std::u16string FormatDecimal(std::int32_t value);

}  // namespace pennaro
