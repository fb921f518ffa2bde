#pragma once
// The description the E-to-J engine gives of itself: the locator's
// TranslationEngineSpecification over the engine's registry entry (the values its
// registration writes), answering this engine from
// GetRemoteTranslationEngine (not a new one; the object keeps it alive).
#include "platform/com/Unknown.h"

namespace pennaro {

// The engine's names as its specification object and registration report them.
inline constexpr char16_t kEngineFullName[] = u"Pennaro V6 E to J Translation Engine 6.5";
inline constexpr char16_t kEngineVersionIndependentName[] = u"Pennaro V6 E to J Translation Engine";
inline constexpr char16_t kEngineProgId[] = u"EjEngineServer.TranslationEngine.1";

// A new specification (one reference, in `result`) of `engine`. Its
// detailed version is the version-independent name and " [" version "]",
// without a build date, so that a rebuild of unchanged sources gives the
// same text.
HRESULT CreateTranslationEngineSpecification(IDispatch* engine, IDispatch** result);

}  // namespace pennaro
