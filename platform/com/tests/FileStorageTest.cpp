// Storages on files: round trips through the file format, transactions
// (revert, release without commit, commit, a commit that is no longer
// current, processes killed around the rename), share modes across
// processes, conversion of plain files, style objects saved and loaded in
// another process, and damaged files refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Storage.h"
#include "platform/com/Stream.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/storage/CompoundFileCheck.h"
#include "platform/com/storage/CompoundFileImage.h"
#include "platform/com/tests/StyleObject.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro {
namespace {

using testing::ChildProcess;

constexpr DWORD kChild = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kTransactedWrite = STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE;
constexpr DWORD kTransactedRead = STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_NONE;

std::u16string W(const std::string& text) {
    std::u16string wide;
    DecodeUtf8(text, wide);
    return wide;
}
std::string N(std::u16string_view text) {
    std::string narrow;
    EncodeUtf8(text, narrow);
    return narrow;
}
std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(hr));
    return text;
}

HRESULT Open(const std::string& path, DWORD mode, IStorage** storage) {
    return StgOpenStorage(W(path).c_str(), nullptr, mode, nullptr, 0, storage);
}
HRESULT Create(const std::string& path, DWORD mode, IStorage** storage) {
    return StgCreateDocfile(W(path).c_str(), mode, 0, storage);
}

void Put(IStorage* storage, std::u16string_view name, const std::string& bytes) {
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->CreateStream(std::u16string(name).c_str(), kChild | STGM_CREATE, 0, 0, &stream), S_OK);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
    ASSERT_EQ(written, bytes.size());
}

// The stream's bytes, or "<code>" when it does not open.
std::string Get(IStorage* storage, std::u16string_view name) {
    ComPtr<IStream> stream;
    const HRESULT hr = storage->OpenStream(std::u16string(name).c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (FAILED(hr)) return "<" + Hex(hr) + ">";
    std::string bytes;
    char buffer[65536];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) bytes.append(buffer, got);
    return bytes;
}

// Every element under `storage` as "path:type:size" lines in listing order,
// with each stream's bytes compared through `streams`.
void List(IStorage* storage, const std::string& prefix, std::map<std::string, std::string>* streams,
          std::vector<std::string>* lines) {
    ComPtr<IEnumSTATSTG> elements;
    ASSERT_EQ(storage->EnumElements(0, nullptr, 0, &elements), S_OK);
    STATSTG stat;
    ULONG fetched = 0;
    while (elements->Next(1, &stat, &fetched) == S_OK) {
        const std::u16string name = stat.pwcsName;
        CoTaskMemFree(stat.pwcsName);
        const std::string path = prefix + N(name);
        lines->push_back(path + ":" + std::to_string(stat.type) + ":" + std::to_string(stat.cbSize.QuadPart));
        if (stat.type == STGTY_STREAM) {
            (*streams)[path] = Get(storage, name);
        } else {
            ComPtr<IStorage> inner;
            ASSERT_EQ(storage->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &inner),
                      S_OK);
            List(inner.Get(), path + "/", streams, lines);
        }
    }
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A file holding stream "Data" = `text`, written through the storage calls.
void MakeDataFile(const std::string& path, const std::string& text) {
    ComPtr<IStorage> storage;
    ASSERT_EQ(Create(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_TRANSACTED, &storage), S_OK);
    Put(storage.Get(), u"Data", text);
    ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
}

// What stream "Data" of the file on disk holds now (read through a fresh opening).
std::string DataOnDisk(const std::string& path) {
    ComPtr<IStorage> storage;
    const HRESULT hr = Open(path, kTransactedRead, &storage);
    if (FAILED(hr)) return "<open " + Hex(hr) + ">";
    return Get(storage.Get(), u"Data");
}

