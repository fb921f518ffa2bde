/*
 * Walks code page 932 text character by character, turns it into its normalised form and stops
 * where a sentence ends. NextSentence keeps no state between calls: the caller passes the end of
 * one sentence as the start of the next and stops at an empty result. Each step takes one unit
 * from UnitAt, with its normalised bytes and its source length apart, since a one-byte source
 * character can become a two-byte one. End marks, closers, cut points and digits are tested on
 * normalised characters, blanks and line breaks on source characters.
 */
#include "engine/je/vendor/analysis/SentenceSplitter.h"

#include <vector>

#include "platform/text/ShiftJis.h"
#include "platform/text/WidthConversion.h"

namespace pennaro::je {

namespace {

// Code page 932 codes the splitter looks at.
constexpr std::string_view kIdeographicSpace = "\x81\x40";
constexpr std::string_view kIdeographicComma = "\x81\x41";
constexpr std::string_view kIdeographicStop = "\x81\x42";
constexpr std::string_view kFullWidthComma = "\x81\x43";
constexpr std::string_view kFullWidthStop = "\x81\x44";
constexpr std::string_view kQuestion = "\x81\x48";
constexpr std::string_view kExclamation = "\x81\x49";
constexpr std::string_view kCloseParenthesis = "\x81\x6A";
constexpr std::string_view kCloseBracket = "\x81\x76";
constexpr std::string_view kCloseWhiteBracket = "\x81\x78";
constexpr std::string_view kBoxBar = "\x84\x9F";
constexpr std::string_view kFullWidthMinus = "\x81\x7C";
constexpr std::string_view kMarkerOpen = "\x81\xB2";
constexpr std::string_view kMarkerClose = "\x81\xB3";

// One character of the source: its bytes (two for a double-byte code).
std::string_view CharacterAt(std::string_view source, std::size_t at) {
    // A lead byte that is the last byte of the source counts as a character of one byte. The
    // position must lie inside the source, since the byte there is read unchecked.
    const bool dbcs = IsDBCSLeadByte(static_cast<unsigned char>(source[at])) && at + 1 < source.size();
    return source.substr(at, dbcs ? 2 : 1);
}

bool IsBlank(std::string_view c) {
    return c == "\t" || c == "\r" || c == "\n" || c == " " || c == kIdeographicSpace;
}

bool IsLineBreak(std::string_view c) { return c == "\r" || c == "\n"; }

// The normalised form of one character (empty for CR and LF).
std::string Normalise(std::string_view c) {
    if (IsLineBreak(c)) return {};
    if (c == "\t") return std::string(c);
    if (c == kBoxBar) return std::string(kFullWidthMinus);
    return FullWidthFormCp932(c);
}

bool IsEndMark(std::string_view n) {
    return n == kIdeographicStop || n == kExclamation || n == kQuestion || n == kFullWidthStop;
}

bool IsCloser(std::string_view n) {
    return n == kCloseBracket || n == kCloseWhiteBracket || n == kCloseParenthesis;
}

// The bytes are compared as unsigned because a plain char may be signed, and 0x82 would then be
// negative and match nothing.
bool IsDigit(std::string_view n) {
    // Full-width digits ０-９ are 0x824F-0x8258.
    return n.size() == 2 && static_cast<unsigned char>(n[0]) == 0x82 &&
           static_cast<unsigned char>(n[1]) >= 0x4F && static_cast<unsigned char>(n[1]) <= 0x58;
}

// Tested after normalisation, so an ASCII comma or space counts through its full-width form.
bool IsCutPoint(std::string_view n) {
    return n == kIdeographicComma || n == kFullWidthComma || n == kIdeographicSpace || n == "\t";
}

// The source character after `at`, normalised; empty at the end.
std::string NormalisedAt(std::string_view source, std::size_t at) {
    return at < source.size() ? Normalise(CharacterAt(source, at)) : std::string();
}

// A blank line starts at the line break at `at`: another line break follows
// with nothing but blanks between.
bool BlankLineAt(std::string_view source, std::size_t at) {
    std::size_t i = at + 1;
    // CR LF is one line break. Without this step the LF of a plain "\r\n" would pass for a second
    // break, and a blank line would be seen at every such line end.
    if (source[at] == '\r' && i < source.size() && source[i] == '\n') ++i;
    for (; i < source.size();) {
        const std::string_view c = CharacterAt(source, i);
        if (IsLineBreak(c)) return true;
        if (!IsBlank(c)) return false;
        i += c.size();
    }
    return false;
}

struct Unit {
    std::string normalised;
    std::size_t sourceLength = 0;
    std::size_t chars = 0;
};

// The unit at `at`: one character, or a marker span as a whole.
Unit UnitAt(std::string_view source, std::size_t at) {
    const std::string_view c = CharacterAt(source, at);
    Unit unit;
    if (c != kMarkerOpen) {
        unit.normalised = Normalise(c);
        unit.sourceLength = c.size();
        // CR and LF add nothing to the count, but their source length still moves the walk past
        // them.
        unit.chars = unit.normalised.empty() ? 0 : 1;
        // Half-width kana with a voiced mark becomes two characters.
        if (unit.normalised.size() == 4) unit.chars = 2;
        return unit;
    }
    // The whole span becomes one string, which matches none of the tests for end marks or cut
    // points. A span that is never closed runs to the end of the source.
    std::size_t i = at;
    while (i < source.size()) {
        const std::string_view d = CharacterAt(source, i);
        const std::string n = Normalise(d);
        unit.normalised += n;
        if (!n.empty()) ++unit.chars;
        i += d.size();
        if (d == kMarkerClose) break;
    }
    unit.sourceLength = i - at;
    return unit;
}

}  // namespace

SourceSentence NextSentence(std::string_view source, std::size_t from) {
    SourceSentence sentence;
    std::size_t at = from;
    while (at < source.size() && IsBlank(CharacterAt(source, at))) at += CharacterAt(source, at).size();
    // Set before the scan, so that a text with only blanks left gives an empty range behind them.
    sentence.begin = sentence.end = at;
    if (at >= source.size()) return sentence;

    struct Cut {
        std::size_t normalisedBytes, sourceEnd;
    };
    Cut lastCut{0, 0};
    bool haveCut = false;
    std::size_t chars = 0;
    std::string previous;
    while (at < source.size()) {
        const std::string_view c = CharacterAt(source, at);
        if (IsLineBreak(c) && chars > 0 && BlankLineAt(source, at)) break;
        Unit unit = UnitAt(source, at);
        // With 990 characters taken, a span of 20 does not fit and the sentence stops before it.
        // The test for chars > 0 lets a span longer than the limit through as the first unit; the
        // result would otherwise be empty, which callers take as the end of the text.
        if (chars > 0 && chars + unit.chars > kMaxSentenceChars) {
            if (haveCut) {
                // Text and source position go back together, so the next call reads again what lay
                // behind the cut.
                sentence.normalised.resize(lastCut.normalisedBytes);
                at = lastCut.sourceEnd;
            }
            break;
        }
        sentence.normalised += unit.normalised;
        chars += unit.chars;
        at += unit.sourceLength;
        if (IsCutPoint(unit.normalised) || (IsLineBreak(c) && chars > 0)) {
            lastCut = {sentence.normalised.size(), at};
            haveCut = true;
        }
        // The position is already past the stop here. In "3.5" both neighbours are digits and the
        // sentence goes on; in "3." before a line break the next character normalises to nothing,
        // and the sentence ends.
        const bool decimalPoint = unit.normalised == kFullWidthStop && IsDigit(previous) &&
                                  IsDigit(NormalisedAt(source, at));
        if (!unit.normalised.empty()) previous = unit.normalised;
        if (IsEndMark(unit.normalised) && !decimalPoint) {
            // The run of end marks and closers that follows belongs to it.
            while (at < source.size()) {
                const std::string next = NormalisedAt(source, at);
                if (!IsEndMark(next) && !IsCloser(next)) break;
                // A mark that no longer fits is left for the next sentence.
                if (chars + 1 > kMaxSentenceChars) break;
                sentence.normalised += next;
                ++chars;
                at += CharacterAt(source, at).size();
            }
            break;
        }
    }
    sentence.end = at;
    return sentence;
}

std::string NormalisedText(std::string_view source) {
    std::string text;
    for (std::size_t at = 0; at < source.size();) {
        const std::string_view c = CharacterAt(source, at);
        text += Normalise(c);
        at += c.size();
    }
    return text;
}

}  // namespace pennaro::je
