#pragma once
// The engine's token information (ITokenInfo): a text cut into tokens,
// handed out as two arrays of the same length, the token types as
// VT_ARRAY | VT_I4 and their texts as VT_ARRAY | VT_VARIANT of BSTRs.
//
//   EngineTokens  the tokens of each sentence as the translation chain makes
//                 them (the token detector over the text, under
//                 LinguisticCoreLock), with the caller's preferences.
//   SimpleTokens  the string scanner's tokens (no lock, no preferences).
// A null text counts as empty; a null out argument is E_INVALIDARG. The out
// VARIANTs are overwritten, not cleared. Failures are returned as their
// automation result.
#include "engine/ej/server/EngineServiceCore.h"
#include "platform/com/Variant.h"

namespace pennaro {

HRESULT EngineTokens(IDispatch* preferences, BSTR text, VARIANT* tokenIds, VARIANT* tokenTexts,
                     const CoreTablesLoader& tables = ProgramFolderCoreTables);
HRESULT SimpleTokens(BSTR text, VARIANT* tokenIds, VARIANT* tokenTexts);

}  // namespace pennaro
