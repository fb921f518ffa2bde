/*
 * Lets a stored sentence serve for a new one that differs from it in numbers, times, months or
 * weekdays, by rewriting those in the stored translation. MatchWithRewriting normalises the stored
 * source, MatchTokens compares it with the sentence word by word and gathers pairs of old and new
 * forms, and RewriteTranslation puts the new forms into the chosen translation. The first fitting
 * pair wins there, so the order in which the matchers add pairs matters. The sentence is compared
 * as it comes and must already be an upper-case key with single spaces.
 */
#include "engine/ej/archive/MemoryRewriting.h"

#include <algorithm>
#include <span>

#include "engine/ej/archive/MemoryKey.h"
#include "engine/ej/archive/TBE_File.h"

#include "engine/ej/data/EnglishWords.h"
#include "platform/text/ShiftJis.h"

namespace pennaro {
namespace {

const char kMinuteSuffix[] = "\x95\xaa";  // 分
const char kHourSuffix[] = "\x8e\x9e";    // 時
const char kFullWidthPercent[] = "\x81\x93";
const char kFullWidthColon[] = "\x81\x46";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}
// The colon is left out, so "10:30" is refused as a number and falls to MatchTime.
bool IsNumberChar(char c) {
    return IsDigit(c) || c == '$' || c == '%' || c == '\'' || c == ',' || c == '-' || c == '.' || c == '/';
}
bool IsTimeChar(char c) { return IsDigit(c) || c == ':'; }

template <class Test>
bool AllOf(std::string_view text, Test test) {
    // An empty text passes each test. The number and time matchers therefore ask for a digit as
    // well, while NamedRow relies on it for a name with nothing after it.
    for (char c : text)
        if (!test(c)) return false;
    return true;
}

bool HasDigit(std::string_view text) {
    for (char c : text)
        if (IsDigit(c)) return true;
    return false;
}

void AppendFullWidthDigit(std::string& out, char digit) {
    out += '\x82';
    // '0' is 0x30 and gives 0x4F, '9' gives 0x58: the trail byte range that ClassAt takes for
    // digits.
    out += static_cast<char>(digit + 0x1F);
}

// The candidate's word at `at`: up to the next space or the end.
std::string_view WordAt(std::string_view text, size_t at) {
    if (at >= text.size()) return {};
    const size_t space = text.find(' ', at);
    return text.substr(at, (space == std::string_view::npos ? text.size() : space) - at);
}

// Appends a pair unless a form is empty; false when a form is too long.
bool AddPair(ReplacementPairs& pairs, std::string from, std::string to) {
    // A pair with an empty form is skipped and still counts as success. An empty old form must not
    // get in: GluedToNeighbours reads its first character, and replacing it would not advance
    // through the translation.
    if (from.size() > kMaxPairFormBytes || to.size() > kMaxPairFormBytes) return false;
    if (!from.empty() && !to.empty()) pairs.Add(ReplacementPair{std::move(from), std::move(to)});
    return true;
}

// Refused lets the next matcher try the word, Accepted ends the search, and TooLong makes
// MatchTokens give up the whole candidate.
enum class Verdict { Refused, Accepted, TooLong };

// Full-width digits and percent; ' - / kept; a final , or . dropped, others
// kept; $ dropped.
std::string NumberFullWidth(std::string_view word) {
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (IsDigit(c)) AppendFullWidthDigit(out, c);
        else if (c == '%') out += kFullWidthPercent;
        else if ((c == ',' || c == '.') && i + 1 == word.size()) continue;
        else if (c != '$') out += c;
    }
    return out;
}

// The form for a translation that has the number in ASCII: "$1,500." becomes "1,500", with the
// digits and the percent sign unchanged.
std::string NumberPlain(std::string_view word) {
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c == '$' || ((c == ',' || c == '.') && i + 1 == word.size())) continue;
        out += c;
    }
    return out;
}

