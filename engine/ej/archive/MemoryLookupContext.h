#pragma once
// What one translation job knows about its translation-memory lookups: the
// archives taking part, in priority order, the status of the last archive
// lookup, and the spans and scores of the matches recorded so far (best
// first). One context belongs to one job and is passed by reference to every
// archive lookup and to the translator that reads its results; nothing of it
// is process-wide, so jobs on parallel threads never see each other's
// matches. A context is not itself thread-safe: one job, one thread at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ej/archive/GrowableArray.h"
#include "engine/ej/archive/TBEMatch.h"

namespace pennaro {

class MemoryLookupContext;

// A matched stretch of a sentence, as byte offsets [start, end).
struct MatchSpan {
    int32_t start = 0;
    int32_t end = 0;
    bool operator==(const MatchSpan&) const = default;
};
using MatchSpans = std::vector<MatchSpan>;

using MatchSpanArray = GrowableArray<MatchSpans, 4>;
using MemoryMatchArray = GrowableArray<TBEMatch, 2>;

// Kinds of match an archive lookup reports (lastStatus).
enum MemoryMatchStatus : int32_t {
    kExactMatch = 1,
    kRewrittenMatch = 2,  // exact after rewriting numbers, times, months, weekdays
    kNormalizedOrSimilarMatch = 3,
    kNoMatch = 4,
};

// The text of a match that a lookup kind selects: 23 the first stored
// translation, 22 the second, 21 the third; empty for any other kind.
const std::string& TranslationForKind(const TBEMatch& match, int kind);

// An archive as the context sees it: its two lookups. Each sets the
// context's last status and may record spans in it.
class MemoryArchive {
public:
    virtual ~MemoryArchive() = default;
    // The single lookup of a sentence; true with `match` filled on a hit.
    virtual bool Lookup(const std::string& sentence, TBEMatch& match, int kind, bool tryVariants,
                        MemoryLookupContext& context) = 0;
    // Appends every match of the sentence to `matches`; true when it found any.
    virtual bool LookupAll(const std::string& sentence, MemoryMatchArray& matches, int kind,
                           bool option, MemoryLookupContext& context) = 0;
};

class MemoryLookupContext {
public:
    static constexpr int32_t kDefaultSimilarityThreshold = 60;

    // Archive list (not owned).
    void RegisterArchive(MemoryArchive* archive) { archives_.Add(archive); }
    // Nothing when the archive is not registered; removing the last one
    // frees the list's buffer.
    void UnregisterArchive(MemoryArchive* archive) { archives_.RemoveValue(archive); }
    // Moves a registered archive to `index`, taken as a signed 16-bit number:
    // a negative index, or one past the last, means the last position.
    void SetArchivePosition(MemoryArchive* archive, int index);
    // Empties the list, keeping its buffer (the end of a job).
    void ResetArchives() { archives_.ResetCount(); }
    const GrowableArray<MemoryArchive*, 16>& Archives() const { return archives_; }

    // Records the spans of a match: a score above the best so far goes to
    // the front (and sets the new-best flag), any other to the end.
    void RecordMatch(const MatchSpans& spans, int32_t score);
    // Moves every span of the first (best) span list by `shift` bytes: a
    // start of 0 stays 0 under a negative shift, and no offset goes below 0.
    void ShiftFirstSpans(int32_t shift);
    // Forgets the recorded spans and scores, and the best score.
    void ClearMatches();
    const MatchSpanArray& Spans() const { return matchSpans_; }
    const IntArray& Scores() const { return matchScores_; }
    int32_t BestScore() const { return bestScore_; }
    bool NewBest() const { return newBest_; }

    // Lookups over every registered archive, in order.
    // The first archive whose lookup succeeds with a non-empty text for the
    // kind fills `result`; false when none does.
    bool LookupFirst(const std::string& text, TBEMatch& result, int kind, bool option);
    // Appends every archive's matches; the status becomes that of the first
    // archive that found any (none: kNoMatch).
    bool CollectMatches(const std::string& text, MemoryMatchArray& list, int kind, bool option);
    // Clears the recorded matches, collects, and keeps the matches with a
    // text for the kind (with option B and none kept, the first match).
    bool FindMatches(const std::string& text, MemoryMatchArray& list, int kind, bool option);

    // Set: the similar search puts the matches it finds at the front of a
    // match list instead of its end.
    bool AddMatchesAtFront() const { return addMatchesAtFront_; }
    void SetAddMatchesAtFront(bool on) { addMatchesAtFront_ = on; }

    int32_t LastStatus() const { return lastStatus_; }
    void SetLastStatus(int32_t status) { lastStatus_ = status; }

    bool MemoryOptionA() const { return memoryOptionA_; }
    void SetMemoryOptionA(bool on) { memoryOptionA_ = on; }
    bool MemoryOptionB() const { return memoryOptionB_; }
    void SetMemoryOptionB(bool on) { memoryOptionB_ = on; }
    int32_t SimilarityThreshold() const { return similarityThreshold_; }
    // A preference of 50, 60, 70 or 85 sets the threshold; any other value
    // leaves it as it is.
    void ApplySimilarityPreference(int32_t value);

private:
    GrowableArray<MemoryArchive*, 16> archives_;
    bool memoryOptionA_ = true;
    bool memoryOptionB_ = false;
    int32_t similarityThreshold_ = kDefaultSimilarityThreshold;
    MatchSpanArray matchSpans_;
    IntArray matchScores_;
    int32_t lastStatus_ = kNoMatch;
    int32_t bestScore_ = 0;
    bool newBest_ = false;
    bool addMatchesAtFront_ = false;
};

}  // namespace pennaro
