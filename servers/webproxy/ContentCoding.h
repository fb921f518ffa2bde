#pragma once
// What a "Content-Encoding" says about a body. Only a single coding is told
// apart; a list of several codings, or one not known here, is Other.
#include <string_view>
#include <vector>

namespace pennaro {

enum class ContentCoding { Identity, Gzip, Deflate, Other };

// One field value: an empty value or "identity" is Identity; "gzip" and
// "x-gzip" are Gzip; "deflate" is Deflate. Letter case and blanks around
// the names do not matter; "identity" entries in a list are skipped.
ContentCoding ReadContentCoding(std::string_view value);

// Every "Content-Encoding" line of a head, in order, read as one list.
ContentCoding ReadContentCoding(const std::vector<std::string_view>& values);

const char* ContentCodingName(ContentCoding coding);

}  // namespace pennaro
