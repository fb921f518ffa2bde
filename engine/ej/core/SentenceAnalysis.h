#pragma once
// The record of one sentence's analysis: the options copied from the
// translator, the sentence's tokens and the state every stage of the core
// leaves in it. One thread owns a record at a time.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/common/DictionaryWeights.h"
#include "engine/common/TokenId.h"
#include "engine/ej/core/AnalysisToken.h"
#include "engine/ej/core/BlockPool.h"
#include "engine/ej/core/Chart.h"
#include "engine/ej/tree/DictionaryChoice.h"
#include "engine/ej/core/DomainCounts.h"
#include "engine/ej/core/EffortBudget.h"
#include "engine/ej/core/ParseState.h"
#include "engine/ej/core/TranslatorOptions.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

class TokenTextTable;

class SentenceAnalysis {
public:
    // flags
    static constexpr std::uint16_t kSingleBest = 0x01;
    static constexpr std::uint16_t kFallbackUsed = 0x02;
    static constexpr std::uint16_t kFallbackOnly = 0x04;

    // Token indexes are signed 16-bit numbers: a sentence holds at most this many.
    static constexpr std::size_t kMaxTokens = 32767;

    using UnknownWordCallback = void (*)(const char* text, std::uint16_t position, void* data);

    explicit SentenceAnalysis(const TranslatorOptions& options);
    ~SentenceAnalysis();
    SentenceAnalysis(const SentenceAnalysis&) = delete;
    SentenceAnalysis& operator=(const SentenceAnalysis&) = delete;

    // Takes copies of the sentence's tokens, spans and settings. Refuses
    // (false, nothing changed) more tokens than 16-bit indexes can number.
    bool Load(const std::vector<AnalysisToken>& tokens, const std::vector<TokenSpan>& spans,
              const std::vector<TokenPosSetting>& settings, bool fallbackOnly);

    std::uint16_t TokenCount() const { return tokenCount; }
    std::uint16_t GetAnalysisMode() const { return analysisMode; }
    // Returns the previous mode.
    std::uint16_t SetAnalysisMode(std::uint16_t mode);
    bool IsSingleBest() const { return (flags & kSingleBest) != 0; }

    // The source text from the pipeline id of firstId's serial number to that
    // of lastId's: texts of text ids, a space for a line end, nothing for
    // control ids.
    std::u16string SourceText(TokenId firstId, TokenId lastId) const;
    std::u16string BracedSourceText(const AnalysisToken& first, const AnalysisToken& last) const;

    // Dictionary priority: the sentence's own dictionaries (30001-32767) weigh
    // the base priority plus 1, others their table entry.
    double DictionaryPriority(std::uint16_t dictionary) const {
        return dictionaryPriorities.GetWeight(dictionary);
    }

    // Frees the tokens, spans, part-of-speech spans and the per-sentence records.
    void Clear();

    // Result codes of MergePosSpan.
    static constexpr std::uint16_t kPosSpanInsideWordSetting = 0x83;
    static constexpr std::uint16_t kPosSpanOverlaps = 0x84;
    struct PosSpanMerge {
        std::uint16_t result = 0;
        // The stored span (none after a delete), or the one in conflict.
        std::optional<PosSpan> span;
    };
    // Widens the span to whole tokens and merges it into posSpans: added,
    // deleted (kind 130), its kind given to an equal stored span, or that
    // span's user bit toggled (kind 0 with flags 0x80). Refused, with
    // nothing changed, when it overlaps a stored span by part or when one of
    // the two lies inside the other and that one is a word setting. Needs
    // the sentence's tokens.
    PosSpanMerge MergePosSpan(PosSpan span);
    std::vector<PosSpan> ExportPosSpans() const { return posSpans; }

    // Options copied from the translator.
    std::int32_t scoreLevel;
    float userWeight;
    std::int32_t properNounMode;
    std::array<std::uint8_t, 3> styleSwitches;
    std::int32_t styleCode;
    std::uint8_t showArts;
    std::int32_t politenessCode;
    std::int32_t youTranslation;
    std::int32_t digitMode;
    std::array<std::int32_t, 28> optionValues;
    std::array<std::uint8_t, 20> optionSwitches;
    std::uint8_t variant2Allowed = 1;
    std::uint8_t variant5Allowed = 1;
    std::uint8_t firstDomainActive = 0;
    std::uint16_t analysisMode;
    std::uint8_t dialogScores;
    std::uint8_t parenAtEndScores;
    std::uint8_t reserved;
    std::uint8_t fallbackAllowed;
    std::uint8_t showGloms;
    const SplitPatternTable* splitPatterns;
    std::uint8_t segmentLongSentences;

    // Parse budget, set by lookup.
    std::uint16_t parseBudget = 0;
    float parseBudgetFactor = 1.0f;
    float parseThreshold = 3.0e38f;
    std::int32_t edgeCount = 0;
    // The sentence's effort budget: the caller's when given (one budget over
    // all attempts at the sentence), otherwise this analysis's own.
    EffortBudget* sharedBudget = nullptr;
    EffortBudget ownBudget;
    EffortBudget& Budget() { return sharedBudget ? *sharedBudget : ownBudget; }
    std::uint16_t searchLevel;

    // The pipeline's texts and ids of the sentence.
    const TokenTextTable* tokenTexts = nullptr;
    std::vector<TokenId> tokenIds;
    std::uint16_t flags = 0;
    UnknownWordCallback unknownWordCallback = nullptr;
    void* unknownWordData = nullptr;

    std::uint16_t tokenCount = 0;
    // The analysis graph's roots; fallbackRoots when the fallback chain made them.
    std::vector<ScoreGraphNode*> roots;
    std::uint8_t fallbackRoots = 0;
    std::int32_t nextId = 0;
    ParseState parse;
    float parseCount = 0.0f;

    std::vector<AnalysisToken> tokens;
    std::vector<TokenSpan> spans;
    std::vector<TokenPosSetting> posSettings;
    std::vector<PosSpan> posSpans;
    // In-memory copies of the entries lookup makes, one per source dictionary id.
    std::map<std::uint16_t, Dictionary_EX> cloneDictionaries;
    // The sentence's own in-memory dictionaries.
    static constexpr std::int16_t kSpecialDictionaryId = 30003;
    static constexpr std::int16_t kProperNounDictionaryId = 30002;
    Dictionary_EX specialDictionary;
    Dictionary_EX properNounDictionary;
    DomainCounts domains;
    DictionaryWeights dictionaryPriorities;
    // One byte per token and one for the sentence end; one byte per token.
    std::vector<std::uint8_t> punctuationMarks;
    std::vector<std::uint8_t> commaMarks;
    // The chart that lookup fills and the parser works over.
    Chart chart;
    // Pool A: the analysis graph's nodes and analyses.
    BlockPool nodePool;
    // The dictionary choices of the graph's lexical nodes; they live as long
    // as the graph.
    std::deque<DictionaryChoice> choiceRecords;
    // Pool B: packed chart records.
    BlockPool recordPool;
    // 1 when the sentence was loaded for fallback-only parsing.
    std::int32_t status = 0;
};

}  // namespace pennaro
