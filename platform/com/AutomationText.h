#pragma once
// Narrow engine text into automation strings and arrays. Conversions go
// through the shared code page helpers; every result stops at the first zero
// character the conversion produces. Failures are thrown as a `long` holding
// the HRESULT, as the engine's automation methods expect.
#include <cstddef>
#include <string>

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

namespace pennaro {

// Through code page 932 (falling back to the ANSI code page); a null text
// gives an empty BSTR, a failed allocation a null one.
BSTR Cp932ToBstr(const char* text);
// The same, stored into `holder` (whose old string is freed); answers it.
Bstr& Cp932ToBstr(const char* text, Bstr& holder);
// `length` bytes of text in the ANSI code page, or up to its terminator when
// `length` is -1.
BSTR AnsiToBstr(const char* text, int length = -1);

// A VARIANT of type VT_ARRAY | VT_BSTR over a new one-dimensional array
// (lower bound 0) of copies of the `count` strings from `first`. `out` is
// overwritten, not cleared. A count of 0 gives an empty array, not an empty
// VARIANT. Throws E_OUTOFMEMORY when the array cannot be made.
void MakeBstrArrayVariant(const std::u16string* first, std::size_t count, VARIANT* out);

}  // namespace pennaro
