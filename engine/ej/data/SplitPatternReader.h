#pragma once
// The text form of the split-pattern table that cuts long sentences into
// islands (SplitPatterns.txt): one record a line, each exception line under
// the record it belongs to. The build's table generator and the tests read
// tables through this one reader; it depends on nothing but the standard
// library so that the generator can compile it in.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

struct SplitPatternRecord {
    // flags
    static constexpr std::uint16_t kAtStart = 0x01;        // only at the start or after an opening token
    static constexpr std::uint16_t kExceptBefore = 0x02;   // exception on the tokens before the match
    static constexpr std::uint16_t kExceptAfter = 0x04;    // exception on the tokens after the match
    static constexpr std::uint16_t kNotWithDashPair = 0x10;
    static constexpr std::uint16_t kKnownFlags = 0x17;

    static constexpr std::size_t kMaxTests = 6;
    static constexpr std::size_t kMaxTextBytes = 31;

    // Token tests separated by single spaces.
    std::string text;
    std::uint16_t flags = 0;
    // Added to the match position to give the split point.
    std::int16_t splitOffset = 0;
    // When positive, the matched connective of this many tokens is a segment
    // of its own.
    std::int16_t segmentLength = 0;

    bool IsException() const { return (flags & (kExceptBefore | kExceptAfter)) != 0; }
    std::vector<std::string> Tests() const;
};

// A line the reader refuses: "<name>:<line>: <what>".
class SplitPatternError : public std::runtime_error {
public:
    SplitPatternError(const std::string& name, int line, const std::string& what)
        : std::runtime_error(name + ":" + std::to_string(line) + ": " + what), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

// The records in table order, each exception after its record (and the
// record's earlier exceptions). Refuses (SplitPatternError) a line without its
// fields, a pattern of no tests or more than six, a text over 31 bytes, an
// unknown flag, a number out of range, a split offset outside the pattern's
// tokens, a connective segment longer than the pattern or ending before the
// split, and an exception with no record above it.
std::vector<SplitPatternRecord> ReadSplitPatterns(std::string_view text, const std::string& name);

}  // namespace pennaro
