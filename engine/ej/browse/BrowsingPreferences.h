#pragma once
// The preferences a lookup and its results share: one LocalPreferences
// (allowNoSD on) decoded once when the handle is made, then only read, so
// results on any number of threads may hold and read one handle.
#include <memory>

#include "engine/ej/service/LocalPreferences.h"

namespace pennaro::browse {

using PreferencesHandle = std::shared_ptr<const LocalPreferences>;

// Decodes the caller's preferences (its dictionaries opened); a failure is
// thrown as a `long` HRESULT.
PreferencesHandle MakePreferencesHandle(IDispatch* preferences, IDispatch* errorInterface = nullptr);

}  // namespace pennaro::browse
