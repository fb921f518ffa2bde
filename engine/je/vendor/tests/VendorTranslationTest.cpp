// Word-by-word translation and the dictionary queries through the built
// library, over the sample dictionary (never the installed EDICT).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/common/ProgramFolder.h"
#include "engine/je/vendor/JeProgramFolder.h"
#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/lexicon/tests/SampleDictionary.h"
#include "engine/je/vendor/testing/SentenceResultContract.h"
#include "engine/je/vendor/tests/LoadedVendorLibrary.h"
#include "platform/files/PathHelpers.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {
namespace {

using pennaro::testing::MakeTestFolder;
using pennaro::testing::WriteTestFile;

struct Word {
    std::string text;
    std::string information;  // empty: none
    uint32_t source = 0;
};

struct Sentence {
    std::string source;  // UTF-8
    std::string translation;
    std::vector<std::string> sourceWords;  // UTF-8
    std::vector<Word> targetWords;
    std::vector<std::pair<std::string, std::string>> tags;
};

class VendorTranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEngineProgramFolderOverride(PENNARO_TEST_DATA_DIR);
        folders_.system = MakeTestFolder("SYS");
        std::filesystem::copy_file(JoinPath(JeSystemDataFolder(), "jeuser.master"),
                                   JoinPath(folders_.system, "jeuser.master"));
        WriteTestFile(JoinPath(folders_.system, "jesystem.jtd"), SampleIndexBytes());
        std::filesystem::copy_file(JoinPath(JeSystemDataFolder(), "jerules.tbl"),
                                   JoinPath(folders_.system, "jerules.tbl"));
        folders_.control = MakeTestFolder("CTL");
        folders_.user = MakeTestFolder("USER");
        folders_.temporary = MakeTestFolder("TEMP");
        folders_.technical = MakeTestFolder("TECH");
        WriteVendorFolderValues(folders_);
        library_ = std::make_unique<LoadedVendorLibrary>(JeLibraryFolder());
        ASSERT_TRUE(library_->IsLoaded());
        library_->terminateLibrary();
    }
    void TearDown() override {
        if (library_ && library_->IsLoaded()) library_->terminateLibrary();
        SetEngineProgramFolderOverride("");
    }

    void Start() {
        const VendorLibrarySettings settings = DefaultVendorSettings();
        ASSERT_EQ(library_->initializeLibrary(&settings), 0);
        ASSERT_EQ(library_->createContext(VMT_CONTEXT, "PennaroV6"), 0);
        ASSERT_EQ(library_->initialize(VMT_CONTEXT, "PennaroV6"), 0);
    }

    // Every sentence of the text, each result checked against the contract;
    // the call after the last one gives no source sentence.
    std::vector<Sentence> TranslateAll(const std::string& utf8, bool checkMemory = false) {
        const std::string text = Sjis(utf8);
        EXPECT_EQ(library_->setSource(VMT_CONTEXT, text.c_str()), 0);
        std::vector<Sentence> sentences;
        const int strength = 70;
        for (int guard = 0; guard < 200; ++guard) {
            VendorSentenceResult result{};
            const int status = checkMemory
                                   ? library_->translateAndCheckMemory(VMT_CONTEXT, 0, &strength, &result)
                                   : library_->translate(VMT_CONTEXT, 0, &result);
            EXPECT_EQ(status, 0) << utf8;
            if (status != 0 || !result.source || !*result.source) return sentences;
            for (const auto& problem : CheckSentenceResult(result))
                ADD_FAILURE() << utf8 << ": " << problem;
            Sentence s;
            s.source = Utf8(result.source);
            s.translation = result.translation;
            for (auto* w = result.sourceWords; w && w->text; ++w) s.sourceWords.push_back(Utf8(w->text));
            for (auto* w = result.targetWords; w && w->text; ++w)
                s.targetWords.push_back({w->text, w->dictionaryInformation ? w->dictionaryInformation : "",
                                         w->sourceWordId});
            for (auto* t = result.dictionaryTags; t && t->tag && *t->tag; ++t)
                s.tags.emplace_back(t->tag, t->dictionaryName ? t->dictionaryName : "");
            sentences.push_back(std::move(s));
        }
        ADD_FAILURE() << "no end of the text";
        return sentences;
    }

    struct Row {
        std::string headword, partOfSpeech;
        std::vector<std::pair<std::string, std::string>> translations;
    };
    std::vector<Row> Show(const std::string& utf8, bool& nullTable) {
        const VendorDictionaryRow* table = reinterpret_cast<const VendorDictionaryRow*>(1);
        EXPECT_EQ(library_->showEntries(VMT_CONTEXT, Sjis(utf8).c_str(), &table), 0) << utf8;
        nullTable = table == nullptr;
        std::vector<Row> rows;
        for (; table && table->headword; ++table) {
            Row row{Utf8(table->headword), Utf8(table->partOfSpeech), {}};
            for (auto* t = table->translations; t && t->text; ++t) row.translations.emplace_back(t->text, t->dictionaryCode);
            rows.push_back(std::move(row));
        }
        return rows;
    }

    std::vector<std::string> Candidates(const std::string& utf8) {
        VendorTextList list{};
        EXPECT_EQ(library_->conjugationCandidates(VMT_CONTEXT, Sjis(utf8).c_str(), &list), 0) << utf8;
        std::vector<std::string> names;
        for (const char* const* t = list.texts; t && *t; ++t) names.push_back(Utf8(*t));
        EXPECT_EQ(static_cast<std::size_t>(list.count), names.size());
        return names;
    }

    VendorFolderValues folders_;
    std::unique_ptr<LoadedVendorLibrary> library_;
};

