#pragma once
// The object a dictionary lookup hands out for one translation (a
// paraphrase of one fine part of speech): IDictionaryLookupResultEntry
// answers its dictionary's name, parts of speech, inflections and semantic
// slots in the browsing vocabulary, computed from the live dictionary;
// IDictionaryLookupResultEntry_LearningData reads and changes what was
// learned about the translation, through its dictionary's learning
// interface, and broadcasts each change.
//
// Free-threaded. The handles are set at construction and never change; the
// name lookup takes the object's lock. Getters given a null result pointer
// answer E_POINTER and write nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ej/browse/BrowsingPreferences.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/lexicon/DictionaryInterfaces.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::browse {

using EntryLearning = DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX>;

class PENNARO_MODULE_LOCAL DictionaryBrowsingSingleEntry
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<DictionaryBrowsingSingleEntry, IDictionaryLookupResultEntry>,
      public IDispatchImpl<DictionaryBrowsingSingleEntry, IDictionaryLookupResultEntry_LearningData> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    void Init(PreferencesHandle preferences, FinePOS_EX finePOS, Paraphrase_EX paraphrase,
              std::uint16_t dictionaryNumber);

    const Paraphrase_EX& Paraphrase() const { return paraphrase_; }
    // The location text of the dictionary in the preferences (the extended
    // dictionary's for built-in ones other than the main); empty when the
    // preferences do not list its number.
    std::u16string DictionaryName();
    // The form of the translation's inflection group the name selects (the
    // first), or the object's own fine part of speech.
    FinePOS_EX FinePOSForInflection(std::u16string_view inflectionName) const;

    // IDictionaryLookupResultEntry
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

    // IDictionaryLookupResultEntry_LearningData
    HRESULT get_DefaultLearningCount(BSTR inflectionName, FLOAT* count) override;
    HRESULT get_LearningCount(BSTR inflectionName, FLOAT* count) override;
    HRESULT put_LearningCount(BSTR inflectionName, FLOAT count) override;
    HRESULT ResetLearningCount(BSTR inflectionName) override;

  protected:
    // The active learning interface of the fine part of speech's dictionary.
    static EntryLearning* LearningOf(const FinePOS_EX& finePOS);
    // Tells the watchers that this entry's learning changed.
    void BroadcastLearningChange();

  private:
    float DefaultCount(std::u16string_view inflectionName) const;

    PreferencesHandle preferences_;
    FinePOS_EX finePOS_;
    Paraphrase_EX paraphrase_;
    std::uint16_t dictionaryNumber_ = 0;
};

// The semantic atom names of a slot record: its category numbers up to the
// first 0 (at most ten) as names.
std::vector<std::u16string> SemanticSlotAtoms(const SemanticSlot& record);

// The text after "builtin://", or the location itself.
std::string BuiltinLocationName(const std::string& location);

// The result object(s) for a translation a lookup found: a
// UD_DictionaryBrowsingSingleEntry for a dictionary with the user-dictionary
// browsing interface, else a DictionaryBrowsingSingleEntry. Failures are
// thrown as a `long` HRESULT.
std::vector<ComPtr<IDispatch>> CreateLookupResultEntry(const PreferencesHandle& preferences,
                                                       const FinePOS_EX& finePOS,
                                                       const Paraphrase_EX& paraphrase,
                                                       const Dictionary_EX& dictionary);

}  // namespace pennaro::browse
