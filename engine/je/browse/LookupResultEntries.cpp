#include "engine/je/browse/LookupResultEntries.h"

#include <algorithm>

#include "engine/common/AutomationCall.h"
#include "engine/je/browse/BrowsingNames.h"
#include "platform/com/ComObject.h"

namespace pennaro::je::browse {

namespace {

constexpr char16_t kUnknown[] = u"Unknown";
constexpr char16_t kProperNoun[] = u"固有名詞";
constexpr char16_t kGenderAttribute[] = u"姓別";

// A new entry whose data `make` gives.
template <typename Entry, typename Make>
HRESULT CreateEntry(IDispatch** entry, Make make) {
    if (entry == nullptr) return E_POINTER;
    *entry = nullptr;
    return RunAutomationCall([&] {
        CComObject<Entry>* made = nullptr;
        const HRESULT hr = CComObject<Entry>::CreateInstance(&made);
        if (FAILED(hr)) throw static_cast<long>(hr);
        ComPtr<IDictionaryLookupResultEntry> held(made);  // goes if the copy below throws
        made->Data() = make();
        *entry = held.Detach();
    });
}

HRESULT Peek(const EntryData& data, void* record) {
    if (record == nullptr) return E_POINTER;
    return RunAutomationCall([&] { *static_cast<DictionaryLookupResult*>(record) = data.record; });
}

// Puts of the properties the record has nothing for.
HRESULT NoEffect() { return S_OK; }

}  // namespace

std::u16string JoinTranslations(const std::vector<TranslationInfo>& translations) {
    std::u16string joined;
    for (const TranslationInfo& t : translations) {
        if (!joined.empty()) joined += u", ";
        joined += t.text;
    }
    return joined;
}

std::u16string AttributeValue(const std::vector<EntryAttribute>& attributes, std::u16string_view name) {
    for (const EntryAttribute& a : attributes)
        if (a.name == name) return a.value;
    return {};
}

void SetAttributeValue(std::vector<EntryAttribute>& attributes, std::u16string_view name,
                       std::u16string_view value) {
    for (EntryAttribute& a : attributes)
        if (a.name == name) {
            a.value = std::u16string(value);
            return;
        }
    attributes.emplace_back(std::u16string(name), std::u16string(value));
}

EntryData EntryData::From(const DictionaryLookupResult& record) {
    EntryData data;
    data.record = record;
    data.sourcePartOfSpeech = JapanesePOSToEnglish(record.partOfSpeech);
    data.joinedTranslations = JoinTranslations(record.translations);
    return data;
}

std::u16string EntryData::SourceAttribute(std::u16string_view name) const {
    return AttributeValue(record.attributes, name);
}

void EntryData::SetSourceAttribute(std::u16string_view name, std::u16string_view value) {
    SetAttributeValue(record.attributes, name, value);
}

TranslationInfo& EntryData::TranslationAt(LONG index) {
    if (index < 0 || index > kMaxTranslationIndex) throw static_cast<long>(E_INVALIDARG);
    const auto wanted = static_cast<std::size_t>(index);
    if (record.translations.size() <= wanted) record.translations.resize(wanted + 1);
    return record.translations[wanted];
}

// --- IDictionaryLookupResultEntry, both classes ---------------------------

template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_dictionaryName(BSTR* name) {
    return AnswerText(D().record.dictionary, name);
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_SourcePartOfSpeech(BSTR* pos) {
    return AnswerText(D().sourcePartOfSpeech, pos);
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_SourceSubPartOfSpeech(BSTR* subPos) {
    return AnswerText(kUnknown, subPos);
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_SourceInflection(BSTR, VARIANT* forms) {
    return AnswerNamesOf(forms, [&] { return NameList{D().record.headword}; });
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_SourceInflectionPattern(BSTR* pattern) {
    return AnswerText(kUnknown, pattern);
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_SourceGender(BSTR* gender) {
    return AnswerTextOf(gender, [&]() -> std::u16string {
        if (!Derived::kUserEntry || D().record.partOfSpeech != kProperNoun) return kUnknown;
        for (const EntryAttribute& a : D().record.attributes)
            if (a.name == kGenderAttribute) return a.value;
        return u"男";
    });
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_SourceDialect(BSTR* dialect) {
    return AnswerText(kUnknown, dialect);
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_TranslationPartOfSpeech(BSTR* pos) {
    return AnswerText(kUnknown, pos);
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_TranslationSubPartOfSpeech(BSTR* subPos) {
    return AnswerText(kUnknown, subPos);
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_TranslationInflection(BSTR, VARIANT* forms) {
    return AnswerNamesOf(forms, [&] { return NameList{D().joinedTranslations}; });
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_TranslationInflectionPattern(BSTR* pattern) {
    return AnswerText(kUnknown, pattern);
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_TranslationGender(BSTR* gender) {
    return AnswerText(kUnknown, gender);
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_TranslationDialect(BSTR* dialect) {
    return AnswerText(kUnknown, dialect);
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_SemanticSlot(BSTR, VARIANT* atoms) {
    return AnswerNames({u""}, atoms);
}
template <typename Derived>
HRESULT ResultEntryReading<Derived>::get_MiscelaneousAttribute(BSTR attributeName, BSTR* value) {
    return AnswerTextOf(value, [&]() -> std::u16string {
        if (!Derived::kUserEntry) return u"";
        return D().SourceAttribute(BstrView(attributeName));
    });
}

template class ResultEntryReading<DictionaryBrowsingSingleEntry>;
template class ResultEntryReading<DictionaryBrowsingUDEntry>;

// --- DictionaryBrowsingSingleEntry ----------------------------------------

const InterfaceEntry* DictionaryBrowsingSingleEntry::GetInterfaceMap() {
    using E = DictionaryBrowsingSingleEntry;
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<E, IDictionaryLookupResultEntry>(),
        InterfaceEntryOf<E, IDispatch, IDictionaryLookupResultEntry>(),
        InterfaceEntryOf<E, IDictionaryLookupResultOwner>(), InterfaceMapEnd()};
    return map;
}

HRESULT DictionaryBrowsingSingleEntry::PeekAtLookupResults(void* record) { return Peek(data_, record); }

// --- DictionaryBrowsingUDEntry --------------------------------------------

const InterfaceEntry* DictionaryBrowsingUDEntry::GetInterfaceMap() {
    using E = DictionaryBrowsingUDEntry;
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<E, IDictionaryLookupResultEntry>(),
        InterfaceEntryOf<E, IDispatch, IDictionaryLookupResultEntry>(),
        InterfaceEntryOf<E, IDictionaryLookupResultEntry_UDEntry>(),
        InterfaceEntryOf<E, IDivedezDictionaryLookupResultEntry>(),
        InterfaceEntryOf<E, IDictionaryLookupResultOwner>(), InterfaceMapEnd()};
    return map;
}

HRESULT DictionaryBrowsingUDEntry::Clone(IDispatch** copy) {
    if (copy == nullptr) return E_POINTER;
    if (FAILED(CreateUDEntry(data_.record, copy))) *copy = nullptr;  // a copy that cannot be made is null
    return S_OK;
}

HRESULT DictionaryBrowsingUDEntry::put_SourcePartOfSpeech(BSTR pos) {
    return RunAutomationCall([&] {
        std::u16string english(BstrView(pos));
        std::u16string japanese = EnglishPOSToJapanese(english);
        data_.sourcePartOfSpeech = std::move(english);
        data_.record.partOfSpeech = std::move(japanese);
    });
}

HRESULT DictionaryBrowsingUDEntry::put_SourceSubPartOfSpeech(BSTR) { return NoEffect(); }

HRESULT DictionaryBrowsingUDEntry::get_SourceInflection(BSTR, BSTR* text) {
    return AnswerText(data_.record.headword, text);
}

HRESULT DictionaryBrowsingUDEntry::put_SourceInflection(BSTR, BSTR text) {
    return RunAutomationCall([&] { data_.record.headword = std::u16string(BstrView(text)); });
}

HRESULT DictionaryBrowsingUDEntry::put_SourceInflectionPattern(BSTR) { return NoEffect(); }

HRESULT DictionaryBrowsingUDEntry::put_SourceGender(BSTR gender) {
    return RunAutomationCall([&] {
        if (data_.record.partOfSpeech == kProperNoun) data_.SetSourceAttribute(kGenderAttribute, BstrView(gender));
    });
}

HRESULT DictionaryBrowsingUDEntry::put_SourceDialect(BSTR) { return NoEffect(); }
HRESULT DictionaryBrowsingUDEntry::put_TranslationPartOfSpeech(BSTR) { return NoEffect(); }
HRESULT DictionaryBrowsingUDEntry::put_TranslationSubPartOfSpeech(BSTR) { return NoEffect(); }

HRESULT DictionaryBrowsingUDEntry::get_TranslationInflection(BSTR, BSTR* text) { return AnswerText(u"", text); }

HRESULT DictionaryBrowsingUDEntry::put_TranslationInflection(BSTR, BSTR) { return NoEffect(); }
HRESULT DictionaryBrowsingUDEntry::put_TranslationInflectionPattern(BSTR) { return NoEffect(); }
HRESULT DictionaryBrowsingUDEntry::put_TranslationGender(BSTR) { return NoEffect(); }
HRESULT DictionaryBrowsingUDEntry::put_TranslationDialect(BSTR) { return NoEffect(); }
HRESULT DictionaryBrowsingUDEntry::put_SemanticSlot(BSTR, VARIANT) { return NoEffect(); }

HRESULT DictionaryBrowsingUDEntry::put_MiscelaneousAttribute(BSTR attributeName, BSTR value) {
    return put_SourceAttribute(attributeName, value);
}

HRESULT DictionaryBrowsingUDEntry::get_PreferredPOS(LONG* preferred) { return AnswerFlag(false, preferred); }
HRESULT DictionaryBrowsingUDEntry::put_PreferredPOS(LONG) { return NoEffect(); }

HRESULT DictionaryBrowsingUDEntry::get_SourceAttribute(BSTR name, BSTR* value) {
    return AnswerTextOf(value, [&] { return data_.SourceAttribute(BstrView(name)); });
}

HRESULT DictionaryBrowsingUDEntry::put_SourceAttribute(BSTR name, BSTR value) {
    return RunAutomationCall([&] { data_.SetSourceAttribute(BstrView(name), BstrView(value)); });
}

HRESULT DictionaryBrowsingUDEntry::get_TranslationTranslation(LONG index, BSTR* text) {
    return AnswerTextOf(text, [&] { return data_.TranslationAt(index).text; });
}

HRESULT DictionaryBrowsingUDEntry::put_TranslationTranslation(LONG index, BSTR text) {
    return RunAutomationCall([&] { data_.TranslationAt(index).text = std::u16string(BstrView(text)); });
}

HRESULT DictionaryBrowsingUDEntry::get_TranslationAttribute(LONG index, BSTR name, BSTR* value) {
    return AnswerTextOf(value, [&] { return AttributeValue(data_.TranslationAt(index).attributes, BstrView(name)); });
}

HRESULT DictionaryBrowsingUDEntry::put_TranslationAttribute(LONG index, BSTR name, BSTR value) {
    return RunAutomationCall(
        [&] { SetAttributeValue(data_.TranslationAt(index).attributes, BstrView(name), BstrView(value)); });
}

HRESULT DictionaryBrowsingUDEntry::ClearSourceAttribute() {
    data_.record.attributes.clear();
    return S_OK;
}

HRESULT DictionaryBrowsingUDEntry::ClearTranslationAttribute(LONG index) {
    if (index >= 0 && static_cast<std::size_t>(index) < data_.record.translations.size())
        data_.record.translations[static_cast<std::size_t>(index)].attributes.clear();
    return S_OK;
}

HRESULT DictionaryBrowsingUDEntry::PeekAtLookupResults(void* record) { return Peek(data_, record); }

HRESULT CreateSingleEntry(const DictionaryLookupResult& record, IDispatch** entry) {
    return CreateEntry<DictionaryBrowsingSingleEntry>(entry, [&] { return EntryData::From(record); });
}

HRESULT CreateUDEntry(const DictionaryLookupResult& record, IDispatch** entry) {
    return CreateEntry<DictionaryBrowsingUDEntry>(entry, [&] { return EntryData::From(record); });
}

HRESULT CreateEmptyUDEntry(IDispatch** entry) {
    return CreateEntry<DictionaryBrowsingUDEntry>(entry, [] { return EntryData{}; });
}

DictionaryLookupResult GetEntryVendorRecord(IDispatch* entry) {
    if (entry == nullptr) throw static_cast<long>(E_POINTER);
    ComPtr<IDictionaryLookupResultOwner> owner;
    const HRESULT asked = entry->QueryInterface(IidOf<IDictionaryLookupResultOwner>(), owner.AsOutVoid());
    if (FAILED(asked) || !owner) throw static_cast<long>(E_NOINTERFACE);
    DictionaryLookupResult record;
    const HRESULT peeked = owner->PeekAtLookupResults(&record);
    if (FAILED(peeked)) throw static_cast<long>(peeked);
    return record;
}

}  // namespace pennaro::je::browse
