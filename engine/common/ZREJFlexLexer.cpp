/*
 * Cuts text into tokens by numbered rules written out as plain code. Scan looks at the character
 * under the cursor and lets the Add methods put their matches into one list; it takes the longest,
 * or the lowest rule number on a tie, and moves the cursor. StringRules() chooses between two rule
 * sets: the string set puts Japanese sentence ends ahead of the word rules and takes East Asian
 * characters singly. Lookahead goes through CharAt, which hides what lies beyond a token break,
 * while consumed_ gives positions that stay valid from one Scan to the next.
 */
#include "engine/common/ZREJFlexLexer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/common/StandardTokenTypes.h"

namespace pennaro {

namespace {

bool InRange(int c, int low, int high) { return c >= low && c <= high; }
bool IsDigit(int c) { return InRange(c, '0', '9'); }
bool IsAsciiLetter(int c) { return InRange(c, 'A', 'Z') || InRange(c, 'a', 'z'); }
bool IsAsciiCapital(int c) { return InRange(c, 'A', 'Z'); }

bool IsLatinLetter(int c) {
    // The multiplication and division signs sit inside the accented letters and are cut out here;
    // rule 32 takes them. The combining marks from 0x0300 count as letters, so a letter followed
    // by a separate accent does not break the word.
    return IsAsciiLetter(c) || (InRange(c, 0x00C0, 0x024F) && c != 0x00D7 && c != 0x00F7) ||
           InRange(c, 0x0300, 0x036F) || InRange(c, 0x1E00, 0x1EFF) || InRange(c, 0xFB00, 0xFB4F);
}
bool IsLatinWordChar(int c) { return IsLatinLetter(c) || IsDigit(c) || c == '_'; }

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == 0x3000; }
bool IsLineEnd(int c) { return c == '\n' || c == '\r' || c == '\f'; }
bool IsDashChar(int c) {
    return c == '-' || c == 0x0096 || c == 0x0097 || InRange(c, 0x2010, 0x2015);
}

// Full-width punctuation that has rules of its own.
bool IsNamedFullWidth(int c) {
    // IsEastAsian leaves these out, so a run of East Asian text stops before them and the mark's
    // own rule can match. A mark added here needs a rule elsewhere, or it falls to the
    // single-character rule 78.
    switch (c) {
        case 0xFF01: case 0xFF02: case 0xFF07: case 0xFF08: case 0xFF09: case 0xFF0C:
        case 0xFF0D: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F: case 0xFF3B:
        case 0xFF3D: case 0xFF40: case 0xFF5B: case 0xFF5D:
            return true;
        default:
            return false;
    }
}

bool IsEastAsian(int c) {
    return InRange(c, 0x3040, 0x30FF) || InRange(c, 0x31F0, 0x31FF) ||
           InRange(c, 0x3400, 0x4DBF) || InRange(c, 0x4E00, 0x9FFF) ||
           InRange(c, 0xF900, 0xFAFF) || InRange(c, 0x3190, 0x33FF) ||
           InRange(c, 0xFE30, 0xFE4F) || (InRange(c, 0xFF00, 0xFFEF) && !IsNamedFullWidth(c));
}

// The rule (2 to 30) of the script block of a character, 0 for none.
int ScriptRule(int c) {
    struct Block {
        int low, high;
    };
    // The row order is the rule numbering: index plus 2, so Greek is rule 3 and Thai, at index 15,
    // is rule 17. Adding, removing or moving a row renumbers the rows after it, and the numbers
    // from 31 on are already taken.
    static constexpr Block kBlocks[] = {
        {0x0250, 0x02AF},  // IPA
        {0x0370, 0x03FF},  // Greek
        {0x0400, 0x04FF},  // Cyrillic
        {0x0530, 0x058F},  // Armenian
        {0x0590, 0x05FF},  // Hebrew
        {0x0600, 0x06FF},  // Arabic
        {0x0900, 0x097F}, {0x0980, 0x09FF}, {0x0A00, 0x0A7F}, {0x0A80, 0x0AFF},
        {0x0B00, 0x0B7F}, {0x0B80, 0x0BFF}, {0x0C00, 0x0C7F}, {0x0C80, 0x0CFF},
        {0x0D00, 0x0D7F},  // the Indic scripts
        {0x0E00, 0x0E7F},  // Thai
        {0x0E80, 0x0EFF},  // Lao
        {0x0F00, 0x0FFF},  // Tibetan
        {0x10A0, 0x10FF},  // Georgian
        {0x1F00, 0x1FFF},  // Greek extended
        {0x3100, 0x312F},  // Bopomofo
        {0x3130, 0x318F},  // Hangul compatibility jamo
        {0xAC00, 0xD7AF},  // Hangul syllables
        {0xFB50, 0xFDFF},  // Arabic presentation forms A
        {0xFE20, 0xFE2F},  // combining half marks
        {0xFE50, 0xFE6F},  // small form variants
        {0xFE70, 0xFEFF},  // Arabic presentation forms B
        {0xD800, 0xDFFF},  // surrogates
        {0xE000, 0xF8FF},  // private use
    };
    // Spares ASCII and Latin text the search, along with the negative codes for the end of the
    // input.
    if (c < 0x0250) return 0;
    for (std::size_t i = 0; i < std::size(kBlocks); ++i) {
        if (InRange(c, kBlocks[i].low, kBlocks[i].high)) return static_cast<int>(i) + 2;
    }
    return 0;
}

// What may follow a number sequence: a blank, a line end or punctuation.
bool IsSequenceEnd(int c) {
    // Letters, digits and the end of the input all answer false. AddNumberSequences covers the end
    // with its end-only rules.
    if (IsBlank(c) || IsLineEnd(c)) return true;
    if (InRange(c, 0x21, 0x2F) || InRange(c, 0x3A, 0x40) || InRange(c, 0x5B, 0x60) ||
        InRange(c, 0x7B, 0x7E)) {
        return true;
    }
    return IsNamedFullWidth(c) || InRange(c, 0x2010, 0x201F) || InRange(c, 0x3001, 0x303F);
}

bool IsUrlChar(int c) {
    // The range test must come first: it keeps negative codes away from the cast to char16_t.
    if (!InRange(c, 0x21, 0x7E)) return false;
    return std::u16string_view(u"<>\"'`(){}[]|\\^").find(static_cast<char16_t>(c)) ==
           std::u16string_view::npos;
}
// A URL does not end with sentence punctuation.
bool IsUrlEndChar(int c) {
    return IsUrlChar(c) &&
           std::u16string_view(u".,;:!?").find(static_cast<char16_t>(c)) ==
               std::u16string_view::npos;
}
bool IsPathChar(int c) {
    return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == '~' || c == '-';
}
bool IsHostChar(int c) { return IsAsciiLetter(c) || IsDigit(c) || c == '-'; }
bool IsMailNameChar(int c) {
    return IsAsciiLetter(c) || IsDigit(c) || c == '.' || c == '_' || c == '%' || c == '+' ||
           c == '-';
}
// A character of a name before '@' or "://" in the string rules.
bool IsWideNameChar(int c) {
    // East Asian letters pass, and so do '@', ':' and '/', so one run of name characters can hold
    // several separators.
    if (c < 0 || InRange(c, 0x0081, 0x00FF)) return false;
    switch (c) {
        case 0x0001: case '\t': case '\n': case '\v': case '\f': case '\r': case ' ':
        case '"': case '\'': case '`':
            return false;
        default:
            return true;
    }
}

// The Japanese sentence ends of the string rules: the ending marks and the
// closers in their rule order.
int EndingMarkIndex(int c) {
    // The index enters the rule arithmetic of AddJapaneseSentenceEnds, so the order here decides
    // which rule number is reported.
    switch (c) {
        case 0x3002: return 0;
        case 0xFF1F: return 1;
        case 0xFF01: return 2;
        default: return -1;
    }
}
int CloserIndex(int c) {
    switch (c) {
        case 0x300D: return 0;
        case 0xFF09: return 1;
        case 0xFF5D: return 2;
        case 0xFF3D: return 3;
        default: return -1;
    }
}
bool IsGeometricShape(int c) { return InRange(c, 0x25A0, 0x25FF); }

// The string rules: the Japanese sentence ends are rules 1 to 56, the word
// rules follow them.
constexpr int kStringWordRuleOffset = 56;

}  // namespace

