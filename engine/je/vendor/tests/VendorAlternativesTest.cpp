// The word matrix through the built library over the bundled system data:
// alternative translations (mt_exc_trans_mx), the other senses of a word
// (mt_get_twcand_mx) and learning a chosen sense (mt_memorize_tw_preference).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/testing/SentenceResultContract.h"
#include "engine/je/vendor/tests/UserDataEntryPoints.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro::je::testing {
namespace {

using test::Sjis;

struct Record {
    std::string translation;
    std::vector<std::string> sourceWords;
    std::vector<std::uint32_t> sourceIds;
    std::vector<std::int32_t> sourceValues;
};

struct Candidate {
    std::string text;
    std::string information;
    std::int32_t number = 0, serial = 0;
};

class VendorAlternatives : public UserDataEntryPoints {
protected:
    void SetUp() override {
        UserDataEntryPoints::SetUp();
        matrix_ = library_->Resolve<decltype(&mt_exc_trans_mx)>("mt_exc_trans_mx");
        candidates_ = library_->Resolve<decltype(&mt_get_twcand_mx)>("mt_get_twcand_mx");
        memorize_ = library_->Resolve<decltype(&mt_memorize_tw_preference)>("mt_memorize_tw_preference");
        show_ = library_->Resolve<decltype(&mt_dic2_show)>("mt_dic2_show");
        ASSERT_TRUE(matrix_ && candidates_ && memorize_ && show_);
    }

    // The records of the text's first sentence, each checked against the contract.
    std::vector<Record> Matrix(const std::string& utf8, int capacity = 4) {
        const std::string text = Sjis(utf8);
        EXPECT_EQ(library_->setSource(VMT_CONTEXT, text.c_str()), 0);
        VendorSentenceResult results[4]{};
        int count = -1;
        EXPECT_EQ(matrix_(VMT_CONTEXT, 0, results, capacity, &count), 0);
        std::vector<Record> records;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(CheckSentenceResult(results[i]), std::vector<std::string>()) << utf8 << " record " << i;
            Record r;
            r.translation = results[i].translation ? results[i].translation : "";
            for (auto* w = results[i].sourceWords; w && w->text && w->wordId != VMT_END_OF_WORDS; ++w) {
                r.sourceWords.push_back(w->text);
                r.sourceIds.push_back(w->wordId);
                r.sourceValues.push_back(w->learningValue);
            }
            records.push_back(std::move(r));
        }
        return records;
    }

    std::vector<Candidate> Candidates(int sentenceIndex, std::uint32_t wordId) {
        const VendorWordCandidate* list = nullptr;
        EXPECT_EQ(candidates_(VMT_CONTEXT, sentenceIndex, wordId, &list), 0);
        std::vector<Candidate> out;
        for (auto* c = list; c && c->text; ++c)
            out.push_back({c->text, c->dictionaryInformation ? c->dictionaryInformation : "", c->learningValue1,
                           c->learningValue2});
        return out;
    }

    // The id of the source word with the text in record 0.
    static std::uint32_t WordId(const Record& record, const std::string& utf8) {
        const auto at = std::find(record.sourceWords.begin(), record.sourceWords.end(), Sjis(utf8));
        EXPECT_NE(at, record.sourceWords.end()) << utf8;
        if (at == record.sourceWords.end()) return 0;
        return record.sourceIds[static_cast<std::size_t>(at - record.sourceWords.begin())];
    }

    std::string Translation(const std::string& utf8) { return Translate(Sjis(utf8)).translation; }

    // The user dictionaries' entries of the headword, as mt_dic2_show lists them.
    std::string UserListing(const std::string& utf8) {
        const char* listing = nullptr;
        EXPECT_EQ(show_(VMT_CONTEXT, Sjis(utf8).c_str(), &listing), 0);
        return listing ? listing : "";
    }

