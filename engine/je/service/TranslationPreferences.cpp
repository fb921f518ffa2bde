#include "engine/je/service/TranslationPreferences.h"

#include <exception>

#include "engine/common/AutomationCall.h"
#include "engine/common/DictionaryLocationNames.h"
#include "engine/common/PreferenceSetMethods.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/common/TranslationErrorHelper.h"
#include "engine/je/service/JeDictionaryKinds.h"
#include "engine/je/vendor/JeDefaultPreferences.h"
#include "engine/je/wrapper/EngineErrorReport.h"
#include "engine/je/wrapper/JeDictionaryInformationFiles.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

namespace pennaro::je {
namespace {

// "Cannot open the dictionary '%s'", then the general failure.
constexpr LONG kCannotOpenDictionary = 2;
constexpr LONG kGeneralFailure = 9999;
constexpr LONG kErrorSeverity = 3;

std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

const InterfaceEntry* TranslationPreferences::GetInterfaceMap() { return InterfaceMapWith<>(); }

bool TranslationPreferences::IsDictionaryName(DictionaryKind kind, std::u16string_view name) {
    return IsDictionaryOfKind(name, kind);
}

std::u16string TranslationPreferences::DictionaryDisplayName(DictionaryKind kind, std::u16string_view file,
                                                             std::u16string_view uiLanguage) {
    const bool japaneseUi = uiLanguage == u"Japanese";
    switch (kind) {
        case DictionaryKind::System:
            return SystemDictionaryDisplayName(japaneseUi);
        case DictionaryKind::User:
            return UserDictionaryDisplayName(file, japaneseUi);
        case DictionaryKind::Memory:
            return MemoryDisplayName(file, japaneseUi);
        case DictionaryKind::Technical:
            return TechnicalDictionaryDisplayName(file, japaneseUi);
        case DictionaryKind::SentenceEnd:
        case DictionaryKind::PreEdit:
        case DictionaryKind::PostEdit:
            break;
    }
    return GetFileStem(file);
}

HRESULT TranslationPreferences::MergeInPreferences(IDispatch* copyFromPreferenceObject) {
    const HRESULT hr = MergePreferencesInto(this, copyFromPreferenceObject);
    return hr == E_NOINTERFACE ? E_INVALIDARG : hr;
}

HRESULT TranslationPreferences::Validate(IDispatch* errorInterface) {
    try {
        const PreferencesAccessor preferences(static_cast<ITranslationPreferences2*>(this));
        if (preferences.GetPreferenceW(u"HandleInputEMailPrefixes").empty()) {
            preferences.PutPreference(u"HandleInputEMailPrefixes", u"1");
        }
        for (const std::u16string& entry : preferences.GetDictionaryList()) {
            if (IsValidDictionary(entry)) continue;
            ITranslationErrorHelper errors(errorInterface);
            const Variant name(entry);
            errors.LogError(kErrorSeverity, kCannotOpenDictionary, &name);
            errors.LogError(kErrorSeverity, kGeneralFailure);
            return E_FAIL;
        }
        return S_OK;
    } catch (...) {
        HandleEngineFailure(errorInterface, std::current_exception(), EngineMethod::General);
        return E_FAIL;
    }
}

HRESULT TranslationPreferences::ValidateDictionary(BSTR dictionaryName, IDispatch*) {
    try {
        return IsValidDictionary(BstrView(dictionaryName)) ? S_OK : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT TranslationPreferences::get_DictionarySuffixes(VARIANT* suffixes) {
    return AnswerNamesOf(suffixes, [] {
        return std::vector<std::u16string>(kJeDictionarySuffixes.begin(), kJeDictionarySuffixes.end());
    });
}

HRESULT CreateTranslationPreferences(ITranslationPreferences2** result) {
    return TranslationPreferences::CreateSet(result);
}

HRESULT CreateDefaultPreferences(ITranslationPreferences2** result) {
    try {
        return CreateDefaultPreferences(ReadDefaultDictionaryList(), result);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CreateDefaultPreferences(const std::vector<std::u16string>& defaultDictionaries,
                                 ITranslationPreferences2** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    ComPtr<ITranslationPreferences2> set;
    HRESULT hr = CreateTranslationPreferences(&set);
    if (FAILED(hr)) return hr;
    try {
        const PreferencesAccessor accessor(set.Get());
        std::vector<std::u16string> dictionaries = defaultDictionaries;
        dictionaries.push_back(Wide(kJeSystemDictionaryLocation));
        accessor.PutDictionaryList(dictionaries);
        for (const JeDefaultPreference& preference : kJeDefaultPreferences) {
            accessor.PutPreference(Wide(preference.tag), Wide(preference.value));
        }
    } catch (long failure) {
        return static_cast<HRESULT>(failure);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
    *result = set.Detach();
    return S_OK;
}

}  // namespace pennaro::je
