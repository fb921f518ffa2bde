#pragma once
// Part-of-speech segments of the chart: a cell whose span the user (or a
// literal stretch) fixed to a part of speech or phrase type. Its type is the
// setting's kind | flags << 8; only the low 8 bits choose its setting
// entries and the categories the parser may build in it.
#include <cstdint>
#include <string_view>
#include <vector>

namespace pennaro {

// The type lookup gives the tokens between a start and an end literal.
inline constexpr std::uint16_t kLiteralSegmentType = 0x8001;

// Headword of the made-up entries of a segment.
inline constexpr std::string_view kSegmentHeadword = "SETPOS_DEF";

// The template labels of the segment's entries, in order (none for kinds
// that set nothing).
const std::vector<std::string_view>& SegmentLabels(std::uint16_t type);

// Whether the parser may build the category in a segment of the type.
bool SegmentAllowsCategory(std::uint16_t type, int category);

}  // namespace pennaro
