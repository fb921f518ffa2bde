/*
 * Trims, collapses, splits and changes the case of narrow strings. The white space functions work
 * on single bytes, which is enough because no byte of a double-byte character counts as ASCII
 * white space. Case mapping has to go character by character through UTF-16, and both public case
 * functions share one loop that differs only in the mapping passed in. Picking a word from the end
 * is built on repeatedly splitting off the last one.
 */
#include "engine/ej/strings/NarrowStringHelpers.h"

#include <algorithm>
#include <cstring>

#include "platform/text/CodePage.h"
#include "platform/text/ShiftJis.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {

namespace {

bool IsSpace(char c) { return IsAsciiSpace(static_cast<unsigned char>(c)); }

// Maps each character from the position through the wide case mapping. A
// character is rewritten only when its mapped form has the same length in
// the ANSI code page, so text that does not survive a round trip (invalid
// bytes, the duplicated NEC and IBM codes) is never disturbed.
void MapCaseFrom(std::string& text, std::size_t position, char16_t (*map)(char16_t)) {
    // The position must be the start of a character: starting at the second byte of 0x83 0x41
    // would treat 0x41 as the letter A and change the katakana. A position at or past the end
    // changes nothing.
    for (std::size_t i = position; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            text[i] = static_cast<char>(map(byte));
            ++i;
            continue;
        }
        // A lead byte at the end, or before a zero byte, is decoded alone as one byte.
        std::size_t length = IsDBCSLeadByte(byte) && i + 1 < text.size() && text[i + 1] != 0 ? 2 : 1;
        std::u16string wide = DecodeCodePage(std::string_view(text).substr(i, length), CP_ACP).value();
        if (wide.size() == 1) {
            char16_t mapped = map(wide[0]);
            if (mapped != wide[0]) {
                std::string narrow = EncodeCodePage(std::u16string_view(&mapped, 1), CP_ACP).value();
                if (narrow.size() == length) text.replace(i, length, narrow);
            }
        }
        // Stepping over the whole character keeps a second byte such as 0x41 from being taken for
        // an ASCII letter.
        i += length;
    }
}

}  // namespace

std::string TrimLeft(const std::string& text) {
    return std::string(std::find_if_not(text.begin(), text.end(), IsSpace), text.end());
}

std::string TrimRight(const std::string& text) {
    // base() of the reverse iterator points just after the last byte kept, so it serves directly
    // as the end; for blank text it equals begin().
    return std::string(text.begin(), std::find_if_not(text.rbegin(), text.rend(), IsSpace).base());
}

std::string CollapseWhiteSpace(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    bool inRun = false;
    for (char c : text) {
        if (IsSpace(c)) {
            if (!inRun) result += ' ';
            inRun = true;
        } else {
            result += c;
            inRun = false;
        }
    }
    return result;
}

void UpperCaseStringFrom(std::string& text, std::size_t position) {
    MapCaseFrom(text, position, ToWideUpper);
}

void LowerCaseStringFrom(std::string& text, std::size_t position) {
    MapCaseFrom(text, position, ToWideLower);
}

std::string NextSpaceDelimitedToken(const char*& cursor) {
    while (*cursor != 0 && IsSpace(*cursor)) ++cursor;
    // At the end of the text the cursor rests on the terminator, so further calls keep returning
    // an empty string.
    const char* start = cursor;
    while (*cursor != 0 && !IsSpace(*cursor)) ++cursor;
    return std::string(start, cursor);
}

std::string SplitLastWord(const char* text, std::string& rest) {
    const char* end = text + std::strlen(text);
    while (end > text && IsSpace(end[-1])) --end;
    const char* start = end;
    while (start > text && !IsSpace(start[-1])) --start;
    // For empty or blank text start has reached the beginning, so both the rest and the word come
    // out empty.
    rest.assign(text, start);
    return std::string(start, end);
}

std::string NthWordFromEnd(const char* text, std::size_t n) {
    std::string remaining = text;
    std::string rest;
    // Drops the last word n times: for "to go out" and n = 1 the remainder is "to go ", whose last
    // word is "go". Stopping at an empty remainder keeps a large n cheap.
    for (std::size_t i = 0; i < n && !remaining.empty(); ++i) {
        SplitLastWord(remaining.c_str(), rest);
        remaining.swap(rest);
    }
    return SplitLastWord(remaining.c_str(), rest);
}

}  // namespace pennaro
