#include "engine/ej/service/TranslationPreferences.h"

#include <unistd.h>

#include <cstddef>
#include <new>

#include "engine/common/AutomationCall.h"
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
    return InterfaceMapWith<IInternalObjectIdentification>();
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
    return AnswerNames(DictionarySuffixes(), suffixes);
}

bool TranslationPreferences::IsDictionaryName(DictionaryKind kind, std::u16string_view name) {
    static constexpr std::u16string_view suffixes[] = {kSystemDictionarySuffix, kTechnicalDictionarySuffix,
                                                       kUserDictionarySuffix,   kArchiveSuffix,
                                                       kSentenceEndSuffix,      kPreEditSuffix,
                                                       kPostEditSuffix};
    return HasDictionarySuffix16(name, suffixes[static_cast<std::size_t>(kind)]);
}

std::u16string TranslationPreferences::DictionaryDisplayName(DictionaryKind kind, std::u16string_view file,
                                                             std::u16string_view uiLanguage) {
    switch (kind) {
        case DictionaryKind::System:
            return PrettySystemDictionaryName(file, uiLanguage);
        case DictionaryKind::User:
            return PrettyUserDictionaryName(file, uiLanguage);
        case DictionaryKind::Technical: {
            std::vector<std::u16string> fileNames;
            std::vector<std::u16string> displayNames;
            // The list file is read only for a Japanese name; it is read once
            // per program folder and kept.
            if (uiLanguage == u"Japanese") GetTechnicalDictionaryNames(fileNames, displayNames);
            return PrettyTechnicalDictionaryName(file, uiLanguage, fileNames, displayNames);
        }
        case DictionaryKind::Memory:
        case DictionaryKind::SentenceEnd:
        case DictionaryKind::PreEdit:
        case DictionaryKind::PostEdit:
            break;
    }
    return std::u16string(FileStem16(file));
}

HRESULT TranslationPreferences::GetInternalObjectID(INT* pid, INT* token) {
    if (pid == nullptr || token == nullptr) return E_POINTER;
    *pid = static_cast<INT>(::getpid());
    *token = static_cast<INT>(token_);
    return S_OK;
}

HRESULT CreateTranslationPreferences(ITranslationPreferences2** result) {
    return TranslationPreferences::CreateSet(result);
}

}  // namespace pennaro
