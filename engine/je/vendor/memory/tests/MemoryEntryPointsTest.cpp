// Translation memories through the built library, loaded as the engine
// loads it: pairs of the DICT_TM memory (mt_tm_add, mt_tm_del,
// mt_tm_find_str_ex), memory matches in translation (mt_exc_trans_and_chktm,
// mt_tm_make_tgt), import (mt_tm_file_init, _process_data, _close) and dump
// (mt_tm_dump).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/tests/UserDataEntryPoints.h"
#include "engine/je/vendor/testing/SentenceResultContract.h"
#include "platform/testsupport/Sjis.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {
namespace {

using pennaro::testing::ReadTestFile;
using pennaro::testing::WriteTestFile;
using test::Sjis;

class MemoryEntryPoints : public UserDataEntryPoints {
protected:
    void SetUp() override {
        UserDataEntryPoints::SetUp();
        add_ = library_->Resolve<decltype(&mt_tm_add)>("mt_tm_add");
        del_ = library_->Resolve<decltype(&mt_tm_del)>("mt_tm_del");
        find_ = library_->Resolve<decltype(&mt_tm_find_str_ex)>("mt_tm_find_str_ex");
        make_ = library_->Resolve<decltype(&mt_tm_make_tgt)>("mt_tm_make_tgt");
        init_ = library_->Resolve<decltype(&mt_tm_file_init)>("mt_tm_file_init");
        process_ = library_->Resolve<decltype(&mt_tm_file_process_data)>("mt_tm_file_process_data");
        close_ = library_->Resolve<decltype(&mt_tm_file_close)>("mt_tm_file_close");
        dump_ = library_->Resolve<decltype(&mt_tm_dump)>("mt_tm_dump");
        ASSERT_TRUE(add_ && del_ && find_ && make_ && init_ && process_ && close_ && dump_);
    }

    // Makes the memory and sets it as DICT_TM.
    void UseMemory(const char* name) {
        ASSERT_EQ(library_->createMemory(VMT_CONTEXT, name), 0);
        ASSERT_EQ(SetEnvironmentValue(*library_, "DICT_TM", name), 0);
    }

    // Every pair of the memory, by a dump in the tab-separated format.
    std::vector<std::pair<std::string, std::string>> Dumped(const char* name) {
        const std::string file = folders_.temporary + "/dumped.txt";
        int count = -1;
        EXPECT_EQ(dump_(VMT_CONTEXT, name, file.c_str(), 1, &count), 0);
        std::vector<std::pair<std::string, std::string>> pairs;
        std::string text = ReadTestFile(file);
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find("\r\n", at);
            const std::string line = text.substr(at, end - at);
            const std::size_t tab = line.find('\t');
            pairs.emplace_back(line.substr(0, tab), line.substr(tab + 1));
            at = end + 2;
        }
        EXPECT_EQ(count, static_cast<int>(pairs.size()));
        return pairs;
    }

    // Imports the file into the memory; the number of process calls made.
    int Import(const std::string& file, const char* name, const std::string& log) {
        EXPECT_EQ(init_(VMT_CONTEXT, 0, file.c_str(), name, log.c_str()), 0);
        int calls = 0;
        for (int done = 0; !done && calls < 1000; ++calls) {
            if (process_(VMT_CONTEXT, 1, &done) != 0) {
                ADD_FAILURE() << "mt_tm_file_process_data failed with " << LastError();
                break;
            }
        }
        EXPECT_EQ(close_(VMT_CONTEXT), 0);
        return calls;
    }

    decltype(&mt_tm_add) add_ = nullptr;
    decltype(&mt_tm_del) del_ = nullptr;
    decltype(&mt_tm_find_str_ex) find_ = nullptr;
    decltype(&mt_tm_make_tgt) make_ = nullptr;
    decltype(&mt_tm_file_init) init_ = nullptr;
    decltype(&mt_tm_file_process_data) process_ = nullptr;
    decltype(&mt_tm_file_close) close_ = nullptr;
    decltype(&mt_tm_dump) dump_ = nullptr;
};

