// A derived partition that makes every NUL-ended sentence an element:
// splitting and joining after edits, what an edit costs in layout, and the
// extra space that aligns two panes sentence by sentence.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "ImagerTestSupport.h"

namespace pennaro::Led {
namespace {

using testing::kRow;

class SentencePartition : public MultiRowTextImager::MultiRowPartition {
public:
    using MultiRowPartition::MultiRowPartition;

protected:
    bool IsElementEnd(std::size_t, char16_t c) const override { return c == u'\0' || c == u'\n'; }
};

// Pads the last row of each sentence so that a sentence takes as much
// height as its counterpart in the other pane, plus 12 pixels; counts how
// often each element is laid out.
class PaneImager : public WordWrappedTextImager {
public:
    std::shared_ptr<MultiRowPartition> MakeDefaultPartition() override {
        auto partition = std::make_shared<SentencePartition>(GetTextStore());
        partition->FinishConstruction();
        return partition;
    }

    Distance BlockHeight(std::size_t element) {
        PartitionMarker* e = GetPartition().GetElement(element);
        Distance height = 0;
        for (RowReference row{e, 0}; row.element == e; ) {
            height += GetRowHeight(row);
            if (!GetNextRowReference(row)) break;
        }
        return height;
    }

    PaneImager* fOther = nullptr;
    int fFills = 0;
    std::vector<std::size_t> fFilledStarts;

protected:
    void FillCache(PartitionMarker* element, ElementCache& cache) override {
        ++fFills;
        fFilledStarts.push_back(element->GetStart());
        WordWrappedTextImager::FillCache(element, cache);
    }
    Distance CalculateInterLineSpace(PartitionMarker* element) override {
        if (fOther == nullptr) return 0;
        const std::size_t index = GetPartition().IndexOf(element);
        const Distance own = BlockHeight(index);
        const Distance other = index < fOther->GetPartition().GetElementCount() ? fOther->BlockHeight(index) : 0;
        return std::max(own, other) + 12 - own;
    }
};

struct Pane {
    ChunkedArrayTextStore store{5};
    PaneImager imager;
    Pane(std::u16string_view text, Distance width) {
        store.Replace(0, 0, text);
        imager.SetDefaultFont(testing::TestFont());
        imager.SetWindowRect(RECT{0, 0, static_cast<LONG>(width), 400});
        imager.SpecifyTextStore(&store);
    }
    ~Pane() { imager.SpecifyTextStore(nullptr); }

