#include "platform/led/MultiRowTextImager.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/DeviceContexts.h"

namespace pennaro::Led {

using Element = MultiRowTextImager::PartitionMarker;

class MultiRowTextImager::Watcher : public PartitionWatcher {
public:
    explicit Watcher(MultiRowTextImager& imager) : fImager(imager) {}
    void ElementChanged(PartitionMarker* element) override {
        fImager.InvalidateElement(element);
        fImager.Refresh();
    }
    void ElementGoing(PartitionMarker* element) override { fImager.fCaches.erase(element); }

private:
    MultiRowTextImager& fImager;
};

MultiRowTextImager::MultiRowTextImager() : fWatcher(std::make_unique<Watcher>(*this)) {}

MultiRowTextImager::~MultiRowTextImager() {
    if (PeekAtTextStore() != nullptr) {
        if (fTopRow.PeekAtTextStore() != nullptr) fTopRow.PeekAtTextStore()->RemoveMarker(&fTopRow);
        DetachPartition();
    }
}

std::shared_ptr<MultiRowTextImager::MultiRowPartition> MultiRowTextImager::MakeDefaultPartition() {
    auto partition = std::make_shared<MultiRowPartition>(GetTextStore());
    partition->FinishConstruction();
    return partition;
}

void MultiRowTextImager::AttachPartition(std::shared_ptr<MultiRowPartition> partition) {
    DetachPartition();
    fPartition = std::move(partition);
    fPartition->SetWatcher(fWatcher.get());
    fPartition->FinishConstruction();
}

void MultiRowTextImager::DetachPartition() {
    if (fPartition) fPartition->SetWatcher(nullptr);
    fPartition.reset();
    fCaches.clear();
}

void MultiRowTextImager::SetPartition(std::shared_ptr<MultiRowPartition> partition) {
    if (partition == nullptr || &partition->GetTextStore() != PeekAtTextStore()) {
        throw std::invalid_argument("a partition of the imager's own text store is needed");
    }
    AttachPartition(std::move(partition));
    Refresh();
}

MultiRowTextImager::MultiRowPartition& MultiRowTextImager::GetPartition() const {
    if (!fPartition) throw std::logic_error("the imager has no text store");
    return *fPartition;
}

void MultiRowTextImager::HookGainedNewTextStore() {
    AttachPartition(MakeDefaultPartition());
    GetTextStore().AddMarker(&fTopRow, 0, 0, nullptr);
}

void MultiRowTextImager::HookLosingTextStore() {
    if (fTopRow.PeekAtTextStore() != nullptr) fTopRow.PeekAtTextStore()->RemoveMarker(&fTopRow);
    DetachPartition();
}

void MultiRowTextImager::WindowRectChanged(const RECT&) {}

void MultiRowTextImager::InvalidateElement(PartitionMarker* element) { fCaches.erase(element); }

void MultiRowTextImager::InvalidateAllCaches() { fCaches.clear(); }

const MultiRowTextImager::ElementCache& MultiRowTextImager::CacheFor(PartitionMarker* element) {
    auto it = fCaches.find(element);
    if (it == fCaches.end()) {
        ElementCache cache;
        FillCache(element, cache);
        it = fCaches.emplace(element, std::move(cache)).first;
    }
    return it->second;
}

void MultiRowTextImager::FillCache(PartitionMarker* element, ElementCache& cache) {
    std::vector<std::size_t> starts;
    BreakElementIntoRows(element, starts);
    if (starts.empty() || starts.front() != element->GetStart()) {
        throw std::logic_error("an element's first row starts at the element's start");
    }
    const std::size_t textEnd = std::min(element->GetEnd(), GetTextStore().GetLength());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : textEnd;
        cache.rowOffsets.push_back(starts[i] - element->GetStart());
        cache.rowHeights.push_back(MeasureRowHeight(element, starts[i], end));
    }
}

void MultiRowTextImager::BreakElementIntoRows(PartitionMarker* element, std::vector<std::size_t>& rowStarts) {
    rowStarts.assign(1, element->GetStart());
}

