/*
 * Lists sample texts with the tokens that two scanners should cut them into, so that both can be
 * tested against one table. A test walks the rows, scans each text and compares the type and text
 * of each token in order. The word tokenizer is held to the first list of a row; the string
 * scanner is held to the second list, or to the first when the second is empty. In each list the
 * token texts joined together give back the input, blanks and line ends included, and a new row
 * should keep to that.
 */
#pragma once
// The word scanner's table of texts and their tokens, shared by the tests of
// the word tokenizer and of the string scanner. A row whose text the string
// scanner's differences touch (single East Asian and other-script
// characters, full-width forms as words, Japanese sentence ends, the
// asterisk, the dollar and "<A #2>" forms) gives its tokens there as well;
// every other row must give the same tokens through both.
#include <string>
#include <utility>
#include <vector>

#include "engine/common/StandardTokenTypes.h"

namespace pennaro {

using ScannedToken = std::pair<unsigned, std::u16string>;
using ScannedTokens = std::vector<ScannedToken>;

// Rows are written as plain brace lists in member order, so the order of the members matters. The
// default on the last member lets a row leave it out when both scanners agree.
struct WordScannerCase {
    // The whole input of one scan. What stands behind a token can change how it is cut, so a row
    // should not be shortened or joined with another without working out its tokens again.
    std::u16string text;
    // Type and text both count: in the row for three asterisks the two lists have the same texts
    // and differ only in type, Word in the one and Bullet in the other.
    ScannedTokens words;
    // The string scanner's tokens where they differ; empty: the same.
    ScannedTokens string = {};
};

// The table is built on the first call and then shared, so callers may keep the reference for the
// rest of the run. Being inline, the function can be included by several test sources of one
// program and still have a single table.
inline const std::vector<WordScannerCase>& WordScannerCases() {
    // Short names for the types that come up most often in the rows; the rarer ones are spelled
    // out there.
    constexpr unsigned kWord = TokenType::Word;
    constexpr unsigned kNumber = TokenType::Number;
    constexpr unsigned kSpace = TokenType::Space;
    constexpr unsigned kPeriod = TokenType::Period;
    // Several rows stand in pairs around a border. Two blanks are one Space, but three are a Tab.
    // "555-1234x" at the end of the text is a NumberSequence and the word x, but with " y" behind
    // it the cut is 555, a dash and 1234x. Three asterisks are three tokens, while four and the
    // blank after them are one Separator. "a/../b" is one InternetName, but "and/or" falls into
    // three words. Change one row of such a pair only with the other in view.
    static const std::vector<WordScannerCase> cases = {
        {u"Hello world.", {{kWord, u"Hello"}, {kSpace, u" "}, {kWord, u"world"}, {kPeriod, u"."}}},
        {u"U.S.A.", {{kWord, u"U.S.A"}, {kPeriod, u"."}}},
        {u"e.g. x86", {{kWord, u"e.g"}, {kPeriod, u"."}, {kSpace, u" "}, {kWord, u"x86"}}},
        {u"a  b", {{kWord, u"a"}, {kSpace, u"  "}, {kWord, u"b"}}},
        {u"a   b", {{kWord, u"a"}, {TokenType::Tab, u"   "}, {kWord, u"b"}}},
        {u"a\tb", {{kWord, u"a"}, {TokenType::Tab, u"\t"}, {kWord, u"b"}}},
        {u"a\r\nb\n", {{kWord, u"a"}, {TokenType::Newline, u"\r\n"}, {kWord, u"b"},
                       {TokenType::Newline, u"\n"}}},
        {u"555-1234 ", {{TokenType::NumberSequence, u"555-1234"}, {kSpace, u" "}}},
        {u"555-1234", {{TokenType::NumberSequence, u"555-1234"}}},
        {u"555-1234,", {{TokenType::NumberSequence, u"555-1234"}, {kWord, u","}}},
        {u"555-1234x", {{TokenType::NumberSequence, u"555-1234"}, {kWord, u"x"}}},
        {u"555-1234x y", {{kNumber, u"555"}, {TokenType::Dash, u"-"}, {kWord, u"1234x"},
                          {kSpace, u" "}, {kWord, u"y"}}},
        {u"5/12/2004.", {{TokenType::NumberSequence, u"5/12/2004"}, {kPeriod, u"."}}},
        {u"1/2-3/4 ", {{TokenType::NumberSequence, u"1/2-3/4"}, {kSpace, u" "}}},
        {u"(555) 123-4567 x", {{TokenType::PhoneNumber, u"(555) 123-4567"}, {kSpace, u" "},
                               {kWord, u"x"}}},
        {u"(555)123-4567", {{TokenType::PhoneNumber, u"(555)123-4567"}}},
        {u"*item", {{TokenType::Bullet, u"*"}, {kWord, u"item"}}},
        {u"***", {{kWord, u"*"}, {kWord, u"*"}, {kWord, u"*"}},
         {{TokenType::Bullet, u"*"}, {TokenType::Bullet, u"*"}, {TokenType::Bullet, u"*"}}},
        {u"**** x", {{TokenType::Separator, u"**** "}, {kWord, u"x"}}},
        {u"---\n", {{TokenType::Separator, u"---"}, {TokenType::Newline, u"\n"}}},
        {u"a--b", {{kWord, u"a"}, {TokenType::Dash, u"--"}, {kWord, u"b"}}},
        {u"21st 1,000th 1990s", {{kWord, u"21st"}, {kSpace, u" "}, {kWord, u"1,000th"},
                                 {kSpace, u" "}, {kWord, u"1990s"}}},
        {u"1,000.50 3.14 .5", {{kNumber, u"1,000.50"}, {kSpace, u" "}, {kNumber, u"3.14"},
                               {kSpace, u" "}, {kNumber, u".5"}}},
        {u"5kg", {{kWord, u"5kg"}}},
        {u"$a1", {{kWord, u"$a"}, {kNumber, u"1"}},
         {{kWord, u"$"}, {kWord, u"a1"}}},
        {u"$abc1", {{kWord, u"$abc"}, {kNumber, u"1"}},
         {{kWord, u"$"}, {kWord, u"abc1"}}},
        {u"$5", {{kWord, u"$"}, {kNumber, u"5"}}},
        {u"john.doe@example.com.", {{TokenType::InternetName, u"john.doe@example.com"},
                                    {kPeriod, u"."}}},
        {u"http://www.example.com/a?b=1.", {{TokenType::InternetName,
                                             u"http://www.example.com/a?b=1"}, {kPeriod, u"."}}},
        {u"c:/temp/x.txt", {{TokenType::InternetName, u"c:/temp/x.txt"}}},
        {u"C:\\Windows\\System32 ", {{TokenType::InternetName, u"C:\\Windows\\System32"},
                                     {kSpace, u" "}}},
        {u"a/../b", {{TokenType::InternetName, u"a/../b"}}},
        {u"and/or", {{kWord, u"and"}, {kWord, u"/"}, {kWord, u"or"}}},
        {u"<A #2>", {{TokenType::InternetName, u"<A #2>"}},
         {{kWord, u"<"}, {kWord, u"A"}, {kSpace, u" "}, {kWord, u"#"}, {kNumber, u"2"}, {kWord, u">"}}},
        {u"\"Hi\"", {{TokenType::OpenQuote, u"\""}, {kWord, u"Hi"}, {TokenType::OpenQuote, u"\""}}},
        {u"don't", {{kWord, u"don"}, {TokenType::SingleOpenQuote, u"'"}, {kWord, u"t"}}},
        {u"don\u2019t", {{kWord, u"don"}, {TokenType::SingleCloseQuote, u"\u2019"}, {kWord, u"t"}}},
        {u"``a''", {{TokenType::OpenQuote, u"``"}, {kWord, u"a"}, {TokenType::OpenQuote, u"''"}}},
        {u"\u201cx\u201d", {{TokenType::OpenQuote, u"\u201c"}, {kWord, u"x"},
                            {TokenType::CloseQuote, u"\u201d"}}},
        {u"a+b ++", {{kWord, u"a"}, {TokenType::Plus, u"+"}, {kWord, u"b"}, {kSpace, u" "},
                     {kWord, u"++"}}},
        {u"\u65e5\u672c\u8a9e\u3002", {{kWord, u"\u65e5\u672c\u8a9e"}, {kWord, u"\u3002"}},
         {{kWord, u"\u65e5"}, {kWord, u"\u672c"}, {kWord, u"\u8a9e"}, {TokenType::EndOfSentence, u"\u3002"}}},
        {u"\uff08\u30c6\uff09", {{TokenType::OpenParen, u"\uff08"}, {kWord, u"\u30c6"},
                                 {TokenType::CloseParen, u"\uff09"}},
         {{kWord, u"\uff08"}, {kWord, u"\u30c6"}, {kWord, u"\uff09"}}},
        {u"\u041c\u0438\u0440 caf\u00e9", {{kWord, u"\u041c\u0438\u0440"}, {kSpace, u" "},
                                           {kWord, u"caf\u00e9"}},
         {{kWord, u"\u041c"}, {kWord, u"\u0438"}, {kWord, u"\u0440"}, {kSpace, u" "}, {kWord, u"caf\u00e9"}}},
        {u"\u2022 x", {{TokenType::Dash, u"\u2022"}, {kSpace, u" "}, {kWord, u"x"}}},
        {u"a, b; c: d!", {{kWord, u"a"}, {kWord, u","}, {kSpace, u" "}, {kWord, u"b"},
                          {TokenType::Semicolon, u";"}, {kSpace, u" "}, {kWord, u"c"},
                          {TokenType::Colon, u":"}, {kSpace, u" "}, {kWord, u"d"},
                          {TokenType::ExclamationMark, u"!"}}},
    };
    // Returning a reference is sound because the table is static and outlives the call.
    return cases;
}

}  // namespace pennaro