// Both spellings of the stored number lead to the full-width new one. With 20 in the sentence and
// 10 in the candidate, full-width 10 and ASCII "10" each become full-width 20. Equal numbers yield
// pairs too.
Verdict MatchNumber(std::string_view token, std::string_view word, ReplacementPairs& pairs) {
    // A number has a digit: punctuation alone is a plain word.
    if (!AllOf(token, IsNumberChar) || !HasDigit(token)) return Verdict::Refused;
    if (!AllOf(word, IsNumberChar) || !HasDigit(word)) return Verdict::Refused;
    const std::string to = NumberFullWidth(token);
    if (to.empty()) return Verdict::Refused;
    if (!AddPair(pairs, NumberFullWidth(word), to) || !AddPair(pairs, NumberPlain(word), to))
        return Verdict::TooLong;
    return Verdict::Accepted;
}

// Digits and colons full-width (or digits kept, for the half form), then
// the suffix: 分 after a time with a colon, 時 after a bare hour.
std::string TimeForm(std::string_view word, bool asciiDigits, bool suffix) {
    std::string out;
    for (char c : word) {
        // The colon turns full-width even when the digits stay ASCII, so the half form of "10:30"
        // is ASCII digits around a full-width colon.
        if (c == ':') out += kFullWidthColon;
        else if (asciiDigits) out += c;
        else AppendFullWidthDigit(out, c);
    }
    if (suffix) out += word.find(':') != std::string_view::npos ? kMinuteSuffix : kHourSuffix;
    return out;
}

// MatchNumber runs first and takes two bare numbers, so a word arrives here with success when at
// least one side has a colon, as "9:30" against "10". The suffixed forms are added before the bare
// ones; otherwise the bare digits would be replaced first and the old suffix would stay behind.
Verdict MatchTime(std::string_view token, std::string_view word, ReplacementPairs& pairs) {
    if (!AllOf(token, IsTimeChar) || !HasDigit(token)) return Verdict::Refused;
    if (!AllOf(word, IsTimeChar) || !HasDigit(word)) return Verdict::Refused;
    const std::string tokenFull = TimeForm(token, false, true);
    const std::string tokenBare = TimeForm(token, false, false);
    const bool fits = AddPair(pairs, TimeForm(word, false, true), tokenFull) &&
                      AddPair(pairs, TimeForm(word, true, true), tokenFull) &&
                      AddPair(pairs, TimeForm(word, false, false), tokenBare) &&
                      AddPair(pairs, std::string(word), tokenBare);
    return fits ? Verdict::Accepted : Verdict::TooLong;
}

// The first row whose name the word is, followed by nothing but
// punctuation ("MAY," is May; "MAYOR" is not).
template <class Row>
const Row* NamedRow(std::span<const Row> rows, std::string_view word) {
    for (const Row& row : rows) {
        const std::string_view name = row.upperCase;
        // The second substr runs after the prefix has matched, so its start cannot lie past the
        // end of the word, which would throw.
        if (word.substr(0, name.size()) == name && AllOf(word.substr(name.size()), IsAsciiPunctuation))
            return &row;
    }
    return nullptr;
}

Verdict MatchMonth(std::string_view token, std::string_view word, ReplacementPairs& pairs) {
    const MonthRow* tokenRow = NamedRow(MonthTable(), token);
    const MonthRow* wordRow = tokenRow ? NamedRow(MonthTable(), word) : nullptr;
    if (!wordRow) return Verdict::Refused;
    // The stored month's full-width and ASCII forms both become the full-width form of the new
    // month, while a mixed-case name is replaced by a mixed-case name. Punctuation after either
    // word does not reach the pairs.
    const bool fits = AddPair(pairs, wordRow->fullWidth, tokenRow->fullWidth) &&
                      AddPair(pairs, wordRow->ascii, tokenRow->fullWidth) &&
                      AddPair(pairs, wordRow->mixedCase, tokenRow->mixedCase);
    return fits ? Verdict::Accepted : Verdict::TooLong;
}

Verdict MatchWeekday(std::string_view token, std::string_view word, ReplacementPairs& pairs) {
    const WeekdayRow* tokenRow = NamedRow(WeekdayTable(), token);
    const WeekdayRow* wordRow = tokenRow ? NamedRow(WeekdayTable(), word) : nullptr;
    if (!wordRow) return Verdict::Refused;
    const bool fits = AddPair(pairs, wordRow->japanese, tokenRow->japanese) &&
                      AddPair(pairs, wordRow->mixedCase, tokenRow->mixedCase);
    return fits ? Verdict::Accepted : Verdict::TooLong;
}

