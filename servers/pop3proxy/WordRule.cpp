/*
 * Tests a text against a stored word and reads and writes that condition as rule text. MatchText
 * folds copies of both strings as the flags demand, then compares them whole or searches with
 * Occurs, which relies on a map of character starts. Read and Write handle the outer braces and
 * leave the nested part to ReadBody and WriteBody, whose order of fields must stay the same.
 */
#include "servers/pop3proxy/WordRule.h"

#include <vector>

#include "platform/text/ShiftJis.h"
#include "platform/text/WideCharClass.h"
#include "platform/text/WidthConversion.h"

namespace pennaro {

namespace {

// The two foldings of the word test, on code page 932 text: letters to
// capitals (ASCII and full-width), single-byte characters to their
// double-byte forms.
std::string ToUpperLetters(std::string_view text) { return UpperCaseLettersCp932(text); }
std::string ToFullWidth(std::string_view text) { return FullWidthFormCp932(text); }

// boundary[i]: a character of the text starts at byte i (or i is its end).
std::vector<bool> CharacterBoundaries(std::string_view text) {
    // One slot more than there are bytes, so that a word ending exactly at the end of the text can
    // be tested as well.
    std::vector<bool> boundary(text.size() + 1, false);
    std::size_t i = 0;
    while (i < text.size()) {
        boundary[i] = true;
        // A lead byte without a valid trail byte, or as the last byte, counts as one character, so
        // the scan stays inside the text and moves on.
        const bool pair = IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                          IsShiftJisTrailByte(static_cast<unsigned char>(text[i + 1]));
        i += pair ? 2 : 1;
    }
    boundary[text.size()] = true;
    return boundary;
}

// Whether the word occurs in the text as whole characters at a position
// that the test accepts.
template <typename Accept>
bool Occurs(std::string_view text, std::string_view word, Accept accept) {
    if (word.size() > text.size()) return false;
    const std::vector<bool> boundary = CharacterBoundaries(text);
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        // Both ends must be boundaries. In the double-byte character 83 41 (hex), the word "A"
        // (41) equals the byte at 1, but boundary[1] is false, so it doesn't match.
        if (boundary[at] && boundary[at + word.size()] && accept(at) && text.compare(at, word.size(), word) == 0)
            return true;
    }
    return false;
}

}  // namespace

bool WordRule::MatchText(std::string_view candidate) const {
    if (mode_ == kWordUnset) return false;
    std::string text(candidate);
    std::string word = text_;
    // The word is folded along with the text, since folding one side alone would miss equal words.
    // With both flags off, "ab" and "AB" both become full-width capitals.
    if (!caseSensitive_) {
        text = ToUpperLetters(text);
        word = ToUpperLetters(word);
    }
    if (!widthSensitive_) {
        text = ToFullWidth(text);
        word = ToFullWidth(word);
    }
    const auto anywhere = [](std::size_t) { return true; };
    switch (mode_) {
        case kWordContained: return Occurs(text, word, anywhere);
        // A text shorter than the word can't contain it, so this mode accepts it.
        case kWordNotContained: return !Occurs(text, word, anywhere);
        case kWordEqual: return text == word;
        case kWordDifferent: return text != word;
        case kWordAtStart: return Occurs(text, word, [](std::size_t at) { return at == 0; });
        case kWordAtEnd:
            return Occurs(text, word, [&](std::size_t at) { return at + word.size() == text.size(); });
        default: return false;
    }
}

bool WordRule::ReadBody(RuleTextReader& in) {
    if (!in.Open() || !in.Tag("MailRule") || !MailRule::Read(in)) return false;
    std::string text;
    std::int32_t mode = 0;
    bool caseSensitive = true, widthSensitive = true;
    // Read into locals first, so a failure up to here leaves the word, mode and flags unchanged. A
    // missing closing brace is noticed only after they are set.
    if (!in.SizedText(text) || !in.Number(mode) || !in.Flag(caseSensitive) || !in.Flag(widthSensitive)) return false;
    text_ += text;
    // The number is stored unchecked; MatchText returns false for values outside 1 to 6.
    SetMode(mode);
    caseSensitive_ = caseSensitive;
    widthSensitive_ = widthSensitive;
    return in.Close();
}

void WordRule::WriteBody(RuleTextWriter& out) const {
    out.Line("{");
    out.Line("MailRule");
    MailRule::Write(out);
    out.SizedText(text_);
    out.Number(mode_);
    out.Flag(caseSensitive_);
    out.Flag(widthSensitive_);
    out.Line("}");
}

bool WordRule::Read(RuleTextReader& in) {
    // Starts at the brace, while Write puts the class name before it: the caller must have read
    // that name already, to know which class to create.
    return in.Open() && in.Tag("WordRule") && ReadBody(in) && in.Close();
}

bool WordRule::Write(RuleTextWriter& out) const {
    out.Line(ClassName());
    out.Line("{");
    out.Line("WordRule");
    WriteBody(out);
    out.Line("}");
    return true;
}

}  // namespace pennaro