Distance MultiRowTextImager::MeasureRowHeight(PartitionMarker*, std::size_t rowStart, std::size_t rowEnd) {
    Distance height = 0;
    Distance baseline = 0;
    MeasureStyledRowHeight(rowStart, rowEnd, &height, &baseline);
    return height;
}

Distance MultiRowTextImager::CalculateInterLineSpace(PartitionMarker*) { return 0; }

Distance MultiRowTextImager::GetRowLeftOffset(const RowReference&) { return 0; }

const TabStopList& MultiRowTextImager::GetTabStopList(std::size_t) { return fDefaultTabStops; }

void MultiRowTextImager::MeasureSegmentWidth(std::size_t from, std::size_t to, const char16_t* text,
                                             Distance* results) {
    MeasureStyledSegmentWidth(from, to, text, results);
}

Distance MultiRowTextImager::TabStopAfter(std::size_t position, Distance x) const {
    return const_cast<MultiRowTextImager*>(this)->GetTabStopList(position).ComputeTabStopAfterPosition(x);
}

// Rows.

std::size_t MultiRowTextImager::GetRowsInElement(PartitionMarker* element) { return CacheFor(element).rowOffsets.size(); }

std::size_t MultiRowTextImager::GetRowCount() {
    std::size_t count = 0;
    const MultiRowPartition& p = GetPartition();
    for (std::size_t i = 0; i < p.GetElementCount(); ++i) count += GetRowsInElement(p.GetElement(i));
    return count;
}

MultiRowTextImager::RowReference MultiRowTextImager::GetIthRowReference(std::size_t row) {
    const MultiRowPartition& p = GetPartition();
    for (std::size_t i = 0; i < p.GetElementCount(); ++i) {
        PartitionMarker* e = p.GetElement(i);
        const std::size_t rows = GetRowsInElement(e);
        if (row < rows) return {e, row};
        row -= rows;
    }
    PartitionMarker* last = p.GetLastElement();
    return {last, GetRowsInElement(last) - 1};
}

std::size_t MultiRowTextImager::GetRowNumber(const RowReference& row) {
    const MultiRowPartition& p = GetPartition();
    std::size_t number = 0;
    for (std::size_t i = 0, n = p.IndexOf(row.element); i < n; ++i) number += GetRowsInElement(p.GetElement(i));
    return number + row.subRow;
}

bool MultiRowTextImager::GetNextRowReference(RowReference& row) {
    if (row.subRow + 1 < GetRowsInElement(row.element)) {
        ++row.subRow;
        return true;
    }
    PartitionMarker* next = GetPartition().GetNext(row.element);
    if (next == nullptr) return false;
    row = {next, 0};
    return true;
}

bool MultiRowTextImager::GetPreviousRowReference(RowReference& row) {
    if (row.subRow > 0) {
        --row.subRow;
        return true;
    }
    PartitionMarker* previous = GetPartition().GetPrevious(row.element);
    if (previous == nullptr) return false;
    row = {previous, GetRowsInElement(previous) - 1};
    return true;
}

MultiRowTextImager::RowReference MultiRowTextImager::GetRowReferenceContainingPosition(std::size_t position) {
    position = std::min(position, GetTextStore().GetLength());
    PartitionMarker* e = GetPartition().GetElementContainingPosition(position);
    const ElementCache& cache = CacheFor(e);
    const std::size_t offset = position - e->GetStart();
    const auto it = std::upper_bound(cache.rowOffsets.begin(), cache.rowOffsets.end(), offset);
    return {e, static_cast<std::size_t>(it - cache.rowOffsets.begin()) - 1};
}

std::size_t MultiRowTextImager::GetStartOfRow(const RowReference& row) {
    return row.element->GetStart() + CacheFor(row.element).rowOffsets.at(row.subRow);
}

std::size_t MultiRowTextImager::GetEndOfRow(const RowReference& row) {
    const ElementCache& cache = CacheFor(row.element);
    if (row.subRow + 1 < cache.rowOffsets.size()) return row.element->GetStart() + cache.rowOffsets[row.subRow + 1];
    return std::min(row.element->GetEnd(), GetTextStore().GetLength());
}

