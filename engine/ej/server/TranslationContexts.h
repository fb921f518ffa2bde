#pragma once
// The engine's feature tests (IFeaturesSupported) and translation contexts
// (ITranslationContextProducer, over the shared TranslationContext object of
// engine/common/TranslationContext.h).
//
// A translation context is the open markup at the end of a piece of an HTML
// or SGML page, as the strings a translation of the next piece starts from.
//
//   FeatureIsSupported     1 for "TMAs", "UDs", "AddWordToUDCommand",
//                          "AddSentencesToTMA",
//                          "DisableSpecificWordFromAlternateWord" and
//                          "InflectOtherWordFromAlternateWord" (ASCII case
//                          ignored), 0 for any other name, empty or null.
//   PreferencesHaveContext 1 when the preferences "HTML" or "SGML" hold a
//                          non-zero number, else 0.
//   BuildTranslationContext  reads the whole source (line ends folded) from
//                          the start state of `initialContext` (its strings
//                          when it offers IStringArrayTranslationContext,
//                          else none) and gives a new TranslationContext of
//                          the end state; null (and S_OK) for preferences
//                          that are neither HTML nor SGML. A failing read of
//                          the source or of the initial context fails the
//                          call; failures are reported to the engine's error
//                          interface and returned as their automation result.
// All three run under LinguisticCoreLock.
#include <string>
#include <vector>

#include "engine/ej/server/EngineServiceCore.h"
#include "platform/com/Unknown.h"

namespace pennaro {

HRESULT FeatureIsSupported(BSTR featureName, LONG* supported);
HRESULT PreferencesHaveContext(const EnginePreferences& preferences, LONG* result);
HRESULT BuildTranslationContext(const EnginePreferences& preferences, IDispatch* errorInterface,
                                IDispatch* initialContext, IDispatch* translationSource,
                                IDispatch** resultContext,
                                const CoreTablesLoader& tables = ProgramFolderCoreTables);

}  // namespace pennaro
