#pragma once
// The line and field syntax shared by the user's rule files (sentence-end
// rules and pre- and post-edit rules): UTF-16 little-endian text with an
// optional FF FE mark, lines ended by a line feed, "#" comment lines and
// TAB-separated integer, flag and string fields. Files are read whole and
// never written here; every field is read with explicit bounds.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

// Receives the loaders' diagnostic lines ("SKIP\t...[line:3]\n"). The
// default, an empty function, discards them.
using RuleTrace = std::function<void(const std::string& line)>;

// What one load did with the lines of a file, so that a caller can tell the
// user why a rule is not in force.
struct RuleLoadCounts {
    int loaded = 0;    // rules now held
    int skipped = 0;   // comment lines
    int rejected = 0;  // lines with a bad required field, or rules not taken
};

// The complete lines of a rule file's bytes: the optional FF FE mark is
// skipped, a last line without its line feed and an odd last byte are
// ignored. Each line keeps its line end here.
std::vector<std::u16string> SplitRuleFileLines(std::string_view bytes);

// The line without the carriage returns and line feeds at its end; a line
// made of nothing else keeps them (and so is rejected by the field reader).
std::u16string_view TrimRuleLineEnd(std::u16string_view line);

// Reads the fields of one line in order: each field ends at the next TAB or
// the end of the line, and the next field starts after that TAB whether the
// field was valid or not. Past the end of the line every field is empty.
class RuleFieldReader {
public:
    explicit RuleFieldReader(std::u16string_view line) : line_(line) {}

    // One or more decimal digits that fit the type; anything else (an empty
    // field included) is no value.
    std::optional<std::int32_t> Integer();
    std::optional<std::uint32_t> Count();
    // One or more of "0" and "1"; true when the first is "1".
    std::optional<bool> Flag();
    // Any characters with the backslash escapes \\ \_ \n \r \t; a backslash
    // before any other character is dropped, and one at the end of the field
    // too. An empty field gives an empty string.
    std::u16string String();

private:
    std::u16string_view NextField();

    std::u16string_view line_;
    std::size_t position_ = 0;
};

// Reads a whole rule file. Null when it cannot be opened or read (a folder,
// a missing file, no permission).
std::optional<std::string> ReadRuleFileBytes(const std::string& path);

// Whether the line reader took a line's rule.
enum class RuleLineOutcome { Inserted, Rejected, NotInserted };

// The loading loop of both rule files: comment lines are skipped, the rest
// trimmed and handed to readLine with their 1-based numbers. Trace lines
// name the loader (`loaderName`) and the step that refused a line
// (`insertName`). Returns the counts of the load.
RuleLoadCounts LoadRuleLines(std::string_view bytes, const char* loaderName,
                             const char* insertName,
                             const std::function<RuleLineOutcome(std::u16string_view)>& readLine,
                             const RuleTrace& trace);

// Reads the rule file at path and hands its bytes to loadBytes, answering
// what it answers. A file that cannot be read gets the loader's trace line,
// leaves counts empty and answers -1.
int LoadRuleFile(const std::string& path, const char* loaderName, const RuleTrace& trace,
                 RuleLoadCounts* counts, const std::function<int(std::string_view)>& loadBytes);

// The owned rules of a rule file, in file order.
template <class Rule>
class OwnedRuleList {
public:
    void Clear() { rules_.clear(); }
    // Before `index`, or at the end when index is -1 or out of range.
    void Insert(std::unique_ptr<Rule> rule, long index = -1) {
        if (index < 0 || static_cast<std::size_t>(index) >= rules_.size()) {
            rules_.push_back(std::move(rule));
        } else {
            rules_.insert(rules_.begin() + index, std::move(rule));
        }
    }
    std::size_t Count() const { return rules_.size(); }
    const std::vector<std::unique_ptr<Rule>>& Rules() const { return rules_; }

private:
    std::vector<std::unique_ptr<Rule>> rules_;
};

}  // namespace pennaro
