#pragma once
// The charset a page names in a META element of the form
//   <META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=...">
// looked for in the page's bytes as they arrive. HTTP-EQUIV counts bare or
// in double quotes, its value compared without case (single quotes are not
// recognised); only tags longer than kMinMetaTagLength characters that
// begin with "<meta" are parsed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

// The length of "<META HTTP-EQUIV=Content-Type CONTENT=\"CHARSET=x\">".
inline constexpr std::size_t kMinMetaTagLength = 50;

struct MetaCharsetScan {
    std::optional<std::int32_t> codePage;  // the first qualifying META's, when the table knows it
    // Without a result: how far the bytes were looked at. A tag whose ">"
    // has not come yet stops it at its "<", so it is looked at again with
    // the next bytes.
    std::size_t examined = 0;
};

MetaCharsetScan FindMetaCharset(std::string_view page);

// The code page a META tag's CONTENT names.
std::optional<std::int32_t> ParseMetaCharset(std::string_view tag);

// The CONTENT value of a Content-Type META tag; empty for any other tag.
std::string GetHttpEquivContent(std::string_view tag);

}  // namespace pennaro