// The matches found at one position. For each, length is what competes for the longest match and
// kept is what the token really takes; length is larger when a rule also demands a following
// character. An endOnly match counts only if the input ends right after its length.
class ZREJFlexLexer::Candidates {
public:
    explicit Candidates(int wordRuleOffset) : wordRuleOffset_(wordRuleOffset) {}
    // A word rule.
    void Add(int rule, std::size_t length, std::size_t kept, std::uint8_t type,
             bool endOnly = false) {
        AddNumbered(rule + wordRuleOffset_, length, kept, type, endOnly);
    }
    // A rule ahead of the word rules, numbered as it stands.
    void AddNumbered(int rule, std::size_t length, std::size_t kept, std::uint8_t type,
                     bool endOnly = false) {
        // An empty match is ignored, so an Add method may pass a length of 0. Once the 48 slots
        // are full, further matches are dropped silently; new rules must keep the number possible
        // at one position below that.
        if (length == 0 || size_ == items_.size()) return;
        items_[size_++] = {rule, length, kept, type, endOnly};
    }
    Candidate* begin() { return items_.data(); }
    Candidate* end() { return items_.data() + size_; }

private:
    std::array<Candidate, 48> items_;
    std::size_t size_ = 0;
    int wordRuleOffset_;
};

// Reads ahead of the cursor. The first break seen is remembered, and every offset beyond it then
// reads as a break too, so no rule can build a match out of text from both sides of one.
int ZREJFlexLexer::CharAt(std::size_t offset) {
    if (offset > breakOffset_) return kBreak;
    const int c = FlexLexer::CharAt(offset);
    if (c == kBreak) breakOffset_ = std::min(breakOffset_, offset);
    return c;
}