TEST_F(VendorTranslationTest, TranslatesOneSentencePerCallThenGivesNoSource) {
    Start();
    auto sentences = TranslateAll("学生が図書館で本を読みます。猫を見る。");
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(sentences[0].source, "学生が図書館で本を読みます。");
    EXPECT_EQ(sentences[0].sourceWords,
              (std::vector<std::string>{"学生", "が", "図書館", "で", "本", "を", "読み", "ます", "。"}));
    EXPECT_EQ(sentences[0].translation, "A student reads a book in the library.");
    // Each target word points at its source word (ids from 1); the words
    // the generator adds carry 0, which no source word has.
    std::vector<std::pair<std::string, std::uint32_t>> words;
    for (const auto& w : sentences[0].targetWords) words.emplace_back(w.text, w.source);
    EXPECT_EQ(words, (std::vector<std::pair<std::string, std::uint32_t>>{
                         {"A", 0}, {" student", 1}, {" reads", 7}, {" a", 0}, {" book", 5},
                         {" in", 4}, {" the", 0}, {" library", 3}, {".", 9}}));
    EXPECT_EQ(sentences[0].targetWords[1].information, "(c1)");
    EXPECT_EQ(sentences[0].targetWords[2].information, "(c1)");  // inflected, still the dictionary's
    EXPECT_EQ(sentences[0].targetWords[0].information, "");      // added
    EXPECT_EQ(sentences[0].targetWords[8].information, "");      // punctuation is the translator's
    EXPECT_EQ(sentences[0].tags, (std::vector<std::pair<std::string, std::string>>{{"c1", "jesystem"}}));
    // No subject: the object becomes the subject of a passive (TRAN_NO_SUBJ).
    EXPECT_EQ(sentences[1].translation, "The cat is seen.");

    // Further calls keep answering the end; a new source starts again.
    VendorSentenceResult result{};
    ASSERT_EQ(library_->translate(VMT_CONTEXT, 0, &result), 0);
    EXPECT_EQ(result.source, nullptr);
    EXPECT_EQ(TranslateAll("猫。", true).size(), 1u);
    EXPECT_TRUE(TranslateAll("").empty());
    EXPECT_TRUE(TranslateAll(" \r\n\u3000").empty());
}

