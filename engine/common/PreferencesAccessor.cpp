#include "engine/common/PreferencesAccessor.h"

#include <cstdlib>

#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

PreferencesAccessor::PreferencesAccessor(IDispatch* preferences) : dispatch_(preferences) {
    if (preferences != nullptr) {
        preferences->QueryInterface(IidOf<ITranslationPreferences2>(), preferences_.AsOutVoid());
    }
}

std::u16string PreferencesAccessor::GetPreferenceW(std::u16string_view tag) const {
    if (!preferences_) throw static_cast<long>(E_NOINTERFACE);
    Bstr name(tag);
    Bstr value;
    const HRESULT hr = preferences_->get_Preference(name.Get(), &value);
    if (hr == E_INVALIDARG) return {};
    if (FAILED(hr)) throw static_cast<long>(hr);
    return std::u16string(value.View());
}

std::string PreferencesAccessor::GetPreferenceA(std::string_view tag) const {
    try {
        return ConvertWideToNarrowAnsi(GetPreferenceW(ConvertNarrowToWideAnsi(std::string(tag))));
    } catch (...) {
        return {};
    }
}

bool PreferencesAccessor::GetBoolPreference(std::string_view tag) const {
    const std::string value = GetPreferenceA(tag);
    return std::strtol(value.c_str(), nullptr, 10) != 0;
}

void PreferencesAccessor::PutPreference(std::u16string_view tag, std::u16string_view value) const {
    if (!preferences_) throw static_cast<long>(E_NOINTERFACE);
    Bstr name(tag);
    Bstr text(value);
    const HRESULT hr = preferences_->put_Preference(name.Get(), text.Get());
    if (FAILED(hr)) throw static_cast<long>(hr);
}

void PreferencesAccessor::PutPreferenceA(std::string_view tag, std::string_view value) const {
    PutPreference(ConvertNarrowToWideAnsi(std::string(tag)),
                  ConvertNarrowToWideAnsi(std::string(value)));
}

std::vector<std::u16string> PreferencesAccessor::GetDictionaryList() const {
    std::vector<std::u16string> list;
    if (!preferences_) return list;
    try {
        for (std::size_t i = 0;; ++i) {
            std::u16string value = GetPreferenceW(DictionaryTag(i));
            if (value.empty()) break;
            list.push_back(std::move(value));
        }
    } catch (long) {
        // A failing read ends the list.
    }
    return list;
}

bool PreferencesAccessor::IsUserDictionaryName(std::u16string_view name) const {
    if (!preferences_) return false;
    LONG yes = 0;
    const HRESULT hr = preferences_->IsUserDictionaryName(Bstr(name).Get(), &yes);
    if (FAILED(hr)) throw static_cast<long>(hr);
    return yes != 0;
}

void PreferencesAccessor::PutDictionaryList(const std::vector<std::u16string>& list) const {
    for (std::size_t i = 0; i < list.size(); ++i) PutPreference(DictionaryTag(i), list[i]);
    PutPreference(DictionaryTag(list.size()), u"");
}

std::u16string DictionaryTag(std::size_t index) {
    const std::string number = std::to_string(index);
    return u"Dictionary_" + std::u16string(number.begin(), number.end());
}

}  // namespace pennaro