// Counts the characters from offset on that pass the test. The test must reject kBreak and the end
// code, since CharAt can return them for every further offset and the loop would not stop.
std::size_t ZREJFlexLexer::RunOf(std::size_t offset, bool (*test)(int)) {
    std::size_t n = offset;
    while (test(CharAt(n))) ++n;
    return n - offset;
}

// Reads names joined by single periods and returns the offset after the last name, with their
// number in labels. A final period is left out: for "example.com." the result is 11 past the start
// and labels is 2. Without any name it returns offset itself and labels 0.
std::size_t ZREJFlexLexer::HostEnd(std::size_t offset, std::size_t& labels) {
    std::size_t n = offset;
    std::size_t end = offset;
    labels = 0;
    for (;;) {
        const std::size_t label = RunOf(n, IsHostChar);
        if (label == 0) break;
        n += label;
        end = n;
        ++labels;
        if (CharAt(n) != '.') break;
        ++n;
    }
    return end;
}

// Runs over all URL characters but moves the end only past those a URL may end with. In "a.com/x,
// " the inner period stays and the comma is dropped, giving 7. If nothing fits, the offset comes
// back unchanged.
std::size_t ZREJFlexLexer::UrlRest(std::size_t offset) {
    std::size_t end = offset;
    for (std::size_t i = offset; IsUrlChar(CharAt(i)); ++i) {
        if (IsUrlEndChar(CharAt(i))) end = i + 1;
    }
    return end;
}

std::size_t ZREJFlexLexer::DigitRun(std::size_t offset) { return RunOf(offset, IsDigit); }

// Length of a number with comma groups, where a comma counts only with three digits after it:
// "1,234,567" gives 9, but "12,34" gives 2. Zero means there is no digit at offset.
std::size_t ZREJFlexLexer::GroupedDigits(std::size_t offset) {
    std::size_t n = DigitRun(offset);
    if (n == 0) return 0;
    while (CharAt(offset + n) == ',' && IsDigit(CharAt(offset + n + 1)) &&
           IsDigit(CharAt(offset + n + 2)) && IsDigit(CharAt(offset + n + 3))) {
        n += 4;
    }
    return n;
}

// Finds the next token, or nothing at the end of the input. The text "21st" shows the choice: rule
// 70 offers 2 characters, rules 61 and 72 both offer 4, and 61 wins as the lower number. Under the
// string rules the reported number of a word rule is 56 higher.
std::optional<ZREJFlexLexer::Match> ZREJFlexLexer::Scan() {
    // Offsets count from the cursor, so a break remembered by the previous call would now point at
    // the wrong place.
    breakOffset_ = kNoBreak;
    const int c = CharAt(0);
    if (c < 0) return std::nullopt;
    Candidates candidates(StringRules() ? kStringWordRuleOffset : 0);
    if (StringRules()) AddJapaneseSentenceEnds(candidates, c);
    AddScriptRuns(candidates, c);
    AddPunctuation(candidates, c);
    AddRuleLine(candidates, c);
    AddNumbers(candidates, c);
    AddLatinWord(candidates, c);
    AddBlanksAndSingles(candidates, c);
    AddDollarForms(candidates, c);
    AddNumberSequences(candidates, c);
    AddPhoneNumbers(candidates, c);
    AddInternetNames(candidates, c);

    // Longest match, then the earliest rule; a rule for the very end of the
    // input is passed over anywhere else.
    const Candidate* best = nullptr;
    for (const Candidate& candidate : candidates) {
        if (candidate.endOnly && !AtEnd(candidate.length)) continue;
        if (!best || candidate.length > best->length ||
            (candidate.length == best->length && candidate.rule < best->rule)) {
            best = &candidate;
        }
    }
    // Rule 78 takes any single character, so there is always a match.
    Accept(best->kept);
    // Moves by kept, not by length, so a character that was only required to follow is still there
    // for the next call. The wide name scan relies on this count matching what Accept took.
    consumed_ += best->kept;
    return Match{best->type, best->rule};
}