// Pairs of the DICT_TM memory: added, found exactly and by similarity
// against the minimum, handed out one by one, deleted.
TEST_F(MemoryEntryPoints, PairsAreAddedFoundPagedAndDeleted) {
    const std::string cats = Sjis("猫が好きです。"), dogs = Sjis("犬が好きです。"), rain = Sjis("今日は雨です。");
    EXPECT_NE(add_(VMT_CONTEXT, cats.c_str(), "I like cats."), 0);  // no memory set
    EXPECT_EQ(LastError(), kMemoryNotFound);

    UseMemory("tm");
    ASSERT_EQ(add_(VMT_CONTEXT, rain.c_str(), "It is rainy today."), 0);
    ASSERT_EQ(add_(VMT_CONTEXT, dogs.c_str(), "I like dogs."), 0);
    ASSERT_EQ(add_(VMT_CONTEXT, cats.c_str(), "I like cats."), 0);

    // Every similar sentence, one call each, until the similarity 0.
    auto findAll = [&](const std::string& sentence, int minimum) {
        std::vector<std::pair<int, std::string>> found;
        for (int call = 0; call < 10; ++call) {
            VendorSimilarSentence record{};
            EXPECT_EQ(find_(VMT_CONTEXT, call == 0 ? 0 : 1, minimum, sentence.c_str(), &record), 0);
            if (record.similarity == 0) break;
            EXPECT_STREQ(record.memoryName, "tm");
            found.emplace_back(record.similarity, record.target);
        }
        return found;
    };
    using Found = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(findAll(cats, 1), (Found{{100, "I like cats."}, {83, "I like dogs."}, {33, "It is rainy today."}}));
    EXPECT_EQ(findAll(cats, 50), (Found{{100, "I like cats."}, {83, "I like dogs."}}));
    EXPECT_EQ(findAll(cats, 84), (Found{{100, "I like cats."}}));
    EXPECT_TRUE(findAll(Sjis("全然違う文章だ"), 1).empty());

    ASSERT_EQ(del_(VMT_CONTEXT, cats.c_str(), "I like cats."), 0);
    EXPECT_NE(del_(VMT_CONTEXT, cats.c_str(), "I like cats."), 0);
    EXPECT_EQ(LastError(), kMemoryPairNotInMemory);
    EXPECT_EQ(findAll(cats, 84), Found{});
}