std::size_t MultiRowTextImager::GetRowTextEnd(const RowReference& row) {
    const std::size_t start = GetStartOfRow(row);
    std::size_t end = GetEndOfRow(row);
    const TextStore& store = GetTextStore();
    if (end > start && store.GetText(end - 1, end) == u"\n") --end;
    if (end > start && store.GetText(end - 1, end) == u"\r") --end;
    return end;
}

Distance MultiRowTextImager::GetRowHeight(const RowReference& row) { return CacheFor(row.element).rowHeights.at(row.subRow); }

Distance MultiRowTextImager::GetInterLineSpace(const RowReference& row) {
    CacheFor(row.element);
    ElementCache& cache = fCaches.at(row.element);
    if (row.subRow + 1 != cache.rowOffsets.size()) return 0;
    if (!cache.interLineSpace) {
        const Distance space = CalculateInterLineSpace(row.element);
        // The hook may have invalidated the element; keep the answer only
        // while the rows it belongs to are still there.
        const auto it = fCaches.find(row.element);
        if (it != fCaches.end()) it->second.interLineSpace = space;
        return space;
    }
    return *cache.interLineSpace;
}

MultiRowTextImager::RowInfo MultiRowTextImager::GetRowInfo(const RowReference& row) {
    return {GetStartOfRow(row), GetEndOfRow(row), GetRowHeight(row), GetInterLineSpace(row)};
}

Distance MultiRowTextImager::GetHeightOfRows(std::size_t firstRow, std::size_t count) {
    if (count == 0) return 0;
    RowReference row = GetIthRowReference(firstRow);
    Distance height = 0;
    for (std::size_t i = 0; i < count; ++i) {
        height += GetRowHeight(row) + GetInterLineSpace(row);
        if (!GetNextRowReference(row)) break;
    }
    return height;
}

Distance MultiRowTextImager::GetHeightOfAllRows() { return GetHeightOfRows(0, GetRowCount()); }

std::vector<Distance> MultiRowTextImager::MeasureRow(const RowReference& row) {
    const std::size_t start = GetStartOfRow(row);
    const std::size_t end = GetRowTextEnd(row);
    std::vector<Distance> extents(end - start);
    if (!extents.empty()) {
        const std::u16string text = GetTextStore().GetText(start, end);
        MeasureSegmentWidth(start, end, text.data(), extents.data());
    }
    return extents;
}

// The window.

MultiRowTextImager::RowReference MultiRowTextImager::GetTopRowReferenceInWindow() {
    return GetRowReferenceContainingPosition(fTopRow.GetStart());
}

std::size_t MultiRowTextImager::GetTopRowInWindow() { return GetRowNumber(GetTopRowReferenceInWindow()); }

void MultiRowTextImager::SetTopRowInWindow(std::size_t row, UpdateMode mode) {
    SetTopRowInWindow(GetIthRowReference(std::min(row, GetRowCount() - 1)), mode);
}

void MultiRowTextImager::SetTopRowInWindow(const RowReference& row, UpdateMode mode) {
    const std::size_t start = GetStartOfRow(row);
    if (start == fTopRow.GetStart()) return;
    GetTextStore().SetMarkerRange(&fTopRow, start, start);
    Refresh(mode);
}

std::vector<MultiRowTextImager::RowInfo> MultiRowTextImager::GetRowsInWindowInfo() {
    std::vector<RowInfo> rows;
    const Distance windowHeight = GetWindowRect().bottom - GetWindowRect().top;
    RowReference row = GetTopRowReferenceInWindow();
    Distance top = 0;
    do {
        rows.push_back(GetRowInfo(row));
        top += rows.back().height + rows.back().interLineSpace;
    } while (top < windowHeight && GetNextRowReference(row));
    return rows;
}

std::size_t MultiRowTextImager::GetRowsInWindow() { return GetRowsInWindowInfo().size(); }

Distance MultiRowTextImager::RowTop(const RowReference& row) {
    // Walks from the first row in the window towards the row: the cost is
    // the distance, not the place in the text.
    const RowReference top = GetTopRowReferenceInWindow();
    Distance y = 0;
    if (GetStartOfRow(row) >= GetStartOfRow(top)) {
        for (RowReference r = top; !(r == row);) {
            y += GetRowHeight(r) + GetInterLineSpace(r);
            if (!GetNextRowReference(r)) break;
        }
    } else {
        for (RowReference r = row; !(r == top);) {
            y -= GetRowHeight(r) + GetInterLineSpace(r);
            if (!GetNextRowReference(r)) break;
        }
    }
    return y;
}

