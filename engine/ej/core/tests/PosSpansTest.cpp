/*
 * Checks how a part-of-speech span is merged into the spans a sentence already has. A merge first
 * widens the span to whole tokens, then adds it, changes or deletes a stored span of the same
 * extent, or refuses it with a nonzero result and leaves the list alone. A table pins down single
 * merges, and a long pseudo-random run checks that the stored list keeps its shape. The tests load
 * the same short sentence first, since widening depends on its token offsets.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {

// googletest finds this printer by argument-dependent lookup, so it has to be in the namespace of
// PosSpan and not in the unnamed one. The casts make the byte-sized fields print as numbers
// instead of characters.
void PrintTo(const PosSpan& span, std::ostream* out) {
    *out << "{" << int(span.kind) << ", 0x" << std::hex << int(span.flags) << std::dec << ", "
         << span.start << ".." << span.end << "}";
}

namespace {

using Spans = std::vector<PosSpan>;

constexpr std::uint8_t kNP = 65;
constexpr std::uint8_t kVerb = 2;
constexpr std::uint8_t kNoun = 1;

// "The big dog barked." with an empty token after "dog":
// The 0..3, big 4..7, dog 8..11, (empty) 11..11, barked 12..18, "." 18..19.
std::vector<AnalysisToken> Tokens() {
    // Two spots matter for the cases below: offset 11 is both the end of "dog" and the whole of
    // the empty token, and at 18 "barked" and the period touch without a space.
    const struct {
        const char* text;
        std::uint16_t start, end;
    } words[] = {{"The", 0, 3},     {"big", 4, 7},     {"dog", 8, 11},
                 {"", 11, 11},      {"barked", 12, 18}, {".", 18, 19}};
    std::vector<AnalysisToken> tokens;
    for (const auto& w : words) {
        AnalysisToken token;
        token.text = w.text;
        token.start = w.start;
        token.end = w.end;
        tokens.push_back(token);
    }
    return tokens;
}

// One merge: stored is the list beforehand, after the list that must result, in order. A result of
// 0 means the merge was carried out. The returned span is then the one now stored, or none for a
// delete; on a refusal it is the stored span that stood in the way.
struct MergeCase {
    const char* name;
    Spans stored;
    PosSpan span;
    std::uint16_t result;
    std::optional<PosSpan> returned;
    Spans after;
};

TEST(PosSpansTest, MergeTable) {
    const PosSpan nounDog{kNoun, 0, 8, 11};
    const PosSpan npBigDog{kNP, 0, 4, 11};
    const PosSpan npAll{kNP, 0, 0, 19};
    // Widening comes before the comparison with stored spans. So 9..10 becomes 8..11, equals the
    // noun setting on "dog" and replaces its kind, while 8..10 under a noun setting on 4..11
    // becomes 8..11, lies strictly inside it and is refused with 0x83. A partial overlap gives
    // 0x84, even when an equal span comes earlier in the list, and that equal span then keeps its
    // kind. Kind 0 with flags of exactly 0x80 flips that bit on an equal span; with no equal span
    // it is stored as kind 129.
    const MergeCase cases[] = {
        {"added", {}, {kNP, 0, 4, 11}, 0, npBigDog, {npBigDog}},
        {"widened to whole words", {}, {kNP, 0, 5, 9}, 0, npBigDog, {npBigDog}},
        {"start past the empty token", {}, {kVerb, 0, 11, 14}, 0, PosSpan{kVerb, 0, 8, 18},
         {PosSpan{kVerb, 0, 8, 18}}},
        {"held inside the sentence", {}, {kNP, 0, 0, 400}, 0, npAll, {npAll}},
        {"inside a noun setting", {PosSpan{kNoun, 0, 4, 11}}, {kNP, 0, 8, 10}, 0x83,
         PosSpan{kNoun, 0, 4, 11}, {PosSpan{kNoun, 0, 4, 11}}},
        {"within one word is the word", {nounDog}, {kNP, 0, 9, 10}, 0, PosSpan{kNP, 0, 8, 11},
         {PosSpan{kNP, 0, 8, 11}}},
        {"inside a noun phrase", {npBigDog}, {kNoun, 0, 8, 11}, 0, nounDog, {npBigDog, nounDog}},
        {"noun setting around a phrase", {PosSpan{kNP, 0, 8, 11}}, {kNoun, 0, 4, 11}, 0x83,
         PosSpan{kNP, 0, 8, 11}, {PosSpan{kNP, 0, 8, 11}}},
        {"phrase around a noun setting", {nounDog}, {kNP, 0, 4, 11}, 0, npBigDog,
         {nounDog, npBigDog}},
        {"partial overlap", {npBigDog}, {kNP, 0, 8, 18}, 0x84, npBigDog, {npBigDog}},
        {"touching", {npBigDog}, {kVerb, 0, 12, 18}, 0, PosSpan{kVerb, 0, 12, 18},
         {npBigDog, PosSpan{kVerb, 0, 12, 18}}},
        {"conflict after an equal span", {npBigDog, PosSpan{kNP, 0, 0, 7}}, {kVerb, 0, 4, 11},
         0x84, PosSpan{kNP, 0, 0, 7}, {npBigDog, PosSpan{kNP, 0, 0, 7}}},
        {"delete without an equal span", {npBigDog}, {130, 0, 12, 18}, 0, std::nullopt,
         {npBigDog}},
        {"delete moves the last span in", {npBigDog, npAll, PosSpan{kVerb, 0, 12, 18}},
         {130, 0, 0, 19}, 0, std::nullopt, {npBigDog, PosSpan{kVerb, 0, 12, 18}}},
        {"new kind for an equal span", {PosSpan{kNP, 0x80, 4, 11}}, {kVerb, 0, 4, 11}, 0,
         PosSpan{kVerb, 0x80, 4, 11}, {PosSpan{kVerb, 0x80, 4, 11}}},
        {"user bit alone becomes any phrase", {}, {0, 0x80, 4, 11}, 0, PosSpan{129, 0x80, 4, 11},
         {PosSpan{129, 0x80, 4, 11}}},
        {"kind 0 without the bit is kept as it is", {}, {0, 0, 4, 11}, 0, PosSpan{0, 0, 4, 11},
         {PosSpan{0, 0, 4, 11}}},
        {"user bit toggled", {PosSpan{kNP, 0, 4, 11}}, {0, 0x80, 4, 11}, 0,
         PosSpan{kNP, 0x80, 4, 11}, {PosSpan{kNP, 0x80, 4, 11}}},
        {"user bit toggled back", {PosSpan{kNP, 0x80, 4, 11}}, {0, 0x80, 4, 11}, 0,
         PosSpan{kNP, 0, 4, 11}, {PosSpan{kNP, 0, 4, 11}}},
        {"empty span between touching words", {}, {kNP, 0, 18, 18}, 0, PosSpan{kNP, 0, 18, 18},
         {PosSpan{kNP, 0, 18, 18}}},
        {"empty span met again", {PosSpan{kNP, 0, 18, 18}}, {kVerb, 0, 18, 18}, 0,
         PosSpan{kVerb, 0, 18, 18}, {PosSpan{kVerb, 0, 18, 18}}},
        {"empty span deleted", {npBigDog, PosSpan{kNP, 0, 18, 18}}, {130, 0, 18, 18}, 0,
         std::nullopt, {npBigDog}},
        {"kind 0 with more flags is a new kind", {PosSpan{kNP, 0x80, 4, 11}}, {0, 0x81, 4, 11}, 0,
         PosSpan{0, 0x80, 4, 11}, {PosSpan{0, 0x80, 4, 11}}},
    };
    for (const MergeCase& c : cases) {
        SentenceAnalysis analysis{TranslatorOptions()};
        ASSERT_TRUE(analysis.Load(Tokens(), {}, {}, false));
        // Set directly instead of through merges, so that a case can start from any list, flags
        // included.
        analysis.posSpans = c.stored;
        const SentenceAnalysis::PosSpanMerge merge = analysis.MergePosSpan(c.span);
        EXPECT_EQ(merge.result, c.result) << c.name;
        EXPECT_EQ(merge.span, c.returned) << c.name;
        // Vectors compare element by element, so the order of the spans is tested as well.
        EXPECT_EQ(analysis.ExportPosSpans(), c.after) << c.name;
    }
}

TEST(PosSpansTest, TogglingTwiceRestoresTheSpan) {
    SentenceAnalysis analysis{TranslatorOptions()};
    ASSERT_TRUE(analysis.Load(Tokens(), {}, {}, false));
    EXPECT_EQ(analysis.MergePosSpan({kNP, 0, 4, 11}).result, 0);
    analysis.MergePosSpan({0, 0x80, 4, 11});
    // Type() has the flags in its high byte and the kind in its low one: 0x80 and 65 give 0x8041.
    EXPECT_EQ(analysis.ExportPosSpans().at(0).Type(), 0x8000 | kNP);
    analysis.MergePosSpan({0, 0x80, 4, 11});
    EXPECT_EQ(analysis.ExportPosSpans(), (Spans{PosSpan{kNP, 0, 4, 11}}));
    analysis.Clear();
    EXPECT_TRUE(analysis.ExportPosSpans().empty());
}

// Whatever is merged, the stored spans keep the shape the segments rely on:
// whole tokens, no two alike, no partial overlaps, nothing inside or around
// a word setting.
TEST(PosSpansTest, StoredSpansStayWellFormed) {
    SentenceAnalysis analysis{TranslatorOptions()};
    ASSERT_TRUE(analysis.Load(Tokens(), {}, {}, false));
    const std::uint8_t kinds[] = {0, 1, 2, 6, 7, 65, 69, 129, 130, 200};
    // The fixed seed makes every run draw the same spans, so a round number in a failure message
    // can be reproduced.
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        // The upper half is used because the low bits of such a generator repeat after short
        // periods.
        return (seed >> 16) % bound;
    };
    // Empty tokens are passed over; otherwise 11, where nothing but the empty token starts, would
    // count as the start of a word.
    auto atBoundary = [](std::uint16_t offset, bool isStart) {
        for (const AnalysisToken& token : Tokens())
            if (token.start != token.end && (isStart ? token.start : token.end) == offset) return true;
        return false;
    };
    for (int round = 0; round < 3000; ++round) {
        PosSpan span;
        span.kind = kinds[next(std::size(kinds))];
        span.flags = next(3) == 0 ? 0x80 : 0;
        // Starts run to 23 and ends to 34, so spans partly or wholly behind the sentence end at 19
        // come up too, as do empty ones.
        span.start = static_cast<std::uint16_t>(next(24));
        span.end = static_cast<std::uint16_t>(span.start + next(12));
        const Spans before = analysis.ExportPosSpans();
        const auto merge = analysis.MergePosSpan(span);
        if (merge.result != 0) {
            // A refused merge must not have changed anything, not even the order.
            ASSERT_EQ(analysis.ExportPosSpans(), before) << round;
            continue;
        }
        const Spans& stored = analysis.posSpans;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const PosSpan& a = stored[i];
            ASSERT_NE(a.kind, PosSpan::kDelete) << round;
            ASSERT_TRUE(atBoundary(a.start, true) || a.start == 0) << round;
            // An empty span at 18 passes both checks: the period starts there and "barked" ends
            // there.
            ASSERT_TRUE(atBoundary(a.end, false)) << round;
            for (std::size_t j = 0; j < stored.size(); ++j) {
                if (i == j) continue;
                const PosSpan& b = stored[j];
                ASSERT_FALSE(a.start == b.start && a.end == b.end) << round;
                // Disjoint and touching spans are free of each other; from here on the two
                // overlap, so one must hold the other.
                if (a.end <= b.start || b.end <= a.start) continue;
                const bool aHoldsB = a.start <= b.start && a.end >= b.end;
                const bool bHoldsA = b.start <= a.start && b.end >= a.end;
                ASSERT_TRUE(aHoldsB || bHoldsA) << round;
                // Only the holder is tested. A phrase may lie around a word setting, as in the
                // table above, but a word setting may hold no other span. The swapped pair is
                // covered when i and j change places.
                ASSERT_FALSE(aHoldsB && a.IsWordSetting()) << round;
            }
        }
    }
}

}  // namespace
}  // namespace pennaro
