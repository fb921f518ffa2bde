#include "engine/ej/browse/UD_DictionaryBrowsingSingleEntry.h"

#include "engine/common/AutomationCall.h"
#include "engine/ej/browse/BrowsingVocabulary.h"
#include "engine/ej/browse/EntryAttributeNames.h"
#include "engine/common/StringListFromVariant.h"
#include "engine/ej/browse/UDStandaloneEntry.h"
#include "engine/ej/browse/UserEntryFromGroup.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "platform/com/Bstr.h"

namespace pennaro::browse {

namespace {

// A getter forwarded to the held entry, at the automation boundary.
template <typename Call>
HRESULT Forward(Call call) {
    try {
        return call();
    } catch (long hr) {
        return static_cast<HRESULT>(hr);
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace

const InterfaceEntry* UD_DictionaryBrowsingSingleEntry::GetInterfaceMap() {
    using S = UD_DictionaryBrowsingSingleEntry;
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<S, IDictionaryLookupResultEntry_UDEntry_EJ>(),
        InterfaceEntryOf<S, IDispatch, IDictionaryLookupResultEntry_UDEntry_EJ>(),
        InterfaceEntryOf<S, IDictionaryLookupResultEntry_UDEntry, IDictionaryLookupResultEntry_UDEntry_EJ>(),
        InterfaceEntryOf<S, IDictionaryLookupResultEntry>(),
        InterfaceEntryOf<S, IDictionaryLookupResultEntry_LearningData>(),
        InterfaceMapEnd()};
    return map;
}

void UD_DictionaryBrowsingSingleEntry::FinalRelease() {
    held_ = nullptr;  // before the result's own handles go
}

void UD_DictionaryBrowsingSingleEntry::HoldUserEntry(IDispatch* entry,
                                                     UDBrowsingAndEditingInterface_* dictionary) {
    ComPtr<IDictionaryLookupResultEntry_UDEntry_EJ> face;
    if (entry != nullptr) entry->QueryInterface(IID_IDictionaryLookupResultEntry_UDEntry_EJ, face.AsOutVoid());
    held_ = face;
    dictionary_ = dictionary;
}

IDictionaryLookupResultEntry_UDEntry_EJ& UD_DictionaryBrowsingSingleEntry::Held() const {
    if (!held_) throw static_cast<long>(E_NOINTERFACE);
    return *held_;
}

#define PENNARO_HELD_TEXT(Getter)                                                      \
    HRESULT UD_DictionaryBrowsingSingleEntry::Getter(BSTR* out) {                     \
        if (out == nullptr) return E_POINTER;                                          \
        return Forward([&] { return Held().Getter(out); });                            \
    }
PENNARO_HELD_TEXT(get_SourcePartOfSpeech)
PENNARO_HELD_TEXT(get_SourceSubPartOfSpeech)
PENNARO_HELD_TEXT(get_SourceInflectionPattern)
PENNARO_HELD_TEXT(get_SourceGender)
PENNARO_HELD_TEXT(get_SourceDialect)
PENNARO_HELD_TEXT(get_TranslationPartOfSpeech)
PENNARO_HELD_TEXT(get_TranslationSubPartOfSpeech)
PENNARO_HELD_TEXT(get_TranslationInflectionPattern)
PENNARO_HELD_TEXT(get_TranslationGender)
PENNARO_HELD_TEXT(get_TranslationDialect)
#undef PENNARO_HELD_TEXT

HRESULT UD_DictionaryBrowsingSingleEntry::get_SemanticSlot(BSTR slotName, VARIANT* atoms) {
    if (atoms == nullptr) return E_POINTER;
    return Forward([&] { return Held().get_SemanticSlot(slotName, atoms); });
}

HRESULT UD_DictionaryBrowsingSingleEntry::get_MiscelaneousAttribute(BSTR attributeName, BSTR* value) {
    if (value == nullptr) return E_POINTER;
    return Forward([&] { return Held().get_MiscelaneousAttribute(attributeName, value); });
}

HRESULT UD_DictionaryBrowsingSingleEntry::get_SourceInflection(BSTR inflectionName, BSTR* text) {
    if (text == nullptr) return E_POINTER;
    return Forward([&] { return Held().get_SourceInflection(inflectionName, text); });
}

HRESULT UD_DictionaryBrowsingSingleEntry::get_TranslationInflection(BSTR inflectionName, BSTR* text) {
    if (text == nullptr) return E_POINTER;
    if (BstrView(inflectionName) == u"Verb Base Form")
        return Forward([&] { return Held().get_TranslationInflection(inflectionName, text); });
    return RunAutomationCall([&] {
        // The generated form of the lookup-result face, its first text.
        Variant forms;
        DictionaryBrowsingSingleEntry::get_TranslationInflection(inflectionName, &forms);
        const std::vector<std::u16string> list = StringListFromVariant(forms);
        BSTR made = Bstr(list.empty() ? std::u16string_view() : std::u16string_view(list.front())).Detach();
        if (made == nullptr) throw std::bad_alloc();
        *text = made;
    });
}

HRESULT UD_DictionaryBrowsingSingleEntry::get_PreferredPOS(LONG* preferred) {
    if (preferred == nullptr) return E_POINTER;
    return Forward([&] {
        LONG value = 0;
        const HRESULT hr = Held().get_PreferredPOS(&value);
        if (SUCCEEDED(hr)) *preferred = value != 0 ? 1 : 0;
        return hr;
    });
}

HRESULT UD_DictionaryBrowsingSingleEntry::get_Postposition(UINT index, BSTR* postposition) {
    if (postposition == nullptr) return E_POINTER;
    return Forward([&] { return Held().get_Postposition(index, postposition); });
}

std::map<std::u16string, float> UD_DictionaryBrowsingSingleEntry::StoredLearnedValues() const {
    std::map<std::u16string, float> values;
    if (dictionary_ == nullptr) return values;
    ComPtr<IUDEntryGroup> group;
    group.Attach(dictionary_->GetUserEntry(Paraphrase()));
    ComPtr<IDispatch> file;
    file.Attach(dictionary_->GetFileObject());
    if (!group || !file) return values;
    UDEntryInOSS_EX stored;
    if (ReadStoredUserDictionaryEntry(file.Get(), group.Get(), &stored) != S_OK) return values;
    const NameList names = SourceInflectionNamesForPOS(UserEntryPOSName(stored.GrossPOS()));
    for (int form = 0; form < stored.FormCount() && form < static_cast<int>(names.size()); ++form) {
        // A value of 0 moves nothing: it is what a form never learned has
        // (entries are stored with count 0 under the fixed-point flags).
        const float value = UserEntryLearnedValue(stored.LearningCount(form), stored.LearningFlags(form));
        if (value != 0.0f) values[names[form]] = value;
    }
    return values;
}

HRESULT UD_DictionaryBrowsingSingleEntry::Clone(IDispatch** copy) {
    if (copy == nullptr) return E_POINTER;
    *copy = nullptr;
    IDispatch* made = nullptr;
    HRESULT hr = UDStandaloneEntry::Create(static_cast<IDictionaryLookupResultEntry_UDEntry_EJ*>(this), &made);
    if (FAILED(hr)) return hr;
    ComPtr<IDispatch> held;
    held.Attach(made);
    hr = RunAutomationCall([&] {
        // What the dictionary learned about each form goes with the copy.
        UDStandaloneEntry::FromUnknown(made)->SetLearningCounts(StoredLearnedValues());
    });
    if (FAILED(hr)) return hr;
    *copy = held.Detach();
    return S_OK;
}

ComPtr<IDispatch> CreateUDLookupResultEntry(const PreferencesHandle& preferences,
                                            const Paraphrase_EX& paraphrase, std::uint16_t number,
                                            UDBrowsingAndEditingInterface_& dictionary) {
    CComObject<UD_DictionaryBrowsingSingleEntry>* made = nullptr;
    HRESULT hr = CComObject<UD_DictionaryBrowsingSingleEntry>::CreateInstance(&made);
    if (FAILED(hr)) throw static_cast<long>(hr);
    ComPtr<IDispatch> result(static_cast<IDictionaryLookupResultEntry_UDEntry_EJ*>(made));
    made->Init(preferences, paraphrase.GetFinePOS(), paraphrase, number);
    ComPtr<IUDEntryGroup> group;
    group.Attach(dictionary.GetUserEntry(paraphrase));
    if (!group) throw static_cast<long>(E_FAIL);
    ComPtr<IDispatch> entry;
    hr = UDStandaloneEntry::Create(nullptr, &entry);
    if (FAILED(hr)) throw static_cast<long>(hr);
    made->HoldUserEntry(entry.Get(), &dictionary);
    FillUserEntryFromGroup(entry.Get(), UDEntryGroupPtr(group.Get()));
    return result;
}

}  // namespace pennaro::browse
