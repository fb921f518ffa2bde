#pragma once
// The translation memory set of one job: a MemoryLookupContext of its own
// over the job's archives (the dictionary of every opened ".MQMEJ" of the
// job's dictionary list, in list order), with the job's memory preferences:
//
//   SimilarSearch   UseFuzzy
//   OtherStyles     AllowFuzzyMatchOfAnyFormality
//   Similarity      FuzzyStrength when it is 50, 60, 70 or 85, else 60
//
// Exact lookups take the first archive, in order, that holds the sentence as
// it stands or with other numbers, times, months or weekdays and has a text
// for the style; similar lookups collect every archive's matches (each with
// a fresh tried list) at the context's threshold. The match kind and the
// spans and scores of the matches are the job's own: two jobs looking up the
// same archives at once never see each other's results. One job, one thread
// at a time; the archives themselves may be shared.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ej/archive/MemoryLookupContext.h"
#include "engine/ej/pipeline/TranslationMemorySet.h"
#include "engine/ej/service/DecorePrefs.h"

namespace pennaro {

class ArchiveTranslationMemory : public TranslationMemorySet {
public:
    // Registers the archives of `prefs` (handles of another kind than the
    // engine's opened archive are skipped) and keeps them open while it
    // lives; the options come from `prefs` as above.
    explicit ArchiveTranslationMemory(const DecorePrefs& prefs);
    ~ArchiveTranslationMemory() override;
    ArchiveTranslationMemory(const ArchiveTranslationMemory&) = delete;
    ArchiveTranslationMemory& operator=(const ArchiveTranslationMemory&) = delete;

    bool Empty() const override;
    void ResetLookup() override;
    // The entry's dictionary id is the number of the archive that held the
    // sentence (1000 plus its position in the dictionary list).
    bool FindExact(const std::string& sentence, TranslationMemoryEntry& entry, std::int32_t style) override;
    // `similarity` is what Similarity() answers (the translator passes it
    // back); the lookups read the same threshold from the context.
    bool FindSimilar(const std::string& sentence, TranslationMemoryEntry& entry, std::int32_t style,
                     std::int32_t similarity) override;
    bool SimilarSearch() const override { return context_.MemoryOptionA(); }
    bool OtherStyles() const override { return context_.MemoryOptionB(); }
    std::int32_t Similarity() const override { return context_.SimilarityThreshold(); }
    // The best score recorded since the last ResetLookup.
    std::uint32_t MatchScore() const override;
    std::uint32_t LastMatchKind() const override;
    void SetLastMatchKind(std::uint32_t kind) override;

    // The job's context: its archives, match kind, spans and scores.
    const MemoryLookupContext& Context() const { return context_; }

private:
    std::vector<MemoryArchiveHandle> archives_;
    MemoryLookupContext context_;
};

}  // namespace pennaro
