// The user's part-of-speech settings over byte spans of the sentence, merged
// one by one as the translator and the part-of-speech adjuster hand them in.
#include <algorithm>

#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {

namespace {

// Widens the span to the tokens it touches, within the sentence.
void SnapToTokens(const std::vector<AnalysisToken>& tokens, PosSpan& span) {
    if (tokens.empty()) return;
    const std::uint16_t low = tokens.front().start;
    const std::uint16_t high = std::max(tokens.back().end, low);
    span.start = std::clamp(span.start, low, high);
    span.end = std::clamp(span.end, low, high);
    std::uint16_t start = 0;
    std::optional<std::uint16_t> end;
    for (const AnalysisToken& token : tokens) {
        if (token.start == token.end) continue;
        if (token.start <= span.start) start = token.start;
        if (!end && token.end >= span.end) end = token.end;
    }
    span.start = start;
    if (end) span.end = *end;
}

}  // namespace

SentenceAnalysis::PosSpanMerge SentenceAnalysis::MergePosSpan(PosSpan span) {
    SnapToTokens(tokens, span);
    std::optional<std::size_t> equal;
    for (std::size_t i = 0; i < posSpans.size(); ++i) {
        const PosSpan& stored = posSpans[i];
        // Equality first: an empty span (between two tokens that touch) is
        // disjoint from everything, itself included, and could otherwise be
        // stored again and again and never be deleted.
        if (span.start == stored.start && span.end == stored.end) {
            equal = i;
            continue;
        }
        if (span.end <= stored.start || stored.end <= span.start) continue;
        const bool newContains = span.start <= stored.start && span.end >= stored.end;
        const bool storedContains = stored.start <= span.start && stored.end >= span.end;
        if (!newContains && !storedContains) return {kPosSpanOverlaps, stored};
        // A word's part of speech can neither hold nor lie in another setting.
        if ((newContains && span.IsWordSetting()) || (storedContains && stored.IsWordSetting()))
            return {kPosSpanInsideWordSetting, stored};
    }
    if (span.kind == PosSpan::kDelete) {
        if (equal) {
            posSpans[*equal] = posSpans.back();
            posSpans.pop_back();
        }
        return {};
    }
    if (!equal) {
        if (span.kind == 0 && (span.flags & PosSpan::kUserBit)) span.kind = PosSpan::kAnyPhrase;
        posSpans.push_back(span);
        return {0, span};
    }
    PosSpan& stored = posSpans[*equal];
    if (span.kind == 0 && span.flags == PosSpan::kUserBit) {
        stored.flags ^= PosSpan::kUserBit;
    } else {
        stored.kind = span.kind;
    }
    return {0, stored};
}

}  // namespace pennaro
