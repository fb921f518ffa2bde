/*
 * Converts lexicon text between code page 932 bytes and the encoding of the file, one line at a
 * time. On the way in, a UTF-8 line is checked, split at its backslash escapes, and the runs
 * between them are encoded, while a code page 932 line is only checked and copied. On the way out,
 * each line is converted whole if it survives a round trip, and otherwise character by character
 * with escapes for the rest. Both directions compare the converted text with its source, which is
 * what keeps a printed lexicon identical when read back.
 */
#include "engine/ej/lexsource/LexiconEncoding.h"

#include <algorithm>

#include "engine/ej/lexsource/LexiconSource.h"
#include "platform/text/CodePage.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro {
namespace {

// The gap from 0xA0 to 0xDF holds no lead bytes; the half-width katakana there are single bytes.
bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// The range includes 0x5C, the backslash, so a backslash byte in code page 932 text may be the
// second half of a character.
bool IsTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The UTF-8 form of code page 932 bytes when they come back to the same
// bytes, else nullopt.
std::optional<std::string> RoundTripUtf8(std::string_view cp932) {
    const std::optional<std::u16string> wide = DecodeCodePage(cp932, kCodePageShiftJis);
    if (!wide) return std::nullopt;
    // Decoding alone is not enough: two byte pairs can decode to one character, and only one of
    // them is what encoding gives back.
    const std::optional<std::string> back = EncodeCodePage(*wide, kCodePageShiftJis);
    std::string utf8;
    if (!back || *back != cp932 || !EncodeUtf8(*wide, utf8)) return std::nullopt;
    return utf8;
}

// Writes exactly two digits for each byte, as the reader expects: 0xFA becomes \xFA.
void AppendEscapedBytes(std::string& out, std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside kHex
        // without this cast.
        const auto b = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
}

// One line of code page 932 text in the UTF-8 form.
void AppendUtf8Line(std::string& out, std::string_view line) {
    // Most lines convert whole; only a line that does not is taken apart.
    std::optional<std::string> whole;
    if (IsAscii(line))
        whole = std::string(line);
    else
        whole = RoundTripUtf8(line);
    if (whole) {
        // Backslashes are doubled after the conversion, because in UTF-8 a 0x5C byte is always a
        // real backslash and never part of a longer character.
        for (char c : *whole) {
            if (c == '\\') out += '\\';
            out += c;
        }
        return;
    }
    // Walks by characters so that one unconvertible character does not turn the rest of the line
    // into escapes. A lead byte at the end of the line, or before a byte that cannot follow it, is
    // taken alone.
    for (std::size_t i = 0; i < line.size();) {
        const auto b = static_cast<unsigned char>(line[i]);
        std::size_t length = 1;
        if (IsLeadByte(b) && i + 1 < line.size() &&
            IsTrailByte(static_cast<unsigned char>(line[i + 1])))
            length = 2;
        const std::string_view character = line.substr(i, length);
        // Here b is the first byte of a character, so a trail byte of 0x5C is not mistaken for a
        // backslash.
        if (b == '\\') {
            out += "\\\\";
        } else if (b < 0x80) {
            out += line[i];
        } else if (std::optional<std::string> utf8 = RoundTripUtf8(character)) {
            out += *utf8;
        } else {
            AppendEscapedBytes(out, character);
        }
        i += length;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A run of UTF-8 text without escapes, in code page 932.
void AppendCp932(std::string& out, std::string_view utf8, int lineNumber) {
    if (IsAscii(utf8)) {
        out += utf8;
        return;
    }
    // The run is encoded and decoded again, and any difference is an error, so a character cannot
    // be silently replaced by another.
    std::u16string wide;
    DecodeUtf8(utf8, wide);  // checked valid by the caller
    const std::optional<std::string> cp932 = EncodeCodePage(wide, kCodePageShiftJis);
    const std::optional<std::u16string> back =
        cp932 ? DecodeCodePage(*cp932, kCodePageShiftJis) : std::nullopt;
    if (!back || *back != wide)
        throw LexiconSourceError(lineNumber,
                                 "a character of \"" + std::string(utf8) +
                                     "\" has no code page 932 form (write its bytes as \\xHH)");
    out += *cp932;
}

// Validity is checked first because the later steps decode without looking at the result.
std::string Utf8LineToCp932(std::string_view line, int lineNumber) {
    if (!IsValidUtf8(line))
        throw LexiconSourceError(
            lineNumber, "not valid UTF-8 (a code page 932 lexicon is read with --encoding cp932)");
    // A line whose first character after blanks is '#' is returned as it stands, so its
    // backslashes are not read as escapes and its characters need no code page 932 form.
    std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] == '#')
        return std::string(line);  // a comment
    std::string out;
    std::size_t start = 0;
    // Each search starts after the last escape, so the second backslash of a pair cannot begin a
    // new one: a\\x41 yields the plain text a\x41, not an escaped byte. Cutting at a backslash
    // never splits a UTF-8 character.
    for (std::size_t i = line.find('\\'); i != std::string_view::npos; i = line.find('\\', start)) {
        AppendCp932(out, line.substr(start, i - start), lineNumber);
        if (i + 1 < line.size() && line[i + 1] == '\\') {
            out += '\\';
            start = i + 2;
        } else if (i + 3 < line.size() && line[i + 1] == 'x' && HexDigit(line[i + 2]) >= 0 &&
                   HexDigit(line[i + 3]) >= 0) {
            // The byte goes straight to the output without a round-trip check, which lets escapes
            // carry bytes that have no UTF-8 form. For \x82 it is 8 * 16 + 2 = 130.
            out += static_cast<char>(HexDigit(line[i + 2]) * 16 + HexDigit(line[i + 3]));
            start = i + 4;
        } else {
            // Quotes at most four bytes, the length of a full byte escape, and stops at the end of
            // the line.
            const std::string_view escape =
                line.substr(i, std::min<std::size_t>(4, line.size() - i));
            throw LexiconSourceError(lineNumber,
                                     "unknown escape \"" + std::string(escape) +
                                         "\" (a backslash is written \\\\, a byte \\xHH)");
        }
    }
    AppendCp932(out, line.substr(start), lineNumber);
    return out;
}

}  // namespace

