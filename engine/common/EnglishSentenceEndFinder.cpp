/*
 * Decides, token by token over a window of typed tokens, where an English sentence stops, and
 * reports the index of its last token. The central test switches on the token's type and hands
 * line ends and full stops to their own chains of ordered rules, in which the first rule that
 * applies settles the answer. Those rules rest on small helpers that look backwards for content,
 * forwards for text, or up words and idioms in the attached dictionaries. Indexes count from the
 * start of the current sentence, so token 0 is where it begins. A positive answer can still be
 * withdrawn when a ContinueSentence token follows the proposed end.
 */
#include "engine/common/EnglishSentenceEndFinder.h"

#include <algorithm>

#include "engine/common/EnglishSentenceEndTables.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTests.h"
#include "engine/common/TokenTextTable.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

using List = SentenceEndWords::List;

bool IsLineBlankType(unsigned type) {
    return type == TokenType::Newline || type == TokenType::Space || type == TokenType::Tab;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAlnum(char16_t c) { return IsWideAlpha(c) || IsWideDigit(c); }

// The C runtime's punctuation: printable, and neither a letter, a digit nor
// white space.
bool IsPunctuationCharacter(char16_t c) {
    // Control characters are ruled out first, including the 0x80 to 0x9F block, because the last
    // line would otherwise count them as punctuation.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return false;
    // Half of a surrogate pair says nothing about its character, so it is not taken for
    // punctuation.
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return !IsWideSpace(c) && !IsAlnum(c);
}

// The second argument must be exactly three characters long, since it is compared with a
// three-character prefix. 'U.S' therefore matches both 'U.S' and 'U.S.A'.
bool StartsWith3(std::u16string_view text, std::u16string_view w) {
    return text.size() >= 3 && text.substr(0, 3) == w;
}

std::u16string Upper(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) c = ToWideUpper(c);
    return out;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) { return Upper(a) == Upper(b); }

