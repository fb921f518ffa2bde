#pragma once
// The description an engine gives of itself (its TranslationEngineSpecification
// getter): the locator's specification object over the values the engine's
// registration writes, answering the engine that made it from
// GetRemoteTranslationEngine (not a new one; the object keeps it alive).
// Each engine passes its own texts.
#include <string>

#include "locator/EngineRegistryEntry.h"
#include "platform/com/Unknown.h"

namespace pennaro {

struct EngineSpecificationTexts {
    // What the engine's registration writes under its TranslationEngines key.
    locator::EngineRegistryEntry entry;
    // DetailedVersionInfo, whole.
    std::u16string detailedVersion;
};

// A new specification (one reference, in `result`) of `engine`.
HRESULT CreateEngineSpecification(const EngineSpecificationTexts& texts, IDispatch* engine,
                                  IDispatch** result);

}  // namespace pennaro
