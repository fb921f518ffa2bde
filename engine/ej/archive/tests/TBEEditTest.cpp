#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "ArchiveInvariants.h"
#include "ArchiveTestSupport.h"
#include "engine/ej/archive/TBE_File.h"

namespace pennaro {
namespace {

using namespace pennaro::testing;

constexpr const char* kYaku = "\x96\xf3";  // 訳

TBEMatch Entry(const std::string& source, const std::string& t1, const std::string& t2 = "",
               const std::string& t3 = "") {
    TBEMatch match;
    match.SetSourceText(source);
    match.SetTranslation(1, t1);
    match.SetTranslation(2, t2);
    match.SetTranslation(3, t3);
    return match;
}

class TBEEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = WriteArchiveFile("edit.MQMEJ", "");
        archive_.Open(path_, true, 0);
    }
    bool Add(const std::string& source, const std::string& t1, const std::string& t2 = "") {
        TBEMatch match = Entry(source, t1, t2);
        std::string key = source;
        return archive_.Add(key, match);
    }
    TBEMatch Find(const std::string& source, bool expected = true) {
        std::string key = source;
        TBEMatch match;
        EXPECT_EQ(archive_.FindExact(key, match, true), expected) << source;
        return match;
    }
    std::string Bytes() const { return ReadTestFile(path_); }
    uint32_t RecordOf(const TBEMatch& match) const { return U32At(Bytes(), match.ForwardNode()); }
    uint16_t BlockSize(uint32_t record) const {
        const std::string bytes = Bytes();
        return static_cast<uint16_t>(static_cast<unsigned char>(bytes[record]) << 8 |
                                     static_cast<unsigned char>(bytes[record + 1]));
    }
    void ExpectSound() const { EXPECT_EQ(CheckArchiveInvariants(Bytes()), ""); }

    std::string path_;
    TBE_File archive_;
};

TEST_F(TBEEditTest, AddingAStoredSentenceReplacesItsTranslations) {
    ASSERT_TRUE(Add("Good morning.", kYaku));
    ASSERT_TRUE(Add("  good   MORNING. ", "\x82\xa8\x82\xcd\x82\xe6\x82\xa4"));  // おはよう
    const TBEMatch match = Find("GOOD MORNING.");
    EXPECT_EQ(match.Translation1(), "\x82\xa8\x82\xcd\x82\xe6\x82\xa4");
    EXPECT_EQ(match.SourceText(), "good MORNING.");  // the new spelling, normalised
    EXPECT_EQ(U32At(Bytes(), 44), 1u);
    ExpectSound();
}

TEST_F(TBEEditTest, AGrownReplacementMovesAndTheFreedBlockServesTheNextRecordThatFits) {
    ASSERT_TRUE(Add("Short one.", kYaku));
    ASSERT_TRUE(Add("Longer one.", std::string(kYaku) + kYaku + kYaku + kYaku));
    const uint32_t shortBlock = RecordOf(Find("Short one."));
    const uint32_t longBlock = RecordOf(Find("Longer one."));

    // Both outgrow their blocks: each moves and leaves a free block.
    TBEMatch grown = Find("Short one.");
    grown.SetTranslation1(std::string(40, 'x').c_str());
    ASSERT_TRUE(archive_.Replace(grown));
    EXPECT_NE(RecordOf(Find("Short one.")), shortBlock);
    grown = Find("Longer one.");
    grown.SetTranslation1(std::string(60, 'y').c_str());
    ASSERT_TRUE(archive_.Replace(grown));
    EXPECT_NE(RecordOf(Find("Longer one.")), longBlock);
    const std::string bytes = Bytes();
    EXPECT_EQ(bytes[shortBlock + 3], 0);  // freed
    EXPECT_EQ(bytes[longBlock + 3], 0);
    EXPECT_EQ(U32At(bytes, 36), shortBlock);  // the smaller first
    EXPECT_EQ(U32At(bytes, shortBlock + 4), longBlock);
    ExpectSound();

    // Best fit: a record that fits both takes the smaller block; the next
    // that fits only the larger takes that one.
    ASSERT_TRUE(Add("Tiny.", kYaku));
    EXPECT_EQ(RecordOf(Find("Tiny.")), shortBlock);
    const uint32_t room = BlockSize(longBlock) - 28 - 1;
    ASSERT_TRUE(Add("Wide.", std::string(room - 5, 'z')));
    EXPECT_EQ(RecordOf(Find("Wide.")), longBlock);
    EXPECT_EQ(U32At(Bytes(), 36), 0u);
    // A replacement that fits stays where it is.
    TBEMatch same = Find("Wide.");
    same.SetTranslation1("w");
    ASSERT_TRUE(archive_.Replace(same));
    EXPECT_EQ(RecordOf(Find("Wide.")), longBlock);
    EXPECT_EQ(BlockSize(longBlock), BlockSize(RecordOf(Find("Wide."))));
    ExpectSound();
}

