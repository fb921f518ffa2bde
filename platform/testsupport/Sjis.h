#pragma once
// Test texts are written in UTF-8 and turned into code page 932 here, the
// form the engine keeps and compares Japanese text in.
#include <string>
#include <string_view>

namespace pennaro::test {

// Throws std::runtime_error when the text has no code page 932 form.
std::string Sjis(std::string_view utf8);

}  // namespace pennaro::test