TEST_F(VendorTranslationTest, NumbersNamesAndKatakana) {
    Start();
    auto translation = [&](const char* utf8) {
        auto sentences = TranslateAll(utf8);
        return sentences.size() == 1 ? sentences[0].translation : std::string("?");
    };
    EXPECT_EQ(translation("学生が５人"), "Five students");
    EXPECT_EQ(translation("サトウさん"), "Mr. Satou");
    EXPECT_EQ(translation("ポヨタン"), Sjis("ポヨタン"));
    ASSERT_EQ(SetEnvironmentValue(*library_, "KATA_ROMAN", "ON"), 0);
    EXPECT_EQ(translation("ポヨタン"), "Poyotan");
    ASSERT_EQ(SetEnvironmentValue(*library_, "KATA_ROMAN", "OFF"), 0);
    EXPECT_EQ(translation("ポヨタン"), Sjis("ポヨタン"));
}

// The generation options of the environment, each value in turn, then back
// to its default.
TEST_F(VendorTranslationTest, GenerationOptionsTable) {
    Start();
    struct Case {
        const char* option;
        const char* value;
        const char* sentence;
        const char* english;
    } cases[] = {
        {"GENE_ARTCL", "Default", "猫が箱を見た。", "A cat saw a box."},
        {"GENE_ARTCL", "Null", "猫が箱を見た。", "Cat saw box."},
        {"GENE_ARTCL", "the", "猫が箱を見た。", "The cat saw the box."},
        {"GENE_ARTCL", "a", "猫が箱を見た。", "A cat saw a box."},
        {"TRAN_TEIRU_PF", "perfective", "彼は結婚しています。", "He has married."},
        {"TRAN_TEIRU_PF", "progressive", "彼は結婚しています。", "He is marrying."},
        {"TRAN_TEIRU_PF", "present", "彼は結婚しています。", "He marries."},
        {"TRAN_TEIRU_PG", "progressive", "彼は待っています。", "He is waiting."},
        {"TRAN_TEIRU_PG", "perfective", "彼は待っています。", "He has waited."},
        {"TRAN_TEIRU_PG", "present", "彼は待っています。", "He waits."},
        // The other option's class is left alone.
        {"TRAN_TEIRU_PG", "present", "彼は結婚しています。", "He has married."},
        {"TRAN_TEIRU_PF", "present", "彼は待っています。", "He is waiting."},
        {"TRAN_NO_SUBJ", "passive", "本を読む。", "The book is read."},
        {"TRAN_NO_SUBJ", "not_human", "本を読む。", "It reads a book."},
        {"TRAN_NO_SUBJ", "human", "本を読む。", "I read a book."},
        {"TRAN_NO_SUBJ", "imperative", "本を読む。", "Read a book."},
        {"TRAN_NO_SUBJ", "3sp", "本を読む。", "Reads a book."},
        {"IMP_SUBJ", "should", "あなたが窓を開けてください。", "You should open the window."},
        {"IMP_SUBJ", "must", "あなたが窓を開けてください。", "You must open the window."},
        {"IMP_SUBJ", "imperative", "あなたが窓を開けてください。", "Open the window."},
        {"IMP_SUBJ", "must", "窓を開けてください。", "Open the window."},
        {"GENE_IMP", "please", "窓を開けてください。", "Please open the window."},
        {"GENE_IMP", "please", "窓を開けないでください。", "Please do not open the window."},
        {"GENE_IMP", "do", "窓を開けないでください。", "Do not open the window."},
        {"TRAN_SARETA", "perfect", "窓が開けられた。", "The window has been opened."},
        {"TRAN_SARETA", "past", "窓が開けられた。", "The window was opened."},
        {"ENGM_TITLE_CAP", "all", "日本の大学", "Japan's University"},
        {"ENGM_TITLE_CAP", "none", "大学の先生", "university teacher"},
        {"ENGM_TITLE_CAP", "head", "大学の先生", "University teacher"},
        {"TRAN_CST", "make", "先生は学生に本を読ませた。", "The teacher made the student read a book."},
        {"TRAN_CST", "let", "先生は学生に本を読ませた。", "The teacher let the student read a book."},
        {"TRAN_CST", "have", "先生は学生に本を読ませた。", "The teacher had the student read a book."},
        {"TRAN_CST", "let", "私は先生に本を読ませられた。", "I was allowed to read a book by the teacher."},
        {"BCON_DELIM", "Null", "私は本を読んで、手紙を書いた。", "I read a book and wrote a letter."},
        {"BCON_DELIM", "comma", "私は本を読んで、手紙を書いた。", "I read a book, and wrote a letter."},
        {"BCON_DELIM", "semicolon", "私は本を読んで、手紙を書いた。", "I read a book; I wrote a letter."},
        // A heading or list item that is a verb without a subject.
        {"GENE_LIST", "imperative", "窓を開ける", "Open the window"},
        {"GENE_LIST", "declarative", "窓を開ける", "The window is opened"},
        {"GENE_LIST", "gerund", "箱を開ける", "Opening a box"},
        {"GENE_LIST", "toinf", "箱を開ける", "To open a box"},
        {"GENE_LIST", "3sp", "箱を開ける", "Opens a box"},
        {"GENE_LIST", "gerund", "窓を開ける。", "The window is opened."},  // a sentence is no list item
        // Technical documents: interface words in their technical sense.
        {"DOCU_KIND", "Null", "本を選択してください。", "Choose the book."},
        {"DOCU_KIND", "manual", "本を選択してください。", "Select the book."},
        {"DOCU_KIND", "manual", "選択", "Selection"},
        {"DOCU_KIND", "mail", "本を選択してください。", "Choose the book."},
    };
    const std::map<std::string, std::string> defaults = {
        {"GENE_ARTCL", "Default"}, {"TRAN_TEIRU_PF", "perfective"}, {"TRAN_TEIRU_PG", "progressive"},
        {"TRAN_NO_SUBJ", "passive"}, {"IMP_SUBJ", "should"},       {"GENE_IMP", "do"},
        {"TRAN_SARETA", "past"},     {"ENGM_TITLE_CAP", "head"}, {"TRAN_CST", "make"}, {"BCON_DELIM", "Null"},
        {"GENE_LIST", "imperative"}, {"DOCU_KIND", "Null"}};
    for (const auto& c : cases) {
        ASSERT_EQ(SetEnvironmentValue(*library_, c.option, c.value), 0) << c.option << " " << c.value;
        auto sentences = TranslateAll(c.sentence);
        ASSERT_EQ(sentences.size(), 1u) << c.sentence;
        EXPECT_EQ(sentences[0].translation, c.english) << c.option << "=" << c.value << ": " << c.sentence;
        ASSERT_EQ(SetEnvironmentValue(*library_, c.option, defaults.at(c.option)), 0);
    }
}

