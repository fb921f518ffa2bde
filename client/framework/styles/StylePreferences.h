#pragma once
// The preferences an engine translates a stored style with: a fresh set of
// the engine's defaults, the style of the engine (by its full name) loaded
// over it from the style store, and the dictionaries the engine refuses
// dropped. Shared by the engine holders of the mail programs.
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro {

// A failing GetDefaultPreferences (or none given) is thrown as its HRESULT
// (a `long`); a missing or unreadable style leaves the defaults.
ComPtr<IDispatch> MakeStylePreferences(ITranslationEngine3* engine,
                                       const std::string& engineFullName,
                                       const std::string& styleName);

}  // namespace pennaro
