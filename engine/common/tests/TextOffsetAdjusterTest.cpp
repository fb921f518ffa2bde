#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/common/TextOffsetAdjuster.h"

namespace pennaro {
namespace {

using Edit = std::tuple<std::uint32_t, std::int32_t, bool>;

// Records every edit and moves the spans it watches.
class RecordingAdjuster : public TextOffsetAdjuster {
public:
    void AdjustOffsets(std::uint32_t position, std::int32_t change, bool widen) override {
        edits.emplace_back(position, change, widen);
        for (TextSpan& span : spans) span.AdjustForInsert(position, change, widen);
    }
    std::vector<Edit> edits;
    std::vector<TextSpan> spans;
};

TEST(TextOffsetAdjusterTest, LfToCrLfTellsEachInsertedCr) {
    RecordingAdjuster adjuster;
    adjuster.spans = {{1, 2}, {2, 1}, {0, 1}};
    EXPECT_EQ(ConvertLfToCrLf(u"a\nb", adjuster), u"a\r\nb");
    EXPECT_EQ(adjuster.edits, (std::vector<Edit>{{1, +1, true}}));
    EXPECT_EQ(adjuster.spans, (std::vector<TextSpan>{{1, 3}, {3, 1}, {0, 1}}));

    RecordingAdjuster twice;
    std::u16string text = u"a\n\n";
    ConvertLfToCrLfInPlace(text, twice);
    EXPECT_EQ(text, u"a\r\n\r\n");
    EXPECT_EQ(twice.edits, (std::vector<Edit>{{1, +1, true}, {3, +1, true}}));
}

TEST(TextOffsetAdjusterTest, CrLfToLfTellsOnlyRemovedCrs) {
    RecordingAdjuster adjuster;
    EXPECT_EQ(ConvertCrLfToLf(u"\r\n\rx", adjuster), u"\n\nx");
    EXPECT_EQ(adjuster.edits, (std::vector<Edit>{{1, -1, false}}));

    RecordingAdjuster none;
    EXPECT_EQ(ConvertCrLfToLf(u"a\rb\r", none), u"a\nb\n");
    EXPECT_TRUE(none.edits.empty());
}

TEST(TextOffsetAdjusterTest, CrRemovedInsideOrBeforeASpan) {
    // "ab\r\ncd": a span over "b\r\nc" (1, 4) loses the CR; one over "cd"
    // (4, 2) moves back.
    RecordingAdjuster adjuster;
    adjuster.spans = {{1, 4}, {4, 2}, {0, 1}};
    EXPECT_EQ(ConvertCrLfToLf(u"ab\r\ncd", adjuster), u"ab\ncd");
    EXPECT_EQ(adjuster.spans, (std::vector<TextSpan>{{1, 3}, {3, 2}, {0, 1}}));
}

TEST(TextOffsetAdjusterTest, AdjustForInsertTable) {
    const struct {
        Edit edit;
        TextSpan expected;
    } rows[] = {
        {{6, +2, false}, {5, 5}},  // inside: grows
        {{5, +2, false}, {7, 3}},  // at the start: moves
        {{5, +2, true}, {5, 5}},   // at the start, widening: grows
        {{8, +2, false}, {5, 3}},  // just after: untouched
        {{8, +2, true}, {5, 3}},
        {{2, -1, false}, {4, 3}},  // a removal before it: moves back
        {{7, -1, false}, {5, 2}},  // a removal inside it: shrinks
    };
    for (const auto& row : rows) {
        TextSpan span{5, 3};
        const auto [position, change, widen] = row.edit;
        span.AdjustForInsert(position, change, widen);
        EXPECT_EQ(span, row.expected) << position << " " << change << " " << widen;
    }
}

}  // namespace
}  // namespace pennaro
