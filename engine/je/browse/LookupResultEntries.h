#pragma once
// The objects the J-to-E dictionary service hands out for dictionary
// entries, each over a copy of one library record:
//   DictionaryBrowsingSingleEntry  an entry of a system or technical
//       dictionary: IDictionaryLookupResultEntry (IUnknown and IDispatch
//       answer it) and IDictionaryLookupResultOwner;
//   DictionaryBrowsingUDEntry  an entry of a user dictionary (and the empty
//       entry NewEntry makes): besides those, the editable faces
//       IDictionaryLookupResultEntry_UDEntry and
//       IDivedezDictionaryLookupResultEntry.
// Most of the generic entry vocabulary has no counterpart in the record:
// those properties answer "Unknown" and their puts change nothing.
//
// The entry's English part of speech and joined translations are computed
// when it is made from a record (and anew by Clone); later edits of the
// translations do not change them.
//
// Free-threaded; an entry does not guard its data: one thread at a time
// changes an entry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/wrapper/DictionaryEntryRecords.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/JeTranslationEngine.h"

namespace pennaro::je::browse {

// Translation indexes above this are refused (E_INVALIDARG), as negative
// ones are: an index past the end adds empty translations up to it.
inline constexpr LONG kMaxTranslationIndex = 63;

// The translations' texts joined by ", " (an empty text adds a separator
// only once something stands before it).
std::u16string JoinTranslations(const std::vector<TranslationInfo>& translations);

// The record with the two strings computed from it.
struct EntryData {
    DictionaryLookupResult record;
    std::u16string sourcePartOfSpeech;
    std::u16string joinedTranslations;

    static EntryData From(const DictionaryLookupResult& record);
    // The value of the first source attribute of exactly that name, or "".
    std::u16string SourceAttribute(std::u16string_view name) const;
    // Sets the first attribute of that name or appends one.
    void SetSourceAttribute(std::u16string_view name, std::u16string_view value);
    // The translation at `index`, empty translations added up to it;
    // E_INVALIDARG (thrown) outside 0 .. kMaxTranslationIndex.
    TranslationInfo& TranslationAt(LONG index);
};

// The value of the first attribute of exactly that name in the list, or "";
// and its setter (first of the name, or appended).
std::u16string AttributeValue(const std::vector<EntryAttribute>& attributes, std::u16string_view name);
void SetAttributeValue(std::vector<EntryAttribute>& attributes, std::u16string_view name, std::u16string_view value);

// IDictionaryLookupResultEntry over Derived::Data() (an EntryData&); a user
// entry (Derived::kUserEntry) answers its gender and miscellaneous
// attributes from the record's source attributes.
template <typename Derived>
class PENNARO_MODULE_LOCAL ResultEntryReading : public IDispatchImpl<Derived, IDictionaryLookupResultEntry> {
  public:
    HRESULT get_dictionaryName(BSTR* name) override;
    HRESULT get_SourcePartOfSpeech(BSTR* pos) override;
    HRESULT get_SourceSubPartOfSpeech(BSTR* subPos) override;
    HRESULT get_SourceInflection(BSTR inflectionName, VARIANT* forms) override;
    HRESULT get_SourceInflectionPattern(BSTR* pattern) override;
    HRESULT get_SourceGender(BSTR* gender) override;
    HRESULT get_SourceDialect(BSTR* dialect) override;
    HRESULT get_TranslationPartOfSpeech(BSTR* pos) override;
    HRESULT get_TranslationSubPartOfSpeech(BSTR* subPos) override;
    HRESULT get_TranslationInflection(BSTR inflectionName, VARIANT* forms) override;
    HRESULT get_TranslationInflectionPattern(BSTR* pattern) override;
    HRESULT get_TranslationGender(BSTR* gender) override;
    HRESULT get_TranslationDialect(BSTR* dialect) override;
    HRESULT get_SemanticSlot(BSTR slotName, VARIANT* atoms) override;
    HRESULT get_MiscelaneousAttribute(BSTR attributeName, BSTR* value) override;