std::size_t MultiRowTextImager::GetCharAtWindowLocation(POINT where) {
    const RECT& window = GetWindowRect();
    const Distance y = where.y - window.top;
    RowReference row = GetTopRowReferenceInWindow();
    Distance top = 0;
    if (y < 0) {
        while (y < top) {
            RowReference previous = row;
            if (!GetPreviousRowReference(previous)) break;
            row = previous;
            top -= GetRowHeight(row) + GetInterLineSpace(row);
        }
    } else {
        for (;;) {
            const Distance bottom = top + GetRowHeight(row) + GetInterLineSpace(row);
            RowReference next = row;
            if (y < bottom || !GetNextRowReference(next)) break;
            row = next;
            top = bottom;
        }
    }
    const Distance x = where.x - window.left - GetRowLeftOffset(row);
    const std::size_t start = GetStartOfRow(row);
    const std::vector<Distance> extents = MeasureRow(row);
    for (std::size_t i = 0; i < extents.size(); ++i) {
        if (x < extents[i]) return start + i;
    }
    return start + extents.size();
}

RECT MultiRowTextImager::GetCharWindowLocation(std::size_t position) {
    position = std::min(position, GetTextStore().GetLength());
    const RowReference row = GetRowReferenceContainingPosition(position);
    const RECT& window = GetWindowRect();
    const Distance top = window.top + RowTop(row);
    const Distance origin = window.left + GetRowLeftOffset(row);
    const std::vector<Distance> extents = MeasureRow(row);
    const std::size_t i = position - GetStartOfRow(row);
    const Distance left = i == 0 ? 0 : extents[std::min(i, extents.size()) - 1];
    const Distance right = i < extents.size() ? extents[i] : left;
    return RECT{static_cast<LONG>(origin + left), static_cast<LONG>(top), static_cast<LONG>(origin + right),
                static_cast<LONG>(top + GetRowHeight(row))};
}

RECT MultiRowTextImager::CalculateCaretRect(std::size_t position) {
    RECT r = GetCharWindowLocation(position);
    r.right = r.left + 1;
    return r;
}

RECT MultiRowTextImager::GetTextWindowBoundingRect(std::size_t from, std::size_t to) {
    if (to <= from) return CalculateCaretRect(from);
    to = std::min(to, GetTextStore().GetLength());
    RECT bounds = GetCharWindowLocation(from);
    RowReference row = GetRowReferenceContainingPosition(from);
    for (;;) {
        const std::size_t rowEnd = GetEndOfRow(row);
        const std::size_t last = std::min(to, rowEnd) - 1;
        const RECT first = GetCharWindowLocation(std::max(from, GetStartOfRow(row)));
        const RECT end = GetCharWindowLocation(last);
        bounds.left = std::min({bounds.left, first.left, end.left});
        bounds.top = std::min(bounds.top, first.top);
        bounds.right = std::max({bounds.right, first.right, end.right});
        bounds.bottom = std::max(bounds.bottom, first.bottom);
        if (to <= rowEnd || !GetNextRowReference(row)) break;
    }
    return bounds;
}

void MultiRowTextImager::ScrollSoShowing(std::size_t from, std::size_t to, UpdateMode mode) {
    const std::size_t fromRow = GetRowContainingPosition(from);
    const std::size_t toRow = GetRowContainingPosition(std::max(from, to == 0 ? 0 : to - 1));
    std::size_t top = GetTopRowInWindow();
    const Distance windowHeight = GetWindowRect().bottom - GetWindowRect().top;
    auto fits = [&](std::size_t row) { return GetHeightOfRows(top, row - top + 1) <= windowHeight; };
    if (fromRow < top) {
        top = fromRow;
    } else {
        while (top < fromRow && !fits(fromRow)) ++top;
    }
    while (top < fromRow && !fits(toRow)) ++top;
    SetTopRowInWindow(top, mode);
}