TEST_F(TBEEditTest, RemovingTheOnlyRecordLeavesEmptyTriesAndItsNodesFirstInTheFreeList) {
    ASSERT_TRUE(Add("Only.", kYaku));
    TBEMatch match = Find("Only.");
    const uint32_t forward = match.ForwardNode(), backward = match.BackwardNode();
    archive_.Remove(match);
    EXPECT_EQ(match.ForwardNode(), 0u);
    const std::string bytes = Bytes();
    EXPECT_EQ(U32At(bytes, 20), 0u);
    EXPECT_EQ(U32At(bytes, 24), 0u);
    EXPECT_EQ(U32At(bytes, 44), 0u);
    const uint32_t head = U32At(bytes, 32);
    EXPECT_TRUE((head == backward && U32At(bytes, head + 4) == forward) ||
                (head == forward && U32At(bytes, head + 4) == backward));
    Find("Only.", false);
    ExpectSound();
}

TEST_F(TBEEditTest, TranslationsAreTrimmedAndRefusedWhenAllBlank) {
    TBEMatch match = Entry("Trim me.", std::string("  ") + kYaku + " \x81\x40", "\x81\x40", " \t");
    std::string key = "Trim me.";
    ASSERT_TRUE(archive_.Add(key, match));
    EXPECT_EQ(key, "TRIM ME.");
    EXPECT_EQ(match.Translation1(), kYaku);
    EXPECT_EQ(match.Translation2(), "");
    EXPECT_EQ(match.Translation3(), "");
    EXPECT_NE(match.ForwardNode(), 0u);

    const std::string before = Bytes();
    struct Refused {
        const char* name;
        TBEMatch match;
    };
    const std::string longKey(TBE_File::kMaxKeyBytes + 1, 'k');
    const Refused refused[] = {
        {"all translations blank", Entry("Blank.", "", " ", "\x81\x40")},
        {"empty source", Entry("", kYaku)},
        {"source of white space", Entry(" \x81\x40 ", kYaku)},
        {"key too long for the tries", Entry(longKey, kYaku)},
        {"record over 65,535 bytes", Entry("Huge.", std::string(40000, 'a'), std::string(30000, 'b'))},
        {"NUL in a translation", Entry("Nul.", std::string("a\0b", 3))},
    };
    for (const auto& row : refused) {
        TBEMatch copy = row.match;
        std::string rowKey = copy.SourceText();
        EXPECT_FALSE(archive_.Add(rowKey, copy)) << row.name;
        EXPECT_TRUE(Bytes() == before) << row.name;
    }
    // A replacement with nothing left to store changes nothing either.
    TBEMatch blank = Find("trim me.");
    blank.SetTranslation1(" ");
    EXPECT_FALSE(archive_.Replace(blank));
    EXPECT_TRUE(Bytes() == before);
}

TEST_F(TBEEditTest, ReplacingUnderAnotherSpellingMovesTheRecordToItsKey) {
    ASSERT_TRUE(Add("Hello world.", kYaku));
    ASSERT_TRUE(Add("Goodbye.", kYaku));
    TBEMatch match = Find("hello world.");
    match.SetSourceText("Hello there.");
    ASSERT_TRUE(archive_.Replace(match));
    Find("Hello world.", false);
    EXPECT_EQ(Find("HELLO THERE.").SourceText(), "Hello there.");
    EXPECT_EQ(U32At(Bytes(), 44), 2u);
    ExpectSound();
}

TEST_F(TBEEditTest, ChangesHoldExclusiveUseAndAnotherUserMakesThemFailUnchanged) {
    ASSERT_TRUE(Add("Shared.", kYaku));
    const std::string before = Bytes();
    TBE_File reader;
    reader.Open(path_, false, 0);
    reader.AddSharedUser();  // a reader in the middle of a lookup
    TBEMatch match = Entry("Blocked.", kYaku);
    std::string key = "Blocked.";
    EXPECT_THROW(archive_.Add(key, match), LockAttemptFailed);
    EXPECT_EQ(archive_.SharedUsers(), 0);
    EXPECT_EQ(archive_.ExclusiveUsers(), 0);
    EXPECT_TRUE(Bytes() == before);
    reader.RemoveSharedUser();
    EXPECT_TRUE(archive_.Add(key, match));
}