TEST_F(VendorTranslationTest, TechnicalDictionariesComeFirstWithTheirTag) {
    WriteTestFile(JoinPath(folders_.technical, "MEDICAL.jtd"),
                  IndexBytesOfEdictText("学生 [がくせい] /(n) trainee/\n"));
    WriteTestFile(JoinPath(folders_.technical, "BROKEN.jtd"), "x");
    Start();
    EXPECT_EQ(SetEnvironmentValue(*library_, "DICT_TECH", "BROKEN"), kBadFileMagic);
    ASSERT_EQ(SetEnvironmentValue(*library_, "DICT_TECH", "MEDICAL"), 0);
    auto sentences = TranslateAll("学生と猫");
    ASSERT_EQ(sentences.size(), 1u);
    EXPECT_EQ(sentences[0].translation, "Trainee and cat");
    EXPECT_EQ(sentences[0].targetWords[0].information, "(t1)");
    EXPECT_EQ(sentences[0].targetWords[2].information, "(c1)");
    EXPECT_EQ(sentences[0].tags,
              (std::vector<std::pair<std::string, std::string>>{{"t1", "MEDICAL"}, {"c1", "jesystem"}}));
    bool nullTable = false;
    auto rows = Show("学生", nullTable);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].translations, (std::vector<std::pair<std::string, std::string>>{{"trainee", "t"}}));
    EXPECT_EQ(rows[1].translations, (std::vector<std::pair<std::string, std::string>>{{"student", "c"}}));

    // Without the technical dictionary the system dictionary answers alone.
    ASSERT_EQ(SetEnvironmentValue(*library_, "DICT_TECH", "<DO-NOT-USE>"), 0);
    EXPECT_EQ(TranslateAll("学生")[0].translation, "Student");
}