// Each of the three marks owns 13 rules, three for each of four closers and one for the mark
// alone, which fills 1 to 39. Closers without a mark use 40 to 55, and a geometric shape is rule
// 56. For 0xFF1F, 0xFF09 and a 0x3000 blank, first is 14, the closer adds 3, and rule 18 wins with
// length 3.
void ZREJFlexLexer::AddJapaneseSentenceEnds(Candidates& out, int c) {
    const auto blank = [](int b) { return b == ' ' || b == 0x3000; };
    const int next = CharAt(1);
    if (const int mark = EndingMarkIndex(c); mark >= 0) {
        const int first = 1 + 13 * mark;
        if (const int closer = CloserIndex(next); closer >= 0) {
            const int rule = first + 3 * closer;
            const int after = CharAt(2);
            // A plain space satisfies this rule and the next one at the same length, and the lower
            // number wins. The wide blank satisfies only the next one.
            if (after == ' ') out.AddNumbered(rule, 3, 3, TokenType::EndOfSentence);
            if (blank(after)) out.AddNumbered(rule + 1, 3, 3, TokenType::EndOfSentence);
            out.AddNumbered(rule + 2, 2, 2, TokenType::EndOfSentence);
        }
        out.AddNumbered(first + 12, 1, 1, TokenType::EndOfSentence);
    }
    // A closer without a mark ends a sentence only if a blank follows, directly or after one
    // newline. Otherwise nothing is added here and it becomes an ordinary token.
    if (const int closer = CloserIndex(c); closer >= 0) {
        if (next == ' ') out.AddNumbered(40 + 2 * closer, 2, 2, TokenType::EndOfSentence);
        if (blank(next)) out.AddNumbered(41 + 2 * closer, 2, 2, TokenType::EndOfSentence);
        if (next == '\n') {
            const int after = CharAt(2);
            if (after == ' ') out.AddNumbered(48 + 2 * closer, 3, 3, TokenType::EndOfSentence);
            if (blank(after)) out.AddNumbered(49 + 2 * closer, 3, 3, TokenType::EndOfSentence);
        }
    }
    if (IsGeometricShape(c)) out.AddNumbered(56, 1, 1, TokenType::EndOfSentence);
}

void ZREJFlexLexer::AddScriptRuns(Candidates& out, int c) {
    // The string rules take these characters one by one, and every
    // full-width form as a Word (rule 1 comes before the marks' own rules).
    const bool single = StringRules();
    if (IsEastAsian(c) || (single && InRange(c, 0xFF00, 0xFFEF))) {
        // Outside the string rules a whole stretch of East Asian text becomes one Word. The return
        // is possible because the script blocks and symbol ranges below need not be tried for
        // these characters.
        const std::size_t n = single ? 1 : RunOf(0, IsEastAsian);
        out.Add(1, n, n, TokenType::Word);
        return;
    }
    // A run stays within one script block, so Greek directly followed by Cyrillic gives two
    // tokens.
    if (const int rule = ScriptRule(c)) {
        std::size_t n = 1;
        while (!single && ScriptRule(CharAt(n)) == rule) ++n;
        out.Add(rule, n, n, TokenType::Word);
    }
    if (InRange(c, 0x02B0, 0x02FF) && c != 0x02BC) out.Add(31, 1, 1, TokenType::Word);
    if ((InRange(c, 0x00A1, 0x00BF) && c != 0x00B7) || c == 0x00D7 || c == 0x00F7) {
        out.Add(32, 1, 1, TokenType::Word);
    }
    // The quotes and bullets excluded here have rules 53, 54 and 57. All match one character, so
    // without the exclusion rule 33 would win the tie and they would come out as Words.
    if (InRange(c, 0x201A, 0x2FFF) && c != 0x201C && c != 0x201D && c != 0x2022 && c != 0x2023) {
        out.Add(33, 1, 1, TokenType::Word);
    }
    if (InRange(c, 0x3001, 0x303F)) out.Add(34, 1, 1, TokenType::Word);
}