    decltype(&mt_exc_trans_mx) matrix_ = nullptr;
    decltype(&mt_get_twcand_mx) candidates_ = nullptr;
    decltype(&mt_memorize_tw_preference) memorize_ = nullptr;
    decltype(&mt_dic2_show) show_ = nullptr;
};

TEST_F(VendorAlternatives, RecordZeroIsTheTranslationAndTheOthersReadDifferently) {
    struct Case {
        const char* sentence;
        const char* alternative;  // one record after the first reads so
    };
    const Case cases[] = {
        {"この道は狭い。", "This path is narrow."},           // another sense of 道
        {"彼は手紙を書いている。", "He has written a letter."},  // the other ている aspect
        {"彼女は結婚している。", "She is marrying."},
    };
    for (const Case& c : cases) {
        const std::vector<Record> records = Matrix(c.sentence);
        ASSERT_GE(records.size(), 2u) << c.sentence;
        EXPECT_LE(records.size(), 4u);
        EXPECT_EQ(records[0].translation, Translation(c.sentence)) << c.sentence;
        std::vector<std::string> texts;
        for (const Record& r : records) texts.push_back(r.translation);
        EXPECT_NE(std::find(texts.begin() + 1, texts.end(), c.alternative), texts.end()) << c.sentence;
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end()) << "records repeat: " << c.sentence;
    }
    // The capacity bounds the records; a sentence without a choice has one.
    EXPECT_EQ(Matrix("この道は狭い。", 2).size(), 2u);
    EXPECT_EQ(Matrix("１２３。").size(), 1u);
}

TEST_F(VendorAlternatives, ThePassiveOfRareruReadsAsThePotentialToo) {
    const std::vector<Record> records = Matrix("窓は開けられない。");
    std::vector<std::string> texts;
    for (const Record& r : records) texts.push_back(r.translation);
    ASSERT_GE(texts.size(), 2u);
    const bool potential = texts[0].find("can") != std::string::npos;
    const auto other = std::find_if(texts.begin() + 1, texts.end(), [&](const std::string& t) {
        return (t.find("can") != std::string::npos) != potential;
    });
    EXPECT_NE(other, texts.end()) << texts[0];
}

TEST_F(VendorAlternatives, CandidatesAreTheOtherSensesWithTheirDictionary) {
    std::vector<Record> records = Matrix("この道は狭い。");
    ASSERT_FALSE(records.empty());
    const std::uint32_t road = WordId(records[0], "道");
    const std::vector<Candidate> candidates = Candidates(0, road);
    ASSERT_GE(candidates.size(), 2u);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        EXPECT_NE(candidates[i].text, " road");
        EXPECT_EQ(candidates[i].information, "(c1)");
        EXPECT_EQ(candidates[i].number, static_cast<std::int32_t>(i + 1));
    }
    // Each reads as the word would in the sentence: spaced, inflected.
    EXPECT_EQ(candidates[0].text, " path");
    records = Matrix("彼は手紙を書いている。");
    const std::vector<Candidate> writing = Candidates(0, WordId(records[0], "書い"));
    ASSERT_FALSE(writing.empty());
    for (const Candidate& c : writing) EXPECT_TRUE(c.text.ends_with("ing")) << c.text;
    // A word without English and words outside the record have none.
    const VendorWordCandidate* list = nullptr;
    EXPECT_EQ(candidates_(VMT_CONTEXT, 9, road, &list), kInvalidArgument);
    EXPECT_EQ(candidates_(VMT_CONTEXT, 0, 99, &list), kInvalidArgument);
    EXPECT_TRUE(Candidates(0, WordId(records[0], "は")).empty());
}

