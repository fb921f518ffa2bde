# Writes the bytes of INPUT as a C++ array into OUTPUT.
file(READ ${INPUT} _hex HEX)
string(LENGTH "${_hex}" _hex_length)
math(EXPR _size "${_hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" _bytes "${_bytes}")
file(WRITE ${OUTPUT}
"#include <cstddef>\n\nnamespace pennaro {\n\n"
"extern const unsigned char kBuiltinHTMLSchemeBytes[];\n"
"extern const std::size_t kBuiltinHTMLSchemeSize;\n"
"const unsigned char kBuiltinHTMLSchemeBytes[] = {\n${_bytes}0x00};\n"
"const std::size_t kBuiltinHTMLSchemeSize = ${_size};\n\n}  // namespace pennaro\n")
