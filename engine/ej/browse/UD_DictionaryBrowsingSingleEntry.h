#pragma once
// The lookup result of a translation from a user dictionary: a lookup
// result entry that also answers the user-entry interface, from a copy of
// the stored entry made when the result was made (later changes of the
// dictionary do not show in it). It cannot be edited: every setter answers
// E_FAIL. Clone gives an editable UDStandaloneEntry carrying the entry's
// fields and the learned value of each source form that has one, so an edit
// stored through UpdateEntry keeps what was learned.
//
// IDispatch (and IUnknown) is the user-entry face; IDictionaryLookupResultEntry
// is asked for separately. On that face the attributes the user entry holds
// (parts of speech, patterns, gender, dialect, slots) answer as the
// user-entry face does; names, inflection lists and learning are those of
// the plain result.
#include <map>

#include "engine/ej/browse/DictionaryBrowsingSingleEntry.h"
#include "engine/ej/userdict/UserDictionaryInterfaces.h"

namespace pennaro::browse {

class PENNARO_MODULE_LOCAL UD_DictionaryBrowsingSingleEntry
    : public DictionaryBrowsingSingleEntry,
      public IDispatchImpl<UD_DictionaryBrowsingSingleEntry, IDictionaryLookupResultEntry_UDEntry_EJ> {
  public:
    static const InterfaceEntry* GetInterfaceMap();
    void FinalRelease();

    // Holds `entry` (a reference added; the one held before is let go) and
    // the dictionary interface that reads the stored learning values.
    void HoldUserEntry(IDispatch* entry, UDBrowsingAndEditingInterface_* dictionary);

    using DictionaryBrowsingSingleEntry::get_SourceInflection;
    using DictionaryBrowsingSingleEntry::get_TranslationInflection;

    // Both faces
    HRESULT get_SourcePartOfSpeech(BSTR* pos) override;
    HRESULT get_SourceSubPartOfSpeech(BSTR* subPos) override;
    HRESULT get_SourceInflectionPattern(BSTR* pattern) override;
    HRESULT get_SourceGender(BSTR* gender) override;
    HRESULT get_SourceDialect(BSTR* dialect) override;
    HRESULT get_TranslationPartOfSpeech(BSTR* pos) override;
    HRESULT get_TranslationSubPartOfSpeech(BSTR* subPos) override;
    HRESULT get_TranslationInflectionPattern(BSTR* pattern) override;
    HRESULT get_TranslationGender(BSTR* gender) override;
    HRESULT get_TranslationDialect(BSTR* dialect) override;
    HRESULT get_SemanticSlot(BSTR slotName, VARIANT* atoms) override;
    HRESULT get_MiscelaneousAttribute(BSTR attributeName, BSTR* value) override;

    // The user-entry face
    HRESULT Clone(IDispatch** copy) override;
    HRESULT get_SourceInflection(BSTR inflectionName, BSTR* text) override;
    HRESULT get_TranslationInflection(BSTR inflectionName, BSTR* text) override;
    HRESULT get_PreferredPOS(LONG* preferred) override;
    HRESULT get_Postposition(UINT index, BSTR* postposition) override;
    HRESULT put_SourcePartOfSpeech(BSTR) override { return E_FAIL; }
    HRESULT put_SourceSubPartOfSpeech(BSTR) override { return E_FAIL; }
    HRESULT put_SourceInflection(BSTR, BSTR) override { return E_FAIL; }
    HRESULT put_SourceInflectionPattern(BSTR) override { return E_FAIL; }
    HRESULT put_SourceGender(BSTR) override { return E_FAIL; }
    HRESULT put_SourceDialect(BSTR) override { return E_FAIL; }
    HRESULT put_TranslationPartOfSpeech(BSTR) override { return E_FAIL; }
    HRESULT put_TranslationSubPartOfSpeech(BSTR) override { return E_FAIL; }
    HRESULT put_TranslationInflection(BSTR, BSTR) override { return E_FAIL; }
    HRESULT put_TranslationInflectionPattern(BSTR) override { return E_FAIL; }
    HRESULT put_TranslationGender(BSTR) override { return E_FAIL; }
    HRESULT put_TranslationDialect(BSTR) override { return E_FAIL; }
    HRESULT put_SemanticSlot(BSTR, VARIANT) override { return E_FAIL; }
    HRESULT put_MiscelaneousAttribute(BSTR, BSTR) override { return E_FAIL; }
    HRESULT put_PreferredPOS(LONG) override { return E_FAIL; }
    HRESULT put_Postposition(UINT, BSTR) override { return E_FAIL; }

  private:
    // The held entry's user-entry interface; E_NOINTERFACE (thrown) without one.
    IDictionaryLookupResultEntry_UDEntry_EJ& Held() const;
    // The learned value of each source form of the stored entry that has one.
    std::map<std::u16string, float> StoredLearnedValues() const;

    ComPtr<IDictionaryLookupResultEntry_UDEntry_EJ> held_;
    UDBrowsingAndEditingInterface_* dictionary_ = nullptr;
};

// The result for a paraphrase of the user dictionary behind `dictionary`:
// its user entry filled from the dictionary's entry group (E_FAIL, thrown,
// when the dictionary gives none).
ComPtr<IDispatch> CreateUDLookupResultEntry(const PreferencesHandle& preferences,
                                            const Paraphrase_EX& paraphrase, std::uint16_t number,
                                            UDBrowsingAndEditingInterface_& dictionary);

}  // namespace pennaro::browse
