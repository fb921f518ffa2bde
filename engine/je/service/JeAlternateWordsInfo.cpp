#include "engine/je/service/JeAlternateWordsInfo.h"

#include <cstdlib>
#include <exception>

#include "engine/common/ChosenWordPlacement.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/je/wrapper/EngineErrorReport.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "platform/com/Bstr.h"

namespace pennaro::je {
namespace {

// A decimal preference; empty (or no number) counts as 0.
long DecimalPreference(IDispatch* preferences, const char* name) {
    return std::strtol(PreferencesAccessor(preferences).GetPreferenceA(name).c_str(), nullptr, 10);
}

}  // namespace

void JeAlternateWordsInfo::Fill(IDispatch* preferences, std::vector<AlternateWordRecord> records,
                                std::u16string sentence, std::int32_t wordStart) {
    preferences_ = preferences;
    records_ = std::move(records);
    sentence_ = std::move(sentence);
    wordStart_ = wordStart;
}

const AlternateWordRecord& JeAlternateWordsInfo::RecordAt(INT idx) const {
    if (idx < 0 || static_cast<std::size_t>(idx) >= records_.size()) throw HRESULT{E_INVALIDARG};
    return records_[static_cast<std::size_t>(idx)];
}

AlternateWordFields JeAlternateWordsInfo::AlternateFields(std::size_t index) const {
    const AlternateWordRecord& record = records_[index];
    return {record.source,
            record.target,
            static_cast<UINT>(record.sourcePartOfSpeech),
            static_cast<UINT>(record.targetPartOfSpeech),
            static_cast<UINT>(record.dictionaryId),
            static_cast<UINT>(record.dictionaryWordLength),
            static_cast<LONG>(record.enabled)};
}

HRESULT JeAlternateWordsInfo::SimpleGenerateChosenInflection(BSTR, UINT, BSTR, UINT, UINT, INT idx,
                                                             BSTR* resultTrgText, UINT* resultSrcPOS,
                                                             UINT* resultTrgPOS, UINT* resultDictWordLen,
                                                             UINT* resultDictID) {
    if (!resultTrgText || !resultSrcPOS || !resultTrgPOS || !resultDictWordLen || !resultDictID) return E_POINTER;
    try {
        const AlternateWordRecord& record = RecordAt(idx);
        BSTR text = nullptr;
        if (FAILED(PutAlternateText(&text, record.target))) return E_OUTOFMEMORY;
        *resultTrgText = text;
        *resultSrcPOS = static_cast<UINT>(record.sourcePartOfSpeech);
        *resultTrgPOS = static_cast<UINT>(record.targetPartOfSpeech);
        *resultDictWordLen = static_cast<UINT>(record.dictionaryWordLength);
        *resultDictID = static_cast<UINT>(record.dictionaryId);
        return S_OK;
    } catch (...) {
        return EngineResultOf(std::current_exception(), EngineMethod::General);
    }
}

HRESULT JeAlternateWordsInfo::FancyGenerateChosenInflection(
    BSTR, INT srcWordStart, INT, VARIANT* dictIds, VARIANT* dictWordLens, VARIANT* sourceStarts,
    VARIANT* sourceLengths, VARIANT* sourcePOSes, VARIANT* sourceWhich, INT idx, BSTR* translationSentence,
    VARIANT* targetStarts, VARIANT* targetLengths, VARIANT* targetPOSes, VARIANT* targetWhich) {
    const ChosenWordArrays arrays = {dictIds,     dictWordLens, sourceStarts, sourceLengths, sourcePOSes,
                                     sourceWhich, targetStarts, targetLengths, targetPOSes,  targetWhich};
    if (translationSentence == nullptr || std::find(arrays.begin(), arrays.end(), nullptr) != arrays.end())
        return E_POINTER;
    try {
        AlignmentVariantRefs refs{};
        std::copy(arrays.begin(), arrays.end(), refs.begin());
        SentenceAlignment alignment = SentenceAlignment::FromVariantArrays(refs);
        if (srcWordStart < 0) throw HRESULT{E_INVALIDARG};
        const std::size_t entry = EntryOwningSource(alignment, static_cast<std::uint32_t>(srcWordStart));
        const AlternateWordRecord& chosen = RecordAt(idx);
        std::u16string sentence(BstrView(*translationSentence));
        const TextSpan span = ReplaceFirstTargetSpan(alignment, entry, sentence, chosen.target);
        SharedWordEntry& owner = alignment.entries[entry];
        owner.SetSourcePOS(static_cast<std::uint32_t>(chosen.sourcePartOfSpeech));
        owner.SetTargetPOS(static_cast<std::uint32_t>(chosen.targetPartOfSpeech));
        owner.SetDictWordLen(static_cast<std::uint32_t>(chosen.dictionaryWordLength));
        owner.SetDictId(static_cast<std::uint32_t>(chosen.dictionaryId));
        DropTargetSpansOverlapping(alignment, entry, span);
        return WriteChosenWordResult(alignment, sentence, arrays, translationSentence);
    } catch (const HRESULT& hr) {
        return hr;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT JeAlternateWordsInfo::CheckWordMatches(BSTR srcWord, UINT srcPOS, BSTR trgWord, UINT, UINT,
                                               LONG matchAnyTranslation, LONG, LONG* result) {
    if (result == nullptr) return E_POINTER;
    *result = 0;
    if (records_.empty()) return S_OK;
    const AlternateWordRecord& first = records_.front();
    const bool matches = BstrView(srcWord) == first.source &&
                         srcPOS == static_cast<UINT>(first.sourcePartOfSpeech) &&
                         (matchAnyTranslation != 0 || BstrView(trgWord) == first.target);
    *result = matches ? 1 : 0;
    return S_OK;
}

HRESULT JeAlternateWordsInfo::LearnChoice(INT idx) {
    try {
        if (DecimalPreference(preferences_.Get(), "UseLearning") == 0) return S_OK;
        if (DecimalPreference(preferences_.Get(), "DontLearnChoice") != 0) return S_OK;
        const AlternateWordRecord& record = RecordAt(idx);
        if (idx == 0 || wordStart_ < 0) return S_OK;
        VendorEngineLock vendor(preferences_.Get());
        vendor.ChooseAlternateWord(sentence_, static_cast<std::size_t>(wordStart_), record.dictionaryWordLength,
                                   idx);
        return S_OK;
    } catch (...) {
        return EngineResultOf(std::current_exception(), EngineMethod::General);
    }
}

HRESULT JeAlternateWordsInfo::EnableAlternate(INT, LONG) { return E_NOTIMPL; }

HRESULT CreateJeAlternateWordsInfo(IDispatch* preferences, std::vector<AlternateWordRecord> records,
                                   std::u16string sentence, std::int32_t wordStart, IDispatch** result) {
    try {
        return JeAlternateWordsInfo::CreateFilled(result, [&](JeAlternateWordsInfo& made) {
            made.Fill(preferences, std::move(records), std::move(sentence), wordStart);
        });
    } catch (...) {
        return EngineResultOf(std::current_exception(), EngineMethod::General);
    }
}

}  // namespace pennaro::je
