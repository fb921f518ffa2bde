/*
 * Reads split patterns from a tab-separated text into a flat list of records. Each line is split
 * into trimmed fields and becomes either a pattern record or an exception to the record above it,
 * so the order of the result carries meaning. Patterns are put into a uniform spacing before their
 * size is checked, and the numbers are then checked against the count of tests. The first bad line
 * throws SplitPatternError with the name and line number, so no partial list is returned.
 */
#include "engine/ej/data/SplitPatternReader.h"

#include <charconv>

namespace pennaro {
namespace {

std::vector<std::string> SplitOn(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    // The bound includes text.size() so that a separator at the end still yields a last empty
    // part: "a,b," gives "a", "b" and "". An empty text gives one empty part.
    while (at <= text.size()) {
        const std::size_t next = text.find(separator, at);
        const std::size_t end = next == std::string_view::npos ? text.size() : next;
        parts.emplace_back(text.substr(at, end - at));
        if (next == std::string_view::npos) break;
        at = next + 1;
    }
    return parts;
}

// The carriage return is among the trimmed characters, so lines ending in CR LF read the same as
// those ending in LF.
std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

// The fields of a line: separated by tabs, empty ones (runs of tabs) dropped.
std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> fields;
    for (const std::string& part : SplitOn(line, '\t')) {
        std::string field = Trim(part);
        if (!field.empty()) fields.push_back(std::move(field));
    }
    return fields;
}

std::uint16_t ParseFlags(const std::string& field, const std::string& name, int line) {
    // A lone "-" stands for no flags, since an empty field would have been dropped and the field
    // count would be wrong.
    if (field == "-") return 0;
    std::uint16_t flags = 0;
    // The parts are not trimmed, so "start,nodash" is accepted, but a space after the comma or a
    // trailing comma makes an unknown flag.
    for (const std::string& flag : SplitOn(field, ',')) {
        if (flag == "start")
            flags |= SplitPatternRecord::kAtStart;
        else if (flag == "nodash")
            flags |= SplitPatternRecord::kNotWithDashPair;
        else
            throw SplitPatternError(name, line, "unknown flag \"" + flag + "\"");
    }
    return flags;
}

std::int16_t ParseNumber(const std::string& field, const char* what, const std::string& name, int line) {
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must be a number: "3x" stops early and is refused, as is a leading "+". The
    // range limit also makes the narrowing to 16 bits lossless.
    if (error != std::errc() || end != field.data() + field.size() || value < -1000 || value > 1000)
        throw SplitPatternError(name, line, std::string("bad ") + what + " \"" + field + "\"");
    return std::int16_t(value);
}

std::string CheckedPattern(const std::string& field, const std::string& name, int line) {
    std::vector<std::string> tests;
    for (const std::string& test : SplitOn(field, ' '))
        if (!test.empty()) tests.push_back(test);
    if (tests.empty()) throw SplitPatternError(name, line, "a pattern needs a test");
    if (tests.size() > SplitPatternRecord::kMaxTests)
        throw SplitPatternError(name, line, "more than six tests in \"" + field + "\"");
    std::string text;
    // Rejoins the tests with single spaces, so extra spaces in the file do not count towards the
    // byte limit.
    for (const std::string& test : tests) text += (text.empty() ? "" : " ") + test;
    if (text.size() > SplitPatternRecord::kMaxTextBytes)
        throw SplitPatternError(name, line, "pattern \"" + text + "\" is over 31 bytes");
    return text;
}

}  // namespace

// Splits the stored text afresh on each call; an empty text gives no tests.
std::vector<std::string> SplitPatternRecord::Tests() const {
    std::vector<std::string> tests;
    for (const std::string& test : SplitOn(text, ' '))
        if (!test.empty()) tests.push_back(test);
    return tests;
}

std::vector<SplitPatternRecord> ReadSplitPatterns(std::string_view text, const std::string& name) {
    std::vector<SplitPatternRecord> records;
    bool haveRecord = false;
    int lineNumber = 0;
    for (const std::string& rawLine : SplitOn(text, '\n')) {
        // Counted before blank and comment lines are skipped, so error messages give the true line
        // of the file.
        ++lineNumber;
        const std::string line = Trim(rawLine);
        if (line.empty() || line[0] == '#') continue;
        // The line is known not to be blank, so at least one field exists and fields[0] below is
        // valid.
        const std::vector<std::string> fields = Fields(rawLine);
        SplitPatternRecord record;
        if (fields[0] == "except-before" || fields[0] == "except-after") {
            // except-before|except-after <tab> pattern
            if (fields.size() != 2) throw SplitPatternError(name, lineNumber, "an exception line is: except-before or except-after, pattern");
            // haveRecord stays set once a record is read, so several exceptions may follow the
            // same record.
            if (!haveRecord) throw SplitPatternError(name, lineNumber, "an exception with no record above it");
            // The flag marks the entry as an exception; its split offset and segment length keep
            // their defaults.
            record.flags = fields[0] == "except-before" ? SplitPatternRecord::kExceptBefore
                                                        : SplitPatternRecord::kExceptAfter;
            record.text = CheckedPattern(fields[1], name, lineNumber);
        } else {
            // pattern <tab> flags <tab> split offset <tab> segment length
            if (fields.size() != 4) throw SplitPatternError(name, lineNumber, "a record line is: pattern, flags, split offset, segment length");
            record.text = CheckedPattern(fields[0], name, lineNumber);
            record.flags = ParseFlags(fields[1], name, lineNumber);
            record.splitOffset = ParseNumber(fields[2], "split offset", name, lineNumber);
            record.segmentLength = ParseNumber(fields[3], "segment length", name, lineNumber);
            // A split must fall on one of the matched tokens, and a connective
            // segment may not reach past them: otherwise a range could be cut
            // where nothing shortens it.
            const int tests = int(record.Tests().size());
            // Offsets count from 0. With three tests, offsets 0 to 2 are allowed; at offset 1 the
            // segment length may be 2 or 3, while 1 would end before the split and 4 would reach
            // past the pattern. Zero and negative lengths pass both length checks.
            if (record.splitOffset < 0 || record.splitOffset >= tests)
                throw SplitPatternError(name, lineNumber, "split offset outside the pattern's tokens");
            if (record.segmentLength > tests)
                throw SplitPatternError(name, lineNumber, "segment length longer than the pattern");
            if (record.segmentLength > 0 && record.segmentLength <= record.splitOffset)
                throw SplitPatternError(name, lineNumber, "connective segment ends before the split");
            // Set only after all checks of the record have passed.
            haveRecord = true;
        }
        // Exceptions share the list with records; only their place after a record ties them to it,
        // so the list must not be reordered.
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace pennaro