size_t CharLength(std::string_view text, size_t at) {
    // A lead byte in last place counts as one byte, so a walk by this length ends exactly at the
    // end of the text.
    return IsDBCSLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

enum class CharClass { Digit, Letter, Other };

// The position must be the start of a character, because a trail byte can have the value of an
// ASCII letter. Full-width and ASCII digits share one class, so either kind blocks a match beside
// the other.
CharClass ClassAt(std::string_view text, size_t at) {
    const char c = text[at];
    if (IsDigit(c)) return CharClass::Digit;
    if (IsLetter(c)) return CharClass::Letter;
    if (static_cast<unsigned char>(c) == 0x82 && at + 1 < text.size()) {
        const auto trail = static_cast<unsigned char>(text[at + 1]);
        if (trail >= 0x4F && trail <= 0x58) return CharClass::Digit;
    }
    return CharClass::Other;
}

// Start of the last character of `text`, walking it whole.
size_t LastCharStart(std::string_view text) {
    size_t at = 0, last = 0;
    while (at < text.size()) {
        last = at;
        at += CharLength(text, at);
    }
    return last;
}

// Pairs are tried just where this holds, which spares the search through them at every other
// character.
bool StartsWithTrigger(std::string_view text, size_t at) {
    if (ClassAt(text, at) == CharClass::Digit) return true;
    const std::string_view rest = text.substr(at);
    for (const WeekdayRow& row : WeekdayTable())
        if (rest.starts_with(row.japanese) || rest.starts_with(row.mixedCase)) return true;
    for (const MonthRow& row : MonthTable())
        if (rest.starts_with(row.mixedCase)) return true;
    return false;
}

// A stored form fits only as a whole number or word: a form that begins
// with a digit or letter must not follow one of the same kind, and one that
// ends with a digit or letter must not be followed by one ("10" is not
// rewritten inside "2010", nor "May" inside "Mayfield").
bool GluedToNeighbours(std::string_view text, size_t at, size_t previous, std::string_view from) {
    const CharClass first = ClassAt(from, 0);
    if (previous != std::string_view::npos && first != CharClass::Other && ClassAt(text, previous) == first)
        return true;
    const CharClass last = ClassAt(from, LastCharStart(from));
    const size_t after = at + from.size();
    // For "10" in "100" the next character is a digit like the last one of the form, so it is
    // refused. A form ending in a suffix such as 時 has class Other at its end and may be followed
    // by anything.
    return after < text.size() && last != CharClass::Other && ClassAt(text, after) == last;
}

}  // namespace