void ZREJFlexLexer::AddPunctuation(Candidates& out, int c) {
    struct Mark {
        int rule;
        char16_t ascii;
        char16_t fullWidth;
        std::uint8_t type;
    };
    static constexpr Mark kMarks[] = {
        {35, u'.', 0xFF0E, TokenType::Period},
        {36, u'?', 0xFF1F, TokenType::QuestionMark},
        {37, u'!', 0xFF01, TokenType::ExclamationMark},
        {38, u':', 0xFF1A, TokenType::Colon},
        {39, u';', 0xFF1B, TokenType::Semicolon},
        {40, u'(', 0xFF08, TokenType::OpenParen},
        {41, u')', 0xFF09, TokenType::CloseParen},
        {42, u'[', 0xFF3B, TokenType::OpenBracket},
        {43, u']', 0xFF3D, TokenType::CloseBracket},
        {44, u'{', 0xFF5B, TokenType::OpenBrace},
        {45, u'}', 0xFF5D, TokenType::CloseBrace},
    };
    for (const Mark& mark : kMarks) {
        if (c == mark.ascii || c == mark.fullWidth) out.Add(mark.rule, 1, 1, mark.type);
    }
    const int next = CharAt(1);
    // Two apostrophes and two backquotes both give OpenQuote, as does the plain double quote
    // below. Only the directed marks 0x2019 and 0x201D give a closing type.
    if (c == '\'' && next == '\'') out.Add(46, 2, 2, TokenType::OpenQuote);
    if (c == '\'' || c == 0x02BC) out.Add(47, 1, 1, TokenType::SingleOpenQuote);
    if (c == 0x2018 || c == 0xFF07) out.Add(48, 1, 1, TokenType::SingleOpenQuote);
    if (c == 0x2019) out.Add(49, 1, 1, TokenType::SingleCloseQuote);
    if (c == '`' && next == '`') out.Add(50, 2, 2, TokenType::OpenQuote);
    if (c == '`') out.Add(51, 1, 1, TokenType::SingleOpenQuote);
    if (c == 0xFF40) out.Add(52, 1, 1, TokenType::SingleOpenQuote);
    if (c == '"' || c == 0x201C || c == 0xFF02) out.Add(53, 1, 1, TokenType::OpenQuote);
    if (c == 0x201D) out.Add(54, 1, 1, TokenType::CloseQuote);
    if (IsDashChar(c)) {
        // Two dashes make one Dash token, and the two may be different dash characters. Three or
        // more also match rule 60, which is longer and makes them a Separator.
        const std::size_t n = IsDashChar(next) ? 2 : 1;
        out.Add(55, n, n, TokenType::Dash);
    }
    if (c == 0xFF0D) out.Add(56, 1, 1, TokenType::Dash);
    if (c == 0x0095 || c == 0x00B7 || c == 0x2022 || c == 0x2023) out.Add(57, 1, 1, TokenType::Dash);
    if (c == '+' && next == '+') out.Add(58, 2, 2, TokenType::Word);
    if (c == '+') out.Add(59, 1, 1, TokenType::Plus);
}

void ZREJFlexLexer::AddRuleLine(Candidates& out, int c) {
    std::size_t n = 0;
    if (IsDashChar(c)) {
        n = RunOf(0, IsDashChar);
        if (n < 3) n = 0;
    } else if (c == '=' || c == '#' || c == '_' || c == '+' || c == '*') {
        while (CharAt(n) == c) ++n;
        // The least lengths leave shorter runs to other rules: "++" remains rule 58 and a lone
        // star can be a bullet. Two are enough for '=', '#' and '_'.
        const std::size_t least = c == '+' ? 3 : c == '*' ? 4 : 2;
        if (n < least) n = 0;
    }
    if (n == 0) return;
    while (CharAt(n) == ' ') ++n;
    // Spaces after the line belong to the token, so "--- " is a single Separator of 4 characters.
    out.Add(60, n, n, TokenType::Separator);
}

void ZREJFlexLexer::AddNumbers(Candidates& out, int c) {
    if (c == '.' && IsDigit(CharAt(1))) {
        const std::size_t n = 1 + DigitRun(1);
        out.Add(69, n, n, TokenType::Number);
    }
    if (!IsDigit(c)) return;
    const std::size_t grouped = GroupedDigits(0);
    // Ordinals: "21st", "1,000th".
    const int s1 = CharAt(grouped) | 0x20;
    // Setting bit 0x20 turns ASCII capitals into small letters, so "21ST" matches as well as
    // "21st".
    const int s2 = CharAt(grouped + 1) | 0x20;
    if ((s1 == 's' && s2 == 't') || (s1 == 'n' && s2 == 'd') || (s1 == 'r' && s2 == 'd') ||
        (s1 == 't' && s2 == 'h')) {
        out.Add(61, grouped + 2, grouped + 2, TokenType::Word);
    }
    std::size_t n = grouped;
    while (CharAt(n) == '.' && IsDigit(CharAt(n + 1))) n += 1 + DigitRun(n + 1);
    // Every period with a digit after it is taken in, so "1.2.3" is one Number, while the period
    // in "3." is left as a token of its own.
    out.Add(70, n, n, TokenType::Number);
    // Digits going on with letters: "1990s", "5kg".
    const std::size_t digits = DigitRun(0);
    if (IsLatinLetter(CharAt(digits)) && CharAt(digits) != '_') {
        // Counts from the plain digits, without comma groups. The run may include further digits
        // and underscores, so "5kg2" is one Word.
        const std::size_t m = digits + RunOf(digits, IsLatinWordChar);
        out.Add(72, m, m, TokenType::Word);
    }
}

