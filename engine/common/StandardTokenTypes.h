#pragma once
// The fixed numbers of the standard token types. Every stage compares the low
// byte of a token id with these directly; the registered names are the ones
// the type registry hands out (see TokenTypeRegistry.h).
#include <cstdint>

namespace pennaro {

struct TokenType {
    static constexpr std::uint8_t Bad = 0;
    static constexpr std::uint8_t Eof = 1;  // registered as "EOF"
    static constexpr std::uint8_t EndOfSentence = 2;
    static constexpr std::uint8_t Separator = 3;
    static constexpr std::uint8_t Newline = 4;
    static constexpr std::uint8_t Semicolon = 5;
    static constexpr std::uint8_t Dash = 6;
    static constexpr std::uint8_t NonClosingHyphen = 7;
    static constexpr std::uint8_t QuestionMark = 8;
    static constexpr std::uint8_t ExclamationMark = 9;
    static constexpr std::uint8_t OpenQuote = 10;
    static constexpr std::uint8_t CloseQuote = 11;
    static constexpr std::uint8_t OpenParen = 12;
    static constexpr std::uint8_t CloseParen = 13;
    static constexpr std::uint8_t OpenBracket = 14;
    static constexpr std::uint8_t CloseBracket = 15;
    static constexpr std::uint8_t OpenBrace = 16;
    static constexpr std::uint8_t CloseBrace = 17;
    static constexpr std::uint8_t Period = 18;
    static constexpr std::uint8_t Number = 19;
    static constexpr std::uint8_t Bullet = 20;
    static constexpr std::uint8_t Space = 21;
    static constexpr std::uint8_t Tab = 22;
    static constexpr std::uint8_t Word = 23;
    static constexpr std::uint8_t SingleOpenQuote = 24;
    static constexpr std::uint8_t SingleCloseQuote = 25;
    static constexpr std::uint8_t ContinueSentence = 26;
    static constexpr std::uint8_t NumberSequence = 27;
    static constexpr std::uint8_t PhoneNumber = 28;
    static constexpr std::uint8_t InternetName = 29;
    static constexpr std::uint8_t Colon = 30;
    static constexpr std::uint8_t IgnoredEndOfSentence = 31;
    // 32 has no registered name; the linguistic core uses it for a run of periods.
    static constexpr std::uint8_t PeriodRun = 32;
    static constexpr std::uint8_t Minus = 33;
    static constexpr std::uint8_t Plus = 34;
    static constexpr std::uint8_t UserCancel = 35;
    static constexpr std::uint8_t StopTranslating = 36;
    static constexpr std::uint8_t StartTranslating = 37;
    static constexpr std::uint8_t NoTranslate = 38;
    static constexpr std::uint8_t SkippedSent = 39;
    static constexpr std::uint8_t TokenBreak = 40;
    static constexpr std::uint8_t StartSelectionRegion = 41;
    static constexpr std::uint8_t EndSelectionRegion = 42;
    // Part-of-speech markers 43 to 68 (begin and end of each kind); the
    // caller's source reader registers their names.
    static constexpr std::uint8_t POSNoun = 43;
    static constexpr std::uint8_t EndPOSAdverbPhrase = 68;
};

// True for the types that carry a text in the token text table: 3-25, 27-30
// and 32-34. Control types (and the markup types 69-73) answer false.
constexpr bool IsTextTokenType(unsigned type) {
    return (type >= 3 && type <= 25) || (type >= 27 && type <= 30) || (type >= 32 && type <= 34);
}

}  // namespace pennaro