TEST(FileStorageTest, NestedStoragesAndTwelveStreamsReadBackAfterATransactedCommit) {
    const std::string path = testing::MakeTestFolder("round") + "/workspace.pws";
    std::string big(1 << 20, '\0');
    std::mt19937 random(7);
    for (char& c : big) c = static_cast<char>(random());
    const std::vector<std::pair<std::u16string, std::string>> streams = {
        {u"Empty", ""},           {u"Big", big},           {u"Contents", "Hello"},  {u"SourceText", "source"},
        {u"targetText", "target"}, {u"EDITOR", "editor"},  {u"x", "1"},             {u"MixedCaseName", "m"},
        {u"Short", std::string(4095, 's')}, {u"AtCutoff", std::string(4096, 'c')},
        {u"Aligned", std::string(512, 'a')}, {u"ThirtyOneUnitsLongStreamNameXYZ", "31"}};
    ASSERT_EQ(streams.size(), 12u);
    {
        ComPtr<IStorage> root;
        ASSERT_EQ(Create(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_TRANSACTED, &root), S_OK);
        ComPtr<IStorage> outer, inner;
        ASSERT_EQ(root->CreateStorage(u"Outer", kChild, 0, 0, &outer), S_OK);
        ASSERT_EQ(outer->CreateStorage(u"Inner", kChild, 0, 0, &inner), S_OK);
        for (std::size_t i = 0; i < streams.size(); ++i) {
            IStorage* home = i % 3 == 0 ? root.Get() : i % 3 == 1 ? outer.Get() : inner.Get();
            Put(home, streams[i].first, streams[i].second);
        }
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    // The file on disk passes the structure checker on its own.
    const std::string bytes = testing::ReadTestFile(path);
    compound_file::CheckedFile checked;
    ASSERT_EQ(compound_file::Check(Bytes(bytes), &checked), S_OK);
    EXPECT_EQ(StgIsStorageFile(W(path).c_str()), S_OK);

    ComPtr<IStorage> root;
    ASSERT_EQ(Open(path, STGM_READ | STGM_SHARE_DENY_WRITE | STGM_TRANSACTED, &root), S_OK);
    std::map<std::string, std::string> read;
    std::vector<std::string> lines;
    List(root.Get(), "", &read, &lines);
    ASSERT_EQ(read.size(), 12u);
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const std::string folder = i % 3 == 0 ? "" : i % 3 == 1 ? "Outer/" : "Outer/Inner/";
        const std::string name = folder + N(streams[i].first);
        ASSERT_TRUE(read.count(name)) << name;
        EXPECT_EQ(read[name], streams[i].second) << name;
    }
    EXPECT_EQ(lines.size(), 14u);  // two storages besides
    // Names are found without regard to case, and kept as written.
    EXPECT_EQ(Get(root.Get(), u"SOURCETEXT"), "source");
    ComPtr<IStream> missing;
    EXPECT_EQ(root->OpenStream(u"NoSuchStream", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &missing),
              STG_E_FILENOTFOUND);
    EXPECT_EQ(static_cast<std::uint32_t>(STG_E_FILENOTFOUND), 0x80030002u);
    // A read-only storage refuses changes.
    ComPtr<IStream> created;
    EXPECT_EQ(root->CreateStream(u"New", kChild, 0, 0, &created), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_ACCESSDENIED);
    STATSTG stat;
    ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(N(stat.pwcsName), path);
    CoTaskMemFree(stat.pwcsName);
}

