/*
 * Turns the bytes of a rule file into a counted and traced load. LoadRuleFile reads the file and
 * hands the bytes to a callback, which can pass them to LoadRuleLines; that splits them into
 * lines, skips comments and gives the other lines to the caller's reader. Such a reader can take a
 * line apart with RuleFieldReader, whose calls must follow the order of the fields, since each
 * call moves the same position on, even when the field is bad.
 */
#include "engine/common/RuleFileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace pennaro {
namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kTab = u'\t';

std::string NumberedTrace(const char* kind, const char* loaderName, const char* step, int line) {
    std::string text = std::string(kind) + "\t" + loaderName;
    if (step != nullptr) text += std::string("/") + step;
    return text + "[line:" + std::to_string(line) + "]\n";
}

template <class Number>
std::optional<Number> Digits(std::u16string_view field) {
    if (field.empty()) return std::nullopt;
    Number value = 0;
    for (char16_t c : field) {
        if (c < u'0' || c > u'9') return std::nullopt;
        const auto digit = static_cast<Number>(c - u'0');
        // Tests before multiplying, so value never overflows. For a signed 32-bit type with value
        // 214748364, the digit 7 passes (2147483640 / 10 is 214748364) and gives 2147483647, while
        // 8 lowers the limit to 214748363 and the field is refused.
        if (value > (std::numeric_limits<Number>::max() - digit) / 10) return std::nullopt;
        value = static_cast<Number>(value * 10 + digit);
    }
    return value;
}

}  // namespace

std::vector<std::u16string> SplitRuleFileLines(std::string_view bytes) {
    std::size_t at = 0;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        at = 2;
    }
    std::vector<std::u16string> lines;
    std::u16string line;
    // Takes two bytes at a time, low byte first, so 41 00 gives U+0041; an odd last byte fails the
    // test and is left.
    for (; at + 1 < bytes.size(); at += 2) {
        const auto c = static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                             static_cast<unsigned char>(bytes[at + 1]) << 8);
        line.push_back(c);
        if (c == kLineFeed) {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    // Each returned line holds at least its line feed, which is what lets LoadRuleLines call
    // front() without testing for an empty line.
    return lines;
}

std::u16string_view TrimRuleLineEnd(std::u16string_view line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == kLineFeed || line[end - 1] == kCarriageReturn)) --end;
    return end == 0 ? line : line.substr(0, end);
}

std::u16string_view RuleFieldReader::NextField() {
    if (position_ > line_.size()) return {};
    const std::size_t tab = line_.find(kTab, position_);
    const std::size_t end = tab == std::u16string_view::npos ? line_.size() : tab;
    const std::u16string_view field = line_.substr(position_, end - position_);
    // Steps over the TAB, or to one beyond the line's size after the last field. So "a" followed
    // by a TAB yields "a", then one empty field at position 2, and only then is the position past
    // the end.
    position_ = end + 1;
    return field;
}

std::optional<std::int32_t> RuleFieldReader::Integer() { return Digits<std::int32_t>(NextField()); }

std::optional<std::uint32_t> RuleFieldReader::Count() { return Digits<std::uint32_t>(NextField()); }

std::optional<bool> RuleFieldReader::Flag() {
    const std::u16string_view field = NextField();
    if (field.empty()) return std::nullopt;
    for (char16_t c : field) {
        if (c != u'0' && c != u'1') return std::nullopt;
    }
    // Only the first character decides: "10" is true and "01" is false, while "12" was refused
    // above.
    return field.front() == u'1';
}

std::u16string RuleFieldReader::String() {
    const std::u16string_view field = NextField();
    std::u16string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\') {
            text.push_back(field[i]);
            continue;
        }
        if (++i == field.size()) break;  // a backslash ending the field is dropped
        switch (field[i]) {
            case u'_': text.push_back(u' '); break;
            case u'n': text.push_back(kLineFeed); break;
            case u'r': text.push_back(kCarriageReturn); break;
            case u't': text.push_back(kTab); break;
            default: text.push_back(field[i]); break;  // \\ and any other
        }
    }
    return text;
}

std::optional<std::string> ReadRuleFileBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    // Opening a folder read-only can succeed, so the file type is checked too, on the open
    // descriptor, which makes it the same file that is read below.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

RuleLoadCounts LoadRuleLines(std::string_view bytes, const char* loaderName,
                             const char* insertName,
                             const std::function<RuleLineOutcome(std::u16string_view)>& readLine,
                             const RuleTrace& trace) {
    RuleLoadCounts counts;
    int number = 0;
    for (const std::u16string& line : SplitRuleFileLines(bytes)) {
        ++number;
        // Tested on the untrimmed line, so the mark must be the very first character; a # after a
        // space goes to readLine.
        if (line.front() == u'#') {
            ++counts.skipped;
            if (trace) trace(NumberedTrace("SKIP", loaderName, nullptr, number));
            continue;
        }
        switch (readLine(TrimRuleLineEnd(line))) {
            case RuleLineOutcome::Inserted: ++counts.loaded; break;
            case RuleLineOutcome::Rejected:
                ++counts.rejected;
                if (trace) trace(NumberedTrace("ERROR", loaderName, "ReadUSEFParam", number));
                break;
            case RuleLineOutcome::NotInserted:
                ++counts.rejected;
                if (trace) trace(NumberedTrace("ERROR", loaderName, insertName, number));
                break;
        }
    }
    return counts;
}

int LoadRuleFile(const std::string& path, const char* loaderName, const RuleTrace& trace,
                 RuleLoadCounts* counts, const std::function<int(std::string_view)>& loadBytes) {
    const std::optional<std::string> bytes = ReadRuleFileBytes(path);
    if (!bytes) {
        if (trace) trace(std::string("ERROR\t") + loaderName + "/fopen\n");
        if (counts) *counts = {};
        return -1;
    }
    // An empty file also gets here, with no bytes; on this path counts is left to loadBytes.
    return loadBytes(*bytes);
}

}  // namespace pennaro