// Each word of the sentence must be accepted by a matcher or stand unchanged at the same place in
// the candidate. "CALL AT 10:30" against "CALL AT 9:15" adds four time pairs and records the spans
// 0 to 4 and 5 to 7 with score 100. On false nothing is recorded, but pairs added on the way stay
// in the list.
bool MatchTokens(std::string_view sentence, std::string_view candidate, ReplacementPairs& pairs,
                 MemoryLookupContext& context) {
    using Matcher = Verdict (*)(std::string_view, std::string_view, ReplacementPairs&);
    static constexpr Matcher kMatchers[] = {MatchNumber, MatchTime, MatchMonth, MatchWeekday};
    const uint32_t pairsBefore = pairs.Count();
    MatchSpans spans;
    size_t at = 0;     // in the candidate
    size_t start = 0;  // of the token in the sentence
    size_t tokenStart = 0;
    for (bool last = false; !last;) {
        size_t tokenEnd = sentence.find(' ', tokenStart);
        if (tokenEnd == std::string_view::npos) {
            tokenEnd = sentence.size();
            last = true;
        }
        const std::string_view token = sentence.substr(tokenStart, tokenEnd - tokenStart);
        tokenStart = tokenEnd + 1;
        const std::string_view word = WordAt(candidate, at);
        const bool sameHere = candidate.substr(at, token.size()) == token &&
                              (at + token.size() == candidate.size() || candidate[at + token.size()] == ' ');
        Verdict verdict = Verdict::Refused;
        // The matchers run even for a word that is the same on both sides, so an unchanged number
        // also adds its pairs and counts as a rewriting.
        for (Matcher matcher : kMatchers)
            if ((verdict = matcher(token, word, pairs)) != Verdict::Refused) break;
        if (verdict == Verdict::TooLong) return false;
        if (verdict == Verdict::Accepted) {
            at += word.size();
            if (at < candidate.size()) ++at;  // the space after the word
        } else {
            // Any other word must stand whole in the candidate: "AB" does
            // not match the beginning of "ABC".
            if (!sameHere) return false;
            // The extra one passes the space. After the last word the bound holds the position at
            // the end, since substr throws beyond it.
            at = std::min(at + token.size() + 1, candidate.size());
        }
        // Spans cover the words that are identical in both sentences; a replaced number or name
        // leaves a gap between them.
        if (sameHere) {
            spans.push_back(MatchSpan{static_cast<int32_t>(start), static_cast<int32_t>(start + token.size())});
        }
        start += token.size() + 1;
    }
    // Refuses a candidate with words left over, as "CALL ME NOW" for "CALL ME", and one where no
    // pair was added, even if the two sentences are equal.
    if (at < candidate.size() || pairs.Count() == pairsBefore) return false;
    context.RecordMatch(spans, 100);
    return true;
}

void RewriteTranslation(TBEMatch& match, const ReplacementPairs& pairs, int slotCode) {
    // Must be a copy, because the translations are emptied further down. The scan reads this text
    // and writes to another, so a replacement is never replaced again: with pairs 10 to 20 and 20
    // to 30, "10" ends as 20.
    const std::string text = TranslationForKind(match, slotCode);
    std::string out;
    size_t previous = std::string::npos;  // start of the character before
    size_t at = 0;
    while (at < text.size()) {
        const ReplacementPair* fitting = nullptr;
        if (StartsWithTrigger(text, at)) {
            for (const ReplacementPair& pair : pairs) {
                if (std::string_view(text).substr(at, pair.from.size()) == pair.from &&
                    !GluedToNeighbours(text, at, previous, pair.from)) {
                    fitting = &pair;
                    break;
                }
            }
        }
        const size_t length = fitting ? fitting->from.size() : CharLength(text, at);
        if (fitting) out += fitting->to;
        else out.append(text, at, length);
        // Steps through the consumed text character by character, so that previous ends on the
        // start of its last character. Neighbours are thus judged by the old text, not by what
        // replaced it.
        for (size_t end = at + length; at < end;) {
            previous = at;
            at += CharLength(text, at);
        }
    }
    match.SetForwardNode(0);
    match.SetBackwardNode(0);
    // The other translations still hold the old numbers and names, so they are emptied. A code
    // other than 21, 22 or 23 leaves all three empty, and MatchWithRewriting then returns false.
    for (int n = 1; n <= 3; ++n) match.SetTranslation(n, std::string());
    const int chosen = slotCode == 23 ? 1 : slotCode == 22 ? 2 : slotCode == 21 ? 3 : 0;
    if (chosen != 0) match.SetTranslation(chosen, std::move(out));
}

// The match is left as it was when the words do not fit. Once they do, it is overwritten and the
// spans are recorded, even if the chosen translation turns out empty and the result is false.
bool TBE_File::MatchWithRewriting(const std::string& sentence, TBEMatch& match, int slotCode,
                                  MemoryLookupContext& context) {
    std::string candidate = match.SourceText();
    NormalizeMemoryKeyText(candidate, true);
    // A fresh list for each call, so pairs left by a candidate that failed halfway cannot reach
    // the next translation.
    ReplacementPairs pairs;
    if (!MatchTokens(sentence, candidate, pairs, context)) return false;
    RewriteTranslation(match, pairs, slotCode);
    return !TranslationForKind(match, slotCode).empty();
}

}  // namespace pennaro
