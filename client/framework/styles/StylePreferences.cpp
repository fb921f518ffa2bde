#include "client/framework/styles/StylePreferences.h"

#include "client/framework/engines/TranslationEnginePrefs.h"
#include "client/framework/styles/DictionaryValidation.h"
#include "client/framework/styles/StyleStore.h"

namespace pennaro {

ComPtr<IDispatch> MakeStylePreferences(ITranslationEngine3* engine,
                                       const std::string& engineFullName,
                                       const std::string& styleName) {
    if (engine == nullptr) throw static_cast<long>(E_POINTER);
    ComPtr<IDispatch> preferences;
    const HRESULT hr = engine->GetDefaultPreferences(&preferences);
    if (FAILED(hr)) throw static_cast<long>(hr);
    if (!preferences) throw static_cast<long>(E_UNEXPECTED);
    {
        TranslationEnginePrefsFile shared;
        const HKEY key = shared.OpenKey();
        LoadStoredStyle(preferences.Get(), key, engineFullName, styleName);
        if (key != nullptr) shared.CloseKey(key);
    }
    DropInvalidDictionaries(preferences.Get());
    return preferences;
}

}  // namespace pennaro
