#include "engine/ej/service/TranslationPreferences.h"

#include <unistd.h>

#include <new>

#include "engine/common/PreferenceSetMethods.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/common/StoredPreferences.h"
#include "engine/common/TranslationErrorHelper.h"
#include "engine/ej/service/DictionaryLoading.h"
#include "platform/text/TextConversions.h"
#include "engine/ej/service/DictionaryListFiles.h"
#include "engine/ej/service/DictionaryNames.h"
#include "engine/ej/service/FailureReport.h"
#include "engine/ej/service/ObjectTokens.h"
#include "platform/com/AutomationText.h"
#include "platform/com/ComPtr.h"
#include "platform/com/SafeArray.h"

namespace pennaro {
namespace {

// The system dictionary suffix of old sets, recognised only by Validate.
constexpr char16_t kOldSystemDictionarySuffix[] = u".sd";
constexpr char16_t kMainSystemDictionaryLocation[] = u"builtin://Quillon E to J Dictionary.sdej";
// "Preference has been modified to use a newer dictionary."
constexpr LONG kNewerDictionaryWarning = 32;

}  // namespace

const InterfaceEntry* TranslationPreferences::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<TranslationPreferences, IDispatch, ITranslationPreferences2>(),
        InterfaceEntryOf<TranslationPreferences, ITranslationPreferences2>(),
        InterfaceEntryOf<TranslationPreferences, IDictionaryNameInfo>(),
        InterfaceEntryOf<TranslationPreferences, ISupportErrorInfo>(),
        InterfaceEntryOf<TranslationPreferences, IInternalObjectIdentification>(),
        InterfaceEntryOf<TranslationPreferences, IPersistStorage>(),
        InterfaceEntryOf<TranslationPreferences, IPersistStream>(),
        InterfaceMapEnd()};
    return map;
}