TEST_F(VendorTranslationTest, DictionaryQueries) {
    Start();
    struct Case {
        const char* word;
        std::vector<std::string> classes;
        const char* row;
    };
    const Case cases[] = {
        {"読む", {"五段活用動詞"}, "五段動詞"},
        {"食べる", {"一段活用動詞"}, "下一段動詞"},
        {"勉強する", {"さ行変格活用動詞"}, "サ変動詞"},
        {"来る", {"か行変格活用動詞"}, "カ変動詞"},
        {"高い", {"形容詞"}, "形容詞"},
        {"静か", {"形容動詞"}, "形容動詞"},
        {"ゆっくり", {"副詞"}, "副詞"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Candidates(c.word), c.classes) << c.word;
        bool nullTable = true;
        auto rows = Show(c.word, nullTable);
        ASSERT_FALSE(rows.empty()) << c.word;
        EXPECT_FALSE(nullTable);
        EXPECT_EQ(rows.back().headword, c.word);
        EXPECT_EQ(rows.back().partOfSpeech, c.row) << c.word;
        EXPECT_FALSE(rows.back().translations.empty());
    }
    // Unknown verb-like words by their ending; a word found nowhere gives a
    // null table, not a failure.
    EXPECT_EQ(Candidates("ぷにる"), (std::vector<std::string>{"五段活用動詞", "一段活用動詞"}));
    EXPECT_EQ(Candidates("ぽよむ"), std::vector<std::string>{"五段活用動詞"});
    bool nullTable = false;
    EXPECT_TRUE(Show("ぷにる", nullTable).empty());
    EXPECT_TRUE(nullTable);
    const VendorDictionaryRow* table = nullptr;
    EXPECT_EQ(library_->showEntries(VMT_CONTEXT, nullptr, &table), kInvalidArgument);
}

TEST_F(VendorTranslationTest, AMissingOrDamagedSystemDictionaryIsAClearFailure) {
    std::filesystem::remove(JoinPath(folders_.system, "jesystem.jtd"));
    Start();
    ASSERT_EQ(library_->setSource(VMT_CONTEXT, Sjis("猫").c_str()), 0);
    VendorSentenceResult result{};
    EXPECT_EQ(library_->translate(VMT_CONTEXT, 0, &result), kSystemDictionaryUnusable);
    EXPECT_EQ(library_->lastError(VMT_CONTEXT), kSystemDictionaryUnusable);
    VendorTextList list{};
    EXPECT_EQ(library_->conjugationCandidates(VMT_CONTEXT, Sjis("猫").c_str(), &list),
              kSystemDictionaryUnusable);
    WriteTestFile(JoinPath(folders_.system, "jesystem.jtd"), SampleIndexBytes().substr(0, 100));
    EXPECT_EQ(library_->translate(VMT_CONTEXT, 0, &result), kSystemDictionaryUnusable);
    // Once it is there, translation works without a restart.
    WriteTestFile(JoinPath(folders_.system, "jesystem.jtd"), SampleIndexBytes());
    EXPECT_EQ(TranslateAll("猫")[0].translation, "Cat");
}

TEST_F(VendorTranslationTest, EveryCorpusResultKeepsTheContract) {
    Start();
    std::size_t sentences = 0;
    for (const auto& file : std::filesystem::directory_iterator(PENNARO_JE_QUALITY_CORPUS_DIR)) {
        std::ifstream in(file.path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            // direction, style, source, references: the source is the third field.
            const auto first = line.find('\t');
            const auto second = line.find('\t', first + 1);
            const auto third = line.find('\t', second + 1);
            ASSERT_NE(third, std::string::npos) << line;
            const std::string source = line.substr(second + 1, third - second - 1);
            ASSERT_NE(source, "-") << line;
            auto results = TranslateAll(source);  // checks every result
            EXPECT_EQ(results.size(), 1u) << source;
            if (!results.empty()) {
                EXPECT_FALSE(results[0].translation.empty()) << source;
            }
            ++sentences;
        }
    }
    EXPECT_GE(sentences, 144u);
}

}  // namespace
}  // namespace pennaro::je::testing
