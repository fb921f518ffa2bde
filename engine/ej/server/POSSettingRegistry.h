#pragma once
// The engine's part-of-speech settings (IPOSSettingRegistry) and the names
// of its fine part-of-speech codes (IFinePOSInfo).
//
//   SettablePOSNames   the 13 gross part-of-speech names, in table order, as
//                      VT_ARRAY | VT_BSTR.
//   AdjustPOSSettings  a client's settings for one sentence revised to what
//                      the core holds once they are merged one by one into
//                      the sentence's analysis (the part-of-speech adjuster):
//                      a setting whose name is not in the gross table is
//                      dropped. The three in/out arrays (starts and lengths of
//                      VT_I4 or VT_UI4, names of BSTRs or of VARIANTs holding
//                      BSTRs, one dimension each, counted from their bounds)
//                      are replaced only on success, by VT_ARRAY | VT_UI4,
//                      VT_ARRAY | VT_UI4 and VT_ARRAY | VT_BSTR. Arrays of any
//                      other shape or type, or of unequal counts, give
//                      E_INVALIDARG. The analysis runs under
//                      LinguisticCoreLock.
//   HighLevelPOSName   the printable name of a fine code's gross category
//                      ("MiscOther" for any category without one);
//                      E_INVALIDARG for a code without a position in the
//                      part-of-speech name list.
// Failures are returned as their automation result.
#include "engine/ej/server/EngineServiceCore.h"
#include "platform/com/Variant.h"

namespace pennaro {

HRESULT SettablePOSNames(VARIANT* posNames);
HRESULT AdjustPOSSettings(const EnginePreferences& preferences, BSTR sentenceText,
                          VARIANT* starts, VARIANT* lengths, VARIANT* names,
                          const CoreTablesLoader& tables = ProgramFolderCoreTables);
HRESULT HighLevelPOSName(UINT fineSrcPosID, BSTR* name);

}  // namespace pennaro
