#pragma once
// Test texts are written in UTF-8 and turned into code page 932 here.
#include <string>
#include <string_view>

namespace pennaro::test {

std::string Sjis(std::string_view utf8);

}  // namespace pennaro::test