TEST(FileStorageTest, AFileBuiltByteByByteIsRead) {
    // Header, one allocation sector (0), the directory (1: root and "Note"),
    // the mini table (2) and the mini stream (3) holding "Note" = "short".
    std::vector<std::uint8_t> file(512 * 5, 0);
    auto p16 = [&](std::size_t at, std::uint16_t v) { file[at] = v & 0xFF, file[at + 1] = v >> 8; };
    auto p32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto sector = [](std::uint32_t n) { return 512 + std::size_t{n} * 512; };
    const std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, file.begin());
    p16(24, 0x3E), p16(26, 3), p16(28, 0xFFFE), p16(30, 9), p16(32, 6);
    p32(44, 1), p32(48, 1), p32(56, 4096), p32(60, 2), p32(64, 1), p32(68, 0xFFFFFFFE), p32(72, 0);
    p32(76, 0);
    for (int i = 1; i < 109; ++i) p32(76 + i * 4, 0xFFFFFFFF);
    for (int i = 0; i < 128; ++i) p32(sector(0) + i * 4, 0xFFFFFFFF);
    p32(sector(0), 0xFFFFFFFD), p32(sector(0) + 4, 0xFFFFFFFE), p32(sector(0) + 8, 0xFFFFFFFE),
        p32(sector(0) + 12, 0xFFFFFFFE);
    for (int i = 0; i < 128; ++i) p32(sector(2) + i * 4, 0xFFFFFFFF);
    p32(sector(2), 0xFFFFFFFE);
    auto entry = [&](int index, std::u16string_view name, std::uint8_t type, std::uint32_t child, std::uint32_t start,
                     std::uint32_t size) {
        const std::size_t e = sector(1) + index * 128;
        for (std::size_t k = 0; k < name.size(); ++k) p16(e + k * 2, name[k]);
        p16(e + 64, static_cast<std::uint16_t>((name.size() + 1) * 2));
        file[e + 66] = type;
        file[e + 67] = 1;
        p32(e + 68, 0xFFFFFFFF), p32(e + 72, 0xFFFFFFFF), p32(e + 76, child);
        p32(e + 116, start), p32(e + 120, size);
    };
    entry(0, u"Root Entry", 5, 1, 3, 64);
    entry(1, u"Note", 2, 0xFFFFFFFF, 0, 5);
    for (int i = 2; i < 4; ++i) p32(sector(1) + i * 128 + 68, 0xFFFFFFFF), p32(sector(1) + i * 128 + 72, 0xFFFFFFFF),
        p32(sector(1) + i * 128 + 76, 0xFFFFFFFF);
    const char text[] = "short";
    std::copy(text, text + 5, file.begin() + sector(3));
    const std::string path = testing::MakeTestFolder("fixture") + "/note.stg";
    testing::WriteTestFile(path, std::string(file.begin(), file.end()));

    ComPtr<IStorage> root;
    ASSERT_EQ(Open(path, STGM_READ | STGM_SHARE_EXCLUSIVE, &root), S_OK);
    std::map<std::string, std::string> read;
    std::vector<std::string> lines;
    List(root.Get(), "", &read, &lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Note:2:5"});
    EXPECT_EQ(read["Note"], "short");
}

enum class Step { Revert, ReleaseWithoutCommit, Commit, DirectRelease, OtherCommitsFirst, KillBeforeRename, KillAfterRename };

struct TransactionCase {
    const char* name;
    Step step;
    const char* onDisk;  // "old" or "new"
};

class FileStorageTransactions : public ::testing::TestWithParam<TransactionCase> {};