// mt_exc_trans_and_chktm: a pair whose source is the sentence gives the
// translation, flagged exact; a pair at least the strength alike is given
// beside the machine translation; below the strength, without a strength or
// without a memory the sentence is translated as by mt_exc_trans.
TEST_F(MemoryEntryPoints, TranslationReportsExactAndFuzzyMatches) {
    const std::string cats = Sjis("猫が好きです。"), dogs = Sjis("犬が好きです。");
    const std::string machine = Translate(dogs).translation;
    ASSERT_FALSE(machine.empty());
    struct Checked {
        std::string translation;
        int exact = -1, similarity = -1;
        std::string similarSource, similarTarget;
    };
    auto check = [&](const std::string& text, const int* strength) {
        EXPECT_EQ(library_->setSource(VMT_CONTEXT, text.c_str()), 0);
        VendorSentenceResult result{};
        EXPECT_EQ(library_->translateAndCheckMemory(VMT_CONTEXT, 0, strength, &result), 0) << LastError();
        EXPECT_EQ(CheckSentenceResult(result), std::vector<std::string>());
        Checked c;
        c.translation = result.translation ? result.translation : "";
        c.exact = result.exactMemoryMatch;
        c.similarity = result.memorySimilarity;
        c.similarSource = result.similarSource ? result.similarSource : "";
        c.similarTarget = result.similarTarget ? result.similarTarget : "";
        return c;
    };
    const int strong = 85, loose = 50, none = 0;
    // No memory set: nothing to consult.
    EXPECT_EQ(check(dogs, &loose).translation, machine);

    UseMemory("tm");
    ASSERT_EQ(add_(VMT_CONTEXT, cats.c_str(), "Cats are what I like."), 0);
    const struct {
        const char* name;
        const std::string& text;
        const int* strength;
        std::string translation;
        int exact, similarity;
        std::string similarSource, similarTarget;
    } rows[] = {
        {"exact", cats, &strong, "Cats are what I like.", 1, 100, cats, "Cats are what I like."},
        {"fuzzy above the strength", dogs, &loose, machine, 0, 83, cats, "Cats are what I like."},
        {"fuzzy below the strength", dogs, &strong, machine, 0, 0, "", ""},
        {"strength 0", cats, &none, Translate(cats).translation, 0, 0, "", ""},
        {"no strength", cats, nullptr, Translate(cats).translation, 0, 0, "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const Checked c = check(r.text, r.strength);
        EXPECT_EQ(c.translation, r.translation);
        EXPECT_EQ(c.exact, r.exact);
        EXPECT_EQ(c.similarity, r.similarity);
        EXPECT_EQ(c.similarSource, r.similarSource);
        EXPECT_EQ(c.similarTarget, r.similarTarget);
    }
    // A pair added since is found by the next translation.
    ASSERT_EQ(add_(VMT_CONTEXT, dogs.c_str(), "Dogs are what I like."), 0);
    EXPECT_EQ(check(dogs, &strong).translation, "Dogs are what I like.");
}

// mt_tm_make_tgt: the similar target with the words that differ replaced,
// else the machine translation of the sentence.
TEST_F(MemoryEntryPoints, TargetsAreMadeFromSimilarPairs) {
    const struct {
        const char* similarSource;
        const char* similarTarget;
        const char* source;
        const char* made;  // null: the machine translation
    } rows[] = {
        {"猫が好きです。", "I like cats.", "犬が好きです。", "I like dogs."},  // in the plural
        {"猫が好きです。", "Cats are my favourite.", "犬が好きです。", "Dogs are my favourite."},  // capital
        {"猫を見ました。", "I saw a cat.", "りんごを食べました。", "I ate an apple."},  // past, article
        {"本を読みました。", "I read a book.", "新聞を読みました。", "I read a newspaper."},
        {"東京は大きいです。", "Tokyo is big.", "大阪は大きいです。", "Osaka is big."},
        {"彼は学校へ行きました。", "He went to school.", "彼は学校に行きました。", "He went to school."},
        {"猫が好きです。", "I like cats.", "猫が好きです。", "I like cats."},
        // Two words in the place of one; English the target does not show.
        {"私は毎日本を読みます。", "I read books every day.", "私は毎日新聞を読みます。", nullptr},
        {"猫が好きです。", "I adore felines.", "犬が好きです。", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.source);
        const std::string source = Sjis(r.source), similar = Sjis(r.similarSource);
        const char* made = nullptr;
        ASSERT_EQ(make_(VMT_CONTEXT, source.c_str(), &made, similar.c_str(), r.similarTarget), 0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(std::string(made), r.made ? std::string(r.made) : Translate(source).translation);
    }
    const char* made = nullptr;
    EXPECT_NE(make_(VMT_CONTEXT, nullptr, &made, "a", "b"), 0);
    EXPECT_EQ(LastError(), kInvalidArgument);
}

// A thousand pairs in the three-line text, with a group that is no pair, one
// without its translation and one repeated: read in several chunks, the
// done flag set after the last; the refused lines and the counts in the log.
TEST_F(MemoryEntryPoints, AThousandPairsAreImportedInChunks) {
    UseMemory("tm");
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += "J:" + Sjis("文") + std::to_string(i) + Sjis("です。") + "\r\n";
        text += "E:It is sentence " + std::to_string(i) + ".\r\n\r\n";
        if (i == 10) text += "not a pair\r\n";                      // line 34
        if (i == 20) text += "J:" + Sjis("訳なし") + "\r\n\r\n";  // line 65
        if (i == 30) text += "J:" + Sjis("文0です。") + "\r\nE:It is sentence 0.\r\n\r\n";
    }
    const std::string file = folders_.temporary + "/pairs.txt", log = folders_.temporary + "/import.log";
    WriteTestFile(file, text);
    const int calls = Import(file, "tm", log);
    EXPECT_GT(calls, 2);
    const auto pairs = Dumped("tm");
    ASSERT_EQ(pairs.size(), 1000u);
    EXPECT_EQ(pairs[999], std::make_pair(Sjis("文999です。"), std::string("It is sentence 999.")));
    EXPECT_EQ(ReadTestFile(log), Sjis("34行目: 事例の始まり（J: の行）ではありません。\r\n"
                                      "65行目: 訳文（E: の行、またはタブの後）がありません。\r\n"
                                      "追加 1000 件、登録済み 1 件、エラー 2 件\r\n"));
    // Imported pairs are found like any other.
    const std::string wanted = Sjis("文999です。");
    VendorSimilarSentence record{};
    ASSERT_EQ(find_(VMT_CONTEXT, 0, 100, wanted.c_str(), &record), 0);
    EXPECT_STREQ(record.target, "It is sentence 999.");
}

// A dump in either format, imported into another memory, gives the same
// memory; the three-line dump is the text the example editor reads back.
TEST_F(MemoryEntryPoints, ADumpImportedAgainGivesTheSameMemory) {
    UseMemory("tm");
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {Sjis("表を見てください。"), "Please look at the table."},  // 0x5C trail bytes
        {Sjis("ソフトを入れます。"), "I install the software."},
        {Sjis("Ｊ：で始まる文です。"), "J: starts it."},
        {Sjis("猫が好きです。"), "I like cats."},
    };
    for (const auto& [source, target] : pairs) ASSERT_EQ(add_(VMT_CONTEXT, source.c_str(), target.c_str()), 0);
    ASSERT_EQ(Dumped("tm"), pairs);
    const std::string threeLine = folders_.temporary + "/tm.txt";
    int count = -1;
    ASSERT_EQ(dump_(VMT_CONTEXT, "tm", threeLine.c_str(), 0, &count), 0);
    EXPECT_EQ(count, 4);
    std::string expected;
    for (const auto& [source, target] : pairs) expected += "J:" + source + "\r\nE:" + target + "\r\n\r\n";
    EXPECT_EQ(ReadTestFile(threeLine), expected);

    for (const int format : {0, 1}) {
        SCOPED_TRACE(format);
        const std::string name = "copy" + std::to_string(format);
        ASSERT_EQ(library_->createMemory(VMT_CONTEXT, name.c_str()), 0);
        const std::string file = folders_.temporary + "/" + name + ".txt";
        ASSERT_EQ(dump_(VMT_CONTEXT, "tm", file.c_str(), format, &count), 0);
        Import(file, name.c_str(), "");
        EXPECT_EQ(Dumped(name.c_str()), pairs);
    }
}

