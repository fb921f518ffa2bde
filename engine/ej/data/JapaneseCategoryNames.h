#pragma once
// Japanese part-of-speech names and codes. A paraphrase's target part of
// speech is a position in the name list (0 "<<BAD>>", 1 "<<UNKNOWN>>", ...);
// a separate table gives names their numeric codes.
#include <string_view>

namespace pennaro {

inline constexpr int kJapaneseCategoryNameCount = 269;
inline constexpr int kJapanesePOSCodeRowCount = 85;

// The code that stands for names to leave out of the output; names holding
// "DUMMY" count as this one.
inline constexpr int kJapanesePOSSuppress = 2;

// The name at a position, or null outside 0 to kJapaneseCategoryNameCount - 1.
const char* GetJapaneseCategoryName(int index);

// The whole list in position order, ended by a null entry.
const char* const* JapaneseCategoryNames();

// The code of the name at a position: a name containing "DUMMY" counts as
// SUPPRESS; the first table row with that exact name gives the code; 0 when
// no row has it or the position is outside the list.
int JapanesePOSCodeOfIndex(int index);

// The position of the name of the first table row with the code; 0 when no
// row has the code or its name is not in the list.
int JapanesePOSIndexOfCode(int code);

// The first position of the name in the list; 0 when it is not there or is
// one of the two placeholders that open the list.
int JapaneseCategoryIndexOfName(std::string_view name);

}  // namespace pennaro
