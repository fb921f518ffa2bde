/*
 * Runs a sentence through the registered archives in list order and keeps the spans, scores and
 * status their lookups leave behind. The archives get this context by reference and write into it
 * during a lookup, so the list order decides which result and which status win. FindMatches clears
 * the recorded matches before it collects; LookupFirst and CollectMatches do not.
 */
#include "engine/ej/archive/MemoryLookupContext.h"

#include <algorithm>

namespace pennaro {

const std::string& TranslationForKind(const TBEMatch& match, int kind) {
    static const std::string kNone;
    switch (kind) {
        case 23: return match.Translation1();
        case 22: return match.Translation2();
        case 21: return match.Translation3();
        default: return kNone;
    }
}

void MemoryLookupContext::SetArchivePosition(MemoryArchive* archive, int index) {
    // The cast wraps: 65536 becomes 0, the front, and 40000 becomes negative, which means the last
    // place.
    archives_.MoveValueTo(archive, static_cast<int16_t>(index));
}

// Spans and scores go in at the same index, so entry i of one belongs to entry i of the other. An
// equal score is no new best: 80, 100, 100 is stored as 100, 80, 100.
void MemoryLookupContext::RecordMatch(const MatchSpans& spans, int32_t score) {
    if (score > bestScore_) {
        newBest_ = true;
        bestScore_ = score;
        matchSpans_.InsertAt(0, spans);
        matchScores_.InsertAt(0, score);
    } else {
        newBest_ = false;
        matchSpans_.Add(spans);
        matchScores_.Add(score);
    }
}

void MemoryLookupContext::ShiftFirstSpans(int32_t shift) {
    if (matchSpans_.Empty()) return;
    for (MatchSpan& span : matchSpans_[0]) {
        if (!(span.start == 0 && shift < 0)) span.start = std::max(0, span.start + shift);
        // Bounding the end by the new start keeps a span from inverting: 2 to 4 shifted by -5
        // becomes 0 to 0.
        span.end = std::max(span.start, span.end + shift);
    }
}

void MemoryLookupContext::ClearMatches() {
    matchSpans_.ResetCount();
    matchScores_.ResetCount();
    bestScore_ = 0;
}

bool MemoryLookupContext::LookupFirst(const std::string& text, TBEMatch& result, int kind, bool option) {
    for (MemoryArchive* archive : archives_) {
        TBEMatch found;
        if (archive->Lookup(text, found, kind, option, *this) && !TranslationForKind(found, kind).empty()) {
            result = std::move(found);
            return true;
        }
    }
    return false;
}

bool MemoryLookupContext::CollectMatches(const std::string& text, MemoryMatchArray& list, int kind,
                                         bool option) {
    int32_t status = kNoMatch;
    for (MemoryArchive* archive : archives_) {
        MemoryMatchArray found;
        archive->LookupAll(text, found, kind, option, *this);
        // A later archive can overwrite lastStatus_, so it is copied right after the lookup that
        // found something.
        if (status == kNoMatch && !found.Empty()) status = lastStatus_;
        for (TBEMatch& match : found) list.Add(std::move(match));
    }
    lastStatus_ = status;
    return !list.Empty();
}

bool MemoryLookupContext::FindMatches(const std::string& text, MemoryMatchArray& list, int kind, bool option) {
    ClearMatches();
    MemoryMatchArray kept;
    if (CollectMatches(text, list, kind, option)) {
        for (const TBEMatch& match : list)
            if (!TranslationForKind(match, kind).empty()) kept.Add(match);
        // The loop above copies instead of moving, so list[0] is still whole here.
        if (kept.Empty() && memoryOptionB_ && !list.Empty()) kept.Add(list[0]);
    }
    list = std::move(kept);
    return !list.Empty();
}

void MemoryLookupContext::ApplySimilarityPreference(int32_t value) {
    if (value == 50 || value == 60 || value == 70 || value == 85) similarityThreshold_ = value;
}

}  // namespace pennaro
