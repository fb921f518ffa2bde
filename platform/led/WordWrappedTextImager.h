#pragma once
// Rows that wrap at a right margin.
//
// A row holds as many characters as fit between its layout margins; it
// breaks at the last break opportunity that fits:
// - after a run of blanks (the blanks stay at the end of the row, even past
//   the margin, so no row begins with the blanks of a break);
// - between two characters of which at least one is Japanese
//   (IsJapaneseCharacter) and neither is blank; English words next to
//   Japanese text thus wrap like Japanese text;
// never inside a surrogate pair. A word longer than the row is cut after
// the last character that fits (a row holds at least one character).
// Rows are laid out again when the window rectangle's width changes.
#include "platform/led/MultiRowTextImager.h"

namespace pennaro::Led {

class WordWrappedTextImager : public MultiRowTextImager {
public:
    // Left and right margins of the row, from the window rectangle's left.
    // Default: 0 and the window width (at least 1).
    virtual void GetLayoutMargins(const RowReference& row, Distance* lhs, Distance* rhs);

    static bool IsBlankForWrapping(char16_t c);
    static bool CanBreakBetween(char16_t before, char16_t after);

protected:
    void BreakElementIntoRows(PartitionMarker* element, std::vector<std::size_t>& rowStarts) override;
    Distance GetRowLeftOffset(const RowReference& row) override;
    void WindowRectChanged(const RECT& previous) override;
};

}  // namespace pennaro::Led