TEST_P(FileStorageTransactions, LeaveTheOldOrTheNewFileWhole) {
    const TransactionCase& row = GetParam();
    const std::string path = testing::MakeTestFolder("transactions") + "/file.stg";
    const std::string oldText(70000, 'o');  // long enough to take many sectors
    const std::string newText = "the new text";
    MakeDataFile(path, oldText);
    switch (row.step) {
        case Step::Revert: {
            ComPtr<IStorage> storage;
            ASSERT_EQ(Open(path, kTransactedWrite, &storage), S_OK);
            Put(storage.Get(), u"Data", newText);
            ASSERT_EQ(storage->Revert(), S_OK);
            EXPECT_EQ(Get(storage.Get(), u"Data"), oldText);
            break;
        }
        case Step::ReleaseWithoutCommit:
        case Step::Commit: {
            ComPtr<IStorage> storage;
            ASSERT_EQ(Open(path, kTransactedWrite, &storage), S_OK);
            Put(storage.Get(), u"Data", newText);
            EXPECT_EQ(DataOnDisk(path), oldText);  // nothing reaches the disk before the commit
            if (row.step == Step::Commit) {
                ASSERT_EQ(storage->Commit(STGC_ONLYIFCURRENT), S_OK);
            }
            break;
        }
        case Step::DirectRelease: {
            ComPtr<IStorage> storage;
            ASSERT_EQ(Open(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &storage), S_OK);
            Put(storage.Get(), u"Data", newText);
            break;
        }
        case Step::OtherCommitsFirst: {
            ComPtr<IStorage> ours, theirs;
            ASSERT_EQ(Open(path, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_NONE, &ours), S_OK);
            ASSERT_EQ(Open(path, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_NONE, &theirs), S_OK);
            Put(theirs.Get(), u"Data", newText);
            ASSERT_EQ(theirs->Commit(STGC_DEFAULT), S_OK);
            Put(ours.Get(), u"Data", "ours");
            EXPECT_EQ(ours->Commit(STGC_ONLYIFCURRENT), STG_E_NOTCURRENT);
            // Their second commit follows their own first: still current.
            EXPECT_EQ(theirs->Commit(STGC_ONLYIFCURRENT), S_OK);
            break;
        }
        case Step::KillBeforeRename:
        case Step::KillAfterRename: {
            ChildProcess child(STORAGE_PROBE,
                               {"commit", path, row.step == Step::KillBeforeRename ? "before" : "after", newText});
            EXPECT_EQ(child.ReadLine(), "");  // killed before it could answer
            EXPECT_EQ(child.Finish(), -1);
            break;
        }
    }
    EXPECT_EQ(DataOnDisk(path), std::string(row.onDisk) == "old" ? oldText : newText);
    compound_file::CheckedFile checked;
    EXPECT_EQ(compound_file::Check(Bytes(testing::ReadTestFile(path)), &checked), S_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileStorageTransactions,
    ::testing::Values(TransactionCase{"WriteThenRevert", Step::Revert, "old"},
                      TransactionCase{"WriteThenReleaseWithoutCommit", Step::ReleaseWithoutCommit, "old"},
                      TransactionCase{"WriteThenCommit", Step::Commit, "new"},
                      TransactionCase{"DirectWriteThenRelease", Step::DirectRelease, "new"},
                      TransactionCase{"SecondOpenerCommitsBeforeOursOnlyIfCurrent", Step::OtherCommitsFirst, "new"},
                      TransactionCase{"KilledJustBeforeTheRename", Step::KillBeforeRename, "old"},
                      TransactionCase{"KilledJustAfterTheRename", Step::KillAfterRename, "new"}),
    [](const auto& info) { return std::string(info.param.name); });

// By hand (--gtest_also_run_disabled_tests): a writer committing version
// after version is killed at random moments; each time the file on disk is
// one whole version.
TEST(FileStorageTest, DISABLED_RandomKillsDuringCommitsLeaveAWholeFile) {
    const std::string path = testing::MakeTestFolder("churn") + "/file.stg";
    MakeDataFile(path, "start");
    std::mt19937 random(42);
    for (int round = 0; round < 200; ++round) {
        ChildProcess child(STORAGE_PROBE, {"churn", path});
        ASSERT_EQ(child.ReadLine(), Hex(S_OK));  // its first commit is done
        usleep(std::uniform_int_distribution<int>(0, 20000)(random));
        child.Kill();
        const std::string data = DataOnDisk(path);
        ASSERT_FALSE(data.empty()) << round;
        ASSERT_NE(data[0], '<') << round << ": " << data;
        ASSERT_EQ(data, std::string(data.size(), data[0])) << round;
    }
}

struct ShareCase {
    const char* name;
    DWORD held;          // by the other process
    HRESULT readWrite;   // our read-write opening
    HRESULT readOnly;    // our read-only opening
};

class FileStorageShareModes : public ::testing::TestWithParam<ShareCase> {};

TEST_P(FileStorageShareModes, HoldAcrossProcessesUntilTheHolderEnds) {
    const ShareCase& row = GetParam();
    const std::string path = testing::MakeTestFolder("share") + "/file.stg";
    MakeDataFile(path, "shared");
    char mode[16];
    std::snprintf(mode, sizeof mode, "%x", static_cast<unsigned>(row.held));
    ChildProcess holder(STORAGE_PROBE, {"hold", path, mode});
    ASSERT_EQ(holder.ReadLine(), Hex(S_OK));
    ComPtr<IStorage> storage;
    EXPECT_EQ(Open(path, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_NONE, &storage), row.readWrite);
    storage = nullptr;
    EXPECT_EQ(Open(path, STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_NONE, &storage), row.readOnly);
    storage = nullptr;
    // The holder's end, however it ends, releases the file.
    holder.Kill();
    EXPECT_EQ(Open(path, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE, &storage), S_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileStorageShareModes,
    ::testing::Values(ShareCase{"DenyWrite", STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
                                STG_E_SHAREVIOLATION, S_OK},
                      ShareCase{"Exclusive", STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE,
                                STG_E_SHAREVIOLATION, STG_E_SHAREVIOLATION},
                      ShareCase{"DenyRead", STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_READ, STG_E_SHAREVIOLATION,
                                STG_E_SHAREVIOLATION},
                      ShareCase{"DenyNone", STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_NONE, S_OK, S_OK},
                      // A writer that denies nothing lets both in.
                      ShareCase{"WriterDenyingNothing", STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_NONE,
                                S_OK, S_OK}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileStorageTest, AnOpenThatDeniesWhatAnotherDoesIsRefused) {
    const std::string path = testing::MakeTestFolder("deny") + "/file.stg";
    MakeDataFile(path, "x");
    ComPtr<IStorage> reader, writer;
    ASSERT_EQ(Open(path, kTransactedRead, &reader), S_OK);
    // Denying reading to a file someone reads.
    EXPECT_EQ(Open(path, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE, &writer), STG_E_SHAREVIOLATION);
    ASSERT_EQ(Open(path, kTransactedWrite, &writer), S_OK);
    // Denying writing to a file someone writes.
    ComPtr<IStorage> third;
    EXPECT_EQ(Open(path, STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE, &third), STG_E_SHAREVIOLATION);
    writer = nullptr;
    EXPECT_EQ(Open(path, STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE, &third), S_OK);
}

TEST(FileStorageTest, APlainFileIsConvertedOnlyWhenAskedTo) {
    const std::string folder = testing::MakeTestFolder("convert");
    const std::string path = folder + "/notes.txt";
    const std::string text = "plain text, not a compound file\n";
    testing::WriteTestFile(path, text);
    EXPECT_EQ(StgIsStorageFile(W(path).c_str()), S_FALSE);
    ComPtr<IStorage> storage;
    EXPECT_EQ(Open(path, kTransactedRead, &storage), STG_E_INVALIDHEADER);
    EXPECT_EQ(storage.Get(), nullptr);
    EXPECT_EQ(Create(path, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE, &storage), STG_E_FILEALREADYEXISTS);
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create ? "StgCreateDocfile" : "StgOpenStorage");
        const DWORD mode = STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_CONVERT;
        ASSERT_EQ(create ? Create(path, mode, &storage) : Open(path, mode, &storage), S_OK);
        std::map<std::string, std::string> read;
        std::vector<std::string> lines;
        List(storage.Get(), "", &read, &lines);
        EXPECT_EQ(lines, std::vector<std::string>{"CONTENTS:2:" + std::to_string(text.size())});
        EXPECT_EQ(read["CONTENTS"], text);
        storage = nullptr;
        // Released without a commit: the file is as it was.
        EXPECT_EQ(testing::ReadTestFile(path), text);
    }
    EXPECT_EQ(Open(folder + "/missing.stg", kTransactedRead, &storage), STG_E_FILENOTFOUND);
    EXPECT_EQ(StgIsStorageFile(W(folder + "/missing.stg").c_str()), STG_E_FILENOTFOUND);
    EXPECT_EQ(Create(folder + "/no/such/folder.stg", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, &storage), STG_E_PATHNOTFOUND);
}

TEST(FileStorageTest, AStyleFileSavedHereLoadsInAnotherProcess) {
    const std::string path = testing::MakeTestFolder("style") + "/Business.jst";
    ComPtr<testing::StyleObject> style;
    style.Attach(new testing::StyleObject);
    style->text = "politeness=formal";
    {
        const DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
        ComPtr<IStorage> storage;
        HRESULT hr = Open(path, mode, &storage);
        EXPECT_EQ(hr, STG_E_FILENOTFOUND);
        if (FAILED(hr)) hr = Create(path, mode | STGM_CREATE, &storage);
        ASSERT_EQ(hr, S_OK);
        ASSERT_EQ(style->Save(storage.Get(), TRUE), S_OK);
        ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
    }
    ChildProcess loader(STORAGE_PROBE, {"style-load", path});
    EXPECT_EQ(loader.ReadLine(), "politeness=formal");
    EXPECT_EQ(loader.Finish(), 0);
}

TEST(FileStorageTest, DamagedFilesAreRefusedWithTheirCodesAndNoStorage) {
    const std::string folder = testing::MakeTestFolder("damage");
    std::vector<std::uint8_t> good;
    {
        compound_file::StorageImage root, stream;
        stream.name = u"Long";
        stream.isStream = true;
        stream.bytes.assign(5000, 'L');
        root.children.push_back(stream);
        ASSERT_EQ(compound_file::WriteImage(root, &good), S_OK);
    }
    compound_file::CheckedFile checked;
    ASSERT_EQ(compound_file::Check(good, &checked), S_OK);
    const std::uint32_t start = checked.entries[compound_file::FindChild(checked, 0, u"Long")].start;
    auto fatEntry = [&](std::vector<std::uint8_t>& file, std::uint32_t index, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) file[512 + index * 4 + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    struct Damage {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> apply;
        HRESULT code;
    };
    const std::vector<Damage> table = {
        {"truncated header", [](auto& f) { f.resize(300); }, STG_E_INVALIDHEADER},
        {"sector chain loop", [&](auto& f) { fatEntry(f, start + 2, start); }, STG_E_DOCFILECORRUPT},
        {"chain past the file", [](auto& f) { f.resize(f.size() - 1024); }, STG_E_DOCFILECORRUPT},
        {"stream longer than its chain",
         [&](auto& f) {
             const std::size_t entry = 512 + (checked.entries.size() > 1 ? 0 : 0);
             (void)entry;
             // The directory lies in the sector after the tables; find the entry by name.
             for (std::size_t at = 512; at + 128 <= f.size(); at += 128) {
                 if (f[at] == 'L' && f[at + 2] == 'o' && f[at + 66] == 2) {
                     f[at + 121] = 0x40;  // 5000 + 16384
                     return;
                 }
             }
         },
         STG_E_DOCFILECORRUPT},
        {"directory cycle",
         [&](auto& f) {
             for (std::size_t at = 512; at + 128 <= f.size(); at += 128) {
                 if (f[at] == 'L' && f[at + 2] == 'o' && f[at + 66] == 2) {
                     f[at + 68] = 1, f[at + 69] = 0, f[at + 70] = 0, f[at + 71] = 0;  // its own left sibling
                     return;
                 }
             }
         },
         STG_E_DOCFILECORRUPT},
    };
    for (const Damage& damage : table) {
        SCOPED_TRACE(damage.name);
        std::vector<std::uint8_t> file = good;
        damage.apply(file);
        ASSERT_NE(file, good);
        const std::string path = folder + "/damaged.stg";
        testing::WriteTestFile(path, std::string(file.begin(), file.end()));
        ComPtr<IStorage> storage;
        EXPECT_EQ(Open(path, kTransactedRead, &storage), damage.code);
        EXPECT_EQ(storage.Get(), nullptr);
        // A writer that opens it (converting or not) changes nothing either.
        EXPECT_EQ(Open(path, kTransactedWrite, &storage), damage.code);
        EXPECT_EQ(testing::ReadTestFile(path), std::string(file.begin(), file.end()));
    }
}

TEST(FileStorageTest, FilesNeedingExtensionSectorsForTheirTableRoundTrip) {
    // More than 109 allocation sectors: the header's list overflows into extension sectors.
    compound_file::StorageImage root, stream;
    stream.name = u"Huge";
    stream.isStream = true;
    stream.bytes.resize(8 << 20);
    for (std::size_t i = 0; i < stream.bytes.size(); ++i) stream.bytes[i] = static_cast<std::uint8_t>(i * 31 + (i >> 12));
    root.children.push_back(stream);
    std::vector<std::uint8_t> file;
    ASSERT_EQ(compound_file::WriteImage(root, &file), S_OK);
    EXPECT_GT(file[72], 0);  // extension sectors in use
    compound_file::StorageImage read;
    ASSERT_EQ(compound_file::LoadImage(file, &read), S_OK);
    ASSERT_EQ(read.children.size(), 1u);
    EXPECT_EQ(read.children[0].bytes, stream.bytes);
}

TEST(FileStorageTest, CreateModesOnAnExistingFile) {
    const std::string path = testing::MakeTestFolder("create") + "/file.stg";
    MakeDataFile(path, "kept");
    ComPtr<IStorage> storage;
    EXPECT_EQ(Create(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_FAILIFTHERE, &storage), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(Create(path, STGM_READ | STGM_SHARE_EXCLUSIVE | STGM_CREATE, &storage), STG_E_INVALIDFLAG);
    ASSERT_EQ(Create(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_TRANSACTED, &storage), S_OK);
    EXPECT_EQ(Get(storage.Get(), u"Data"), "<" + Hex(STG_E_FILENOTFOUND) + ">");
    storage = nullptr;
    // Until the new storage writes, the old file stays whole.
    EXPECT_EQ(DataOnDisk(path), "kept");
}

}  // namespace
}  // namespace pennaro
