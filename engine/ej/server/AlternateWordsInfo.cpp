#include "engine/ej/server/AlternateWordsInfo.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "engine/common/ChosenWordPlacement.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/common/SentenceAlignment.h"
#include "engine/ej/alternates/CaseParticle.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/server/EngineServiceCore.h"
#include "engine/ej/service/FailureReport.h"
#include "engine/ej/service/LocalPreferences.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/files/FileException.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

constexpr char16_t kErrorSource[] = u"Pennaro.AlternateWordsInfo";

std::string Narrow(std::u16string_view text) { return ConvertWideToNarrowAnsi(std::u16string(text)); }
std::u16string Wide(const std::string& text) { return ConvertNarrowToWideAnsi(text); }

AltWordInfo RequestOf(UINT srcPOS, UINT trgPOS, UINT dictWordLen) {
    AltWordInfo info;
    info.targetPOS = static_cast<std::uint16_t>(trgPOS);
    info.dictionaryWordLength = static_cast<std::uint16_t>(dictWordLen);
    info.sourcePOS = srcPOS;
    return info;
}

// The fine-POS name of a sense: its category's name, "" without one.
std::string_view FinePOSNameOf(const AlternateSense& sense) {
    const char* name = GetCategoryName(sense.finePOS.GetPOS());
    return name ? name : "";
}

// Appends each alternate the generator reports as a record of the list.
class RecordCollector final : public AlternateSink {
  public:
    RecordCollector(std::vector<std::unique_ptr<AlternateWordRecord>>& records, const std::u16string& word)
        : records_(records), word_(word) {}

    void AddAlternate(const Alternate& alternate, std::unique_ptr<TranslationChoice> choice) override {
        auto record = std::make_unique<AlternateWordRecord>();
        record->sourceText = Wide(alternate.sourceText);
        if (record->sourceText.empty()) record->sourceText = word_;
        record->targetText = Wide(alternate.targetText);
        record->sourcePOS = PackSourcePOS(alternate.descriptor);
        record->targetPOS = static_cast<std::uint32_t>(alternate.targetPOSNumber);
        record->dictWordLen = 0;
        record->dictionaryIndex = static_cast<std::uint16_t>(alternate.dictionaryId);
        record->enabled = alternate.enabled == 1 ? 1 : 0;
        record->sense = std::move(choice);
        records_.push_back(std::move(record));
    }

  private:
    std::vector<std::unique_ptr<AlternateWordRecord>>& records_;
    const std::u16string& word_;
};

// "LearningStrength": Weak 1, Normal 2, Strong 3 without regard to case,
// anything else 2.
int LearningSteps(std::u16string value) {
    for (char16_t& c : value)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (value == u"weak") return 1;
    if (value == u"strong") return 3;
    return 2;
}

}  // namespace

std::uint32_t PackSourcePOS(const SourcePOSDescriptor& d) {
    const auto bits = [](std::int32_t value, int width) {
        return static_cast<std::uint32_t>(value) & ((1u << width) - 1);
    };
    return static_cast<std::uint32_t>(d.kind) << 11 | bits(d.a, 3) << 8 | bits(d.b, 4) << 4 | bits(d.c, 2) << 2 |
           bits(d.d, 2);
}

