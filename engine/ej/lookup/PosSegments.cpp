/*
 * Fixes stretches of the chart to a part of speech or phrase type and tells the parser which
 * categories may be built there. User spans and stretches between literals both end in SetSegment,
 * which flags the cell, clears readings that conflict with it and adds one made-up entry per
 * template label. A single table supplies both the labels and the category test, so the two agree
 * for each kind.
 */
#include "engine/ej/lookup/PosSegments.h"

#include <cstddef>
#include <optional>
#include <string>

#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/lookup/LexicalLookup.h"

namespace pennaro {

namespace {

struct SegmentKind {
    std::uint8_t kind;
    // -1: every category below kLastAnyCategory.
    int categoryClass;
    std::vector<std::string_view> labels;
};

constexpr int kAnyCategory = -1;
// Categories from here on are the parser's own.
constexpr int kLastAnyCategory = 14999;

// Built once on first use and never changed after that, so the pointers and label references
// handed out from it stay valid.
const std::vector<SegmentKind>& SegmentKinds() {
    static const std::vector<SegmentKind> kinds = {
        {1, 18, {"N_SETPOS"}},
        {2, 19, {"VI01_SETPOS", "VT01_SETPOS"}},
        {3, 20, {"ADJ_SETPOS"}},
        {4, 21, {"ADV_SETPOS"}},
        {5, 37, {"AUX_SETPOS"}},
        {6, 38, {"CONJ_SETPOS"}},
        {65, 22, {"NP_SETPOS"}},
        {66, 23, {"VP_SETPOS"}},
        {67, 26, {"PP_SETPOS"}},
        {68, 24, {"ADJP_SETPOS"}},
        {69, 25, {"ADVP_SETPOS"}},
        {129, kAnyCategory, {"NP_SETPOS", "VP_SETPOS", "ADJP_SETPOS"}},
    };
    return kinds;
}

const SegmentKind* KindOf(std::uint16_t type) {
    // The high byte carries flags and is dropped: kLiteralSegmentType, 0x8001, becomes kind 1 and
    // so gets the noun setting.
    const std::uint8_t kind = static_cast<std::uint8_t>(type & 0xFF);
    for (const SegmentKind& entry : SegmentKinds())
        if (entry.kind == kind) return &entry;
    return nullptr;
}

}  // namespace

const std::vector<std::string_view>& SegmentLabels(std::uint16_t type) {
    static const std::vector<std::string_view> none;
    const SegmentKind* kind = KindOf(type);
    return kind ? kind->labels : none;
}

bool SegmentAllowsCategory(std::uint16_t type, int category) {
    const SegmentKind* kind = KindOf(type);
    // A kind without a row admits no category at all, just as it has no labels.
    if (!kind) return false;
    if (kind->categoryClass == kAnyCategory) return category < kLastAnyCategory;
    return IsInCategory(kind->categoryClass, category);
}

void LexicalLookup::AddSegmentEntry(ChartCell& cell, const Dictionary_EX& dictionary,
                                    std::string_view label) {
    cell.segmentEntries.push_back(
        MakePseudoEntry(dictionary, std::string(kSegmentHeadword), "", std::string(label)));
}

void LexicalLookup::SetSegment(const Dictionary_EX& dictionary, std::size_t first,
                               std::size_t last, std::uint16_t type) {
    ChartCell& cell = chart_.Cell(first, last);
    cell.flags |= ChartCell::kPosSegment;
    // The flag and type are set even for a kind without labels; such a segment just gets no
    // entries of its own.
    cell.segmentType = type;
    // No reading may reach over the segment's border.
    ClearCells(cell, true, true, false, false);
    // Entries are added after the clearing, so it cannot take them away again.
    for (std::string_view label : SegmentLabels(type)) AddSegmentEntry(cell, dictionary, label);
}

void LexicalLookup::ApplyPosSpans(const Dictionary_EX& dictionary) {
    const auto& tokens = sentence_.tokens;
    for (const PosSpan& span : sentence_.posSpans) {
        std::optional<std::size_t> first;
        std::optional<std::size_t> last;
        // Offsets must match exactly, and the first token that fits wins on either side.
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            if (!first && tokens[k].start == span.start) first = k;
            if (!last && tokens[k].end == span.end) last = k;
        }
        // A span that does not begin and end at token boundaries (merging
        // never stores one) names no cell.
        if (!first || !last || *last < *first) continue;
        SetSegment(dictionary, *first, *last, span.Type());
    }
}

void LexicalLookup::MarkLiteralStretches() {
    const std::size_t n = chart_.TokenCount();
    // Token after the last start literal seen, while no end literal closed
    // the stretch; -1 when none is open.
    std::ptrdiff_t mark = -1;
    // Visits cells by their last token, shortest first. If a start literal ends at token 2, mark
    // is 3; an end literal beginning at token 6 then makes 3 to 5 a segment. A later start literal
    // moves the mark forward.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t length = 1; length <= i + 1; ++length) {
            const std::size_t first = i + 1 - length;
            const std::uint16_t flags = chart_.Cell(first, i).flags;
            if (flags & ChartCell::kHasStartLiteral) mark = static_cast<std::ptrdiff_t>(i + 1);
            // The strict comparison leaves at least one token for the segment. It also stops a
            // cell with both flags from closing the stretch it has just opened, as its first token
            // lies before the mark.
            if ((flags & ChartCell::kHasEndLiteral) && mark >= 0 &&
                static_cast<std::ptrdiff_t>(first) > mark) {
                SetSegment(sentence_.specialDictionary, static_cast<std::size_t>(mark), first - 1,
                           kLiteralSegmentType);
                mark = -1;
            }
        }
    }
}

}  // namespace pennaro