    std::vector<std::pair<std::size_t, std::size_t>> Elements() const {
        std::vector<std::pair<std::size_t, std::size_t>> out;
        const auto& p = imager.GetPartition();
        for (std::size_t i = 0; i < p.GetElementCount(); ++i) out.emplace_back(p.GetElement(i)->GetStart(), p.GetElement(i)->GetEnd());
        return out;
    }
};

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

TEST(SentencePartitions, InsertingANulSplitsAndDeletingItJoins) {
    Pane pane(std::u16string(u"One.\0Two.\0Three.", 16), 300);
    EXPECT_EQ(pane.Elements(), (Ranges{{0, 5}, {5, 10}, {10, 17}}));
    pane.store.Replace(7, 7, std::u16string(1, u'\0'));  // "Tw\0o.\0"
    EXPECT_EQ(pane.Elements(), (Ranges{{0, 5}, {5, 8}, {8, 11}, {11, 18}}));
    pane.store.Replace(7, 8, u"");
    EXPECT_EQ(pane.Elements(), (Ranges{{0, 5}, {5, 10}, {10, 17}}));
    // Deleting a separator joins two sentences; typing one in at the end
    // splits off a new last element.
    pane.store.Replace(4, 5, u"");
    EXPECT_EQ(pane.Elements(), (Ranges{{0, 9}, {9, 16}}));
    pane.store.Replace(15, 15, std::u16string(1, u'\0'));
    EXPECT_EQ(pane.Elements(), (Ranges{{0, 9}, {9, 16}, {16, 17}}));
    // Deleting across sentences leaves them joined where needed.
    pane.store.Replace(2, 12, u"");
    EXPECT_EQ(pane.Elements(), (Ranges{{0, 6}, {6, 7}}));
    EXPECT_EQ(pane.store.GetAllText(), std::u16string(u"Onee.\0", 6));
}

TEST(SentencePartitions, OnlyTheChangedElementsAreLaidOutAgain) {
    Pane pane(std::u16string(u"One.\0Two.\0Three.\0Four.", 22), 300);
    EXPECT_EQ(pane.imager.GetRowCount(), 4u);
    EXPECT_EQ(pane.imager.fFills, 4);
    pane.imager.fFills = 0;
    pane.imager.fFilledStarts.clear();

    pane.store.Replace(6, 6, u"x");  // inside "Two."
    EXPECT_EQ(pane.imager.GetHeightOfAllRows(), 4 * kRow);
    EXPECT_EQ(pane.imager.fFilledStarts, (std::vector<std::size_t>{5}));

    pane.imager.fFilledStarts.clear();
    pane.store.Replace(7, 7, std::u16string(1, u'\0'));  // splits "Txw.": two elements to lay out
    EXPECT_EQ(pane.imager.GetRowCount(), 5u);
    EXPECT_EQ(pane.imager.fFilledStarts, (std::vector<std::size_t>{5, 8}));

    pane.imager.fFilledStarts.clear();
    pane.store.Replace(7, 8, u"");  // joins them again: one
    EXPECT_EQ(pane.imager.GetRowCount(), 4u);
    EXPECT_EQ(pane.imager.fFilledStarts, (std::vector<std::size_t>{5}));

    pane.imager.fFilledStarts.clear();
    pane.imager.InvalidateElement(pane.imager.GetPartition().GetElement(3));
    EXPECT_EQ(pane.imager.GetRowCount(), 4u);
    EXPECT_EQ(pane.imager.fFilledStarts, (std::vector<std::size_t>{18}));
}

// After any edit, the elements and rows kept up to date edit by edit are
// the ones a fresh layout of the same text gives.
TEST(SentencePartitions, IncrementalLayoutMatchesAFreshOneUnderRandomEdits) {
    std::mt19937 random(2026);
    static const char16_t kAlphabet[] = {u'a', u'b', u' ', u'\0', u'\n', u'日', u'本'};
    Pane pane(std::u16string(u"Start here.\0Then more text\nand a line.", 38), 48);
    pane.imager.GetRowCount();
    for (int step = 0; step < 400; ++step) {
        std::uniform_int_distribution<std::size_t> at(0, pane.store.GetLength());
        std::size_t from = at(random), to = at(random);
        if (from > to) std::swap(from, to);
        if (step % 2 == 0) to = std::min(from + 2, to);
        std::uniform_int_distribution<int> len(0, 4);
        std::uniform_int_distribution<std::size_t> pick(0, std::size(kAlphabet) - 1);
        std::u16string text(static_cast<std::size_t>(len(random)), u'x');
        for (char16_t& c : text) c = kAlphabet[pick(random)];
        pane.store.Replace(from, to, text);

        Pane fresh(pane.store.GetAllText(), 48);
        ASSERT_EQ(pane.Elements(), fresh.Elements()) << "step " << step;
        ASSERT_EQ(pane.imager.GetRowCount(), fresh.imager.GetRowCount()) << "step " << step;
        for (std::size_t r = 0; r < fresh.imager.GetRowCount(); ++r) {
            const auto mine = pane.imager.GetRowInfo(pane.imager.GetIthRowReference(r));
            const auto theirs = fresh.imager.GetRowInfo(fresh.imager.GetIthRowReference(r));
            ASSERT_EQ(mine.start, theirs.start) << "step " << step << " row " << r;
            ASSERT_EQ(mine.end, theirs.end) << "step " << step << " row " << r;
        }
    }
}

TEST(SentencePartitions, ExtraSpaceAlignsTwoPanesSentenceBySentence) {
    // 30 pixels wide: "aaaa ", "bbbb ", "cccc\0" are three rows; the
    // translation's sentence is one row.
    Pane source(std::u16string(u"aaaa bbbb cccc\0Next.", 20), 30);
    Pane translation(std::u16string(u"短い。\0次。", 6), 60);
    source.imager.fOther = &translation.imager;
    translation.imager.fOther = &source.imager;

    using Row = MultiRowTextImager::RowReference;
    auto* s0 = source.imager.GetPartition().GetElement(0);
    auto* t0 = translation.imager.GetPartition().GetElement(0);
    ASSERT_EQ(source.imager.GetRowsInElement(s0), 3u);
    ASSERT_EQ(translation.imager.GetRowsInElement(t0), 1u);
    // Only the last row of a sentence carries space: 12 pixels in the
    // source; two rows' height plus 12 in the translation.
    EXPECT_EQ(source.imager.GetInterLineSpace(Row{s0, 0}), 0);
    EXPECT_EQ(source.imager.GetInterLineSpace(Row{s0, 2}), 12);
    EXPECT_EQ(translation.imager.GetInterLineSpace(Row{t0, 0}), 2 * kRow + 12);
    // The next pair starts at the same height in both panes.
    EXPECT_EQ(source.imager.GetCharWindowLocation(15).top, 3 * kRow + 12);
    EXPECT_EQ(translation.imager.GetCharWindowLocation(4).top, 3 * kRow + 12);
    const auto rows = translation.imager.GetRowsInWindowInfo();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].height, kRow);
    EXPECT_EQ(rows[0].interLineSpace, 2 * kRow + 12);
    EXPECT_EQ(rows[1].start, 4u);
}

}  // namespace
}  // namespace pennaro::Led
