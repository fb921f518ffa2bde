#pragma once
// Offsets into a text that is being edited follow the edits: every editing
// routine tells a TextOffsetAdjuster of each change as a position and a length
// change, in the order of the edits and in the coordinates of the text as it
// stands at that moment. Each kind of adjuster moves the offsets it watches;
// the base moves nothing and is passed where no offsets need to follow.
#include <cstdint>
#include <string>

namespace pennaro {

class TextOffsetAdjuster {
public:
    virtual ~TextOffsetAdjuster() = default;
    // An edit at position changed the text's length by lengthChange. With
    // widenAtStart, an insertion at the first character of a span joins it.
    virtual void AdjustOffsets(std::uint32_t /*position*/, std::int32_t /*lengthChange*/,
                               bool /*widenAtStart*/) {}
};

struct TextSpan {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;

    // Moves or resizes the span for one edit. An edit inside the span (after
    // its first character) changes its length; an edit at or before its start
    // moves it, unless widenAtStart is set and the insertion reaches past the
    // start, which widens it instead. Arithmetic is unsigned modulo 2^32, so a
    // negative change shrinks or moves back.
    static void AdjustForInsert(std::uint32_t& start, std::uint32_t& length, std::uint32_t position,
                                std::int32_t lengthChange, bool widenAtStart);
    void AdjustForInsert(std::uint32_t position, std::int32_t lengthChange, bool widenAtStart) {
        AdjustForInsert(start, length, position, lengthChange, widenAtStart);
    }
};

// LF becomes CR LF; each inserted CR is told as (its position, +1, true), so a
// span that starts at the LF takes the CR in.
std::u16string ConvertLfToCrLf(std::u16string_view text, TextOffsetAdjuster& adjuster);
void ConvertLfToCrLfInPlace(std::u16string& text, TextOffsetAdjuster& adjuster);

// CR LF becomes LF and a lone CR becomes LF. Only removed characters change
// offsets: each CR dropped before its LF is told as (its position + 1, -1,
// false) in the output's coordinates.
std::u16string ConvertCrLfToLf(std::u16string_view text, TextOffsetAdjuster& adjuster);

}  // namespace pennaro
