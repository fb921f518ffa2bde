#pragma once
// The preference set a new engine hands out as its default.
#include "engine/common/PreferencesAccessor.h"

namespace pennaro {

inline constexpr char16_t kMainSystemDictionaryLocation[] =
    u"builtin://Quillon E to J Dictionary.sdej";

// Writes, one tag after the other: the default dictionary list of the
// program folder ("Dictionary_0" on), the main system dictionary after it,
// an empty entry ending the list, then every tag of the vocabulary that has
// a default, in the vocabulary's order. A failing write ends the filling
// and is thrown (a `long` holding the HRESULT).
void FillDefaultPreferences(const PreferencesAccessor& preferences);

}  // namespace pennaro
