#pragma once
// The phrase of a sentence the user wants translated another way, as the
// alternate translator reads it from the selection markers in the sentence's
// tokens, and as the core's alternative selection takes it.
//
// Marker offsets are characters of the sentence's text. A start pushes its
// offset; an end closes the latest open start (an end with no open start is
// ignored); starts still open when the sentence ends are closed at its end,
// so a selection that runs to the end of the text works. Spans are kept in
// the order they were closed, and only the first counts.
//
// The core's source positions are byte offsets of the code page 932 text it
// analyses, so each bound is converted to the byte offset of the same place
// in that text: after a character of two bytes (a curly quote, a dash, a
// Japanese name) character and byte offsets part.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

struct KeptLine;

struct SelectionSpan {
    std::size_t start = 0;
    std::size_t end = 0;

    friend bool operator==(const SelectionSpan&, const SelectionSpan&) = default;
};

class SelectionMarkers {
public:
    // True for a selection marker (handled here), false for any other type.
    bool Handle(unsigned tokenType, std::size_t offset);
    // Closes the open starts at the sentence's end, latest first.
    void CloseAt(std::size_t sentenceEnd);
    const std::vector<SelectionSpan>& Spans() const { return spans_; }

private:
    std::deque<std::size_t> open_;
    std::vector<SelectionSpan> spans_;
};

// The bounds handed to the core's Restrict: the whole sentence when nothing
// is selected.
struct RestrictBounds {
    static constexpr std::uint16_t kWholeEnd = 0xFFFF;
    std::uint16_t start = 0;
    std::uint16_t end = kWholeEnd;

    bool Whole() const { return start == 0 && end == kWholeEnd; }
    friend bool operator==(const RestrictBounds&, const RestrictBounds&) = default;
};

// The length of the text's code page 932 form; a NUL counts one byte, as
// the code page holds it.
std::size_t Cp932ByteLength(std::u16string_view text);

// The first span's bounds in bytes of the core's text. `sentence` is the
// sentence's own text, whose characters the spans count; `kept` (null when
// the core reads the sentence as it is) maps them into the text with
// placeholders that the core analyses.
RestrictBounds RestrictBoundsOf(const std::vector<SelectionSpan>& spans, const std::u16string& sentence,
                                const KeptLine* kept);

}  // namespace pennaro
