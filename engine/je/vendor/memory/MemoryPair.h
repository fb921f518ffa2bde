#pragma once
// One pair of a translation memory: a Japanese sentence and its English
// translation, both code page 932.
#include <optional>
#include <string>
#include <string_view>

namespace pennaro::je {

struct MemoryPair {
    std::string source;
    std::string target;
    bool operator==(const MemoryPair&) const = default;
};

// The text as a memory keeps it: without the ASCII spaces at either end.
// None when nothing is left, when it holds a control character (a byte
// below 0x20 or 0x7F: a line end or TAB would break the text forms of the
// dumps) or when it is not code page 932 (a lead byte without its trail
// byte, a double-byte code without a character).
std::optional<std::string> MemoryText(std::string_view text);

}  // namespace pennaro::je
