#pragma once
// Test texts are written in UTF-8 and compared as code page 932 bytes.
#include <string>
#include <string_view>

namespace pennaro::test {

std::string Sjis(std::string_view utf8);

}  // namespace pennaro::test
