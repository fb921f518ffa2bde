#pragma once
// The alternate words of one word of a translated sentence, for a client
// (IAlternateWordsInfo2): the other translations the dictionaries hold for
// the word, read from the engine's preferences when the object is made, and
// what the client may do with one of them (put it into the sentence's form,
// alone or in place inside the whole sentence with its alignment arrays, test
// another word against the set, learn it, switch it on or off).
//
// The engine makes the object itself (no class factory); it counts as a live
// object of the server for its life. It keeps the decoded preference record
// it read (shared), so the dictionaries its generator reads stay open when
// the client changes or drops the preferences meanwhile, and the dictionary
// tables of that record give the records' dictionary ids.
//
// The object is free-threaded: calls into its generator (inflection,
// matching, learning, enabling) are serialised by one mutex of the object;
// the record getters take no lock (records never change after construction
// but for the enabled flag, an atomic byte).
//
// Every idx is checked as unsigned against the record count (E_INVALIDARG).
// Failures come back as their automation result (FailureReport.h).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/AlternateWordsInfoBase.h"
#include "engine/ej/alternates/AlternateWordsGenerator.h"
#include "engine/ej/pipeline/DictionaryIndexMap.h"
#include "engine/ej/service/DecorePrefs.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro {

// The dictionary sense of one alternate.
using AlternateSense = TranslationChoice;

struct AlternateWordRecord {
    std::u16string sourceText;  // never empty: the word asked for when the generator gave none
    std::u16string targetText;
    std::uint32_t sourcePOS = 0;  // packed (PackSourcePOS)
    std::uint32_t targetPOS = 0;
    std::uint32_t dictWordLen = 0;
    std::uint32_t dictionaryIndex = 0;  // the dictionary's number, 16 bits
    std::atomic<std::uint8_t> enabled{1};
    std::unique_ptr<AlternateSense> sense;  // may be null
};

// The generator's five numbers as one source POS: kind << 11 | a << 8 |
// b << 4 | c << 2 | d (b 3 bits, c 4, d and e 2 each).
std::uint32_t PackSourcePOS(const SourcePOSDescriptor& descriptor);

// Fine-POS names compared from their first ASCII letter on, byte by byte as
// signed values; a name that ends first sorts first; a name without any
// ASCII letter compares equal to anything. Negative, 0 or positive.
int CompareFinePOSNames(std::string_view a, std::string_view b);

// The record whose sense is inflected when record `chosen` is picked: among
// the records whose sense has the same paraphrase text (byte for byte) as the
// chosen record's, the last one whose fine-POS name sorts before the chosen
// one's; `chosen` itself when there is none, or when it has no sense.
// Records without a sense are passed over.
std::size_t ChooseSenseToInflect(std::span<const AlternateSense* const> senses, std::size_t chosen);

// The word cut from the sentence in UTF-16 units: the sentence up to
// srcWordEnd (all of it when srcWordEnd is at or beyond its end), from
// srcWordStart on; none when srcWordStart is not inside what is left.
std::optional<std::u16string> CutAlternateWord(std::u16string_view sentence, UINT srcWordStart, UINT srcWordEnd);

class PENNARO_MODULE_LOCAL AlternateWordsInfoObject
    : public CComObjectRootEx<CComMultiThreadModel>,
      public AlternateWordsInfoBase<AlternateWordsInfoObject> {
  public:
    // Reads the preferences and asks the generator for the word's alternates.
    // Throws what decoding and the generator throw.
    void Fill(IDispatch* preferences, const std::u16string& word, UINT srcPOS, std::u16string_view trgWord,
              UINT trgPOS, UINT dictWordLen);

    // The records as AlternateWordsInfoBase's getters answer them: the
    // dictionary's number mapped to its place in the preferences' list.
    std::size_t AlternateCount() const { return records_.size(); }
    AlternateWordFields AlternateFields(std::size_t index) const;

    // IAlternateWordsInfo2 beyond AlternateWordsInfoBase's:
    HRESULT SimpleGenerateChosenInflection(BSTR srcWord, UINT srcPOS, BSTR trgWord, UINT trgPOS, UINT dictWordLen,
                                           INT idx, BSTR* resultTrgText, UINT* resultSrcPOS, UINT* resultTrgPOS,
                                           UINT* resultDictWordLen, UINT* resultDictID) override;
    HRESULT FancyGenerateChosenInflection(BSTR srcSentence, INT srcWordStart, INT srcWordEnd,
                                          VARIANT* sharedWordEntryArray_DictID,
                                          VARIANT* sharedWordEntryArray_DictWordLen, VARIANT* srcWordsArray_Start,
                                          VARIANT* srcWordsArray_Length, VARIANT* srcWordsArray_PartOfSpeech,
                                          VARIANT* srcWordsArray_WhichSharedWordEntry, INT idx,
                                          BSTR* translationSentence, VARIANT* trgWordsArray_Start,
                                          VARIANT* trgWordsArray_Length, VARIANT* trgWordsArray_PartOfSpeech,
                                          VARIANT* trgWordsArray_WhichSharedWordEntry) override;
    HRESULT CheckWordMatches(BSTR srcWord, UINT srcPOS, BSTR trgWord, UINT trgPOS, UINT dictWordLen,
                             LONG matchAnyTranslation, LONG matchCaseExactly, LONG* result) override;
    HRESULT LearnChoice(INT idx) override;
    HRESULT EnableAlternate(INT idx, LONG enabled) override;

    // For the engine's tests and tools in this process.
    std::size_t RecordCount() const { return records_.size(); }
    const AlternateWordRecord& Record(std::size_t i) const { return *records_[i]; }
    const AlternateWordsGenerator& Generator() const { return *generator_; }

  private:
    struct Inflected {
        std::u16string text;
        std::uint32_t sourcePOS = 0, targetPOS = 0, dictWordLen = 0, dictID = 0;
    };
    // The record of idx; throws E_INVALIDARG (an HRESULT) when out of range.
    const AlternateWordRecord& RecordAt(INT idx) const;
    AlternateWordRecord& RecordAt(INT idx);
    Inflected InflectChosen(INT idx, std::u16string_view trgWord, UINT srcPOS, UINT trgPOS, UINT dictWordLen);
    // E_FAIL with error info naming what could not be stored.
    HRESULT StoreFailure(const std::string& what);

    ComPtr<IDispatch> preferences_;
    std::shared_ptr<const CachedDecorePrefs> record_;
    std::optional<DictionaryIndexMap> dictionaryIds_;
    std::vector<std::unique_ptr<AlternateWordRecord>> records_;
    std::mutex generatorLock_;
    std::unique_ptr<AlternateWordsGenerator> generator_;
};

// A new object for the word (one reference, in `result`).
HRESULT CreateAlternateWordsInfo(IDispatch* preferences, const std::u16string& word, UINT srcPOS,
                                 std::u16string_view trgWord, UINT trgPOS, UINT dictWordLen, IDispatch** result);

}  // namespace pennaro
