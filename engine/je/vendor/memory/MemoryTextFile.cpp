#include "engine/je/vendor/memory/MemoryTextFile.h"

#include <algorithm>

#include "platform/text/CodePage.h"
#include "platform/text/ShiftJis.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::je {

namespace {

constexpr std::string_view kSourceTag = "J:";
constexpr std::string_view kTargetTag = "E:";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kMiddleDot = "\x81\x45";
// Stands for a line of a UTF-8 file that has no code page 932 form: a
// control character, which no memory text may hold.
constexpr char kUnconvertible = '\x01';

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The code page 932 form of a wide text, each character without one of its
// own as kUnconvertible.
std::string Cp932OrMarked(const std::u16string& wide) {
    auto narrow = EncodeCodePage(wide, kCodePageShiftJis);
    if (narrow && DecodeCodePage(*narrow, kCodePageShiftJis) == wide) return *narrow;
    std::string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const bool pair = i + 1 < wide.size() && wide[i] >= 0xD800 && wide[i] < 0xDC00;
        const std::u16string one = wide.substr(i, pair ? 2 : 1);
        if (pair) ++i;
        narrow = EncodeCodePage(one, kCodePageShiftJis);
        out += narrow && DecodeCodePage(*narrow, kCodePageShiftJis) == one ? *narrow : std::string(1, kUnconvertible);
    }
    return out;
}

// The code page 932 form of a UTF-8 text, line by line (a line that is not
// UTF-8 as a whole becomes one kUnconvertible).
std::string Cp932OfUtf8File(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        const std::size_t end = utf8.find('\n');
        std::u16string wide;
        out += DecodeUtf8(utf8.substr(0, end), wide) ? Cp932OrMarked(wide) : std::string(1, kUnconvertible);
        if (end == std::string_view::npos) break;
        out += '\n';
        utf8.remove_prefix(end + 1);
    }
    return out;
}

// The item of two texts: the pair, or what is wrong with it.
void Judge(std::string_view source, std::string_view target, MemoryTextItem& item) {
    const auto s = MemoryText(source);
    const auto t = MemoryText(target);
    if (s && t) {
        item.pair = {*s, *t};
        item.problem = MemoryTextProblem::None;
        return;
    }
    const auto empty = [](std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; };
    item.problem = empty(source) || empty(target) ? MemoryTextProblem::EmptyText : MemoryTextProblem::NotCodePage932;
}

}  // namespace

std::optional<std::string> MemoryText(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::size_t middleDots = 0;  // "・", which the conversion also puts for what it cannot read
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return std::nullopt;
        if (!IsDBCSLeadByte(byte)) continue;
        if (i + 1 >= text.size() || !IsShiftJisTrailByte(static_cast<unsigned char>(text[i + 1])))
            return std::nullopt;
        if (text.substr(i, 2) == kMiddleDot) ++middleDots;
        ++i;
    }
    // A double-byte code without a character (0xEF40, say) reads as "・".
    const auto wide = DecodeCodePage(text, kCodePageShiftJis);
    if (!wide || static_cast<std::size_t>(std::count(wide->begin(), wide->end(), u'\u30FB')) != middleDots)
        return std::nullopt;
    return std::string(text);
}

bool IsMemoryTextFormat(int format) { return format == 0 || format == 1; }

std::string WriteMemoryText(const std::vector<MemoryPair>& pairs, MemoryTextFormat format, int& written) {
    written = 0;
    std::string out;
    for (const MemoryPair& pair : pairs) {
        // Only texts as the memory keeps them read back as they were.
        if (MemoryText(pair.source) != pair.source || MemoryText(pair.target) != pair.target) continue;
        if (format == MemoryTextFormat::ThreeLine) {
            out.append(kSourceTag).append(pair.source).append(kLineEnd);
            out.append(kTargetTag).append(pair.target).append(kLineEnd);
            out.append(kLineEnd);
        } else {
            out.append(pair.source).append("\t").append(pair.target).append(kLineEnd);
        }
        ++written;
    }
    return out;
}

MemoryTextReader::MemoryTextReader(std::string bytes) {
    if (StartsWith(bytes, kUtf8Mark))
        text_ = Cp932OfUtf8File(std::string_view(bytes).substr(kUtf8Mark.size()));
    else
        text_ = std::move(bytes);
    // The first line with something in it decides the format.
    std::string_view rest = text_;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!IsBlankLine(line)) {
            // A TAB (which no line of the three-line text holds) tells a
            // tab-separated file whose first source starts with "J:".
            format_ = StartsWith(line, kSourceTag) && line.find('\t') == std::string_view::npos
                          ? MemoryTextFormat::ThreeLine
                          : MemoryTextFormat::Tabbed;
            break;
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

bool MemoryTextReader::PeekLine(std::string_view& line) const {
    if (position_ >= text_.size()) return false;
    const std::string_view rest = std::string_view(text_).substr(position_);
    line = rest.substr(0, rest.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

bool MemoryTextReader::ReadLine(std::string_view& line) {
    if (!PeekLine(line)) return false;
    const std::size_t end = text_.find('\n', position_);
    position_ = end == std::string::npos ? text_.size() : end + 1;
    ++line_;
    return true;
}

bool MemoryTextReader::AtEnd() const {
    return std::string_view(text_).substr(position_).find_first_not_of(" \t\r\n") == std::string_view::npos;
}

void MemoryTextReader::Rewind(Mark mark) {
    position_ = mark.position;
    line_ = mark.line;
}

bool MemoryTextReader::Next(MemoryTextItem& item) {
    item = MemoryTextItem{};
    return format_ == MemoryTextFormat::ThreeLine ? NextThreeLine(item) : NextTabbed(item);
}

bool MemoryTextReader::NextThreeLine(MemoryTextItem& item) {
    std::string_view line;
    do {
        if (!ReadLine(line)) return false;
    } while (IsBlankLine(line));
    item.line = line_;
    if (!StartsWith(line, kSourceTag)) {
        item.problem = MemoryTextProblem::NotAPair;
        return true;
    }
    const std::string_view source = line.substr(kSourceTag.size());
    std::string_view target;
    if (!PeekLine(target) || !StartsWith(target, kTargetTag)) {
        // The line after stays for the next item: it may start a pair.
        item.problem = MemoryTextProblem::NoTarget;
        return true;
    }
    ReadLine(target);
    target.remove_prefix(kTargetTag.size());
    Judge(source, target, item);
    // The third line of the group, unless the next pair starts there.
    std::string_view third;
    if (PeekLine(third) && !StartsWith(third, kSourceTag)) ReadLine(third);
    return true;
}

bool MemoryTextReader::NextTabbed(MemoryTextItem& item) {
    std::string_view line;
    do {
        if (!ReadLine(line)) return false;
    } while (IsBlankLine(line));
    item.line = line_;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
        item.problem = MemoryTextProblem::NoTarget;
        return true;
    }
    Judge(line.substr(0, tab), line.substr(tab + 1), item);
    return true;
}

}  // namespace pennaro::je