TEST_F(TBEEditTest, NoJournalIsLeftAndTheFlagIsClearAfterEachChange) {
    ASSERT_TRUE(Add("Journal.", kYaku));
    EXPECT_EQ(ReadTestFile(path_ + ".journal"), "");
    EXPECT_FALSE(std::ifstream(path_ + ".journal").good());
    EXPECT_EQ(archive_.UpdateFlag(), 0);
    EXPECT_EQ(archive_.UpdateNesting(), 0);
}

// An archive whose first block has size 0: the node area cannot grow.
TEST(TBEGrowTest, ANodeAreaThatCannotGainANodeFailsTheAdditionWithNothingWritten) {
    ArchiveFixture fixture = BuildArchiveFixture({Sentence("Alpha.")}, 0);
    std::string bytes = fixture.bytes;
    const uint32_t end = U32At(bytes, 16);
    bytes.insert(end, std::string(28, '\0'));
    for (uint32_t node : {fixture.forwardNodes[0], fixture.backwardNodes[0]})
        PutU32At(bytes, node, U32At(bytes, node) + 28);
    PutU32At(bytes, 40, static_cast<uint32_t>(bytes.size()));
    const std::string path = WriteArchiveFile("full.MQMEJ", bytes);

    TBE_File archive;
    archive.Open(path, true, 0);
    ASSERT_TRUE(archive.IsWritable());
    TBEMatch match = Entry("Beta.", kYaku);
    std::string key = "Beta.";
    try {
        archive.Add(key, match);
        ADD_FAILURE() << "added";
    } catch (const TBE_File::TBEArchiveFullErrorException& full) {
        EXPECT_EQ(full.Path(), path);
        EXPECT_NE(std::string(full.what()).find(path), std::string::npos);
    }
    EXPECT_TRUE(ReadTestFile(path) == bytes);
    TBE_File again;
    again.Open(path, true, 0);
    EXPECT_TRUE(again.IsWritable());
    std::string alpha = "alpha.";
    TBEMatch found;
    EXPECT_TRUE(again.FindExact(alpha, found, false));
}

TEST(TBEGrowTest, GrowingMovesTheFirstRecordsAndKeepsEverySentence) {
    // Two free nodes: the second addition must grow the node area, moving
    // every record (there are fewer than 2,000 nodes' worth) to the end.
    std::vector<FixtureSentence> sentences = NumberedSentences(6);
    const std::string path = WriteArchiveFile("grow.MQMEJ", BuildArchiveFixture(sentences, 2).bytes);
    TBE_File archive;
    archive.Open(path, true, 0);
    for (const char* source : {"First new.", "Second new."}) {
        TBEMatch match = Entry(source, kYaku);
        std::string key = source;
        ASSERT_TRUE(archive.Add(key, match));
    }
    const std::string bytes = ReadTestFile(path);
    const std::string before = BuildArchiveFixture(sentences, 2).bytes;
    EXPECT_GE(U32At(bytes, 16), before.size());  // all old records now node space
    EXPECT_GT((U32At(bytes, 16) - 48) / 20, 14u);
    ArchiveContents contents;
    ASSERT_EQ(CheckArchiveInvariants(bytes, &contents), "");
    EXPECT_EQ(contents.size(), 8u);
    for (const auto& sentence : sentences) EXPECT_EQ(contents.count(UpperCaseKey(sentence.source)), 1u);
}

TEST(TBEInvariantCheckTest, TheCheckerFindsBrokenRules) {
    const ArchiveFixture fixture = BuildArchiveFixture(NumberedSentences(5), 2);
    ASSERT_EQ(CheckArchiveInvariants(fixture.bytes), "");
    struct Row {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    const Row rows[] = {
        {"parent field", [&](std::string& b) { PutU32At(b, fixture.forwardNodes[1] + 4, fixture.forwardNodes[1]); }},
        {"record count", [](std::string& b) { PutU32At(b, 44, 4); }},
        {"free node lost", [](std::string& b) { PutU32At(b, 32, 0); }},
        {"record names another node", [&](std::string& b) { PutU32At(b, fixture.records[0] + 4, fixture.forwardNodes[1]); }},
        {"flag set", [](std::string& b) { PutU16At(b, 8, 1); }},
    };
    for (const auto& row : rows) {
        std::string bytes = fixture.bytes;
        row.damage(bytes);
        EXPECT_NE(CheckArchiveInvariants(bytes), "") << row.name;
    }
}

}  // namespace
}  // namespace pennaro
