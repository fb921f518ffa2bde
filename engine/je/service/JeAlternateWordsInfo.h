#pragma once
// The alternates of one word of a translated Japanese sentence, for a client
// (IAlternateWordsInfo2): the word's translation and the other senses the
// translation library offers for it, fixed when the engine makes the object
// (GenerateAlternateWords), and what the client may do with one of them:
// take it unchanged (the library does not inflect), put it in place inside
// the whole translated sentence with its alignment arrays, test a word
// against the first alternate, or have the library learn it.
//
// Record 0 is the word's translation as the sentence has it; records 1 and on
// are the library's candidates, in its order. The object is immutable after
// creation apart from its reference count, so clients may call it from
// several threads; learning reaches the library through the vendor lock.
// Every idx outside 0 to count-1 gives E_INVALIDARG.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/common/AlternateWordsInfoBase.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "platform/com/CoClass.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/JeTranslationEngine.h"

namespace pennaro::je {

class PENNARO_MODULE_LOCAL JeAlternateWordsInfo
    : public CComObjectRootEx<CComMultiThreadModel>,
      public AlternateWordsInfoBase<JeAlternateWordsInfo> {
  public:
    void Fill(IDispatch* preferences, std::vector<AlternateWordRecord> records, std::u16string sentence,
              std::int32_t wordStart);

    // The records as AlternateWordsInfoBase's getters answer them.
    std::size_t AlternateCount() const { return records_.size(); }
    AlternateWordFields AlternateFields(std::size_t index) const;

    // IAlternateWordsInfo2 beyond AlternateWordsInfoBase's:
    // Alternate idx unchanged; the given word and its attributes are not used.
    HRESULT SimpleGenerateChosenInflection(BSTR srcWord, UINT srcPOS, BSTR trgWord, UINT trgPOS, UINT dictWordLen,
                                           INT idx, BSTR* resultTrgText, UINT* resultSrcPOS, UINT* resultTrgPOS,
                                           UINT* resultDictWordLen, UINT* resultDictID) override;
    // Alternate idx in place of the first target span of the entry that owns
    // srcWordStart: later target spans move by the change of length, other
    // entries' spans under the new word go. The caller's sentence and arrays
    // change only when the call succeeds.
    HRESULT FancyGenerateChosenInflection(BSTR srcSentence, INT srcWordStart, INT srcWordEnd,
                                          VARIANT* sharedWordEntryArray_DictID,
                                          VARIANT* sharedWordEntryArray_DictWordLen, VARIANT* srcWordsArray_Start,
                                          VARIANT* srcWordsArray_Length, VARIANT* srcWordsArray_PartOfSpeech,
                                          VARIANT* srcWordsArray_WhichSharedWordEntry, INT idx,
                                          BSTR* translationSentence, VARIANT* trgWordsArray_Start,
                                          VARIANT* trgWordsArray_Length, VARIANT* trgWordsArray_PartOfSpeech,
                                          VARIANT* trgWordsArray_WhichSharedWordEntry) override;
    // 1 when srcWord and srcPOS (and, unless matchAnyTranslation, trgWord)
    // equal the first alternate's exactly; matchCaseExactly is not used.
    HRESULT CheckWordMatches(BSTR srcWord, UINT srcPOS, BSTR trgWord, UINT trgPOS, UINT dictWordLen,
                             LONG matchAnyTranslation, LONG matchCaseExactly, LONG* result) override;
    // With UseLearning on and DontLearnChoice off, the library learns
    // alternate idx for the word; idx 0 (the translation it has) learns
    // nothing. A library failure is reported as the engine reports them.
    HRESULT LearnChoice(INT idx) override;
    HRESULT EnableAlternate(INT idx, LONG enabled) override;  // E_NOTIMPL

  private:
    // Throws E_INVALIDARG when idx is out of range.
    const AlternateWordRecord& RecordAt(INT idx) const;

    ComPtr<IDispatch> preferences_;
    std::vector<AlternateWordRecord> records_;
    std::u16string sentence_;
    std::int32_t wordStart_ = -1;
};

// A new object (one reference, as IDispatch, in `result`).
HRESULT CreateJeAlternateWordsInfo(IDispatch* preferences, std::vector<AlternateWordRecord> records,
                                   std::u16string sentence, std::int32_t wordStart, IDispatch** result);

}  // namespace pennaro::je