int CompareFinePOSNames(std::string_view a, std::string_view b) {
    const auto fromLetter = [](std::string_view name) -> std::optional<std::string_view> {
        const auto at = std::find_if(name.begin(), name.end(),
                                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
        if (at == name.end()) return std::nullopt;
        return name.substr(static_cast<std::size_t>(at - name.begin()));
    };
    const auto x = fromLetter(a), y = fromLetter(b);
    if (!x || !y) return 0;
    for (std::size_t i = 0; i < x->size() && i < y->size(); ++i) {
        const auto p = static_cast<signed char>((*x)[i]), q = static_cast<signed char>((*y)[i]);
        if (p != q) return p < q ? -1 : 1;
    }
    return x->size() < y->size() ? -1 : x->size() > y->size() ? 1 : 0;
}

std::size_t ChooseSenseToInflect(std::span<const AlternateSense* const> senses, std::size_t chosen) {
    if (chosen >= senses.size() || senses[chosen] == nullptr) return chosen;
    const AlternateSense& own = *senses[chosen];
    const std::string text = own.paraphrase ? own.paraphrase.GetTargetText() : std::string();
    const std::string_view name = FinePOSNameOf(own);
    std::size_t k = chosen;
    for (std::size_t r = 0; r < senses.size(); ++r) {
        const AlternateSense* sense = senses[r];
        if (sense == nullptr || !sense->paraphrase || sense->paraphrase.GetTargetText() != text) continue;
        if (CompareFinePOSNames(FinePOSNameOf(*sense), name) < 0) k = r;
    }
    return k;
}

std::optional<std::u16string> CutAlternateWord(std::u16string_view sentence, UINT srcWordStart, UINT srcWordEnd) {
    if (srcWordEnd < sentence.size()) sentence = sentence.substr(0, srcWordEnd);
    if (srcWordStart >= sentence.size()) return std::nullopt;
    return std::u16string(sentence.substr(srcWordStart));
}

void AlternateWordsInfoObject::Fill(IDispatch* preferences, const std::u16string& word, UINT srcPOS,
                                    std::u16string_view trgWord, UINT trgPOS, UINT dictWordLen) {
    const LocalPreferences local(preferences, nullptr, false);
    std::shared_ptr<const CachedDecorePrefs> record = local.Record();
    const auto tables = local.GetDictionaryNameTable();
    DictionaryIndexMap ids(tables.first, tables.second);

    AlternateWordsContext context;
    context.dictionaries = record->options.dictionaries;
    context.digitTranslation = record->options.options[kDigitTranslationOption];
    context.tables = ProgramFolderCoreTables()->morphology;

    std::vector<std::unique_ptr<AlternateWordRecord>> records;
    RecordCollector collector(records, word);
    std::unique_ptr<AlternateWordsGenerator> generator = CreateAlternateWordsGenerator(
        Narrow(word), Narrow(trgWord), RequestOf(srcPOS, trgPOS, dictWordLen), context, collector);

    preferences_ = preferences;
    record_ = std::move(record);
    dictionaryIds_.emplace(std::move(ids));
    records_ = std::move(records);
    generator_ = std::move(generator);
}

const AlternateWordRecord& AlternateWordsInfoObject::RecordAt(INT idx) const {
    const auto index = static_cast<std::uint32_t>(idx);
    if (index >= records_.size()) throw HRESULT{E_INVALIDARG};
    return *records_[index];
}

AlternateWordRecord& AlternateWordsInfoObject::RecordAt(INT idx) {
    return const_cast<AlternateWordRecord&>(std::as_const(*this).RecordAt(idx));
}

AlternateWordFields AlternateWordsInfoObject::AlternateFields(std::size_t index) const {
    const AlternateWordRecord& record = *records_[index];
    return {record.sourceText,
            record.targetText,
            record.sourcePOS,
            record.targetPOS,
            dictionaryIds_->MapDictId(record.dictionaryIndex),
            record.dictWordLen,
            record.enabled.load() ? 1 : 0};
}

AlternateWordsInfoObject::Inflected AlternateWordsInfoObject::InflectChosen(INT idx, std::u16string_view trgWord,
                                                                           UINT srcPOS, UINT trgPOS,
                                                                           UINT dictWordLen) {
    RecordAt(idx);
    std::vector<const AlternateSense*> senses;
    for (const auto& record : records_) senses.push_back(record->sense.get());
    const std::size_t k = ChooseSenseToInflect(senses, static_cast<std::size_t>(idx));
    const AlternateSense* sense = senses[k];
    const AltWordInfo request = RequestOf(srcPOS, trgPOS, dictWordLen);
    std::optional<std::string> text;
    AltWordInfo result;
    {
        std::lock_guard hold(generatorLock_);
        InflectChoice(text, result, Narrow(trgWord), request, generator_->analyses, sense);
    }
    Inflected inflected;
    if (text) inflected.text = Wide(*text);
    inflected.sourcePOS = srcPOS;
    inflected.targetPOS = result.targetPOS;
    inflected.dictWordLen = result.dictionaryWordLength;
    inflected.dictID = dictionaryIds_->MapDictId(result.dictionaryId);
    return inflected;
}

HRESULT AlternateWordsInfoObject::SimpleGenerateChosenInflection(BSTR /*srcWord*/, UINT srcPOS, BSTR trgWord,
                                                                 UINT trgPOS, UINT dictWordLen, INT idx,
                                                                 BSTR* resultTrgText, UINT* resultSrcPOS,
                                                                 UINT* resultTrgPOS, UINT* resultDictWordLen,
                                                                 UINT* resultDictID) {
    if (!resultTrgText || !resultSrcPOS || !resultTrgPOS || !resultDictWordLen || !resultDictID) return E_POINTER;
    try {
        const Inflected inflected = InflectChosen(idx, BstrView(trgWord), srcPOS, trgPOS, dictWordLen);
        BSTR text = nullptr;
        if (FAILED(PutAlternateText(&text, inflected.text))) return E_OUTOFMEMORY;
        *resultTrgText = text;
        *resultSrcPOS = inflected.sourcePOS;
        *resultTrgPOS = inflected.targetPOS;
        *resultDictWordLen = inflected.dictWordLen;
        *resultDictID = inflected.dictID;
        return S_OK;
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT AlternateWordsInfoObject::FancyGenerateChosenInflection(
    BSTR srcSentence, INT srcWordStart, INT srcWordEnd, VARIANT* dictIds, VARIANT* dictWordLens,
    VARIANT* sourceStarts, VARIANT* sourceLengths, VARIANT* sourcePOSes, VARIANT* sourceWhich, INT idx,
    BSTR* translationSentence, VARIANT* targetStarts, VARIANT* targetLengths, VARIANT* targetPOSes,
    VARIANT* targetWhich) {
    const ChosenWordArrays arrays = {dictIds,     dictWordLens, sourceStarts, sourceLengths, sourcePOSes,
                                     sourceWhich, targetStarts, targetLengths, targetPOSes,  targetWhich};
    if (translationSentence == nullptr || std::find(std::begin(arrays), std::end(arrays), nullptr) != std::end(arrays))
        return E_POINTER;
    try {
        // Everything is worked on in copies: the caller's arrays and sentence
        // change only when the call succeeds.
        AlignmentVariantRefs refs{};
        std::copy(std::begin(arrays), std::end(arrays), refs.begin());
        SentenceAlignment alignment = SentenceAlignment::FromVariantArrays(refs);
        RecordAt(idx);
        const std::u16string_view source = BstrView(srcSentence);
        if (srcWordStart < 0 || srcWordEnd < srcWordStart || static_cast<std::size_t>(srcWordEnd) > source.size())
            throw HRESULT{E_INVALIDARG};
        const std::size_t wordIndex = EntryOwningSource(alignment, static_cast<std::uint32_t>(srcWordStart));
        std::u16string sentence(BstrView(*translationSentence));
        const std::u16string oldTarget = FirstTargetText(alignment, wordIndex, sentence);
        const SharedWordEntry& owner = alignment.entries[wordIndex];
        const Inflected inflected = InflectChosen(idx, oldTarget, owner.GetSourcePOS(), owner.GetTargetPOS(),
                                                  owner.GetDictWordLen());

        // The case particle before the word, judged by the entry as it was.
        std::vector<TranslationChoice> senses;
        for (const auto& record : records_) senses.push_back(record->sense ? *record->sense : TranslationChoice{});
        const TranslationChoice chosen = senses[static_cast<std::size_t>(idx)];
        AdjustParticleForChoice(chosen, senses, alignment, wordIndex, sentence);

        ReplaceFirstTargetSpan(alignment, wordIndex, sentence, inflected.text);
        SharedWordEntry& entry = alignment.entries[wordIndex];
        entry.SetSourcePOS(inflected.sourcePOS);
        entry.SetTargetPOS(inflected.targetPOS);
        entry.SetDictWordLen(inflected.dictWordLen);
        entry.SetDictId(inflected.dictID);
        return WriteChosenWordResult(alignment, sentence, arrays, translationSentence);
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT AlternateWordsInfoObject::CheckWordMatches(BSTR srcWord, UINT srcPOS, BSTR trgWord, UINT trgPOS,
                                                   UINT dictWordLen, LONG matchAnyTranslation,
                                                   LONG matchCaseExactly, LONG* result) {
    if (result == nullptr) return E_POINTER;
    try {
        const AltWordInfo request = RequestOf(srcPOS, trgPOS, dictWordLen);
        const std::string source = Narrow(BstrView(srcWord)), target = Narrow(BstrView(trgWord));
        std::lock_guard hold(generatorLock_);
        *result = QuickMatch(request, matchAnyTranslation != 0, *generator_) &&
                          MatchWord(source, target, request, matchAnyTranslation != 0, matchCaseExactly != 0,
                                    *generator_)
                      ? 1
                      : 0;
        return S_OK;
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT AlternateWordsInfoObject::StoreFailure(const std::string& what) {
    const std::u16string text = u"The choice was not stored: " + Wide(what);
    return ReportErrorInfo(E_FAIL, text.c_str(), kErrorSource, IID_IAlternateWordsInfo2);
}

HRESULT AlternateWordsInfoObject::LearnChoice(INT idx) {
    try {
        const AlternateWordRecord& record = RecordAt(idx);
        const PreferencesAccessor preferences(preferences_.Get());
        const std::string adjust = Narrow(preferences.GetPreferenceW(u"AutomaticallyAdjustLearningValuesBasedOnUserActions"));
        if (std::atoi(adjust.c_str()) == 0) return S_OK;
        const int steps = LearningSteps(preferences.GetPreferenceW(u"LearningStrength"));
        if (!record.sense) return S_OK;
        std::lock_guard hold(generatorLock_);
        for (int i = 0; i < steps; ++i) {
            if (LearnChoiceStep(*generator_, *record.sense) == ChoiceStoring::Locked)
                return StoreFailure("its learning data is locked by another process");
        }
        FlushLearning(*generator_);
        return S_OK;
    } catch (const FileException& e) {
        return StoreFailure(e.what());
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT AlternateWordsInfoObject::EnableAlternate(INT idx, LONG enabled) {
    try {
        AlternateWordRecord& record = RecordAt(idx);
        if (record.sense) {
            std::lock_guard hold(generatorLock_);
            if (EnableChoiceStep(*generator_, *record.sense, enabled != 0) == ChoiceStoring::Locked)
                return StoreFailure("its learning data is locked by another process");
            FlushLearning(*generator_);
        }
        record.enabled = enabled != 0 ? 1 : 0;
        return S_OK;
    } catch (const FileException& e) {
        return StoreFailure(e.what());
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT CreateAlternateWordsInfo(IDispatch* preferences, const std::u16string& word, UINT srcPOS,
                                 std::u16string_view trgWord, UINT trgPOS, UINT dictWordLen, IDispatch** result) {
    try {
        return AlternateWordsInfoObject::CreateFilled(result, [&](AlternateWordsInfoObject& made) {
            made.Fill(preferences, word, srcPOS, trgWord, trgPOS, dictWordLen);
        });
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

}  // namespace pennaro