std::size_t MultiRowTextImager::FindNextCharacter(std::size_t position) const {
    const TextStore& store = GetTextStore();
    if (position >= store.GetLength()) return store.GetLength();
    if (position + 1 < store.GetLength()) {
        const std::u16string pair = store.GetText(position, position + 2);
        if (pair[0] >= 0xD800 && pair[0] <= 0xDBFF && pair[1] >= 0xDC00 && pair[1] <= 0xDFFF) return position + 2;
    }
    return position + 1;
}

std::size_t MultiRowTextImager::FindPreviousCharacter(std::size_t position) const {
    const TextStore& store = GetTextStore();
    position = std::min(position, store.GetLength());
    if (position == 0) return 0;
    if (position >= 2) {
        const std::u16string pair = store.GetText(position - 2, position);
        if (pair[0] >= 0xD800 && pair[0] <= 0xDBFF && pair[1] >= 0xDC00 && pair[1] <= 0xDFFF) return position - 2;
    }
    return position - 1;
}

std::size_t MultiRowTextImager::ComputeRelativePosition(std::size_t from, Direction direction, MovementUnit unit) {
    if (unit == MovementUnit::eByCharacter) {
        return direction == Direction::eForward ? FindNextCharacter(from) : FindPreviousCharacter(from);
    }
    const RECT here = GetCharWindowLocation(from);
    RowReference row = GetRowReferenceContainingPosition(from);
    const Distance column = here.left - GetWindowRect().left;  // kept across rows of other offsets
    const bool moved = direction == Direction::eForward ? GetNextRowReference(row) : GetPreviousRowReference(row);
    if (!moved) return direction == Direction::eForward ? GetTextStore().GetLength() : 0;
    const Distance x = column - GetRowLeftOffset(row);
    const std::vector<Distance> extents = MeasureRow(row);
    const std::size_t start = GetStartOfRow(row);
    for (std::size_t i = 0; i < extents.size(); ++i) {
        if (x < extents[i]) return start + i;
    }
    return start + extents.size();
}

// Drawing.

void MultiRowTextImager::EraseBackground(HDC dc, const RECT& area) { FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW)); }

void MultiRowTextImager::DrawInterLineSpace(HDC, const RowReference&, const RECT&) {}

void MultiRowTextImager::DrawRow(HDC dc, const RowReference& row, const RECT& rowRect) {
    const std::size_t start = GetStartOfRow(row);
    const std::vector<Distance> extents = MeasureRow(row);
    if (extents.empty()) return;
    const std::u16string text = GetTextStore().GetText(start, start + extents.size());
    Distance height = 0;
    Distance baseline = 0;
    MeasureStyledRowHeight(start, GetEndOfRow(row), &height, &baseline);
    DrawStyledSegment(dc, start, text, extents, rowRect.left + GetRowLeftOffset(row), rowRect.top, rowRect.bottom,
                      baseline);
}

void MultiRowTextImager::Draw(HDC dc) {
    const RECT window = GetWindowRect();
    EraseBackground(dc, window);
    const LOGFONTW font = GetDefaultLogFont();
    HFONT hfont = CreateFontIndirect(&font);
    HFONT previousFont = SelectObject(dc, hfont);
    SetTextColor(dc, GetDefaultFont().GetTextColor().ToColorRef());
    SetBkMode(dc, TRANSPARENT);
    RowReference row = GetTopRowReferenceInWindow();
    Distance top = window.top;
    do {
        const Distance height = GetRowHeight(row);
        const Distance space = GetInterLineSpace(row);
        DrawRow(dc, row, RECT{window.left, static_cast<LONG>(top), window.right, static_cast<LONG>(top + height)});
        if (space > 0) {
            DrawInterLineSpace(dc, row, RECT{window.left, static_cast<LONG>(top + height), window.right,
                                             static_cast<LONG>(top + height + space)});
        }
        top += height + space;
    } while (top < window.bottom && GetNextRowReference(row));
    SelectObject(dc, previousFont);
    DeleteObject(hfont);
}

}  // namespace pennaro::Led
