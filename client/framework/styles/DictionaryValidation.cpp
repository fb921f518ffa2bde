#include "client/framework/styles/DictionaryValidation.h"

#include "engine/common/PreferencesAccessor.h"
#include "platform/com/Bstr.h"

namespace pennaro {

void DropInvalidDictionaries(IDispatch* preferences) {
    const PreferencesAccessor accessor(preferences);
    if (!accessor.HasPreferences()) return;
    ComPtr<ITranslationPreferences2> checker;
    if (FAILED(preferences->QueryInterface(IID_ITranslationPreferences2, checker.AsOutVoid())))
        return;
    const std::vector<std::u16string> listed = accessor.GetDictionaryList();
    std::vector<std::u16string> kept;
    for (const std::u16string& location : listed) {
        const Bstr name(location);
        if (SUCCEEDED(checker->ValidateDictionary(name.Get(), nullptr))) kept.push_back(location);
    }
    accessor.PutDictionaryList(kept);
}

}  // namespace pennaro
