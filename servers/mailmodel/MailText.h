#pragma once
// Small text routines the mail model shares: comparisons without case in the
// narrow code page (CP932: only single-byte letters change case, both bytes
// of a double-byte character are left alone) and byte-array conversions.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

using ByteArray = std::vector<std::uint8_t>;

// A copy of text with a-z made A-Z; double-byte characters stay as they are.
std::string UpperCaseAnsi(std::string_view text);

// Equal after both are upper-cased: same length and same bytes.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Whether the upper-cased text contains the upper-cased part; an empty part is
// contained in every text.
bool ContainsNoCase(std::string_view text, std::string_view part);

std::string BytesToString(const ByteArray& bytes);
ByteArray StringToBytes(std::string_view text);
void AppendBytes(std::string_view range, ByteArray& bytes);
void AppendBytes(const ByteArray& range, ByteArray& bytes);

}  // namespace pennaro
