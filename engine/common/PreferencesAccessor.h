#pragma once
// How the engine reads and writes a preference set: through any object's
// IDispatch that offers ITranslationPreferences2. Narrow texts are code page
// 932. Failures are thrown as a `long` holding the HRESULT where a member
// says so.
//
// The numbered dictionary list is the values of "Dictionary_0",
// "Dictionary_1", ... up to the first empty or absent one; this is the one
// reader and writer of that list.
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"

namespace pennaro {

class PreferencesAccessor {
  public:
    // `preferences` may be null or lack the interface; reads then fail as
    // each member says.
    explicit PreferencesAccessor(IDispatch* preferences);

    bool HasPreferences() const { return static_cast<bool>(preferences_); }
    IDispatch* Dispatch() const { return dispatch_.Get(); }

    // The value; an absent tag reads as "". Throws E_NOINTERFACE without the
    // interface and any other failure of the read.
    std::u16string GetPreferenceW(std::u16string_view tag) const;
    // The value through code page 932; every failure reads as "".
    std::string GetPreferenceA(std::string_view tag) const;
    // GetPreferenceA as a decimal number (leading digits, 0 when none): true
    // when not 0. Absent, empty and non-numeric values are false.
    bool GetBoolPreference(std::string_view tag) const;
    // Throw E_NOINTERFACE without the interface, or the failure of the write.
    void PutPreference(std::u16string_view tag, std::u16string_view value) const;
    void PutPreferenceA(std::string_view tag, std::string_view value) const;

    // The list up to the first empty value or the first failing read (the
    // failure is swallowed); empty without the interface.
    std::vector<std::u16string> GetDictionaryList() const;
    // Writes entries 0 .. n-1 and "" at index n; higher tags stay as they
    // are. A failing write is thrown.
    void PutDictionaryList(const std::vector<std::u16string>& list) const;
    // The set's own answer to whether the name is one of a user dictionary
    // (false without the interface; a failing question is thrown).
    bool IsUserDictionaryName(std::u16string_view name) const;

  private:
    ComPtr<IDispatch> dispatch_;
    ComPtr<ITranslationPreferences2> preferences_;
};

// "Dictionary_<index>".
std::u16string DictionaryTag(std::size_t index);

}  // namespace pennaro
