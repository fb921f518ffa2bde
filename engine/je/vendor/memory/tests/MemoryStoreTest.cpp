#include "engine/je/vendor/memory/MemoryStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorFileChange.h"
#include "engine/je/vendor/VendorFileFormat.h"
#include "engine/je/vendor/memory/MemorySimilarity.h"
#include "platform/testsupport/Sjis.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je {
namespace {

using pennaro::testing::MakeTestFolder;
using pennaro::testing::ReadTestFile;
using pennaro::testing::WriteTestFile;
using test::Sjis;

TEST(MemorySimilarity, DiceOfCharacterBigrams) {
    const struct {
        std::u16string a, b;
        int similarity;
    } rows[] = {
        {u"猫が好きです。", u"猫が好きです。", 100},
        {u"猫が 好きです。", u"猫が好きです。", 100},  // blanks do not count
        {u"猫が好きです。", u"犬が好きです。", 83},    // 5 of 6 bigrams each
        {u"猫が好きです。", u"今日は雨です。", 33},
        {u"猫", u"猫", 100},
        {u"猫", u"犬", 0},
        {u"abcd", u"dcba", 0},
        {u"", u"", 0},
        {u"aa", u"aaaa", 50},  // a bigram counts as often as both have it
    };
    for (const auto& r : rows) {
        EXPECT_EQ(SentenceSimilarity(r.a, r.b), r.similarity);
        EXPECT_EQ(SentenceSimilarity(r.b, r.a), r.similarity);
    }
}

std::vector<MemoryPair> Pairs(const std::string& path, int expectedCode = kVendorSuccess) {
    std::vector<MemoryPair> pairs;
    EXPECT_EQ(ReadMemory(path, pairs), expectedCode) << path;
    return pairs;
}

// The memory files made before memories held pairs open empty, take a
// pair and read it back; the changed file still passes the library's check.
TEST(MemoryStore, EarlierFilesOpenAndTakePairs) {
    const std::string folder = MakeTestFolder("tm2_usr");
    const std::string path = folder + "/transac.tmd";
    std::filesystem::copy_file(std::string(PENNARO_JE_MEMORY_FIXTURES) + "/transac.tmd", path);
    EXPECT_TRUE(Pairs(path).empty());
    const std::string source = Sjis("表を見てください。");
    ASSERT_EQ(AddMemoryPair(path, source, "Please look at the table."), kVendorSuccess);
    EXPECT_EQ(Pairs(path), (std::vector<MemoryPair>{{source, "Please look at the table."}}));
    EXPECT_EQ(CheckVendorFile(path, VendorFileKind::Memory), kVendorSuccess);
    for (const char* index : {"transac.tmd2", "transac.tmd3", "transac.tmd4"})
        EXPECT_EQ(ReadTestFile(std::string(PENNARO_JE_MEMORY_FIXTURES) + "/" + index),
                  EmptyVendorFile(index[11] == '2'   ? VendorFileKind::MemoryIndex2
                                  : index[11] == '3' ? VendorFileKind::MemoryIndex3
                                                     : VendorFileKind::MemoryIndex4));
}

TEST(MemoryStore, AddsDeletesAndRefuses) {
    const std::string folder = MakeTestFolder("tm2_usr");
    const std::string path = folder + "/mine.tmd";
    WriteTestFile(path, EmptyVendorFile(VendorFileKind::Memory));
    const std::string a = Sjis("猫が好きです。"), b = Sjis("犬が好きです。");
    ASSERT_EQ(AddMemoryPair(path, a, "I like cats."), kVendorSuccess);
    ASSERT_EQ(AddMemoryPair(path, b, "I like dogs."), kVendorSuccess);
    ASSERT_EQ(AddMemoryPair(path, a, "I like cats."), kVendorSuccess);  // kept once
    EXPECT_EQ(Pairs(path).size(), 2u);
    EXPECT_EQ(AddMemoryPair(path, "", "x"), kInvalidArgument);
    EXPECT_EQ(DeleteMemoryPair(path, a, "I love cats."), kMemoryPairNotInMemory);
    ASSERT_EQ(DeleteMemoryPair(path, a, "I like cats."), kVendorSuccess);
    EXPECT_EQ(Pairs(path), (std::vector<MemoryPair>{{b, "I like dogs."}}));

    const std::string header2 = VendorFileHeader(VendorFileKind::Memory, 2);
    const struct {
        const char* name;
        std::string bytes;
        int code;
    } files[] = {
        {"cut", header2 + std::string("\x05\x00\x00\x00", 4) + "ab", kMemoryDamaged},
        {"empty text", header2 + std::string("\x00\x00\x00\x00", 4), kMemoryDamaged},
        {"no target", header2 + std::string("\x01\x00\x00\x00", 4) + "a", kMemoryDamaged},
        {"v1 with more", EmptyVendorFile(VendorFileKind::Memory) + "x", kMemoryDamaged},
        {"later", VendorFileHeader(VendorFileKind::Memory, 3), kNewerFileVersion},
        {"dictionary", EmptyVendorFile(VendorFileKind::UserDictionary), kBadFileMagic},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string bad = folder + "/" + f.name + ".tmd";
        WriteTestFile(bad, f.bytes);
        Pairs(bad, f.code);
        EXPECT_EQ(AddMemoryPair(bad, a, "x"), f.code);
        EXPECT_EQ(ReadTestFile(bad), f.bytes);
    }
}

TEST(MemoryStore, FindsExactAndFuzzyMatchesAgainstTheMinimum) {
    const std::vector<MemoryPair> pairs = {
        {Sjis("今日は雨です。"), "It is rainy today."},
        {Sjis("犬が好きです。"), "I like dogs."},
        {Sjis("猫が好きです。"), "I like cats."},
    };
    const MemorySearch memory(pairs);
    const std::string sentence = Sjis("猫が好きです。");
    const auto all = memory.Find(sentence, 1);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].similarity, 100);
    EXPECT_EQ(all[0].pair.target, "I like cats.");
    EXPECT_EQ(all[1].similarity, 83);
    EXPECT_EQ(all[2].similarity, 33);
    // Above and below the strength.
    EXPECT_EQ(memory.Find(sentence, 83).size(), 2u);
    EXPECT_EQ(memory.Find(sentence, 84).size(), 1u);
    EXPECT_EQ(memory.Find(sentence, 100).size(), 1u);
    EXPECT_TRUE(memory.Find(Sjis("全然違う文章だ"), 1).empty());
    // Sources compare in the normalised form of translation's sentences.
    const MemorySearch latin({{Sjis("ＰＣを使います。"), "I use a PC."}});
    const auto found = latin.Find(Sjis("PCを使います。"), 100);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].similarity, 100);
}

VendorFileChangeStep g_killAt;

void KillHere(VendorFileChangeStep step) {
    if (step == g_killAt) ::raise(SIGKILL);
}

TEST(MemoryStore, AWriterKilledMidChangeLeavesAWholeMemory) {
    const std::string path = MakeTestFolder("tm2_usr") + "/mine.tmd";
    WriteTestFile(path, EmptyVendorFile(VendorFileKind::Memory));
    ASSERT_EQ(AddMemoryPair(path, "a", "b"), kVendorSuccess);
    for (const auto step : {VendorFileChangeStep::NewFileWritten, VendorFileChangeStep::Replaced}) {
        const auto before = Pairs(path);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            g_killAt = step;
            SetVendorFileChangeHook(KillHere);
            AddMemoryPair(path, "c" + std::to_string(static_cast<int>(step)), "d");
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        auto expected = before;
        if (step == VendorFileChangeStep::Replaced)
            expected.push_back({"c" + std::to_string(static_cast<int>(step)), "d"});
        EXPECT_EQ(Pairs(path), expected);
    }
}

}  // namespace
}  // namespace pennaro::je
