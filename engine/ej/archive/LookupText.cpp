#include "engine/ej/archive/LookupText.h"

#include "engine/ej/archive/MemoryKey.h"
#include "platform/text/ShiftJis.h"

namespace pennaro {
namespace {

bool IsAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The width of the white space character at `at`, 0 when there is none.
size_t SpaceLength(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    if (IsAsciiSpace(static_cast<unsigned char>(text[at]))) return 1;
    return StartsWithIdeographicSpace(text.substr(at)) ? 2 : 0;
}

bool IsPunctuationAt(std::string_view text, size_t at) {
    return at < text.size() && LookupCharacterLength(text, at) == 1 &&
           IsLookupPunctuation(static_cast<unsigned char>(text[at]));
}

// Start offsets of the characters of `text`, walked from the front so that
// a trail byte is never taken for a character of its own.
std::basic_string<size_t> CharacterStarts(std::string_view text) {
    std::basic_string<size_t> starts;
    for (size_t at = 0; at < text.size(); at += LookupCharacterLength(text, at)) starts.push_back(at);
    return starts;
}

// The end of the text once trailing white space is left out.
size_t EndWithoutTrailingSpace(std::string_view text, size_t end) {
    const auto starts = CharacterStarts(text.substr(0, end));
    size_t index = starts.size();
    while (index > 0 && SpaceLength(text, starts[index - 1]) > 0) --index;
    return index == 0 ? 0 : starts[index - 1] + LookupCharacterLength(text, starts[index - 1]);
}

// Blanks trailing punctuation of text[0, end) and the white space before
// each blanked character, counting the bytes into `trail`; returns the new
// end. A period stays when the character two bytes before it is not
// punctuation (the first character when the period is the second one or
// when that byte is a lead byte).
size_t StripTrailingPunctuation(std::string& text, size_t end, int& trail) {
    for (;;) {
        const auto starts = CharacterStarts(std::string_view(text).substr(0, end));
        if (starts.empty()) return end;
        const size_t last = starts.back();
        if (!IsPunctuationAt(text, last) || last + 1 != end) return end;
        if (text[last] == '.') {
            // The character holding the byte two before the period; the
            // first character when there is no such byte or it starts a
            // double-byte character. A trail byte is judged with its lead
            // byte, never as punctuation of its own.
            size_t examined = 0;
            if (last >= 2 && !IsDBCSLeadByte(static_cast<unsigned char>(text[last - 2]))) {
                for (size_t start : starts)
                    if (start <= last - 2) examined = start;
            }
            if (!IsPunctuationAt(text, examined)) return end;
        }
        text[last] = ' ';
        ++trail;
        end = last;
        const auto before = CharacterStarts(std::string_view(text).substr(0, end));
        size_t index = before.size();
        while (index > 0 && SpaceLength(text, before[index - 1]) > 0) {
            trail += static_cast<int>(SpaceLength(text, before[index - 1]));
            end = before[index - 1];
            --index;
        }
    }
}

}  // namespace

bool IsLookupPunctuation(unsigned char byte) {
    static constexpr std::string_view kSet = ".,?\"'?<>{}()*&#`|[]\\/$@~-_=+^%";
    static_assert(kSet.size() == 30);
    return byte != 0 && kSet.find(static_cast<char>(byte)) != std::string_view::npos;
}

size_t LookupCharacterLength(std::string_view text, size_t at) {
    return IsDBCSLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

void StripForLookup(std::string& text, int& lead, int& trail) {
    lead = 0;
    trail = 0;
    if (text.empty()) return;
    size_t at = 0;
    while (size_t width = SpaceLength(text, at)) at += width;
    if (IsPunctuationAt(text, at)) {
        while (IsPunctuationAt(text, at)) {
            while (IsPunctuationAt(text, at)) {
                text[at++] = ' ';
                ++lead;
            }
            while (size_t width = SpaceLength(text, at)) {
                at += width;
                lead += static_cast<int>(width);
            }
        }
        size_t end = EndWithoutTrailingSpace(text, text.size());
        if (end > at) end = StripTrailingPunctuation(text, end, trail);
        text.resize(end);
        NormalizeMemoryKeyText(text, true);
        return;
    }
    size_t end = EndWithoutTrailingSpace(text, text.size());
    end = StripTrailingPunctuation(text, end, trail);
    if (end <= at) {
        text.resize(end);
        return;
    }
    text = "\"" + text.substr(at, end - at) + "\"";
}

}  // namespace pennaro
