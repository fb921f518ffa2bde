#pragma once
// How markers move when [from, to) is replaced by n characters. The edit
// is taken as the deletion of [from, to) followed by the insertion of the
// n characters at `from`:
// - deletion: a position inside the deleted range goes to `from`, one at or
//   after `to` moves back by to - from; a marker wholly inside replaced text
//   thus collapses to the empty range at the insertion point;
// - insertion at p: a marker with start <= p < end grows (text inserted at
//   a marker's start, or inside it, goes into it); a marker ending at p
//   keeps its range (text inserted at its end goes after it), and so does
//   an empty marker at p (the text goes after it); markers starting after p
//   move by n.
// So text replacing the end of a marker goes after it, and text replacing
// its start goes into it (it is inserted at the start the marker then has).
// Both steps keep positions in order, so markers that abut (sentences,
// partition elements) stay abutting, and a marker reaching one past the
// end keeps doing so.
//
// A marker is affected by the edit (it hears AboutToUpdateText and
// DidUpdateText) when it loses characters or gets inserted ones; markers
// that only move are not.
#include <cstddef>

namespace pennaro::Led {

struct MarkerRange {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const MarkerRange&, const MarkerRange&) = default;
};

MarkerRange MovedMarkerRange(MarkerRange marker, std::size_t from, std::size_t to, std::size_t inserted);
bool IsAffectedByEdit(MarkerRange marker, std::size_t from, std::size_t to, std::size_t inserted);

}  // namespace pennaro::Led