TEST_F(MemoryEntryPoints, ImportAndDumpFailuresHaveTheirCodes) {
    UseMemory("tm");
    const std::string file = folders_.temporary + "/pairs.txt";
    const std::string elsewhere = folders_.temporary + "/no/such/folder";
    WriteTestFile(file, "J:a\nE:b\n");
    int done = 0, count = 0;
    const struct {
        const char* name;
        std::function<int()> call;
        int code;
    } rows[] = {
        {"process before init", [&] { return process_(VMT_CONTEXT, 1, &done); }, kNoMemoryImport},
        {"close before init", [&] { return close_(VMT_CONTEXT); }, kNoMemoryImport},
        {"init of an absent memory", [&] { return init_(VMT_CONTEXT, 0, file.c_str(), "absent", ""); },
         kMemoryNotFound},
        {"init of an absent file", [&] { return init_(VMT_CONTEXT, 0, elsewhere.c_str(), "tm", ""); },
         kFileUnreadable},
        {"log in an absent folder", [&] { return init_(VMT_CONTEXT, 0, file.c_str(), "tm", elsewhere.c_str()); },
         kFileNotCreated},
        {"dump of an absent memory", [&] { return dump_(VMT_CONTEXT, "absent", file.c_str(), 0, &count); },
         kMemoryNotFound},
        {"dump in an unknown format", [&] { return dump_(VMT_CONTEXT, "tm", file.c_str(), 2, &count); },
         kInvalidArgument},
        {"dump into an absent folder", [&] { return dump_(VMT_CONTEXT, "tm", elsewhere.c_str(), 0, &count); },
         kFileNotCreated},
        {"process of nothing", [&] { return process_(VMT_CONTEXT, 0, &done); }, kInvalidArgument},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NE(r.call(), 0);
        EXPECT_EQ(LastError(), r.code);
    }
    // A file of refused lines alone imports nothing, done at once.
    WriteTestFile(file, "nothing here\n");
    EXPECT_EQ(Import(file, "tm", ""), 1);
    EXPECT_TRUE(Dumped("tm").empty());
}

}  // namespace
}  // namespace pennaro::je::testing
