#pragma once
// The engine's undefined-word scan (IScanForUndefinedWords): where the first
// word of a caller's text stands that no dictionary of the engine's
// preferences knows, found by the undefined-word detector over the caller's
// ITranslationSource. The source is read from where it stands, without line
// end folding: offset and length count UTF-16 units as the source delivers
// them (a CR LF two). Length 0 (and offset 0) means no such word is left.
//
// The scan runs under LinguisticCoreLock; preparing the preferences does not.
// A null source is E_INVALIDARG, a null out argument E_POINTER. Failures are
// returned as their automation result (a failing ReadCharacters as its
// HRESULT) and reported to nobody: the preferences' decoding reports its own.
//
// GuessMisspellings decodes the engine's preferences and answers an empty
// VT_ARRAY | VT_BSTR: the engine offers no spelling suggestions.
#include "engine/ej/server/EngineServiceCore.h"
#include "platform/com/Variant.h"

namespace pennaro {

HRESULT GetNextUndefinedWordIn(const EnginePreferences& preferences, IUnknown* translationSrc,
                               UINT* wordOffset, UINT* wordLen, IUnknown* errorInterface,
                               const CoreTablesLoader& tables = ProgramFolderCoreTables);
HRESULT GuessMisspellings(const EnginePreferences& preferences, VARIANT* suggestions);

}  // namespace pennaro
