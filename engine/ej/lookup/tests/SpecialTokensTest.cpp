/*
 * Checks the rules that recognise tokens by their spelling: initials with periods, numbers and
 * words in capitals. The functions under test take plain text or AnalysisToken values, so no chart
 * or dictionary is needed. Number tokens are checked twice, first for the labels of the requested
 * entries and then for their translations.
 */
#include "engine/ej/lookup/SpecialTokens.h"

#include <gtest/gtest.h>

#include "TestSentence.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/japanese/Cp932Text.h"

namespace pennaro {
namespace {

TEST(SpecialTokensTest, InitialSequences) {
    struct Case {
        const char* text;
        // Lets the last initial go without its period: "U.S" passes only when this is true, while
        // "U.S." passes either way. A single initial such as "U." fails even then.
        bool trailing;
        bool expected;
    };
    const Case cases[] = {
        {"U.S.", false, true}, {"U.S.", true, true},   {"U.S", false, false},
        {"U.S", true, true},   {"U.", true, false},    {"A.B.C.", false, true},
        {"u.s.", false, false}, {"US.", true, false},  {"U.S.A", true, true},
        {"U.SA", true, false}, {"U.S.a", true, false}, {"USA", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInitialSequence(c.text, c.trailing), c.expected) << c.text << " " << c.trailing;
}

struct NumberCase {
    const char* text;
    std::uint8_t type;
    // Hour and minute bits. "10" with both set yields the hour label and then the minute label,
    // and no N_DECINUM.
    std::uint8_t kind;
    std::vector<const char*> labels;
};

// Reduces the requests to their labels in order, so the table fails on a wrong order as well as on
// a wrong label.
std::vector<std::string> Labels(const std::vector<PseudoEntryRequest>& entries) {
    std::vector<std::string> labels;
    for (const auto& e : entries) labels.push_back(e.label);
    return labels;
}

TEST(SpecialTokensTest, NumberRules) {
    const std::uint8_t Seq = TokenType::NumberSequence;
    const std::uint8_t Num = TokenType::Number;
    const std::uint8_t Hour = AnalysisToken::kHourNumber;
    const std::uint8_t Minute = AnalysisToken::kTimeNumber;
    // Four plain digits count as a year from 1001 to 2200 in these rows, but not 1000 or 2300, and
    // a comma as in "1,999" rules a year out. Ordinal endings must suit the number: "21st" passes
    // and "22st" gives nothing.
    const NumberCase cases[] = {
        {"12-34", Seq, 0, {"DECIHYPHENDECI"}},
        {"12--34", Seq, 0, {"N_DECINUM"}},
        {"-12", Seq, 0, {}},
        {"12-34", Num, 0, {"N_DECINUM"}},
        {"10", Num, Hour | Minute, {"N_HOURNUM", "N_MINNUM"}},
        {"30", Num, Minute, {"N_MINNUM"}},
        {"21st", Num, 0, {"N_ORDNUM"}},
        {"2nd", Num, 0, {"N_ORDNUM"}},
        {"3rd", Num, 0, {"N_ORDNUM"}},
        {"1,000th", Num, 0, {"N_ORDNUM"}},
        {"11TH", Num, 0, {"N_ORDNUM"}},
        {"22st", Num, 0, {}},
        {"th", Num, 0, {}},
        {"1999", Num, 0, {"N_YEAR", "N_DECINUM"}},
        {"1001", Num, 0, {"N_YEAR", "N_DECINUM"}},
        {"1000", Num, 0, {"N_DECINUM"}},
        {"2200", Num, 0, {"N_YEAR", "N_DECINUM"}},
        {"2300", Num, 0, {"N_DECINUM"}},
        {"-1999", Num, 0, {}},
        {"1999-", Num, 0, {}},
        {"1999/2000", Num, 0, {"N_YEAR", "N_DECINUM"}},
        {"1,999", Num, 0, {"N_DECINUM"}},
        {"3.14", Num, 0, {"N_DECINUM"}},
        {"1999\x81\x40", Num, 0, {"N_YEAR", "N_DECINUM"}},
        {"1999\x82\x50", Num, 0, {}},
        {"12a", Num, 0, {}},
    };
    for (const NumberCase& c : cases) {
        AnalysisToken token;
        token.text = c.text;
        // The token type is carried inside the id, and it changes the result: "12-34" gives
        // DECIHYPHENDECI as a NumberSequence but N_DECINUM as a Number.
        token.id = MakeTokenId(1, c.type);
        token.kind = c.kind;
        const auto entries = NumberEntries(token);
        std::vector<std::string> expected(c.labels.begin(), c.labels.end());
        EXPECT_EQ(Labels(entries), expected) << c.text;
    }
}

TEST(SpecialTokensTest, NumberTranslations) {
    AnalysisToken ordinal;
    ordinal.text = "1,000th";
    const auto entries = NumberEntries(ordinal);
    ASSERT_EQ(entries.size(), 1u);
    // The ending "th" is dropped and the comma stays in the text that is converted.
    EXPECT_EQ(entries[0].translation, ToFullWidthDigits("1,000"));
    // Shows that the conversion really changes the text, without which the check above would prove
    // little.
    EXPECT_NE(entries[0].translation, "1,000");

    AnalysisToken year;
    year.text = "1999";
    for (const auto& e : NumberEntries(year)) EXPECT_EQ(e.translation, ToFullWidthDigits("1999"));
}

TEST(SpecialTokensTest, AllCapitalWords) {
    struct Case {
        std::vector<std::string> words;
        std::vector<bool> entries;
    };
    // One or two capital words in a row each get an entry. A run of three or more gets none, as
    // with "THIS IS NOT OK", yet "IBM" after the lower-case "but" starts a new run and gets one.
    const Case cases[] = {
        {{"IBM", "and", "NASA"}, {true, false, true}},
        {{"THIS", "IS", "NOT"}, {false, false, false}},
        {{"THIS", "IS", "NOT", "OK", "but", "IBM"}, {false, false, false, false, false, true}},
        {{"IBM", "NASA", "fine"}, {true, true, false}},
        {{"IBM", "NASA"}, {true, true}},
    };
    for (const Case& c : cases) {
        auto tokens = PlainTokens(c.words);
        for (auto& t : tokens) {
            // PlainTokens leaves the flags unset, so they are derived here: a capital first letter
            // and no lower-case letter anywhere.
            const bool capitals = t.text[0] >= 'A' && t.text[0] <= 'Z' &&
                                  t.text.find_first_of("abcdefghijklmnopqrstuvwxyz") ==
                                      std::string::npos;
            if (capitals) t.flags |= AnalysisToken::kAllCapitals;
        }
        EXPECT_EQ(AllCapitalEntryTokens(tokens), c.entries) << c.words[0];
    }
}

}  // namespace
}  // namespace pennaro