void ZREJFlexLexer::AddLatinWord(Candidates& out, int c) {
    if (!IsLatinLetter(c) && c != '_') return;
    std::size_t n = RunOf(0, IsLatinWordChar);
    // Inner periods: "e.g", "U.S.A"; a final period is not taken.
    while (CharAt(n) == '.' && IsLatinWordChar(CharAt(n + 1))) n += 1 + RunOf(n + 1, IsLatinWordChar);
    // An underscore may start a word too. "__" alone also matches rule 60 at the same length and
    // becomes a Separator, but "__init" is longer here and becomes a Word.
    out.Add(71, n, n, TokenType::Word);
}

void ZREJFlexLexer::AddBlanksAndSingles(Candidates& out, int c) {
    if (c == ',' || c == 0xFF0C || c == '#' || c == '=' || c == '_') out.Add(73, 1, 1, TokenType::Word);
    if (c == '*' && StringRules()) {
        out.Add(74, 1, 1, TokenType::Bullet);
    } else if (c == '*') {
        const int next = CharAt(1);
        // The following character is required but not taken: in "* a" the match is 2 long and
        // keeps 1. A star before another star, or at the end of the input, gets no bullet and is a
        // Word unless rule 60 takes the run.
        if (next >= 0 && next != '*') out.Add(74, 2, 1, TokenType::Bullet);
    }
    if (IsBlank(c)) {
        bool tab = false;
        std::size_t n = 0;
        for (int b = c; IsBlank(b); b = CharAt(++n)) tab = tab || b == '\t';
        // The whole run is one token. A tab anywhere in it, or three blanks or more, makes it a
        // Tab; one or two blanks are a Space.
        out.Add(75, n, n, tab || n >= 3 ? TokenType::Tab : TokenType::Space);
    }
    if (c == '\n' || c == '\f') out.Add(76, 1, 1, TokenType::Newline);
    if (c == '\r') {
        // A carriage return and the line feed after it count as one Newline.
        const std::size_t n = CharAt(1) == '\n' ? 2 : 1;
        out.Add(76, n, n, TokenType::Newline);
    }
    if (c == kBreak) out.Add(77, 1, 1, TokenType::TokenBreak);
    // Added whatever the character is, so Scan can use its best match without a null check. Its
    // high number lets any other rule of length 1 win.
    out.Add(78, 1, 1, TokenType::Word);
    if (c == '%') {
        auto follows = [&](std::u16string_view text) {
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (CharAt(i) != text[i]) return false;
            }
            return true;
        };
        if (follows(u"%END%")) out.Add(79, 5, 5, TokenType::EndOfSentence);
        if (follows(u"%CONT%")) out.Add(80, 6, 6, TokenType::ContinueSentence);
    }
}

void ZREJFlexLexer::AddDollarForms(Candidates& out, int c) {
    if (c != '$' || StringRules()) return;
    const std::size_t letters = RunOf(1, IsAsciiLetter);
    // The digit is required but stays for the next token: "$A5" matches 3 and keeps "$A". Without
    // these rules the dollar sign would stand alone and "A5" would become one Word.
    if (letters == 1 && IsDigit(CharAt(2))) out.Add(81, 3, 2, TokenType::Word);
    if (letters >= 2 && IsDigit(CharAt(1 + letters))) {
        out.Add(82, letters + 2, letters + 1, TokenType::Word);
    }
}

