#pragma once
// Which UTF-16 text an XML 1.0 document can carry. XML forbids the control
// characters U+0000-U+001F other than tab, line feed and carriage return
// (even written as character references), U+FFFE and U+FFFF, and a
// surrogate that is not half of a pair. Writers check their text here, so
// that what they write always reads back; the parser refuses text that
// holds a lone surrogate.
#include <cstddef>
#include <string_view>

namespace pennaro {

// True when every character of the text may appear in an XML document.
bool IsXmlText(std::u16string_view text);

// The index of the first lone surrogate, or npos when the text is valid
// UTF-16.
std::size_t FindLoneSurrogate(std::u16string_view text);

}  // namespace pennaro