std::optional<LexiconEncoding> LexiconEncodingNamed(std::string_view name) {
    if (name == "utf-8" || name == "utf8" || name == "UTF-8") return LexiconEncoding::kUtf8;
    if (name == "cp932" || name == "CP932") return LexiconEncoding::kCp932;
    return std::nullopt;
}

std::string LexiconLineToCp932(std::string_view line, LexiconEncoding encoding, int lineNumber) {
    if (encoding == LexiconEncoding::kUtf8) return Utf8LineToCp932(line, lineNumber);
    // Pure ASCII is the same in both encodings, so it tells nothing about a wrong choice and is
    // let through.
    if (!IsAscii(line) && IsValidUtf8(line))
        throw LexiconSourceError(lineNumber,
                                 "UTF-8 text in a code page 932 lexicon (drop --encoding cp932)");
    return std::string(line);
}

std::string LexiconTextToCp932(std::string_view text, LexiconEncoding encoding) {
    std::string out;
    out.reserve(text.size());
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // The carriage return is set aside so that the line converter sees only the text, and is
        // put back afterwards.
        const bool carriageReturn = !line.empty() && line.back() == '\r';
        if (carriageReturn) line.remove_suffix(1);
        out += LexiconLineToCp932(line, encoding, ++lineNumber);
        if (carriageReturn) out += '\r';
        // A last line without a newline gets none. A newline at the very end of the text does not
        // start another line, so it adds nothing to the line count.
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

std::string LexiconTextFromCp932(std::string_view text, LexiconEncoding encoding) {
    if (encoding == LexiconEncoding::kCp932) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t start = 0;
    while (start < text.size()) {
        // Trail bytes start at 0x40, so a newline byte is never the second half of a character and
        // the split is exact.
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        AppendUtf8Line(out, text.substr(start, end - start));
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace pennaro
