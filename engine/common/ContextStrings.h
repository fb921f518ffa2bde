#pragma once
// The strings of a translation's start context (the open markup its text
// starts inside): those of a context that offers
// IStringArrayTranslationContext, in order, at most kMostContextStrings;
// none for a null context or one without that interface. A failure while
// reading keeps the strings read until then, or with allOrNothing none.
#include <string>
#include <vector>

#include "platform/com/Unknown.h"

namespace pennaro {

inline constexpr unsigned kMostContextStrings = 4096;

std::vector<std::u16string> ReadContextStrings(IDispatch* context, bool allOrNothing = false);

}  // namespace pennaro
