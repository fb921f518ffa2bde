#include "engine/je/service/TranslationPreferences.h"

#include <exception>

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

HRESULT AnswerKindTest(BSTR name, JeDictionaryKind kind, LONG* valid) {
    return AnswerNameTest(IsDictionaryOfKind(BstrView(name), kind), valid);
}

bool IsJapaneseUi(BSTR uiLanguage) { return BstrView(uiLanguage) == u"Japanese"; }

HRESULT AnswerStem(BSTR file, BSTR* prettyName) {
    return AnswerDisplayName(prettyName, [&] { return GetFileStem(BstrView(file)); });
}

}  // namespace

const InterfaceEntry* TranslationPreferences::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<TranslationPreferences, IDispatch, ITranslationPreferences2>(),
        InterfaceEntryOf<TranslationPreferences, ITranslationPreferences2>(),
        InterfaceEntryOf<TranslationPreferences, IDictionaryNameInfo>(),
        InterfaceEntryOf<TranslationPreferences, ISupportErrorInfo>(),
        InterfaceEntryOf<TranslationPreferences, IPersistStorage>(),
        InterfaceEntryOf<TranslationPreferences, IPersistStream>(),
        InterfaceMapEnd()};
    return map;
}

HRESULT TranslationPreferences::Clone(IDispatch** copiedPreferenceObject) {
    if (copiedPreferenceObject == nullptr) return E_INVALIDARG;
    *copiedPreferenceObject = nullptr;
    ComPtr<ITranslationPreferences2> copy;
    const HRESULT hr = CreateTranslationPreferences(&copy);
    if (FAILED(hr)) return hr;
    return CopyPreferencesInto(store_, copy.Get(), copiedPreferenceObject);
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
    try {
        return AnswerTextList({kJeDictionarySuffixes.begin(), kJeDictionarySuffixes.end()}, suffixes);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationPreferences::IsSystemDictionaryName(BSTR name, LONG* valid) {
    return AnswerKindTest(name, JeDictionaryKind::System, valid);
}
HRESULT TranslationPreferences::IsTechnicalDictionaryName(BSTR name, LONG* valid) {
    return AnswerKindTest(name, JeDictionaryKind::Technical, valid);
}
HRESULT TranslationPreferences::IsUserDictionaryName(BSTR name, LONG* valid) {
    return AnswerKindTest(name, JeDictionaryKind::User, valid);
}
HRESULT TranslationPreferences::IsTMADictionaryName(BSTR name, LONG* valid) {
    return AnswerKindTest(name, JeDictionaryKind::Memory, valid);
}
HRESULT TranslationPreferences::IsSEFDictionaryName(BSTR name, LONG* valid) {
    return AnswerKindTest(name, JeDictionaryKind::SentenceEnd, valid);
}
HRESULT TranslationPreferences::IsPreEditDictionaryName(BSTR name, LONG* valid) {
    return AnswerKindTest(name, JeDictionaryKind::PreEdit, valid);
}
HRESULT TranslationPreferences::IsPostEditDictionaryName(BSTR name, LONG* valid) {
    return AnswerKindTest(name, JeDictionaryKind::PostEdit, valid);
}

HRESULT TranslationPreferences::GetPrettySystemDictName(BSTR, BSTR uiLanguage, BSTR* prettyName) {
    return AnswerDisplayName(prettyName, [&] { return SystemDictionaryDisplayName(IsJapaneseUi(uiLanguage)); });
}
HRESULT TranslationPreferences::GetPrettyUserDictName(BSTR file, BSTR uiLanguage, BSTR* prettyName) {
    return AnswerDisplayName(prettyName, [&] {
        return UserDictionaryDisplayName(BstrView(file), IsJapaneseUi(uiLanguage));
    });
}
HRESULT TranslationPreferences::GetPrettyUserTMAName(BSTR file, BSTR uiLanguage, BSTR* prettyName) {
    return AnswerDisplayName(prettyName,
                             [&] { return MemoryDisplayName(BstrView(file), IsJapaneseUi(uiLanguage)); });
}
HRESULT TranslationPreferences::GetPrettyTechDictName(BSTR file, BSTR uiLanguage, BSTR* prettyName) {
    return AnswerDisplayName(prettyName, [&] {
        return TechnicalDictionaryDisplayName(BstrView(file), IsJapaneseUi(uiLanguage));
    });
}
HRESULT TranslationPreferences::GetPrettySEFDictName(BSTR file, BSTR, BSTR* prettyName) {
    return AnswerStem(file, prettyName);
}
HRESULT TranslationPreferences::GetPrettyPreDictName(BSTR file, BSTR, BSTR* prettyName) {
    return AnswerStem(file, prettyName);
}
HRESULT TranslationPreferences::GetPrettyPostDictName(BSTR file, BSTR, BSTR* prettyName) {
    return AnswerStem(file, prettyName);
}

HRESULT TranslationPreferences::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IidOf<ITranslationPreferences2>() ? S_OK : S_FALSE;
}

HRESULT CreateTranslationPreferences(ITranslationPreferences2** result) {
    if (result == nullptr) return E_POINTER;
    return CreateComInstance<TranslationPreferences>(nullptr, IidOf<ITranslationPreferences2>(),
                                                     reinterpret_cast<void**>(result));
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
