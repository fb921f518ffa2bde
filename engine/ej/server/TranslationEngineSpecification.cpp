#include "engine/ej/server/TranslationEngineSpecification.h"

#include <new>
#include <string>

#include "engine/common/TranslationEngineSpecification.h"

namespace pennaro {
namespace {

// What the engine's registration writes under its TranslationEngines key.
locator::EngineRegistryEntry EngineEntry() {
    locator::EngineRegistryEntry entry;
    entry.fullName = "Pennaro V6 E to J Translation Engine 6.5";
    entry.sourceLanguage = "English";
    entry.targetLanguage = "Japanese";
    entry.engineProgId = "EjEngineServer.TranslationEngine.1";
    entry.preferencesEditorProgId = "EjStyleEditor.OptionsEditor.1";
    entry.dictionaryBrowserProgId = "LexiconGlance.Application";
    entry.userDictionaryEditorProgId = "DictionaryWorkbench.Application";
    return entry;
}

std::u16string DetailedVersionText() {
    std::u16string text = kEngineVersionIndependentName;
    text += u" [";
    text += kEngineDetailedVersion;
    text += u"]";
    return text;
}

}  // namespace

HRESULT CreateTranslationEngineSpecification(IDispatch* engine, IDispatch** result) {
    try {
        return CreateEngineSpecification({EngineEntry(), DetailedVersionText()}, engine, result);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace pennaro
