#pragma once
// A user entry that lives only in memory: the editable fields of an E-to-J
// user entry behind IDictionaryLookupResultEntry_UDEntry_EJ, and its learning
// counts behind IDictionaryLookupResultEntry_LearningData. It stores what it
// is given (texts up to their first NUL, any inflection or slot name) and
// checks only the gender and dialect constants, the postposition index and
// the learning range; ValidateEntry judges the rest. Gender and dialect are
// always "Unknown"; MiscelaneousAttribute is E_NOTIMPL.
//
// Free-threaded: every field is read and written under the object's lock.
// Clone copies the entry, its learning counts included.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::browse {

class PENNARO_MODULE_LOCAL UDStandaloneEntry
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<UDStandaloneEntry, IDictionaryLookupResultEntry_UDEntry_EJ>,
      public IDispatchImpl<UDStandaloneEntry, IDictionaryLookupResultEntry_LearningData> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    // A new entry (empty, or copied from `source` as Create below) with one
    // reference in `entry`. Failures: the HRESULT of a failing read of the
    // source (inflection and slot reads excepted: they read as empty),
    // E_OUTOFMEMORY, E_NOINTERFACE for a source with the user-entry
    // interface but not its postpositions, E_FAIL for a source that is
    // neither a user entry nor an entry group. Nothing is made then.
    //
    // A copy reads, through UserEntrySource: the parts of speech, the
    // inflections of both sides (by the schema's names for each side's part
    // of speech), the translation pattern, the semantic slots of the source
    // part of speech, the preferred flag and both postpositions; it keeps
    // the new entry's values for the source pattern and the translation
    // sub-part of speech, and no learning counts. An entry group fills it by
    // FillUserEntryFromGroup.
    static HRESULT Create(IUnknown* source, IDispatch** entry);
    // The object behind an interface pointer of one, or null.
    static UDStandaloneEntry* FromUnknown(IUnknown* object);

    // The learning counts stored under names, as learned values.
    std::map<std::u16string, float> LearningCounts();
    void SetLearningCounts(std::map<std::u16string, float> counts);

    // IDictionaryLookupResultEntry_UDEntry(_EJ)
    HRESULT Clone(IDispatch** copy) override;
    HRESULT get_SourcePartOfSpeech(BSTR* pos) override;
    HRESULT put_SourcePartOfSpeech(BSTR pos) override;
    HRESULT get_SourceSubPartOfSpeech(BSTR* subPos) override;
    HRESULT put_SourceSubPartOfSpeech(BSTR subPos) override;
    HRESULT get_SourceInflection(BSTR inflectionName, BSTR* text) override;
    HRESULT put_SourceInflection(BSTR inflectionName, BSTR text) override;
    HRESULT get_SourceInflectionPattern(BSTR* pattern) override;
    HRESULT put_SourceInflectionPattern(BSTR pattern) override;
    HRESULT get_SourceGender(BSTR* gender) override;
    HRESULT put_SourceGender(BSTR gender) override;
    HRESULT get_SourceDialect(BSTR* dialect) override;
    HRESULT put_SourceDialect(BSTR dialect) override;
    HRESULT get_TranslationPartOfSpeech(BSTR* pos) override;
    HRESULT put_TranslationPartOfSpeech(BSTR pos) override;
    HRESULT get_TranslationSubPartOfSpeech(BSTR* subPos) override;
    HRESULT put_TranslationSubPartOfSpeech(BSTR subPos) override;
    HRESULT get_TranslationInflection(BSTR inflectionName, BSTR* text) override;
    HRESULT put_TranslationInflection(BSTR inflectionName, BSTR text) override;
    HRESULT get_TranslationInflectionPattern(BSTR* pattern) override;
    HRESULT put_TranslationInflectionPattern(BSTR pattern) override;
    HRESULT get_TranslationGender(BSTR* gender) override;
    HRESULT put_TranslationGender(BSTR gender) override;
    HRESULT get_TranslationDialect(BSTR* dialect) override;
    HRESULT put_TranslationDialect(BSTR dialect) override;
    HRESULT get_SemanticSlot(BSTR slotName, VARIANT* atoms) override;
    HRESULT put_SemanticSlot(BSTR slotName, VARIANT atoms) override;
    HRESULT get_MiscelaneousAttribute(BSTR attributeName, BSTR* value) override;
    HRESULT put_MiscelaneousAttribute(BSTR attributeName, BSTR value) override;
    HRESULT get_PreferredPOS(LONG* preferred) override;
    HRESULT put_PreferredPOS(LONG preferred) override;
    HRESULT get_Postposition(UINT index, BSTR* postposition) override;
    HRESULT put_Postposition(UINT index, BSTR postposition) override;

    // IDictionaryLookupResultEntry_LearningData: the default is always 0; a
    // count never put reads as the default.
    HRESULT get_DefaultLearningCount(BSTR inflectionName, FLOAT* count) override;
    HRESULT get_LearningCount(BSTR inflectionName, FLOAT* count) override;
    HRESULT put_LearningCount(BSTR inflectionName, FLOAT count) override;
    HRESULT ResetLearningCount(BSTR inflectionName) override;

  private:
    HRESULT GetField(const std::u16string& field, BSTR* out);
    HRESULT PutField(std::u16string& field, BSTR value);

    std::u16string sourcePOS_;
    std::u16string sourceSubPOS_ = u"Unknown";
    std::u16string sourcePattern_ = u"Unknown";
    std::map<std::u16string, std::u16string> sourceInflections_;
    std::u16string translationPOS_ = u"Unknown";
    std::u16string translationSubPOS_;
    std::u16string translationPattern_ = u"Unknown";
    std::map<std::u16string, std::u16string> translationInflections_;
    std::map<std::u16string, std::vector<std::u16string>> semanticSlots_;
    bool preferredPOS_ = false;
    std::array<std::u16string, 2> postpositions_;
    std::map<std::u16string, float> learningCounts_;
};

// The text of a BSTR up to its first NUL.
std::u16string TextUpToNul(BSTR text);

}  // namespace pennaro::browse
