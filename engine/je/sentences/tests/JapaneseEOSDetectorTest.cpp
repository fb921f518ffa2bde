#include <gtest/gtest.h>

#include "engine/common/FlexLexer.h"
#include "engine/je/sentences/tests/DetectorRun.h"

namespace pennaro::je::testing {
namespace {

struct RuleCase {
    const char* name;
    std::u16string text;
    std::u16string newlines;    // EOSDetector
    std::u16string noNewlines;  // EOSDetectorNoEndAtNewlines
};

class DetectorRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DetectorRules, EndSentencesAsTheRulesSay) {
    const RuleCase& c = GetParam();
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(piece);
        DetectorRun run;
        EXPECT_EQ(run.Run<EOSDetector>(c.text, piece), c.newlines);
        DetectorRun other;
        EXPECT_EQ(other.Run<EOSDetectorNoEndAtNewlines>(c.text, piece), c.noNewlines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DetectorRules,
    ::testing::Values(
        RuleCase{"FinalCloseBlank", u"彼は「行く。」 次だ", u"彼は「行く。」| 次だ|$", u"彼は「行く。」| 次だ|$"},
        RuleCase{"FinalCloseIdeographicSpace", u"「行く。」\u3000次", u"「行く。」|\u3000次|$",
                 u"「行く。」|\u3000次|$"},
        RuleCase{"FinalTakesOneClosingMark", u"「「行く。」」次", u"「「行く。」|」次|$", u"「「行く。」|」次|$"},
        RuleCase{"FinalThenBlank", u"a。 b", u"a。| b|$", u"a。| b|$"},
        RuleCase{"QuestionAndExclamation", u"何？本当！", u"何？|本当！|$", u"何？|本当！|$"},
        RuleCase{"CloseBlank", u"」 a」b", u"」| a」b|$", u"」| a」b|$"},
        RuleCase{"CloseLineFeedsBlank", u"a）\n\n b", u"a）|\n\n b|$", u"a）\n\n b|$"},
        RuleCase{"CloseOneLineFeedBlank", u"a）\n b", u"a）|\n b|$", u"a）|\n b|$"},
        RuleCase{"BlankLine", u"一行\n\n二行", u"一行|\n\n二行|$", u"一行\n\n二行|$"},
        RuleCase{"OneLineFeed", u"一行\n二行", u"一行\n二行|$", u"一行\n二行|$"},
        RuleCase{"BlankDashBlank", u"語 - 語", u"語 - 語|$", u"語 -| 語|$"},
        RuleCase{"LineFeedDashBlank", u"語\n- 語", u"語\n- 語|$", u"語\n-| 語|$"},
        RuleCase{"BlankDashLineFeed", u"語 -\n語", u"語 -\n語|$", u"語 -|\n語|$"},
        RuleCase{"Shape", u"■見出し", u"■|見出し|$", u"■|見出し|$"},
        RuleCase{"WhiteSpaceAlone", u" \n\u3000", u" \n\u3000$", u" \n\u3000$"},
        RuleCase{"Empty", u"", u"$", u"$"}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(EOSDetector, MarkersComeOutWhereTheyStoodInRecordedOrder) {
    DetectorRun run;
    // A control token before the text, one inside, one right after the end mark.
    EXPECT_EQ(run.Run<EOSDetector>(u"\x01猫\x01です。\x01犬"), u"^猫^です。^|犬|$");
}

TEST(EOSDetector, AStreamsEndOfSentenceCountsOnlyAfterContent) {
    DetectorRun run;
    std::vector<TokenId> tokens;
    tokens.push_back(run.ids.NewToken(TokenType::EndOfSentence));  // before content: dropped
    for (TokenId id : run.Tokens(u"猫")) tokens.push_back(id);
    tokens.push_back(run.ids.NewToken(TokenType::EndOfSentence));  // ends the sentence
    for (TokenId id : run.Tokens(u"犬")) tokens.push_back(id);
    WordsProducer upstream(tokens, &run.ids);
    EOSDetector detector(&upstream, &run.ids, &run.texts);
    std::u16string out;
    for (int i = 0; i < 5; ++i)
        for (TokenId token : detector.NextSentence()) out += run.Show(token);
    // After the end every request gives EOF again.
    EXPECT_EQ(out, u"猫|犬|$$$");
}

TEST(EOSDetector, AWordLongerThanTheScannersReadIsHandedOverInParts) {
    const std::u16string text = std::u16string(FlexLexer::kReadSize * 3 + 5, u'あ') + u"。い";
    DetectorRun run;
    EXPECT_EQ(run.Run<EOSDetector>(text), text.substr(0, text.size() - 1) + u"|い|$");
}

TEST(EOSDetector, ARunLongerThanTheBufferStillEndsAtItsMark) {
    const std::u16string text = std::u16string(FlexLexer::kBufferSize + 100, u'\n') + u"猫。";
    DetectorRun run;
    EXPECT_EQ(run.Run<EOSDetector>(text, 4096), text + u"|$");
}

TEST(JSentenceEnder, HandsOutTheSentencesOneTokenAtATime) {
    DetectorRun run;
    WordsProducer upstream(run.Tokens(u"猫です。犬です。"), &run.ids);
    JSentenceEnder ender(&upstream, &run.ids, &run.texts);
    std::u16string out;
    for (int i = 0; i < 12; ++i) {
        TokenId token = kNoTokenId;
        ender.Produce(token);
        out += run.Show(token);
    }
    EXPECT_EQ(out, u"猫です。|犬です。|$$");
    DetectorRun other;
    WordsProducer lines(other.Tokens(u"一\n\n二"), &other.ids);
    JSentenceEnderNoEndAtNewlines markup(&lines, &other.ids, &other.texts);
    out.clear();
    for (int i = 0; i < 6; ++i) {
        TokenId token = kNoTokenId;
        markup.Produce(token);
        out += other.Show(token);
    }
    EXPECT_EQ(out, u"一\n\n二|$");
}

}  // namespace
}  // namespace pennaro::je::testing