void ZREJFlexLexer::AddNumberSequences(Candidates& out, int c) {
    if (!IsDigit(c)) return;
    // Two fractions joined by a hyphen: "1/2-3/4".
    {
        // This form needs no particular character after it. In "1/2-3/4x" rule 84 gets only to the
        // slash behind the 3, a length of 6, so rule 83 wins with 7.
        std::size_t n = DigitRun(0);
        auto fraction = [&](std::size_t& at) {
            if (CharAt(at) != '/' || !IsDigit(CharAt(at + 1))) return false;
            at += 1 + DigitRun(at + 1);
            return true;
        };
        if (fraction(n) && CharAt(n) == '-' && IsDigit(CharAt(n + 1))) {
            std::size_t m = n + 1 + DigitRun(n + 1);
            if (fraction(m)) out.Add(83, m, m, TokenType::NumberSequence);
        }
    }
    // Digit groups joined by hyphens or slashes (blanks allowed before a
    // slash). Every complete group after the first is a possible end.
    std::size_t ends[64];
    std::size_t endCount = 0;
    std::size_t n = DigitRun(0);
    for (;;) {
        std::size_t joint = n;
        if (CharAt(joint) == '-') {
            ++joint;
        } else {
            while (CharAt(joint) == ' ' || CharAt(joint) == '\t') ++joint;
            // Blanks are allowed before a slash but not before a hyphen or after either joint: "10
            // /20" is a sequence, "10 / 20" is not.
            if (CharAt(joint) != '/') break;
            ++joint;
        }
        const std::size_t digits = DigitRun(joint);
        if (digits == 0) break;
        n = joint + digits;
        // When the array is full the oldest end is dropped, because the search below wants the
        // furthest usable one.
        if (endCount == std::size(ends)) std::copy(ends + 1, ends + endCount--, ends);
        ends[endCount++] = n;
    }
    // Goes back from the longest end to one with a proper character after it. For "12-34-56x" the
    // ends are 5 and 8; 'x' rules out 8, the hyphen allows 5, and the token is "12-34".
    for (std::size_t i = endCount; i-- > 0;) {
        if (IsSequenceEnd(CharAt(ends[i]))) {
            out.Add(84, ends[i] + 1, ends[i], TokenType::NumberSequence);
            break;
        }
    }
    if (endCount > 0) {
        const std::size_t last = ends[endCount - 1];
        const int after = CharAt(last);
        // At the end of the input even a letter may follow: in a final "12-34x" the match is 6
        // long and keeps 5. Rule 88 handles a sequence with nothing after it.
        if (after >= 0 && !IsDigit(after)) out.Add(86, last + 1, last, TokenType::NumberSequence, true);
        out.Add(88, last, last, TokenType::NumberSequence, true);
    }
}

void ZREJFlexLexer::AddPhoneNumbers(Candidates& out, int c) {
    if (c != '(') return;
    // "(ddd)ddd-dddd" or "(ddd) ddd-dddd".
    auto digits = [&](std::size_t at, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!IsDigit(CharAt(at + i))) return false;
        }
        return true;
    };
    if (!digits(1, 3) || CharAt(4) != ')') return;
    // With the optional blank, n is the start of the second group. The 8 added below cover three
    // digits, a hyphen and four digits, so the whole is 13 or 14 characters.
    std::size_t n = 5;
    if (CharAt(n) == ' ') ++n;
    if (!digits(n, 3) || CharAt(n + 3) != '-' || !digits(n + 4, 4)) return;
    n += 8;
    if (CharAt(n) >= 0) {
        // Any character may follow a complete number, and it is not taken. Rule 89 is for a number
        // that closes the input.
        out.Add(85, n + 1, n, TokenType::PhoneNumber);
        out.Add(87, n + 1, n, TokenType::PhoneNumber, true);
    }
    out.Add(89, n, n, TokenType::PhoneNumber, true);
}

