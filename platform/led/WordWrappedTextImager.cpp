#include "platform/led/WordWrappedTextImager.h"

#include <algorithm>

#include "platform/text/WideCharClass.h"

namespace pennaro::Led {
namespace {

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

void WordWrappedTextImager::GetLayoutMargins(const RowReference&, Distance* lhs, Distance* rhs) {
    *lhs = 0;
    *rhs = std::max<Distance>(GetWindowRect().right - GetWindowRect().left, 1);
}

Distance WordWrappedTextImager::GetRowLeftOffset(const RowReference& row) {
    Distance lhs = 0, rhs = 0;
    GetLayoutMargins(row, &lhs, &rhs);
    return lhs;
}

void WordWrappedTextImager::WindowRectChanged(const RECT& previous) {
    if (previous.right - previous.left != GetWindowRect().right - GetWindowRect().left) InvalidateAllCaches();
}

bool WordWrappedTextImager::IsBlankForWrapping(char16_t c) { return c != u'\n' && c != u'\r' && IsWideSpace(c); }

bool WordWrappedTextImager::CanBreakBetween(char16_t before, char16_t after) {
    if (IsLowSurrogate(after)) return false;
    if (IsBlankForWrapping(after)) return false;
    if (IsBlankForWrapping(before)) return true;
    return IsJapaneseCharacter(before) || IsJapaneseCharacter(after);
}

void WordWrappedTextImager::BreakElementIntoRows(PartitionMarker* element, std::vector<std::size_t>& rowStarts) {
    const std::size_t start = element->GetStart();
    const std::size_t end = std::min(element->GetEnd(), GetTextStore().GetLength());
    const std::u16string text = GetTextStore().GetText(start, end);
    rowStarts.assign(1, start);
    std::size_t rowStart = 0;  // offsets into text
    std::vector<Distance> extents;
    while (rowStart < text.size()) {
        Distance lhs = 0, rhs = 0;
        GetLayoutMargins(RowReference{element, rowStarts.size() - 1}, &lhs, &rhs);
        const Distance width = std::max<Distance>(rhs - lhs, 1);
        extents.resize(text.size() - rowStart);
        MeasureSegmentWidth(start + rowStart, end, text.data() + rowStart, extents.data());
        // fit: how many characters fit in the width.
        std::size_t fit = 0;
        while (fit < extents.size() && extents[fit] <= width) ++fit;
        if (fit == extents.size()) break;  // the rest fits
        std::size_t rowEnd;               // offset from rowStart
        if (IsBlankForWrapping(text[rowStart + fit])) {
            rowEnd = fit;
            while (rowStart + rowEnd < text.size() && IsBlankForWrapping(text[rowStart + rowEnd])) ++rowEnd;
        } else {
            rowEnd = 0;
            for (std::size_t b = fit; b > 0; --b) {
                if (CanBreakBetween(text[rowStart + b - 1], text[rowStart + b])) {
                    rowEnd = b;
                    break;
                }
            }
            if (rowEnd == 0) {  // one word longer than the row: cut it
                rowEnd = std::max<std::size_t>(fit, 1);
                if (rowStart + rowEnd < text.size() && IsLowSurrogate(text[rowStart + rowEnd])) ++rowEnd;
            }
        }
        if (rowStart + rowEnd >= text.size()) break;
        // The line end closing the element stays on its row.
        if (text.find_first_not_of(u"\r\n", rowStart + rowEnd) == std::u16string::npos) break;
        rowStart += rowEnd;
        rowStarts.push_back(start + rowStart);
    }
}

}  // namespace pennaro::Led