// Every run of white space as one space, none at either end.
std::u16string CollapseAndTrim(std::u16string_view text) {
    std::u16string out;
    // Remembers a gap until the next visible character arrives. A trailing gap is thus dropped,
    // and a leading one is suppressed by the empty check: ' a  b ' gives 'a b'.
    bool white = false;
    for (char16_t c : text) {
        if (IsWideSpace(c)) {
            white = true;
            continue;
        }
        if (white && !out.empty()) out.push_back(u' ');
        white = false;
        out.push_back(c);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// The stage's operations

void EnglishSentenceEndFinder::SetDictionaries(SentenceEndWords* words) {
    // The pointer is stored and not released here, so the object must outlive its use by this
    // finder or be replaced by another call.
    words_ = words;
    RebuildInterfaces();
}

void EnglishSentenceEndFinder::RebuildInterfaces() {
    if (words_) words_->Rebuild();
    // The count restarts even without dictionaries, so a set attached later begins a full interval
    // of its own.
    sentencesSinceRebuild_ = 0;
}

void EnglishSentenceEndFinder::FillSentence() {
    EnglishSentenceEnder::FillSentence();
    // Rebuilding comes after the base call, so the lists do not change while that call is running.
    if (++sentencesSinceRebuild_ >= kSentencesPerRebuild) RebuildInterfaces();
}

void EnglishSentenceEndFinder::EmitSentence(std::size_t end) {
    // The type is read before the base call, because emitting may change what the index refers to.
    const unsigned type = TypeAt(end);
    EnglishSentenceEnder::EmitSentence(end);
    // An end mark or Eof already closes the sentence; adding a mark there would give it two
    // closings.
    if (type != TokenType::EndOfSentence && type != TokenType::Eof) AppendEndOfSentence();
}

void EnglishSentenceEndFinder::AdjustSentenceEnd(std::size_t& end) {
    EnglishSentenceEnder::AdjustSentenceEnd(end);
    // An end mark right after the end joins the sentence. Nothing past a
    // sentence's own end mark is read: it may not have been written yet,
    // and a further end mark is ignored at the start of the next sentence.
    while (TypeAt(end) != TokenType::EndOfSentence && EnsureToken(end + 1) &&
           TypeAt(end + 1) == TokenType::EndOfSentence) {
        ++end;
    }
}

// Callers may use end only when the result is true: a case can set it and the final test can still
// refuse the sentence end.
bool EnglishSentenceEndFinder::IsSentenceEnd(std::size_t b, std::size_t& end) {
    if (!EnsureToken(b)) return false;
    bool ends = false;
    switch (TypeAt(b)) {
        case TokenType::EndOfSentence:
            // A mark with nothing but blanks before it, or one cancelled by a preceding
            // ContinueSentence, is retyped rather than removed, so the indexes of the other tokens
            // stay valid.
            if (b > 0 && HasContentUpTo(b - 1) && !PrevContentIs(b, TokenType::ContinueSentence)) {
                end = b;
                ends = true;
            } else {
                SetTypeAt(b, TokenType::IgnoredEndOfSentence);
            }
            break;
        case TokenType::Separator:
            // When content precedes the separator, a line end with empty text is put in at b and
            // becomes the sentence's last token, so the separator does not close that content
            // itself. With only blanks before it, the separator is its own end.
            if (b > 0 && HasContentUpTo(b - 1)) {
                const TokenId lineEnd = Allocator()->NewToken(TokenType::Newline);
                TextTable()->Put(lineEnd, u"");
                InsertToken(b, lineEnd);
            }
            end = b;
            ends = true;
            break;
        case TokenType::Newline:
            ends = NewlineEndsSentence(b, end);
            break;
        case TokenType::Dash:
            // A dash that opens an item belongs to the next sentence, so the end is the token
            // before it. The two bullet characters qualify anywhere; another dash must be first on
            // its line and outside an idiom.
            if (b > 0 && HasContentUpTo(b - 1) && MayStartSentenceAfter(b)) {
                const std::u16string_view text = TextView(b);
                if (text == u"\u2022" || text == u"\u00B7" ||
                    (!InIdiom(b) && PrecededByNewline(b))) {
                    end = b - 1;
                    ends = true;
                }
            }
            break;
        case TokenType::QuestionMark:
        case TokenType::ExclamationMark:
            // When a closing quote or bracket comes next, the mark does not end the sentence. The
            // decision falls to that closer, which finds the mark behind it and takes itself into
            // the sentence.
            if (MayStartSentenceAfter(b) && !InIdiom(b) && !NextTextIs(b, TokenType::CloseQuote) &&
                !NextTextIs(b, TokenType::CloseParen) && !NextTextIs(b, TokenType::CloseBracket)) {
                end = b;
                ends = true;
            }
            break;
        case TokenType::CloseQuote:
        case TokenType::CloseParen:
        case TokenType::CloseBracket: {
            // A line end after the closer skips these checks, so the text on the next line cannot
            // veto the end here. On the same line, a lower-case word or most punctuation shows
            // that the sentence runs on, as in '(Really?) he asked'.
            if (!FollowedByNewline(b)) {
                if (const Index n = NextText(b)) {
                    if (StartsLower(*n)) return false;
                    const unsigned t = TypeAt(*n);
                    if (IsPunctuationLike(*n) && t != TokenType::OpenQuote &&
                        t != TokenType::OpenParen && t != TokenType::CloseParen &&
                        t != TokenType::OpenBracket && t != TokenType::CloseBracket &&
                        t != TokenType::Bullet) {
                        return false;
                    }
                }
            }
            // Tested before the look back at the mark, because a full stop inside '(Corp.)'
            // belongs to the abbreviation and proves nothing about the sentence.
            if (InIdiom(b) || AbbreviationInBrackets(b)) return false;
            if (PrevContentIs(b, TokenType::Period) || PrevContentIs(b, TokenType::QuestionMark) ||
                PrevContentIs(b, TokenType::ExclamationMark)) {
                end = b;
                ends = true;
            }
            break;
        }
        case TokenType::Period:
            if (PeriodEndsSentence(b)) {
                end = b;
                ends = true;
            }
            break;
        case TokenType::Word:
            return false;
        default:
            ends = EnglishSentenceEnder::IsSentenceEnd(b, end);
            break;
    }
    // An end mark ends its sentence whatever follows it, and what follows
    // it is not read (it may not have been written yet).
    return ends && (TypeAt(end) == TokenType::EndOfSentence || !ContinueSentenceFollows(end));
}

bool EnglishSentenceEndFinder::NewlineEndsSentence(std::size_t b, std::size_t& end) {
    // With line ends switched off, none of the layout rules below may apply, headings and numbered
    // lists included.
    if (!newlinesSignificant_) return false;
    const bool continued = PrevContentIs(b, TokenType::ContinueSentence);
    // Here b is the second line end of a blank line. For a word, a line end and another line end
    // at 0, 1 and 2, the sentence ends at 0 and both line ends go to the next one. The b > 1 test
    // keeps b - 2 from wrapping below zero.
    if (b > 1 && PrecededByNewline(b) && HasContentUpTo(b - 2) && !continued) {
        end = b - 2;  // a blank line
        return true;
    }
    // A line closing with a semicolon normally continues, and returning false also keeps the
    // heading, label and list rules from splitting it. Clauses of a sentence that opens with
    // 'whereas', in any case, are split one by one.
    if (PrevContentIs(b, TokenType::Semicolon) && !continued) {
        const Index f = FirstContent();
        if (f && EqualsIgnoringCase(TextView(*f), u"whereas")) {
            end = b - 1;
            return true;
        }
        return false;
    }
    // The line end itself is left to the next sentence, so a heading or label closes with its own
    // last token.
    if ((IsShortLine(b) || IsLabelLine(b)) && !continued) {
        end = b - 1;
        return true;
    }
    if (b > 0 && HasContentUpTo(b - 1) && NumberedLineFollows(b + 1)) {
        end = b - 1;
        return true;
    }
    return false;
}

// The order of the tests matters: layout and idioms come first, then the checks on what follows,
// then the word before the stop, and last the spacing. Moving a test can change the answer for
// input that satisfies several.
bool EnglishSentenceEndFinder::PeriodEndsSentence(std::size_t p) {
    const Index w = PrevContent(p);
    const Index x = NextText(p);
    // No text before the next end mark, Eof or the end of the available tokens means nothing can
    // continue the sentence. Everything below may then dereference x.
    if (!x) return true;
    const Index y = NextText(*x);
    const bool nl = FollowedByNewline(p);
    // The second search starts at p + 2, so when a line end directly follows the stop, it takes
    // another line end to pass.
    if (nl && FollowedByNewline(p + 1)) return true;
    if (InIdiom(p)) return false;
    // A stop at the end of a line closes the sentence unless its word may use up the stop as an
    // abbreviation. Without dictionaries every word with text may do so, and this shortcut does
    // not fire.
    if (nl && w && !TwoSpacesAfter(*w) && !CanUseUpPeriod(*w)) return true;
    if (NotePeriod(p)) return false;
    if (!MayStartSentenceAfter(p)) return false;
    // A stop that is the first content has no sentence before it to end.
    if (FirstContent() == p) return false;
    // Treats 'J. Smith' as a name: the stop is kept inside unless a wide gap follows, or the next
    // word is a common one and not a lone capital. Passing this test does not yet make it an end;
    // the rules below still apply.
    if (IsInitialismBefore(p) && !TwoSpacesAfter(p) &&
        (!IsCommonWordAfter(*x) || IsSingleUpper(*x))) {
        return false;
    }
    bool ends = false;
    if (w && WordBeforePeriodDecides(p, *w, x, y, ends)) return ends;
    // With no gap after the stop, the bar is higher: the next token must start with a capital,
    // have more text after it and not be last on its line. A digit right after the stop, as in
    // '3.5', therefore does not start a sentence.
    if (p > 0 && *x == p + 1) {
        return StartsUpper(*x) && !FollowedByNewline(*x) && NextText(*x).has_value();
    }
    return true;
}

// The rules of the word before a full stop; true when one decides, with the
// decision in ends.
bool EnglishSentenceEndFinder::WordBeforePeriodDecides(std::size_t p, std::size_t w, Index x,
                                                       Index y, bool& ends) {
    // Precondition: x holds an index, since it is dereferenced without a check. Because ends
    // starts false, each plain 'return true' below means that the stop does not end the sentence.
    ends = false;
    const std::u16string_view word = TextView(w);
    const std::u16string_view next = TextView(*x);
    if ((StartsWith3(word, u"U.S") || StartsWith3(word, u"U.N")) && !TwoSpacesAfter(p) &&
        !IsCommonWordAfter(*x)) {
        return true;
    }
    if (StartsWith3(word, u"a.m") || StartsWith3(word, u"p.m")) {
        const std::u16string nextText(next);
        // Times run on into a day, a month or a time zone. The zone test looks at the second and
        // third letters, so 'EST' and 'PDT' both match, while 'time' is sought one token later, as
        // in 'p.m. local time'.
        if (IsDayOrMonthName(ConvertWideToCp932String(nextText.c_str())) || next == u"GMT" ||
            (next.size() >= 3 && (next.substr(1, 2) == u"ST" || next.substr(1, 2) == u"DT")) ||
            (y && TextView(*y) == u"time")) {
            return true;
        }
    }
    if (IsNumberAbbreviation(word) && StartsDigit(*x)) return true;
    // The one rule here that decides for an end. It must precede the abbreviation rules, which
    // could otherwise keep 'Inc. All rights' together.
    if (word == u"Inc" && next == u"All" && y && EqualsIgnoringCase(TextView(*y), u"rights")) {
        ends = true;
        return true;
    }
    // A personal title holds on to its stop whatever word follows, because names can also be
    // common words. Other words of this list give way when a capitalised common word comes next.
    if (CannotEnd(w) && !TwoSpacesAfter(p) &&
        (IsPersonalTitle(word) || !IsCommonWordAfter(*x) || !StartsUpper(*x))) {
        return true;
    }
    const unsigned nextType = TypeAt(*x);
    // Keeps an abbreviation together with a bracketed short form after it, as in 'Corp. (ABC)'. It
    // is needed because the next rule lets an opening parenthesis or bracket pass as a possible
    // new sentence.
    if (CanUseUpPeriod(w) &&
        (nextType == TokenType::OpenParen || nextType == TokenType::OpenBracket ||
         nextType == TokenType::OpenBrace) &&
        y && IsAcronymLike(*y)) {
        return true;
    }
    // The stop is spent on the abbreviation when nothing after it looks like a beginning: no
    // capital, digit, opening quote, parenthesis or bracket.
    if (CanUseUpPeriod(w) && !StartsUpper(*x) && !StartsDigit(*x) &&
        nextType != TokenType::OpenQuote && nextType != TokenType::OpenParen &&
        nextType != TokenType::OpenBracket) {
        return true;
    }
    if (IsDottedWord(w) && (!HasText(*x) || InList(List::kLowerCaseWords, next)) &&
        (!y || StartsUpperAscii(*y))) {
        return true;
    }
    if (IsCompanyAbbreviation(word) && IsTitleWord(next)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Token tests

bool EnglishSentenceEndFinder::IsType(std::size_t i, unsigned type) {
    return EnsureToken(i) && TypeAt(i) == type;
}

bool EnglishSentenceEndFinder::IsBlank(std::size_t i) {
    // A token that cannot be had counts as blank, so content searches do not stop on it. IsWhite
    // answers false for the same case, so the two are not interchangeable.
    return !EnsureToken(i) || IsLineBlankType(TypeAt(i));
}

bool EnglishSentenceEndFinder::IsWhite(std::size_t i) {
    return EnsureToken(i) && IsBlankToken(TokenAt(i), *TextTable());
}

bool EnglishSentenceEndFinder::HasText(std::size_t i) { return Text(i) != nullptr; }

std::u16string_view EnglishSentenceEndFinder::TextView(std::size_t i) {
    const char16_t* text = Text(i);
    // The view points into text held elsewhere and must not be kept beyond it. A token without
    // text gives an empty view, which lets the character tests answer false without a null check.
    return text ? std::u16string_view(text) : std::u16string_view();
}

bool EnglishSentenceEndFinder::HasContentUpTo(std::size_t n) {
    for (std::size_t i = 0; i <= n; ++i) {
        if (!IsBlank(i)) return true;
    }
    return false;
}

bool EnglishSentenceEndFinder::PrecededByNewline(std::size_t i) {
    while (i > 0) {
        --i;
        // Stops at the nearest token that is not blank, so only a line end in the gap directly
        // before i counts. Token i itself is not looked at.
        if (!IsBlank(i)) return false;
        if (TypeAt(i) == TokenType::Newline) return true;
    }
    return false;
}

bool EnglishSentenceEndFinder::FollowedByNewline(std::size_t i) {
    for (std::size_t j = i + 1; EnsureToken(j); ++j) {
        const unsigned type = TypeAt(j);
        if (type == TokenType::Newline) return true;
        if (!IsLineBlankType(type)) return false;
    }
    return false;
}

EnglishSentenceEndFinder::Index EnglishSentenceEndFinder::PrevContent(std::size_t i) {
    while (i > 0) {
        --i;
        // Whatever is not a space, tab or line end counts, even a token without text. That is how
        // callers can find a ContinueSentence here, whereas NextText requires a text token.
        if (!IsBlank(i)) return i;
    }
    return std::nullopt;
}

EnglishSentenceEndFinder::Index EnglishSentenceEndFinder::NextText(std::size_t i) {
    for (std::size_t j = i + 1; EnsureToken(j); ++j) {
        const unsigned type = TypeAt(j);
        // Looking past an end mark would let words of the next sentence influence this one.
        if (type == TokenType::EndOfSentence || type == TokenType::Eof) return std::nullopt;
        if (IsTextTokenType(type) && !IsLineBlankType(type)) return j;
    }
    return std::nullopt;
}

EnglishSentenceEndFinder::Index EnglishSentenceEndFinder::FirstContent() {
    // A first token that is not blank is returned whatever its type; from there on, only text
    // tokens qualify.
    if (!IsBlank(0)) return 0;
    return NextText(0);
}

bool EnglishSentenceEndFinder::PrevContentIs(std::size_t i, unsigned type) {
    const Index found = PrevContent(i);
    return found && TypeAt(*found) == type;
}

bool EnglishSentenceEndFinder::NextTextIs(std::size_t i, unsigned type) {
    const Index found = NextText(i);
    return found && TypeAt(*found) == type;
}

bool EnglishSentenceEndFinder::ContinueSentenceFollows(std::size_t i) {
    const Index next = NextText(i);
    // Only the gap before the next text matters. When there is no such text, the search covers the
    // tokens now in the window.
    const std::size_t limit = next ? *next : WindowSize();
    for (std::size_t j = i + 1; j < limit && EnsureToken(j); ++j) {
        if (TypeAt(j) == TokenType::ContinueSentence) return true;
    }
    return false;
}

bool EnglishSentenceEndFinder::TwoSpacesAfter(std::size_t i) {
    // Width is judged inside a single Space token, so its text must hold at least two characters.
    // Two separate one-character Space tokens do not count.
    return IsType(i + 1, TokenType::Space) && TextView(i + 1).size() > 1;
}

std::u16string EnglishSentenceEndFinder::SentenceText(std::size_t a, std::size_t b) {
    // The range takes in a and leaves out b. White or unavailable tokens become spaces, which are
    // then collapsed, so the result can be compared with a list entry whatever the original
    // spacing.
    if (b == 0) return {};
    std::u16string joined;
    for (std::size_t i = a; i < b; ++i) {
        if (!EnsureToken(i) || IsWhite(i)) {
            joined.push_back(u' ');
        } else {
            joined += TextView(i);
        }
    }
    return CollapseAndTrim(joined);
}

// ---------------------------------------------------------------------------
// Character and word tests

bool EnglishSentenceEndFinder::StartsLower(std::size_t i) {
    const auto text = TextView(i);
    return !text.empty() && IsWideLower(text[0]);
}
bool EnglishSentenceEndFinder::StartsUpper(std::size_t i) {
    const auto text = TextView(i);
    return !text.empty() && IsWideUpper(text[0]);
}
bool EnglishSentenceEndFinder::StartsDigit(std::size_t i) {
    const auto text = TextView(i);
    return !text.empty() && IsWideDigit(text[0]);
}
bool EnglishSentenceEndFinder::StartsUpperAscii(std::size_t i) {
    const auto text = TextView(i);
    return !text.empty() && IsAsciiUpper(text[0]);
}

bool EnglishSentenceEndFinder::IsPunctuationLike(std::size_t i) {
    const unsigned type = TypeAt(i);
    if (type == TokenType::Word) {
        const auto text = TextView(i);
        return text == u"," || (!text.empty() && IsPunctuationCharacter(text[0]));
    }
    // The range test depends on the numeric order of the token types; inserting or moving a type
    // between Semicolon and Period changes what counts as punctuation here.
    return (type >= TokenType::Semicolon && type <= TokenType::Period) ||
           type == TokenType::Bullet || type == TokenType::SingleOpenQuote ||
           type == TokenType::SingleCloseQuote || type == TokenType::Colon;
}

bool EnglishSentenceEndFinder::InList(List list, std::u16string_view word) {
    // The same fallback serves a missing dictionary object and a list that returns no answer, so
    // callers need not tell the two apart.
    if (!words_) return list == List::kCanUseUpPeriod;
    const std::u16string text(word);
    return words_->ListContains(list, ConvertWideToCp932String(text.c_str()))
        .value_or(list == List::kCanUseUpPeriod);
}

bool EnglishSentenceEndFinder::MayBeginSentence(std::size_t n) {
    if (!HasText(n)) return true;
    const std::u16string_view text = TextView(n);
    if (InList(List::kCannotBeginSent, text)) return false;
    // The word is tried again with its stop, since an entry may be stored with the full stop that
    // the window holds as a separate token.
    return !(IsType(n + 1, TokenType::Period) &&
             InList(List::kCannotBeginSent, std::u16string(text) + u"."));
}

// Checks both sides of the possible boundary: the text after i must be able to begin a sentence,
// and the whole text from token 0 through i must not be an entry barred from being a sentence by
// itself. A blank line passes at once.
bool EnglishSentenceEndFinder::MayStartSentenceAfter(std::size_t i) {
    if (FollowedByNewline(i) && FollowedByNewline(i + 1)) return true;
    if (const Index n = NextText(i)) {
        bool ok = !StartsLower(*n);
        const unsigned type = TypeAt(*n);
        // Among punctuation, only openers, certain closers, bullets and a word starting with '$'
        // may lead. A comma or semicolon shows that the sentence goes on.
        if (ok && IsPunctuationLike(*n)) {
            ok = type == TokenType::OpenQuote || type == TokenType::OpenParen ||
                 type == TokenType::CloseParen || type == TokenType::OpenBracket ||
                 type == TokenType::CloseBracket || type == TokenType::OpenBrace ||
                 type == TokenType::Bullet ||
                 (type == TokenType::Word && TextView(*n).starts_with(u"$"));
        }
        // Looks one token past an opener, so '. (see' is refused for its lower-case word although
        // the parenthesis alone would pass.
        if (type == TokenType::OpenQuote || type == TokenType::OpenParen ||
            type == TokenType::OpenBracket) {
            if (const Index after = NextText(*n); after && StartsLower(*after)) ok = false;
        }
        if (!MayBeginSentence(*n) || !ok) return false;
    }
    const std::u16string text = SentenceText(0, i + 1);
    return text.empty() || !InList(List::kCannotBeginAndEndSent, text);
}

// Each idiom comes with the offset at which this token must sit. For an idiom 'vs. the' with
// offset 2, the stop matches at 2, the space and 'the' are matched forwards up to the full length
// of 7, and 'vs' is matched backwards down to 0.
bool EnglishSentenceEndFinder::InIdiom(std::size_t i) {
    if (!words_ || !HasText(i)) return false;
    std::u16string folded(TextView(i));
    for (char16_t& c : folded) c = FoldPunctuation(c);
    const int group = IdiomGroupOfFolded(folded[0]);
    if (group < 0) return false;
    const SentenceEndWords::Idioms* idioms = words_->IdiomGroup(group);
    if (!idioms) return false;
    for (const auto& [narrow, offsetValue] : *idioms) {
        const std::u16string idiom = ConvertCp932ToWideString(narrow.c_str());
        const std::size_t offset = offsetValue;
        if (offset >= idiom.size() || offset + folded.size() > idiom.size()) continue;
        // The token's own characters after the punctuation.
        if (idiom.compare(offset + 1, folded.size() - 1, folded, 1) != 0) continue;
        // Forwards: the tokens after it spell the rest exactly.
        std::size_t at = offset + folded.size();
        bool matches = true;
        for (std::size_t j = i + 1; at < idiom.size(); ++j) {
            if (!EnsureToken(j)) {
                matches = false;
                break;
            }
            // One white token stands for exactly one space of the idiom, whatever its width, so
            // uneven spacing in the text does not prevent a match.
            if (IsWhite(j)) {
                if (idiom[at] != u' ') {
                    matches = false;
                    break;
                }
                ++at;
                continue;
            }
            // Tokens without text, such as control tokens, are passed over and do not break an
            // idiom.
            if (!HasText(j)) continue;
            const std::u16string_view text = TextView(j);
            if (at + text.size() > idiom.size() || idiom.compare(at, text.size(), text) != 0) {
                matches = false;
                break;
            }
            at += text.size();
        }
        if (!matches) continue;
        // Backwards: the tokens before it spell the start exactly.
        if (i == 0 && offset != 0) continue;
        std::size_t left = offset;
        for (std::size_t j = i; left > 0 && j > 0;) {
            --j;
            if (IsWhite(j)) {
                if (idiom[left - 1] != u' ') break;
                --left;
                continue;
            }
            if (!HasText(j)) continue;
            const std::u16string_view text = TextView(j);
            // A token longer than what remains of the idiom fails, so an idiom must begin at a
            // token boundary: 'vs' is not found at the end of a longer word.
            if (text.size() > left || idiom.compare(left - text.size(), text.size(), text) != 0) break;
            left -= text.size();
        }
        if (left == 0) return true;
    }
    return false;
}

bool EnglishSentenceEndFinder::CanUseUpPeriod(std::size_t q) {
    // The stop is added before the lookup because the list's entries are matched with it, while
    // the window keeps word and stop apart.
    return HasText(q) && InList(List::kCanUseUpPeriod, std::u16string(TextView(q)) + u".");
}

bool EnglishSentenceEndFinder::CannotEnd(std::size_t q) {
    if (!HasText(q)) return false;
    const std::u16string_view text = TextView(q);
    const bool in = InList(List::kCannotEndSent, text) ||
                    (IsType(q + 1, TokenType::Period) &&
                     InList(List::kCannotEndSent, std::u16string(text) + u"."));
    if (!in) return false;
    // An all-capitals word before a full stop and a new sentence that starts
    // 'A', 'I' or another word not in capitals is an end after all.
    if (!InList(List::kLowerCaseWords, text) &&
        std::all_of(text.begin(), text.end(), IsAsciiUpper)) {
        if (const Index p = NextText(q); p && TypeAt(*p) == TokenType::Period) {
            if (const Index r = NextText(*p); r && HasText(*r)) {
                const std::u16string_view next = TextView(*r);
                if (next == u"A" || next == u"I") return false;
                if (next.size() > 1 && !std::all_of(next.begin(), next.end(), IsAsciiUpper)) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool EnglishSentenceEndFinder::IsInitialismBefore(std::size_t p) {
    if (p == 0 || !IsType(p - 1, TokenType::Word)) return false;
    const std::u16string_view text = TextView(p - 1);
    if (text.empty() || !IsAsciiLetter(text[0])) return false;
    // Steps over pairs of a dot and a letter, so 'J', 'U.K' and 'a.b.c' pass. A word with two
    // adjacent letters or a closing dot of its own fails.
    for (std::size_t k = 1; k < text.size(); k += 2) {
        if (text[k] != u'.' || k + 1 >= text.size() || !IsAsciiLetter(text[k + 1])) return false;
    }
    // Several letters with dots may also be a listed word in its own right, which is not to be
    // read as initials; a single letter needs no such check.
    return text.size() == 1 || !InList(List::kSingleWordsWithPeriods, text);
}

bool EnglishSentenceEndFinder::IsCommonWordAfter(std::size_t n) {
    if (!HasText(n) || !words_) return false;
    const std::u16string_view text = TextView(n);
    // A lone capital with its own stop is taken for an initial, so the 'A' of 'A. Smith' does not
    // count as the common word 'A'.
    if (text.size() == 1 && IsAsciiUpper(text[0]) && IsType(n + 1, TokenType::Period)) return false;
    return words_->IsCommonWord(std::u16string(text));
}

bool EnglishSentenceEndFinder::IsSingleUpper(std::size_t n) {
    const auto text = TextView(n);
    return IsType(n, TokenType::Word) && text.size() == 1 && IsAsciiUpper(text[0]);
}

bool EnglishSentenceEndFinder::IsAcronymLike(std::size_t n) {
    const auto text = TextView(n);
    return IsType(n, TokenType::Word) && text.size() >= 2 &&
           std::all_of(text.begin(), text.end(),
                       [](char16_t c) { return IsAsciiUpper(c) || IsAsciiDigit(c); });
}

bool EnglishSentenceEndFinder::IsDottedWord(std::size_t q) {
    const auto text = TextView(q);
    return IsType(q, TokenType::Word) && text.size() > 1 && text.find(u'.') != text.npos;
}

bool EnglishSentenceEndFinder::AtLineStart() {
    if (LineStart()) return true;
    // Without a recorded line start, the first token classified as either newline-like or content
    // decides; the rest are skipped.
    for (std::size_t i = 0; EnsureToken(i); ++i) {
        switch (NewlineDetector()->ClassifyToken(TokenAt(i), *TextTable())) {
            case NewlineLikeTokenDetector::kNewlineLike:
                return true;
            case NewlineLikeTokenDetector::kContent:
                return false;
            default:
                break;
        }
    }
    return false;
}

// Recognises a heading: it starts a line, fits on that line, has at most 39 letters and digits and
// at most 9 words, and is followed by something that may begin a sentence.
bool EnglishSentenceEndFinder::IsShortLine(std::size_t b) {
    if (b == 0 || !MayStartSentenceAfter(b)) return false;
    std::size_t alnum = 0;
    for (std::size_t i = 0; i < b; ++i) {
        const auto text = TextView(i);
        alnum += static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsAlnum));
    }
    if (alnum >= 40 || !AtLineStart()) return false;
    const Index f = FirstContent();
    if (!f || *f >= b) return false;
    std::size_t words = 0;
    for (Index n = f; n && *n < b; n = NextText(*n)) {
        const auto text = TextView(*n);
        // Tokens made up of punctuation do not use up the word limit.
        if (std::any_of(text.begin(), text.end(), IsAlnum)) ++words;
    }
    if (words >= 10) return false;
    for (std::size_t i = *f + 1; i < b; ++i) {
        if (TypeAt(i) != TokenType::Newline) continue;
        // Once a line end occurs after the first content, all that remains before b must be white;
        // otherwise the text covers several lines and is no heading.
        for (std::size_t j = i; j < b; ++j) {
            if (!IsWhite(j)) return false;
        }
        break;
    }
    return true;
}

bool EnglishSentenceEndFinder::IsLabelLine(std::size_t b) {
    if (b == 0 || !AtLineStart()) return false;
    std::size_t i = 0;
    bool newlineSeen = false;
    // The first text token other than a line end.
    for (;; ++i) {
        if (i >= b) return false;
        const unsigned type = TypeAt(i);
        if (!IsTextTokenType(type)) continue;
        if (type != TokenType::Newline) break;
        // One leading line end is accepted when the sentence began before it. If the line start is
        // already known, or a second one appears, the label does not directly follow.
        if (LineStart() || newlineSeen) return false;
        newlineSeen = true;
    }
    if (IsWhite(i) || TypeAt(i) == TokenType::Colon) return false;
    // The label: unbroken text up to a colon or the line end.
    for (; i < b; ++i) {
        const unsigned type = TypeAt(i);
        if (!IsTextTokenType(type)) continue;
        if (type == TokenType::Colon) break;
        if (IsWhite(i)) return false;
    }
    // After a colon, every line end before b leads to an indented line.
    for (; i < b; ++i) {
        if (TypeAt(i) != TokenType::Newline) continue;
        std::size_t k = i + 1;
        while (k < b && !IsTextTokenType(TypeAt(k))) ++k;
        // Further lines of an entry must be indented: 'To: Smith' may continue on a line starting
        // with spaces, but a line starting at the margin breaks the pattern.
        if (k < b && !IsWhite(k)) return false;
    }
    for (std::size_t k = b + 1; EnsureToken(k); ++k) {
        const unsigned type = TypeAt(k);
        if (!IsTextTokenType(type)) continue;
        if (type == TokenType::Newline) return true;
        // An indented next line still belongs to this entry, so the entry is complete only if the
        // next line starts at the margin. An empty next line, or no further token, also completes
        // it.
        return !IsWhite(k);
    }
    return true;
}

bool EnglishSentenceEndFinder::NumberedLineFollows(std::size_t i) {
    while (IsType(i, TokenType::Space) || IsType(i, TokenType::Tab)) ++i;
    if (!IsType(i, TokenType::Word) && !IsType(i, TokenType::Number)) return false;
    const auto text = TextView(i);
    // The limit of two digits accepts '5.' and '12.' but refuses '1999.', so a year at the start
    // of a line does not look like a list number.
    if (text.empty() || text.size() > 2 || !std::all_of(text.begin(), text.end(), IsAsciiDigit)) {
        return false;
    }
    return IsType(i + 1, TokenType::Period);
}

bool EnglishSentenceEndFinder::AbbreviationInBrackets(std::size_t b) {
    if (!PrevContentIs(b, TokenType::Period)) return false;
    const unsigned type = TypeAt(b);
    const unsigned opener = type == TokenType::CloseQuote  ? TokenType::OpenQuote
                            : type == TokenType::CloseParen ? TokenType::OpenParen
                                                            : TokenType::OpenBracket;
    // Searches back for the nearest opener of the matching kind and looks up everything between.
    // The text already contains its stop, so unlike in CanUseUpPeriod none is added: '(Corp.)' is
    // looked up as 'Corp.'.
    for (std::size_t i = b; i > 0;) {
        --i;
        if (TypeAt(i) != opener) continue;
        const std::u16string s = SentenceText(i + 1, b);
        return !s.empty() && InList(List::kCanUseUpPeriod, s);
    }
    return false;
}

// ---------------------------------------------------------------------------

bool EndsWithTerminalPunctuation(const std::vector<TokenId>& tokens) {
    std::size_t i = tokens.size();
    while (i > 0) {
        const unsigned type = TokenTypeOf(tokens[i - 1]);
        // Line ends are not skipped here, because one at the end is itself accepted as a close
        // below.
        if (type != TokenType::EndOfSentence && type != TokenType::Eof &&
            type != TokenType::SkippedSent && type != TokenType::Space && type != TokenType::Tab) {
            break;
        }
        --i;
    }
    if (i == 0) return false;
    auto isMark = [](unsigned type) {
        return type == TokenType::QuestionMark || type == TokenType::ExclamationMark ||
               type == TokenType::Period;
    };
    const unsigned type = TokenTypeOf(tokens[i - 1]);
    if (type == TokenType::Newline || isMark(type)) return true;
    if (type == TokenType::CloseQuote || type == TokenType::CloseParen ||
        type == TokenType::CloseBracket) {
        // The mark must be the token directly before the closer; a space between them makes the
        // answer false. The length check protects a sentence that consists of the closer alone.
        return i >= 2 && isMark(TokenTypeOf(tokens[i - 2]));
    }
    return false;
}

}  // namespace pennaro
