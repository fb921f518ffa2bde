#pragma once
// The description the E-to-J engine gives of itself: the shared engine
// specification (engine/common/TranslationEngineSpecification.h) with this
// engine's texts.
#include "platform/com/Unknown.h"

namespace pennaro {

// The engine's names as its specification object and registration report them.
inline constexpr char16_t kEngineFullName[] = u"Pennaro V6 E to J Translation Engine 6.5";
inline constexpr char16_t kEngineVersionIndependentName[] = u"Pennaro V6 E to J Translation Engine";
inline constexpr char16_t kEngineProgId[] = u"EjEngineServer.TranslationEngine.1";
// The engine's detailed version; the server's module also carries it as its
// string 130 (EjEngineServer.rc). The engine's code reads this copy, since it
// also runs inside other programs, whose resources are their own.
inline constexpr char16_t kEngineDetailedVersion[] = u"6.5.4.252";
inline constexpr unsigned kEngineDetailedVersionStringId = 130;

// A new specification (one reference, in `result`) of `engine`. Its
// detailed version is the version-independent name and " [" detailed
// version "]", without a build date, so that a rebuild of unchanged sources
// gives the same text.
HRESULT CreateTranslationEngineSpecification(IDispatch* engine, IDispatch** result);

}  // namespace pennaro
