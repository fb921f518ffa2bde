#pragma once
// Stand-ins that record what the translator filter does: a translator that
// notes every analysis it starts and every refusal, an outcome observer, and
// a translation memory that records its lookups.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/pipeline/EtoJTranslator.h"
#include "engine/ej/pipeline/SentenceOutcomeObserver.h"
#include "engine/ej/pipeline/TranslationMemorySet.h"

namespace pennaro::testing {

class RecordingTranslator : public EtoJTranslator {
public:
    using EtoJTranslator::EtoJTranslator;

    struct Analysis {
        std::uint16_t searchLevel = 0;
        std::uint8_t fallbackAllowed = 0;
        bool fallbackOnly = false;
        std::array<std::uint32_t, 3> carried{};
        std::vector<UserPOSRecord> userPOS;
    };
    std::vector<Analysis> analyses;
    std::vector<Refusal> refusals;

protected:
    AnalysedSentence AnalyseSentence(SentenceAnalysis& analysis, const Dictionary_EX& dictionarySet,
                                     const SentenceSource& source) override {
        AnalysedSentence analysed = EtoJTranslator::AnalyseSentence(analysis, dictionarySet, source);
        analyses.push_back({analysis.searchLevel, analysis.fallbackAllowed,
                            (analysis.flags & SentenceAnalysis::kFallbackOnly) != 0, analysis.domains.carried,
                            UserPOSRecords()});
        return analysed;
    }
    void NoteRefusal(Refusal reason) override { refusals.push_back(reason); }
};

class RecordingObserver : public SentenceOutcomeObserver {
public:
    void SentenceDone(const SentenceOutcome& outcome) override { outcomes.push_back(outcome); }
    std::vector<SentenceOutcome> outcomes;
};

// Holds `entries` by sentence (code page 932) for exact lookups.
class RecordingMemory : public TranslationMemorySet {
public:
    bool Empty() const override { return false; }
    void ResetLookup() override { ++resets; }
    bool FindExact(const std::string& sentence, TranslationMemoryEntry& entry, std::int32_t style) override {
        lookups.push_back({sentence, style});
        auto found = entries.find(sentence);
        if (found == entries.end()) return false;
        entry = found->second;
        return true;
    }
    bool FindSimilar(const std::string& sentence, TranslationMemoryEntry&, std::int32_t style,
                     std::int32_t) override {
        similarLookups.push_back({sentence, style});
        return false;
    }
    bool SimilarSearch() const override { return similarSearch; }
    bool OtherStyles() const override { return otherStyles; }
    std::int32_t Similarity() const override { return 80; }
    std::uint32_t MatchScore() const override { return 1000; }
    std::uint32_t LastMatchKind() const override { return lastKind; }
    void SetLastMatchKind(std::uint32_t kind) override { lastKind = kind; }

    std::map<std::string, TranslationMemoryEntry> entries;
    std::vector<std::pair<std::string, std::int32_t>> lookups;
    std::vector<std::pair<std::string, std::int32_t>> similarLookups;
    int resets = 0;
    bool similarSearch = false;
    bool otherStyles = false;
    std::uint32_t lastKind = 1;
};

}  // namespace pennaro::testing