void ZREJFlexLexer::AddInternetNames(Candidates& out, int c) {
    if (StringRules()) AddWideInternetNames(out, c);
    if (IsAsciiLetter(c)) {
        const std::size_t letters = RunOf(0, IsAsciiLetter);
        // A scheme: "http://...".
        if (!StringRules() && CharAt(letters) == ':' && CharAt(letters + 1) == '/' &&
            CharAt(letters + 2) == '/') {
            const std::size_t n = UrlRest(letters + 3);
            out.Add(90, n, n, TokenType::InternetName);
        }
        // A drive letter and a slash: "c:/dir".
        if (CharAt(1) == ':' && CharAt(2) == '/') {
            const std::size_t n = UrlRest(3);
            out.Add(90, n, n, TokenType::InternetName);
        }
        // A drive letter, a colon, a backslash and folder and file names.
        if (CharAt(1) == ':' && CharAt(2) == '\\') {
            // Starts after the colon and backslash, so "c:\" alone matches with length 3. A
            // backslash is taken only if another name follows, which leaves the last one of
            // "c:\dir\" outside.
            std::size_t n = 3;
            for (;;) {
                const std::size_t name = RunOf(n, IsPathChar);
                if (name == 0) break;
                n += name;
                if (CharAt(n) != '\\' || !IsPathChar(CharAt(n + 1))) break;
                ++n;
            }
            out.Add(92, n, n, TokenType::InternetName);
        }
    }
    // An e-mail address: name, at sign, dotted host.
    if (!StringRules() && IsMailNameChar(c)) {
        const std::size_t name = RunOf(0, IsMailNameChar);
        if (CharAt(name) == '@') {
            std::size_t labels = 0;
            const std::size_t end = HostEnd(name + 1, labels);
            if (labels >= 2) out.Add(90, end, end, TokenType::InternetName);
        }
    }
    // A relative path: "a/../b", "docs\\notes.txt", "src/lib/x.cpp".
    if (IsPathChar(c)) {
        std::size_t n = 0;
        std::size_t separators = 0;
        bool backslash = false;
        bool dotSegment = false;
        std::size_t end = 0;
        for (;;) {
            const std::size_t segment = RunOf(n, IsPathChar);
            if (segment == 0) break;
            if ((segment == 1 && CharAt(n) == '.') ||
                (segment == 2 && CharAt(n) == '.' && CharAt(n + 1) == '.')) {
                dotSegment = true;
            }
            n += segment;
            end = n;
            const int separator = CharAt(n);
            if ((separator != '/' && separator != '\\') || !IsPathChar(CharAt(n + 1))) break;
            backslash = backslash || separator == '\\';
            ++separators;
            ++n;
        }
        // One plain slash is not enough, so "and/or" stays separate words; it takes a second
        // separator, a backslash or a "." or ".." segment. "12/31/2020" fits too, but before a
        // blank rule 84 is one longer, and at the end of the input rule 88 ties and has the lower
        // number.
        if (separators >= 2 || (separators == 1 && (backslash || dotSegment))) {
            out.Add(91, end, end, TokenType::InternetName);
        }
    }
    // "<A #2>"
    if (!StringRules() && c == '<' && IsAsciiCapital(CharAt(1)) && IsBlank(CharAt(2)) && CharAt(3) == '#') {
        const std::size_t n = 4 + DigitRun(4);
        if (CharAt(n) == '>') out.Add(93, n + 1, n + 1, TokenType::InternetName);
    }
}

}  // namespace pennaro

namespace pennaro {

// E-mail addresses and schemes whose name may hold almost any character: the
// longest name that ends in '@' and a host of two names or more, or in "://"
// and the rest of a URL. The name may itself hold '@' and "://", so every
// one of them in the run of name characters ahead is a possible end.
void ZREJFlexLexer::AddWideInternetNames(Candidates& out, int c) {
    if (!IsWideNameChar(c)) return;
    const std::size_t here = consumed_;
    // The ends are kept as absolute positions and reused while the cursor stays within the
    // measured run. Without that, a long run would be searched again for every token in it.
    if (here < wideRunStart_ || here >= wideRunEnd_) {
        const std::size_t run = RunOf(0, IsWideNameChar);
        // A run cut by the buffer, not ended by its text, is measured again
        // from every position: from a later one it may reach further.
        const bool whole = !(CharAt(run) < 0 && CutByBuffer());
        wideEnds_.clear();
        for (std::size_t i = 1; i < run; ++i) {
            const int at = CharAt(i);
            std::size_t end = 0;
            if (at == '@') {
                std::size_t labels = 0;
                const std::size_t host = HostEnd(i + 1, labels);
                if (labels >= 2) end = host;
            } else if (at == ':' && CharAt(i + 1) == '/' && CharAt(i + 2) == '/') {
                end = UrlRest(i + 3);
            }
            if (end != 0) wideEnds_.emplace_back(here + i, here + end);
        }
        // From each entry on, the furthest end.
        for (std::size_t i = wideEnds_.size(); i-- > 1;) {
            wideEnds_[i - 1].second = std::max(wideEnds_[i - 1].second, wideEnds_[i].second);
        }
        wideRunStart_ = here;
        // An empty range after a cut run makes the next call measure again.
        wideRunEnd_ = whole ? here + run : here;
    }
    // The name before the separator holds at least one character.
    const auto first = std::lower_bound(
        wideEnds_.begin(), wideEnds_.end(), here + 1,
        [](const std::pair<std::size_t, std::size_t>& entry, std::size_t at) {
            return entry.first < at;
        });
    // No separator is left ahead of the cursor. This also covers a cursor standing on the last
    // separator itself, as its name would be empty.
    if (first == wideEnds_.end()) return;
    const std::size_t length = first->second - here;
    out.Add(90, length, length, TokenType::InternetName);
}

}  // namespace pennaro
