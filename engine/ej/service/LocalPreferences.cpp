#include "engine/ej/service/LocalPreferences.h"

#include <unistd.h>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/service/DictionaryLocations.h"
#include "engine/ej/service/DictionaryNames.h"
#include "engine/ej/service/PreferenceVocabulary.h"
#include "engine/common/markup/SgmlCatalog.h"
#include "engine/ej/service/TranslationPreferences.h"

namespace pennaro {
namespace {

// The object of this process behind `preferences`, or null.
TranslationPreferences* LocalObjectOf(IDispatch* preferences) {
    ComPtr<IInternalObjectIdentification> identity;
    if (preferences == nullptr ||
        FAILED(preferences->QueryInterface(IidOf<IInternalObjectIdentification>(),
                                           identity.AsOutVoid()))) {
        return nullptr;
    }
    INT pid = 0, token = 0;
    if (FAILED(identity->GetInternalObjectID(&pid, &token)) ||
        pid != static_cast<INT>(::getpid())) {
        return nullptr;
    }
    TranslationPreferences* object =
        TranslationPreferences::FromToken(static_cast<std::uint32_t>(token));
    if (object == nullptr) return nullptr;
    // The token must name this very object, not another one of this process.
    ComPtr<IUnknown> mine, theirs;
    static_cast<ITranslationPreferences2*>(object)->QueryInterface(IID_IUnknown, mine.AsOutVoid());
    preferences->QueryInterface(IID_IUnknown, theirs.AsOutVoid());
    return mine.Get() == theirs.Get() ? object : nullptr;
}

}  // namespace

LocalPreferences::LocalPreferences(IDispatch* preferences, IDispatch* errorInterface,
                                   bool noSystemDictionaryAllowed)
    : errorInterface_(errorInterface), noSystemDictionaryAllowed_(noSystemDictionaryAllowed) {
    object_ = LocalObjectOf(preferences);
    if (object_ != nullptr) {
        usesCallers_ = true;
        preferences_ = preferences;
        return;
    }
    ComPtr<ITranslationPreferences2> copy;
    HRESULT hr = CreateTranslationPreferences(&copy);
    if (FAILED(hr)) throw static_cast<long>(hr);
    hr = copy->MergeInPreferences(preferences);
    if (FAILED(hr)) throw static_cast<long>(hr);
    ComPtr<IDispatch> dispatch;
    copy.As(&dispatch);
    preferences_ = dispatch;
    object_ = LocalObjectOf(dispatch.Get());
}

std::shared_ptr<const CachedDecorePrefs> LocalPreferences::Record() const {
    if (!record_) {
        record_ = object_->GetCachedDecorePrefs(errorInterface_.Get(), noSystemDictionaryAllowed_);
    }
    return record_;
}

DecorePrefs LocalPreferences::GetDecorePrefs() const {
    return Record()->options;
}

std::pair<const DictionaryNameTable&, DictionaryNameTable>
LocalPreferences::GetDictionaryNameTable() const {
    DictionaryNameTable listed;
    const std::vector<std::string> list = GetDictionaryListOfPreferences(preferences_.Get());
    for (std::size_t i = 0; i < list.size(); ++i)
        listed.Add(list[i], static_cast<std::uint32_t>(i));
    return {Record()->names, std::move(listed)};
}

bool LocalPreferences::IsHTML() const {
    return Record()->html;
}
bool LocalPreferences::IsSGML() const {
    return Record()->sgml;
}

std::u16string LocalPreferences::GetHTMLBaseURL() const {
    return Record()->html ? Record()->htmlBaseUrl : std::u16string();
}

std::string LocalPreferences::GetSGMLDocTypeLocation() const {
    return SchemeURLForDocType(Record()->sgmlPublicId);
}

bool LocalPreferences::HandlesInputEMailPrefixes() const {
    if (IsHTML() || IsSGML()) return false;
    return ReadFlagPreference(PreferencesAccessor(preferences_.Get()), "HandleInputEMailPrefixes");
}

std::string LocalPreferences::GetPreEditFile() const {
    const PreferencesAccessor accessor(preferences_.Get());
    if (!ReadFlagPreference(accessor, "UsePreEdit")) return {};
    return DictionaryLocationToPath(accessor.GetPreferenceA("PreEditFile_0"));
}

std::string LocalPreferences::GetPostEditFile() const {
    const PreferencesAccessor accessor(preferences_.Get());
    if (!ReadFlagPreference(accessor, "UsePostEdit")) return {};
    return DictionaryLocationToPath(accessor.GetPreferenceA("PostEditFile_0"));
}

}  // namespace pennaro