HRESULT TranslationPreferences::FinalConstruct() {
    try {
        token_ = ObjectTokens::Register(this);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

void TranslationPreferences::FinalRelease() {
    ObjectTokens::Unregister(token_);
}

TranslationPreferences* TranslationPreferences::FromToken(std::uint32_t token) {
    return static_cast<TranslationPreferences*>(ObjectTokens::Find(token));
}

std::shared_ptr<const CachedDecorePrefs> TranslationPreferences::GetCachedDecorePrefs(
    IDispatch* errorInterface, bool noSystemDictionaryAllowed) {
    std::lock_guard lock(cacheLock_);
    const std::uint32_t changeCount = store_.ChangeCount();
    if (record_ && recordChangeCount_ == changeCount) return record_;
    record_.reset();  // the old record goes with the change (holders keep theirs)
    try {
        const PreferencesAccessor preferences(static_cast<ITranslationPreferences2*>(this));
        record_ = BuildCachedDecorePrefs(preferences, errorInterface, noSystemDictionaryAllowed);
        recordChangeCount_ = changeCount;
        return record_;
    } catch (...) {
        ReportFailure(errorInterface, std::current_exception());
        throw static_cast<long>(E_ALREADY_REPORTED);
    }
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
    return MergePreferencesInto(this, copyFromPreferenceObject);
}

// Checks and mends the set (missing switches on, old system dictionaries
// replaced by the main one with a warning), then decodes it and loads its
// dictionaries as a translation would; the record stays cached.
HRESULT TranslationPreferences::Validate(IDispatch* errorInterface) {
    try {
        IDispatch* self = static_cast<ITranslationPreferences2*>(this);
        const PreferencesAccessor preferences(self);
        for (const char16_t* tag :
             {u"AutomaticallyAdjustLearningValuesBasedOnUserActions", u"HandleInputEMailPrefixes"}) {
            if (preferences.GetPreferenceW(tag).empty()) preferences.PutPreference(tag, u"1");
        }
        std::vector<std::u16string> list = preferences.GetDictionaryList();
        for (std::u16string& entry : list) {
            if (!HasDictionarySuffix16(entry, kOldSystemDictionarySuffix)) continue;
            entry = kMainSystemDictionaryLocation;
            ITranslationErrorHelper(errorInterface).LogError(2, kNewerDictionaryWarning);
            preferences.PutDictionaryList(list);
        }
        // This object's own record, as a translation through it takes it;
        // loading problems are reported by the building of the record.
        GetCachedDecorePrefs(errorInterface, false);
        return S_OK;
    } catch (...) {
        ReportFailure(errorInterface, std::current_exception());
        return E_FAIL;
    }
}

HRESULT TranslationPreferences::ValidateDictionary(BSTR dictionaryName, IDispatch* errorInterface) {
    try {
        CheckDictionaryLocation(ConvertWideToNarrowAnsi(std::u16string(BstrView(dictionaryName))),
                                errorInterface);
        return S_OK;
    } catch (...) {
        ReportFailure(errorInterface, std::current_exception());
        return E_FAIL;
    }
}

HRESULT TranslationPreferences::get_DictionarySuffixes(VARIANT* suffixes) {
    return AnswerTextList(DictionarySuffixes(), suffixes);
}

namespace {

HRESULT AnswerSuffixTest(BSTR name, std::u16string_view suffix, LONG* valid) {
    return AnswerNameTest(HasDictionarySuffix16(BstrView(name), suffix), valid);
}

HRESULT AnswerStem(BSTR file, BSTR* prettyName) {
    return AnswerDisplayName(prettyName,
                             [&] { return std::u16string(FileStem16(BstrView(file))); });
}

}  // namespace

HRESULT TranslationPreferences::IsSystemDictionaryName(BSTR name, LONG* valid) {
    return AnswerSuffixTest(name, kSystemDictionarySuffix, valid);
}
HRESULT TranslationPreferences::IsTechnicalDictionaryName(BSTR name, LONG* valid) {
    return AnswerSuffixTest(name, kTechnicalDictionarySuffix, valid);
}
HRESULT TranslationPreferences::IsUserDictionaryName(BSTR name, LONG* valid) {
    return AnswerSuffixTest(name, kUserDictionarySuffix, valid);
}
HRESULT TranslationPreferences::IsTMADictionaryName(BSTR name, LONG* valid) {
    return AnswerSuffixTest(name, kArchiveSuffix, valid);
}
HRESULT TranslationPreferences::IsSEFDictionaryName(BSTR name, LONG* valid) {
    return AnswerSuffixTest(name, kSentenceEndSuffix, valid);
}
HRESULT TranslationPreferences::IsPreEditDictionaryName(BSTR name, LONG* valid) {
    return AnswerSuffixTest(name, kPreEditSuffix, valid);
}
HRESULT TranslationPreferences::IsPostEditDictionaryName(BSTR name, LONG* valid) {
    return AnswerSuffixTest(name, kPostEditSuffix, valid);
}

HRESULT TranslationPreferences::GetPrettySystemDictName(BSTR file, BSTR uiLanguage,
                                                        BSTR* prettyName) {
    return AnswerDisplayName(prettyName, [&] {
        return PrettySystemDictionaryName(BstrView(file), BstrView(uiLanguage));
    });
}
HRESULT TranslationPreferences::GetPrettyUserDictName(BSTR file, BSTR uiLanguage,
                                                      BSTR* prettyName) {
    return AnswerDisplayName(prettyName, [&] {
        return PrettyUserDictionaryName(BstrView(file), BstrView(uiLanguage));
    });
}
HRESULT TranslationPreferences::GetPrettyTechDictName(BSTR file, BSTR uiLanguage,
                                                      BSTR* prettyName) {
    return AnswerDisplayName(prettyName, [&] {
        std::vector<std::u16string> fileNames;
        std::vector<std::u16string> displayNames;
        // The list file is read only for a Japanese name; it is read once
        // per program folder and kept.
        if (BstrView(uiLanguage) == u"Japanese") GetTechnicalDictionaryNames(fileNames, displayNames);
        return PrettyTechnicalDictionaryName(BstrView(file), BstrView(uiLanguage), fileNames,
                                             displayNames);
    });
}
HRESULT TranslationPreferences::GetPrettyUserTMAName(BSTR file, BSTR, BSTR* prettyName) {
    return AnswerStem(file, prettyName);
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

HRESULT TranslationPreferences::GetInternalObjectID(INT* pid, INT* token) {
    if (pid == nullptr || token == nullptr) return E_POINTER;
    *pid = static_cast<INT>(::getpid());
    *token = static_cast<INT>(token_);
    return S_OK;
}

HRESULT CreateTranslationPreferences(ITranslationPreferences2** result) {
    if (result == nullptr) return E_POINTER;
    return CreateComInstance<TranslationPreferences>(nullptr, IidOf<ITranslationPreferences2>(),
                                                     reinterpret_cast<void**>(result));
}

}  // namespace pennaro
