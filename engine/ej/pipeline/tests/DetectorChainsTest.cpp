// The small chains over the translator's analysis, over the bundled data:
// the token detector, the undefined-word detector and the part-of-speech
// adjuster.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BundledPreferences.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/StringProducer.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/pipeline/SetPOSAdjuster.h"
#include "engine/ej/pipeline/TokenDetector.h"
#include "engine/ej/pipeline/UndefinedWordDetector.h"
#include "engine/ej/service/LocalPreferences.h"

namespace pennaro {
namespace {

using testing::BundledPreferences;

class DetectorChainsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tables_ = SharedCoreTables(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    }
    static void TearDownTestSuite() { tables_.reset(); }

    DecorePrefs Prefs() const {
        return LocalPreferences(preferences.Dispatch(), nullptr, false).GetDecorePrefs();
    }

    BundledPreferences preferences;
    static std::shared_ptr<const CoreTables> tables_;
};

std::shared_ptr<const CoreTables> DetectorChainsTest::tables_;

TEST_F(DetectorChainsTest, FirstUndefinedWord) {
    const struct {
        std::u16string text;
        bool found;
        std::u16string word;  // where found: the first occurrence is the word
    } rows[] = {
        {u"", false, u""},
        {u"    ", false, u""},
        {u" \n\t \n", false, u""},
        {u"I read a book.", false, u""},
        {u"I read a zorbliquax.", true, u"zorbliquax"},
        // In the second sentence: counted from the first sentence's start.
        {u"I read a book. He saw a zorbliquax.", true, u"zorbliquax"},
        {u"I read a book.\nHe saw a zorbliquax.", true, u"zorbliquax"},
        {u"I read a book.\r\nHe saw a zorbliquax.", true, u"zorbliquax"},
        {u"The flurbonic cat sat. A zorbliquax ran.", true, u"flurbonic"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        StringProducer source(nullptr, nullptr, row.text);
        std::uint32_t offset = 777, length = 888;
        const bool found = FindFirstUndefinedWord(source, Prefs(), *tables_, offset, length);
        ASSERT_EQ(found, row.found);
        if (!found) {
            EXPECT_EQ(offset, 777u);  // untouched
            EXPECT_EQ(length, 888u);
            continue;
        }
        EXPECT_EQ(offset, row.text.find(row.word));
        EXPECT_EQ(length, row.word.size());
    }
}

TEST_F(DetectorChainsTest, TokensOfEachSentence) {
    const std::u16string texts[] = {u"I read a book.", u"I read a book. He runs.\nThe cat sat.",
                                    u"  Two  blanks.  "};
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        StringProducer source(nullptr, nullptr, text);
        std::vector<std::uint32_t> types;
        std::vector<std::u16string> tokenTexts;
        ASSERT_TRUE(DetectTokens(source, Prefs(), *tables_, types, tokenTexts));
        ASSERT_EQ(types.size(), tokenTexts.size());
        std::u16string joined;
        for (const std::u16string& t : tokenTexts) joined += t;
        // Every character of every sentence once; what follows the last
        // sentence (closing blanks) belongs to none.
        EXPECT_EQ(joined, text.substr(0, joined.size()));
        EXPECT_EQ(text.find_first_not_of(u" \n", joined.size()), std::u16string::npos);
        for (std::uint32_t type : types) EXPECT_LT(type, 256u);
    }
    StringProducer source(nullptr, nullptr, u"I read a book.");
    std::vector<std::uint32_t> types;
    std::vector<std::u16string> tokenTexts;
    DetectTokens(source, Prefs(), *tables_, types, tokenTexts);
    std::vector<std::u16string> words;
    for (std::size_t i = 0; i < types.size(); ++i)
        if (types[i] == TokenType::Word) words.push_back(tokenTexts[i]);
    EXPECT_EQ(words, (std::vector<std::u16string>{u"I", u"read", u"a", u"book"}));
}

TEST_F(DetectorChainsTest, NothingToDetect) {
    for (const std::u16string text : {u"", u"   "}) {
        StringProducer source(nullptr, nullptr, text);
        std::vector<std::uint32_t> types{1};
        std::vector<std::u16string> tokenTexts{u"x"};
        EXPECT_TRUE(DetectTokens(source, Prefs(), *tables_, types, tokenTexts));
        EXPECT_TRUE(types.empty());
        EXPECT_TRUE(tokenTexts.empty());
    }
}

constexpr std::uint16_t kNoun = 0x0001;
constexpr std::uint16_t kVerb = 0x0002;
constexpr std::uint16_t kNounPhrase = 0x0041;
constexpr std::uint16_t kVerbPhrase = 0x0042;

TEST_F(DetectorChainsTest, AdjusterWithoutWordsAnswersNoAnalysis) {
    for (const std::u16string text : {u"", u"   "}) {
        SetPOSAdjuster adjuster(text, Prefs(), *tables_);
        UserPOSRecord work{7, 7, 7};
        EXPECT_EQ(adjuster.AdjustPOS(work, {kNoun, 0, 1}), SetPOSAdjuster::kNoAnalysis);
        EXPECT_EQ(work, (UserPOSRecord{7, 7, 7}));
        EXPECT_TRUE(adjuster.GetPOSRecords().empty());
    }
}

TEST_F(DetectorChainsTest, AdjusterMergesSettingsAsTheCoreDoes) {
    //                       0123456789012
    SetPOSAdjuster adjuster(u"I read a book.", Prefs(), *tables_);
    UserPOSRecord work;
    // A part of a word is widened to the word.
    EXPECT_EQ(adjuster.AdjustPOS(work, {kNoun, 10, 12}), SetPOSAdjuster::kAdjusted);
    EXPECT_EQ(work, (UserPOSRecord{kNoun, 9, 13}));
    // A word setting widened to "a book" would hold the stored word: refused,
    // with the setting in the way.
    EXPECT_EQ(adjuster.AdjustPOS(work, {kVerb, 7, 10}), SetPOSAdjuster::kInsideWordSetting);
    EXPECT_EQ(work, (UserPOSRecord{kNoun, 9, 13}));
    // A phrase may hold a word setting.
    EXPECT_EQ(adjuster.AdjustPOS(work, {kNounPhrase, 7, 13}), SetPOSAdjuster::kAdjusted);
    EXPECT_EQ(work, (UserPOSRecord{kNounPhrase, 7, 13}));
    // "read a" overlaps the phrase by part: refused, nothing changed.
    work = {};
    EXPECT_EQ(adjuster.AdjustPOS(work, {kVerbPhrase, 3, 8}), SetPOSAdjuster::kOverlapsSetting);
    EXPECT_EQ(work, (UserPOSRecord{kNounPhrase, 7, 13}));
    EXPECT_EQ(adjuster.GetPOSRecords(),
              (std::vector<UserPOSRecord>{{kNoun, 9, 13}, {kNounPhrase, 7, 13}}));
    // Asking for a stored span again with another kind changes its kind.
    EXPECT_EQ(adjuster.AdjustPOS(work, {kVerb, 9, 13}), SetPOSAdjuster::kAdjusted);
    EXPECT_EQ(adjuster.GetPOSRecords(),
              (std::vector<UserPOSRecord>{{kVerb, 9, 13}, {kNounPhrase, 7, 13}}));
}

TEST_F(DetectorChainsTest, AdjusterAnalysesOnlyTheFirstSentence) {
    const std::u16string first = u"I read a book.";
    SetPOSAdjuster adjuster(first + u" He sees the cat.", Prefs(), *tables_);
    UserPOSRecord work;
    // "cat" of the second sentence lies beyond every analysed word: the
    // setting can only land inside the first sentence.
    adjuster.AdjustPOS(work, {kNoun, 27, 30});
    for (const UserPOSRecord& record : adjuster.GetPOSRecords()) EXPECT_LE(record.end, first.size());
    EXPECT_EQ(adjuster.AdjustPOS(work, {kNoun, 2, 6}), SetPOSAdjuster::kAdjusted);
}

}  // namespace
}  // namespace pennaro
