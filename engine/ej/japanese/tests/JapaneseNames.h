#pragma once
// Category positions by name, for readable test tables.
#include <string_view>

namespace pennaro::test {

// Position of a Japanese part-of-speech name in its list; fails the test when absent.
int JapaneseIndex(std::string_view name);
// Code of an English category name; fails the test when absent.
int EnglishIndex(std::string_view name);

}  // namespace pennaro::test
