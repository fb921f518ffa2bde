#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "ArchiveInvariants.h"
#include "ArchiveTestSupport.h"
#include "engine/ej/archive/ArchiveJournal.h"
#include "engine/ej/archive/TBE_File.h"
#include "platform/testsupport/FullDisk.h"

namespace pennaro {
namespace {

using namespace pennaro::testing;

constexpr const char* kYaku = "\x96\xf3";  // 訳

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A helper that records what it is told and answers salvage as set.
class SalvageHelper : public RecordingHelper {
public:
    int ConfirmSalvage(int code, const std::string& indexed, const std::string& expected, int, int) override {
        asked.push_back({code, indexed, expected});
        return answer;
    }
    struct Asked {
        int code;
        std::string indexed;
        std::string expected;
    };
    std::vector<Asked> asked;
    int answer = 1;
};

std::vector<FixtureSentence> FiveSentences() {
    return {Sentence("One."), Sentence("Two two."), Sentence("Three three three."), Sentence("Four."),
            Sentence("Five five.")};
}

// ------------------------------------------------------------ repair on open

struct RepairRow {
    const char* name;
    std::function<void(std::string&)> damage;
};

class TBERepairOnOpenTest : public ::testing::TestWithParam<RepairRow> {};

TEST_P(TBERepairOnOpenTest, AWritableOpenRepairsBeforeUse) {
    const std::vector<FixtureSentence> sentences = FiveSentences();
    std::string bytes = BuildArchiveFixture(sentences, 3).bytes;
    GetParam().damage(bytes);
    const std::string path = WriteArchiveFile("repair.MQMEJ", bytes);
    SalvageHelper helper;
    TBE_File archive(nullptr, &helper);
    archive.Open(path, true, 9);
    EXPECT_TRUE(archive.IsWritable());
    EXPECT_FALSE(archive.NeedsRepair());
    ASSERT_EQ(helper.told.size(), 1u);
    EXPECT_EQ(helper.told[0].context, 9);
    EXPECT_TRUE(helper.asked.empty());  // nothing was damaged beyond the index
    ArchiveContents contents;
    ASSERT_EQ(CheckArchiveInvariants(ReadTestFile(path), &contents), "");
    EXPECT_EQ(contents.size(), sentences.size());
    for (const auto& sentence : sentences) {
        std::string key = sentence.source;
        TBEMatch match;
        EXPECT_TRUE(archive.FindExact(key, match, false)) << sentence.source;
    }
    // And it takes changes.
    TBEMatch added;
    added.SetSourceText("Six.");
    added.SetTranslation1(kYaku);
    std::string key = "Six.";
    EXPECT_TRUE(archive.Add(key, added));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TBERepairOnOpenTest,
    ::testing::Values(
        RepairRow{"ReservedFieldSet", [](std::string& b) { PutU32At(b, 28, 1); }},
        RepairRow{"RecordCountLow", [](std::string& b) { PutU32At(b, 44, 2); }},
        RepairRow{"RecordCountHigh", [](std::string& b) { PutU32At(b, 44, 9); }},
        RepairRow{"ForwardRootOutsideNodes", [](std::string& b) { PutU32At(b, 20, 8); }},
        RepairRow{"BackwardRootOutsideNodes", [](std::string& b) { PutU32At(b, 24, U32At(b, 40)); }},
        RepairRow{"FreeRecordInNodeArea", [](std::string& b) { PutU32At(b, 36, 48); }},
        RepairRow{"UpdateInterruptedWithoutJournal", [](std::string& b) { PutU16At(b, 8, 1); }},
        RepairRow{"ForwardLinkCycle", [](std::string& b) {
                      const uint32_t root = U32At(b, 20);
                      PutU32At(b, root + kFixtureNodeLeft, root);
                      PutU32At(b, root + kFixtureNodeRight, root);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TBERepairTest, AnArchiveInUseElsewhereOpensReadOnlyAndTheHelperIsTold) {
    std::string bytes = BuildArchiveFixture(FiveSentences()).bytes;
    PutU32At(bytes, 44, 2);
    const std::string path = WriteArchiveFile("busy.MQMEJ", bytes);
    TBE_File reader;
    reader.Open(path, false, 0);
    reader.AddSharedUser();  // another user in the middle of a lookup
    RecordingHelper helper;
    TBE_File archive(nullptr, &helper);
    archive.Open(path, true, 4);
    EXPECT_FALSE(archive.IsWritable());
    EXPECT_TRUE(archive.NeedsRepair());
    EXPECT_EQ(helper.told.size(), 1u);
    EXPECT_TRUE(ReadTestFile(path) == bytes);
    reader.RemoveSharedUser();
}

TEST(TBERepairTest, AnOlderFormatIsNotRebuiltButOpenedReadOnly) {
    std::string bytes = BuildArchiveFixture(FiveSentences()).bytes;
    PutU16At(bytes, 4, 3);
    const std::string path = WriteArchiveFile("old.MQMEJ", bytes);
    RecordingHelper helper;
    TBE_File archive(nullptr, &helper);
    archive.Open(path, true, 0);
    EXPECT_FALSE(archive.IsWritable());
    EXPECT_EQ(helper.told.size(), 1u);
    EXPECT_TRUE(ReadTestFile(path) == bytes);
}

// ------------------------------------------------------------ rollback

class TBERollbackTest : public ::testing::Test {
protected:
    // Before: five sentences. After: one removed, one replaced, two added
    // (enough for several pages to change and the file to grow).
    void SetUp() override {
        before_ = BuildArchiveFixture(FiveSentences(), 2).bytes;
        path_ = WriteArchiveFile("rollback.MQMEJ", before_);
        {
            TBE_File archive;
            archive.Open(path_, true, 0);
            std::string key = "Two two.";
            TBEMatch match;
            ASSERT_TRUE(archive.FindExact(key, match, true));
            archive.Remove(match);
            key = "four.";
            ASSERT_TRUE(archive.FindExact(key, match, true));
            match.SetTranslation(1, std::string(300, 'r'));
            ASSERT_TRUE(archive.Replace(match));
            for (const char* source : {"Added one.", "Added two."}) {
                TBEMatch added;
                added.SetSourceText(source);
                added.SetTranslation1(kYaku);
                key = source;
                ASSERT_TRUE(archive.Add(key, added));
            }
        }
        after_ = ReadTestFile(path_);
        ASSERT_GT(after_.size(), before_.size());
        // The journal such a change leaves: the old bytes of every changed
        // page, and the old length.
        journal_.lengthBefore = before_.size();
        for (size_t page = 0; page < before_.size(); page += 4096) {
            const size_t length = std::min<size_t>(4096, before_.size() - page);
            if (before_.compare(page, length, after_, page, length) != 0)
                journal_.regions.push_back({page, before_.substr(page, length)});
        }
        ASSERT_GE(journal_.regions.size(), 1u);
    }

    // The archive as a killed writer leaves it: every change written, the
    // flag set, the journal beside it.
    std::string Interrupted() const {
        std::string bytes = after_;
        PutU16At(bytes, 8, 1);
        return bytes;
    }

    std::string before_, after_, path_;
    ArchiveJournal journal_;
};

TEST_F(TBERollbackTest, AnInterruptedChangeIsRolledBackByTheNextWritableOpen) {
    WriteTestFile(path_, Interrupted());
    WriteArchiveJournal(JournalPathOf(path_), journal_);
    RecordingHelper helper;
    TBE_File archive(nullptr, &helper);
    archive.Open(path_, true, 0);
    EXPECT_TRUE(archive.IsWritable());
    EXPECT_EQ(helper.told.size(), 1u);
    EXPECT_TRUE(ReadTestFile(path_) == before_);
    EXPECT_FALSE(Exists(JournalPathOf(path_)));
}

TEST_F(TBERollbackTest, ARollbackCutShortAtAnyPointIsDoneAgainByTheNextOpen) {
    // A rollback writes the old regions in turn with the flag kept set; cut
    // after k of them (and, last, before the length was restored).
    for (size_t k = 0; k <= journal_.regions.size(); ++k) {
        std::string bytes = Interrupted();
        for (size_t i = 0; i < k; ++i) {
            const auto& region = journal_.regions[i];
            bytes.replace(region.offset, region.oldBytes.size(), region.oldBytes);
        }
        PutU16At(bytes, 8, 1);
        WriteTestFile(path_, bytes);
        WriteArchiveJournal(JournalPathOf(path_), journal_);
        TBE_File archive;
        archive.Open(path_, true, 0);
        EXPECT_TRUE(ReadTestFile(path_) == before_) << "cut after " << k << " regions";
        EXPECT_FALSE(Exists(JournalPathOf(path_)));
    }
}

TEST_F(TBERollbackTest, AJournalBesideAClearFlagIsStaleAndRemoved) {
    // The writer was killed after clearing the flag: the change is whole.
    WriteArchiveJournal(JournalPathOf(path_), journal_);
    TBE_File archive;
    archive.Open(path_, true, 0);
    EXPECT_TRUE(archive.IsWritable());
    EXPECT_TRUE(ReadTestFile(path_) == after_);
    EXPECT_FALSE(Exists(JournalPathOf(path_)));
}

TEST_F(TBERollbackTest, ASetFlagWithoutAUsableJournalIsRebuiltFromTheRecords) {
    WriteTestFile(path_, Interrupted());
    std::string damaged = SerializeArchiveJournal(journal_);
    damaged[20] ^= 0x40;
    WriteTestFile(JournalPathOf(path_), damaged);
    TBE_File archive;
    archive.Open(path_, true, 0);
    EXPECT_TRUE(archive.IsWritable());
    ArchiveContents contents;
    ASSERT_EQ(CheckArchiveInvariants(ReadTestFile(path_), &contents), "");
    EXPECT_EQ(contents.size(), 6u);
    EXPECT_EQ(contents.count("TWO TWO."), 0u);
    EXPECT_EQ(contents.at("FOUR.").translations[0], std::string(300, 'r'));
    EXPECT_FALSE(Exists(JournalPathOf(path_)));
}

TEST_F(TBERollbackTest, AReadOnlyOpenLeavesTheJournalForAWriter) {
    WriteTestFile(path_, Interrupted());
    WriteArchiveJournal(JournalPathOf(path_), journal_);
    TBE_File reader;
    reader.Open(path_, false, 0);
    EXPECT_TRUE(reader.NeedsRepair());
    EXPECT_TRUE(Exists(JournalPathOf(path_)));
    EXPECT_TRUE(ReadTestFile(path_) == Interrupted());
}

// ------------------------------------------------------------ journal form

TEST(ArchiveJournalTest, ReadsBackWhatWasWrittenAndNothingCutOrAltered) {
    ArchiveJournal journal;
    journal.lengthBefore = 9000;
    journal.regions = {{0, std::string(4096, 'a')}, {8192, std::string(808, 'b')}};
    const std::string bytes = SerializeArchiveJournal(journal);
    const auto parsed = ParseArchiveJournal(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->lengthBefore, 9000u);
    ASSERT_EQ(parsed->regions.size(), 2u);
    EXPECT_EQ(parsed->regions[1].offset, 8192u);
    EXPECT_TRUE(parsed->regions[1].oldBytes == journal.regions[1].oldBytes);
    for (size_t cut = 0; cut < bytes.size(); cut += 97)
        EXPECT_FALSE(ParseArchiveJournal(bytes.substr(0, cut))) << "cut at " << cut;
    EXPECT_FALSE(ParseArchiveJournal(bytes.substr(0, bytes.size() - 1)));
    for (size_t at : {size_t{0}, size_t{9}, size_t{19}, size_t{30}, bytes.size() - 1}) {
        std::string altered = bytes;
        altered[at] ^= 1;
        EXPECT_FALSE(ParseArchiveJournal(altered)) << "byte " << at;
    }
    // A region past the old length is refused even with a sound checksum.
    journal.regions[1].offset = 8500;
    EXPECT_FALSE(ParseArchiveJournal(SerializeArchiveJournal(journal)));
    // No archive is longer than 32-bit offsets reach.
    journal.regions.clear();
    journal.lengthBefore = 0x100000000ULL;
    EXPECT_FALSE(ParseArchiveJournal(SerializeArchiveJournal(journal)));
}

// ------------------------------------------------------------ salvage

TEST(TBESalvageTest, AnArchiveCutInsideARecordKeepsTheRecordsBeforeTheDamage) {
    const std::vector<FixtureSentence> sentences = FiveSentences();
    const ArchiveFixture fixture = BuildArchiveFixture(sentences);
    std::vector<uint32_t> order = fixture.records;
    std::sort(order.begin(), order.end());
    const uint32_t cut = order[3] + 10;  // inside the fourth record of the file
    std::string bytes = fixture.bytes.substr(0, cut);
    PutU32At(bytes, 40, cut);
    const std::string path = WriteArchiveFile("cut.MQMEJ", bytes);

    SalvageHelper helper;
    TBE_File archive(nullptr, &helper);
    archive.Open(path, true, 0);
    ASSERT_TRUE(archive.RebuildIndex());
    ASSERT_EQ(helper.asked.size(), 1u);
    EXPECT_EQ(helper.asked[0].code, 5);
    EXPECT_EQ(helper.asked[0].indexed, "3");
    EXPECT_EQ(helper.asked[0].expected, "5");
    const std::string repaired = ReadTestFile(path);
    ArchiveContents contents;
    ASSERT_EQ(CheckArchiveInvariants(repaired, &contents), "");
    EXPECT_EQ(U32At(repaired, 44), 3u);
    for (size_t i = 0; i < sentences.size(); ++i) {
        const bool kept = fixture.records[i] < order[3];
        EXPECT_EQ(contents.count(UpperCaseKey(sentences[i].source)), kept ? 1u : 0u) << sentences[i].source;
    }
    // The rest of the file is one free block.
    EXPECT_EQ(U32At(repaired, 36), order[3]);
    EXPECT_EQ(static_cast<unsigned char>(repaired[order[3]]) << 8 | static_cast<unsigned char>(repaired[order[3] + 1]),
              static_cast<int>(repaired.size() - order[3]));
}

TEST(TBESalvageTest, ALongDamagedTailBecomesSeveralFreeBlocksWithinTheSizeField) {
    std::string bytes = BuildArchiveFixture(FiveSentences()).bytes;
    const uint32_t tail = static_cast<uint32_t>(bytes.size());
    bytes += std::string(200000, '\0');  // a block of size 0: damage
    PutU32At(bytes, 40, static_cast<uint32_t>(bytes.size()));
    const std::string path = WriteArchiveFile("tail.MQMEJ", bytes);
    TBE_File archive(nullptr, &TorvaneTBEFile_Helper::Default());
    archive.Open(path, true, 0);
    ASSERT_TRUE(archive.RebuildIndex());
    const std::string repaired = ReadTestFile(path);
    ASSERT_EQ(CheckArchiveInvariants(repaired), "");
    EXPECT_EQ(repaired.size(), bytes.size());
    uint64_t covered = 0;
    int blocks = 0;
    for (uint32_t at = tail; at < repaired.size(); ++blocks) {
        const uint32_t size = static_cast<unsigned char>(repaired[at]) << 8 | static_cast<unsigned char>(repaired[at + 1]);
        EXPECT_GE(size, 28u);
        EXPECT_LE(size, 65535u);
        EXPECT_EQ(repaired[at + 3], 0);  // free
        covered += size;
        at += size;
    }
    EXPECT_EQ(covered, 200000u);
    EXPECT_EQ(blocks, 4);
}

TEST(TBESalvageTest, AShortRemainderBorrowsFromTheBlockBeforeIt) {
    // 65,535 + 10 bytes: not a full block and a 10-byte scrap, but two
    // blocks of at least 28.
    std::string bytes = BuildArchiveFixture(FiveSentences()).bytes;
    const uint32_t tail = static_cast<uint32_t>(bytes.size());
    bytes += std::string(65545, '\0');
    PutU32At(bytes, 40, static_cast<uint32_t>(bytes.size()));
    const std::string path = WriteArchiveFile("scrap.MQMEJ", bytes);
    TBE_File archive(nullptr, &TorvaneTBEFile_Helper::Default());
    archive.Open(path, true, 0);
    ASSERT_TRUE(archive.RebuildIndex());
    const std::string repaired = ReadTestFile(path);
    ASSERT_EQ(CheckArchiveInvariants(repaired), "");
    const uint32_t first = static_cast<unsigned char>(repaired[tail]) << 8 | static_cast<unsigned char>(repaired[tail + 1]);
    EXPECT_EQ(first, 65545u - 28u);
}

TEST(TBESalvageTest, ARefusedSalvageFailsTheRebuildAndChangesNothing) {
    std::string bytes = BuildArchiveFixture(FiveSentences()).bytes;
    bytes += std::string(100, '\0');
    PutU32At(bytes, 40, static_cast<uint32_t>(bytes.size()));
    const std::string path = WriteArchiveFile("refused.MQMEJ", bytes);
    SalvageHelper helper;
    helper.answer = 0;
    TBE_File archive(nullptr, &helper);
    archive.Open(path, true, 0);
    EXPECT_FALSE(archive.RebuildIndex());
    EXPECT_FALSE(archive.IsOpen());
    EXPECT_EQ(helper.asked.size(), 1u);
    EXPECT_TRUE(ReadTestFile(path) == bytes);
    // The base helper refuses by throwing: that reaches the caller, and the
    // archive is closed with its index as it was.
    TBE_File strict;
    strict.Open(path, true, 0);
    EXPECT_THROW(strict.RebuildIndex(), TBE_File::TBEFileNotOpenErrorException);
    EXPECT_FALSE(strict.IsOpen());
    EXPECT_TRUE(ReadTestFile(path).substr(12) == bytes.substr(12));

    // A damaged index beside the damaged tail: repairing on open needs the
    // salvage, so a refusal fails the open with the archive's path.
    PutU32At(bytes, 28, 1);
    WriteTestFile(path, bytes);
    SalvageHelper refusing;
    refusing.answer = 0;
    TBE_File reopened(nullptr, &refusing);
    try {
        reopened.Open(path, true, 0);
        ADD_FAILURE() << "opened";
    } catch (const TBE_Archive::TBEFileRebuildErrorException& failure) {
        EXPECT_EQ(failure.FileName(), path);
    }
    EXPECT_FALSE(reopened.IsOpen());
    EXPECT_TRUE(ReadTestFile(path) == bytes);
}

TEST(TBESalvageTest, ABlockWhoseSizeRunsPastTheEndIsTheDamagePoint) {
    const ArchiveFixture fixture = BuildArchiveFixture(FiveSentences());
    std::string bytes = fixture.bytes;
    const uint32_t last = *std::max_element(fixture.records.begin(), fixture.records.end());
    PutU16At(bytes, last, 0xFFF0);
    const std::string path = WriteArchiveFile("runs.MQMEJ", bytes);
    SalvageHelper helper;
    TBE_File archive(nullptr, &helper);
    archive.Open(path, true, 0);
    ASSERT_TRUE(archive.RebuildIndex());
    ASSERT_EQ(helper.asked.size(), 1u);
    EXPECT_EQ(helper.asked[0].indexed, "4");
    ASSERT_EQ(CheckArchiveInvariants(ReadTestFile(path)), "");
}

// ------------------------------------------------------------ no room

// Fills an archive in `folder` until a change fails; 0 when the failure is a
// FileException with `expectedErrno` and the archive is then exactly as it
// was before that change and reopens sound.
int FillUntilFailure(const std::string& folder, int expectedErrno) {
    const std::string path = folder + "/fill.MQMEJ";
    WriteTestFile(path, "");
    TBE_File archive;
    archive.Open(path, true, 0);
    for (int i = 0; i < 10000; ++i) {
        const std::string before = ReadTestFile(path);
        TBEMatch match;
        match.SetSourceText("Sentence number " + std::to_string(i) + ".");
        match.SetTranslation(1, std::string(2000, static_cast<char>('a' + i % 26)));
        std::string key = match.SourceText();
        try {
            archive.Add(key, match);
        } catch (const FileException& failure) {
            if (failure.ErrorNumber() != expectedErrno) return 10;
            if (i == 0) return 11;
            if (ReadTestFile(path) != before) return 12;
            if (Exists(JournalPathOf(path))) return 13;
            TBE_File again;
            again.Open(path, true, 0);
            if (!again.IsWritable() || again.NeedsRepair()) return 14;
            ArchiveContents contents;
            if (!CheckArchiveInvariants(ReadTestFile(path), &contents).empty()) return 15;
            return contents.size() == static_cast<size_t>(i) ? 0 : 16;
        }
    }
    return 17;
}

int InChild(const std::function<int()>& run) {
    const pid_t child = fork();
    if (child == 0) _exit(run());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TBENoRoomTest, AFullDiskFailsTheAdditionAndLeavesTheArchiveAsItWas) {
    EXPECT_EQ(RunOnFullDisk(128, [](const std::string& disk) { return FillUntilFailure(disk, ENOSPC); }), 0);
}

TEST(TBENoRoomTest, AFileSizeLimitFailsTheAdditionAndLeavesTheArchiveAsItWas) {
    const std::string folder = MakeTestFolder("limit");
    EXPECT_EQ(InChild([&] {
                  signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{96 * 1024, 96 * 1024};
                  setrlimit(RLIMIT_FSIZE, &limit);
                  return FillUntilFailure(folder, EFBIG);
              }),
              0);
}

}  // namespace
}  // namespace pennaro