TEST_F(VendorAlternatives, ALearntSenseIsTheNextTranslationAndStaysAfterARestart) {
    const std::string sentence = "この道は狭い。";
    const std::string before = Translation(sentence);
    ASSERT_EQ(before, "This road is narrow.");
    std::vector<Record> records = Matrix(sentence);
    std::uint32_t road = WordId(records[0], "道");
    std::vector<Candidate> candidates = Candidates(0, road);
    ASSERT_GE(candidates.size(), 2u);
    const Candidate street = candidates[1];
    const std::int32_t wordValue = records[0].sourceValues[road - 1];

    // No learning dictionary among the user's: nothing is stored.
    EXPECT_EQ(memorize_(VMT_CONTEXT, 0, wordValue, "", 0, 0, street.number, street.serial, 0), kDictionaryNotFound);
    ASSERT_EQ(library_->createDictionary(VMT_CONTEXT, "learn_"), 0);
    ASSERT_EQ(SetEnvironmentValue(*library_, "DICT_USER", "learn_"), 0);
    // Values no list gave are refused.
    EXPECT_EQ(memorize_(VMT_CONTEXT, 0, wordValue, "", 0, 0, 99, street.serial, 0), kInvalidArgument);
    EXPECT_EQ(memorize_(VMT_CONTEXT, 0, wordValue, "", 0, 0, street.number, street.serial + 1, 0), kInvalidArgument);
    EXPECT_EQ(memorize_(VMT_CONTEXT, 0, wordValue + 1, "", 0, 0, street.number, street.serial, 0), kInvalidArgument);
    EXPECT_EQ(Translation(sentence), before);

    ASSERT_EQ(memorize_(VMT_CONTEXT, 0, wordValue, "", 0, 0, street.number, street.serial, 0), 0);
    // The choice is an ordinary entry of the learning dictionary.
    const std::string streetSense = street.text.substr(street.text.find_first_not_of(' '));
    std::string listing = UserListing("道");
    EXPECT_NE(listing.find(streetSense), std::string::npos) << listing;
    const std::string learnt = "This" + street.text + " is narrow.";
    EXPECT_EQ(Translation(sentence), learnt);
    records = Matrix(sentence);
    EXPECT_EQ(records[0].translation, learnt);
    // The word's candidates now hold the sense it had.
    candidates = Candidates(0, WordId(records[0], "道"));
    EXPECT_NE(std::find_if(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.text == " road"; }),
              candidates.end());

    // Another choice replaces the first; both hold after the library restarts.
    const Candidate path = *std::find_if(candidates.begin(), candidates.end(),
                                         [](const Candidate& c) { return c.text == " path"; });
    road = WordId(records[0], "道");
    ASSERT_EQ(memorize_(VMT_CONTEXT, 0, records[0].sourceValues[road - 1], "", 0, 0, path.number, path.serial, 0), 0);
    EXPECT_EQ(Translation(sentence), "This path is narrow.");
    listing = UserListing("道");
    EXPECT_NE(listing.find("path"), std::string::npos) << listing;
    EXPECT_EQ(listing.find(streetSense), std::string::npos) << listing;
    library_->terminateLibrary();
    const VendorLibrarySettings settings = DefaultVendorSettings();
    ASSERT_EQ(library_->initializeLibrary(&settings), 0);
    ASSERT_EQ(library_->createContext(VMT_CONTEXT, "PennaroV6"), 0);
    ASSERT_EQ(library_->initialize(VMT_CONTEXT, "PennaroV6"), 0);
    EXPECT_EQ(Translation(sentence), before);  // no learning dictionary set yet
    ASSERT_EQ(SetEnvironmentValue(*library_, "DICT_USER", "learn_"), 0);
    EXPECT_EQ(Translation(sentence), "This path is narrow.");
    // Started again with the learning dictionary set before any translation.
    library_->terminateLibrary();
    ASSERT_EQ(library_->initializeLibrary(&settings), 0);
    ASSERT_EQ(library_->createContext(VMT_CONTEXT, "PennaroV6"), 0);
    ASSERT_EQ(library_->initialize(VMT_CONTEXT, "PennaroV6"), 0);
    ASSERT_EQ(SetEnvironmentValue(*library_, "DICT_USER", "learn_"), 0);
    EXPECT_EQ(Translation(sentence), "This path is narrow.");
}

}  // namespace
}  // namespace pennaro::je::testing