  private:
    EntryData& D() { return static_cast<Derived*>(this)->Data(); }
};

class PENNARO_MODULE_LOCAL DictionaryBrowsingSingleEntry
    : public CComObjectRootEx<CComMultiThreadModel>,
      public ResultEntryReading<DictionaryBrowsingSingleEntry>,
      public IDictionaryLookupResultOwner {
  public:
    static constexpr bool kUserEntry = false;
    static const InterfaceEntry* GetInterfaceMap();
    EntryData& Data() { return data_; }

    // IDictionaryLookupResultOwner
    HRESULT PeekAtLookupResults(void* record) override;

  private:
    EntryData data_;
};

class PENNARO_MODULE_LOCAL DictionaryBrowsingUDEntry
    : public CComObjectRootEx<CComMultiThreadModel>,
      public ResultEntryReading<DictionaryBrowsingUDEntry>,
      public IDispatchImpl<DictionaryBrowsingUDEntry, IDictionaryLookupResultEntry_UDEntry>,
      public IDispatchImpl<DictionaryBrowsingUDEntry, IDivedezDictionaryLookupResultEntry>,
      public IDictionaryLookupResultOwner {
  public:
    static constexpr bool kUserEntry = true;
    static const InterfaceEntry* GetInterfaceMap();
    EntryData& Data() { return data_; }

    using Reading = ResultEntryReading<DictionaryBrowsingUDEntry>;
    using Reading::get_SourceInflection;
    using Reading::get_TranslationInflection;

    // Getters both entry faces have (one answer for both).
    HRESULT get_SourcePartOfSpeech(BSTR* pos) override { return Reading::get_SourcePartOfSpeech(pos); }
    HRESULT get_SourceSubPartOfSpeech(BSTR* subPos) override { return Reading::get_SourceSubPartOfSpeech(subPos); }
    HRESULT get_SourceInflectionPattern(BSTR* pattern) override { return Reading::get_SourceInflectionPattern(pattern); }
    HRESULT get_SourceGender(BSTR* gender) override { return Reading::get_SourceGender(gender); }
    HRESULT get_SourceDialect(BSTR* dialect) override { return Reading::get_SourceDialect(dialect); }
    HRESULT get_TranslationPartOfSpeech(BSTR* pos) override { return Reading::get_TranslationPartOfSpeech(pos); }
    HRESULT get_TranslationSubPartOfSpeech(BSTR* subPos) override {
        return Reading::get_TranslationSubPartOfSpeech(subPos);
    }
    HRESULT get_TranslationInflectionPattern(BSTR* pattern) override {
        return Reading::get_TranslationInflectionPattern(pattern);
    }
    HRESULT get_TranslationGender(BSTR* gender) override { return Reading::get_TranslationGender(gender); }
    HRESULT get_TranslationDialect(BSTR* dialect) override { return Reading::get_TranslationDialect(dialect); }
    HRESULT get_SemanticSlot(BSTR slotName, VARIANT* atoms) override { return Reading::get_SemanticSlot(slotName, atoms); }
    HRESULT get_MiscelaneousAttribute(BSTR attributeName, BSTR* value) override {
        return Reading::get_MiscelaneousAttribute(attributeName, value);
    }

    // IDictionaryLookupResultEntry_UDEntry
    HRESULT Clone(IDispatch** copy) override;
    HRESULT put_SourcePartOfSpeech(BSTR pos) override;
    HRESULT put_SourceSubPartOfSpeech(BSTR subPos) override;
    HRESULT get_SourceInflection(BSTR inflectionName, BSTR* text) override;
    HRESULT put_SourceInflection(BSTR inflectionName, BSTR text) override;
    HRESULT put_SourceInflectionPattern(BSTR pattern) override;
    HRESULT put_SourceGender(BSTR gender) override;
    HRESULT put_SourceDialect(BSTR dialect) override;
    HRESULT put_TranslationPartOfSpeech(BSTR pos) override;
    HRESULT put_TranslationSubPartOfSpeech(BSTR subPos) override;
    HRESULT get_TranslationInflection(BSTR inflectionName, BSTR* text) override;
    HRESULT put_TranslationInflection(BSTR inflectionName, BSTR text) override;
    HRESULT put_TranslationInflectionPattern(BSTR pattern) override;
    HRESULT put_TranslationGender(BSTR gender) override;
    HRESULT put_TranslationDialect(BSTR dialect) override;
    HRESULT put_SemanticSlot(BSTR slotName, VARIANT atoms) override;
    HRESULT put_MiscelaneousAttribute(BSTR attributeName, BSTR value) override;
    HRESULT get_PreferredPOS(LONG* preferred) override;
    HRESULT put_PreferredPOS(LONG preferred) override;

    // IDivedezDictionaryLookupResultEntry
    HRESULT get_SourceAttribute(BSTR name, BSTR* value) override;
    HRESULT put_SourceAttribute(BSTR name, BSTR value) override;
    HRESULT get_TranslationTranslation(LONG index, BSTR* text) override;
    HRESULT put_TranslationTranslation(LONG index, BSTR text) override;
    HRESULT get_TranslationAttribute(LONG index, BSTR name, BSTR* value) override;
    HRESULT put_TranslationAttribute(LONG index, BSTR name, BSTR value) override;
    HRESULT ClearSourceAttribute() override;
    HRESULT ClearTranslationAttribute(LONG index) override;

    // IDictionaryLookupResultOwner
    HRESULT PeekAtLookupResults(void* record) override;

  private:
    EntryData data_;
};

// A new entry over a copy of the record with one reference in `entry`
// (IDispatch of its IDictionaryLookupResultEntry face).
HRESULT CreateSingleEntry(const DictionaryLookupResult& record, IDispatch** entry);
HRESULT CreateUDEntry(const DictionaryLookupResult& record, IDispatch** entry);
// The empty user entry: an empty record and both strings empty.
HRESULT CreateEmptyUDEntry(IDispatch** entry);

// A full copy of the record of one of the engine's own entry objects;
// E_NOINTERFACE (thrown) for any other object, and the peek's failure.
DictionaryLookupResult GetEntryVendorRecord(IDispatch* entry);

}  // namespace pennaro::je::browse
