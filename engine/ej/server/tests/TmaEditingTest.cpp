// The engine's TMA editing interface over the archive folder of the test's
// PENNARO_HOME: listing, making, removing and naming archive files, and the
// archives in use that stay.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ej/archive/TBE_File.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/server/tests/EngineInterfaceTest.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/ServerModule.h"
#include "platform/com/Variant.h"
#include "platform/sync/SimpleFileLock.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::testing {
namespace {

class TmaEditingTest : public EngineInterfaceTest<ITMAEditing> {
  protected:
    TmaEditingTest() : EngineInterfaceTest(IID_ITMAEditing) {}

    INT Create(std::u16string_view name) {
        INT code = -1;
        EXPECT_EQ(tma_->CreateDictionary(Bstr(name).Get(), &code), S_OK);
        return code;
    }
    INT Remove(std::u16string_view name) {
        INT code = -1;
        EXPECT_EQ(tma_->RemoveDictionary(Bstr(name).Get(), &code), S_OK);
        return code;
    }
    std::string FullPath(std::u16string_view name) {
        Bstr path;
        INT code = -1;
        EXPECT_EQ(tma_->GetFullPath(Bstr(name).Get(), &path, &code), S_OK);
        EXPECT_EQ(code, 0);
        std::string narrow;
        EXPECT_TRUE(EncodeUtf8(path.View(), narrow));
        return narrow;
    }
    std::vector<std::u16string> List() {
        Variant list;
        INT code = -1;
        EXPECT_EQ(tma_->GetDictionariesList(&list, &code), S_OK);
        EXPECT_EQ(code, 0);
        return StringsOfList(list);
    }

    ComPtr<ITMAEditing>& tma_ = object_;
};

TEST_F(TmaEditingTest, EveryFormOfANameAddressesOneArchive) {
    const std::string path = FullPath(u"Shared");
    EXPECT_EQ(std::filesystem::path(path).filename(), "Shared.MQMEJ");
    EXPECT_EQ(std::filesystem::path(path).parent_path().filename(), "TMA");
    EXPECT_FALSE(std::filesystem::exists(path));  // named, not made
    for (const char16_t* name : {u"Shared", u"Shared.MQMEJ", u"file:///Shared.MQMEJ"}) {
        std::string traced;
        EncodeUtf8(name, traced);
        SCOPED_TRACE(traced);
        EXPECT_EQ(FullPath(name), path);
        ASSERT_EQ(Create(name), 0);
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
        EXPECT_EQ(Remove(name), 0);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    // A full path elsewhere names the archive of the same file name, never
    // a file outside the archive folder.
    const std::string outside = MakeTestFolder("elsewhere") + "/Shared.MQMEJ";
    WriteTestFile(outside, "keep");
    std::u16string wide;
    ASSERT_TRUE(DecodeUtf8(outside, wide));
    EXPECT_EQ(FullPath(wide), path);
    EXPECT_EQ(Remove(wide), 2);
    EXPECT_EQ(ReadTestFile(outside), "keep");
}

TEST_F(TmaEditingTest, ListsTheArchivesAndAnEmptyFolderAsAnEmptyArray) {
    EXPECT_TRUE(List().empty());
    ASSERT_EQ(Create(u"First"), 0);
    ASSERT_EQ(Create(u"file:///Second.MQMEJ"), 0);
    WriteTestFile(std::filesystem::path(FullPath(u"First")).parent_path() / "notes.txt", "not an archive");
    std::vector<std::u16string> listed = List();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"file:///First.MQMEJ", u"file:///Second.MQMEJ"}));
}

TEST_F(TmaEditingTest, AnExistingArchiveIsLeftAndAMissingOneIsReported) {
    const std::string path = FullPath(u"Kept");
    WriteTestFile(path, std::string("archive bytes\0\1", 15));
    EXPECT_EQ(Create(u"Kept"), 80);
    EXPECT_EQ(ReadTestFile(path), std::string("archive bytes\0\1", 15));
    EXPECT_EQ(Remove(u"Missing"), 2);
}

// Holds a shared slot of the archive's side file in a child process until
// told to let go, as an opener of the archive in another process does.
class SlotHolder {
  public:
    explicit SlotHolder(const std::string& archive) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            SimpleFileLock_ slots;
            char c = 'x';
            try {
                slots.OpenLockFile(TBE_File::LockFilePath(archive));
                slots.AddSharedUser();
                c = 'h';
            } catch (...) {
            }
            (void)!write(fromChild[1], &c, 1);
            (void)!read(toChild[0], &c, 1);
            _exit(0);
        }
        close(toChild[0]);
        close(fromChild[1]);
        toChild_ = toChild[1];
        fromChild_ = fromChild[0];
        char c = 0;
        holding_ = read(fromChild_, &c, 1) == 1 && c == 'h';
    }
    ~SlotHolder() { Release(); }
    bool Holding() const { return holding_; }
    void Release() {
        if (pid_ <= 0) return;
        close(toChild_);
        close(fromChild_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool holding_ = false;
};

TEST_F(TmaEditingTest, AnArchiveInUseIsNotRemoved) {
    const std::string path = FullPath(u"InUse");
    const std::string bytes("in use\0!", 8);
    WriteTestFile(path, bytes);
    {
        SlotHolder other(path);
        ASSERT_TRUE(other.Holding());
        EXPECT_EQ(Remove(u"InUse"), 32);
        EXPECT_EQ(ReadTestFile(path), bytes);
        other.Release();
        EXPECT_EQ(Remove(u"InUse"), 0);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(TBE_File::LockFilePath(path)));
    }
    // Held by this process, through a lock of its own.
    WriteTestFile(path, bytes);
    SimpleFileLock_ own;
    own.OpenLockFile(TBE_File::LockFilePath(path));
    own.AddSharedUser();
    EXPECT_EQ(Remove(u"InUse"), 32);
    EXPECT_EQ(ReadTestFile(path), bytes);
    own.RemoveSharedUser();
    EXPECT_EQ(Remove(u"InUse"), 0);
}

TEST_F(TmaEditingTest, NullNamesFailAndTheEntryMethodsAreNotOffered) {
    INT code = 7;
    Bstr path;
    EXPECT_EQ(tma_->CreateDictionary(nullptr, &code), E_FAIL);
    EXPECT_EQ(tma_->RemoveDictionary(nullptr, &code), E_FAIL);
    EXPECT_EQ(tma_->GetFullPath(nullptr, &path, &code), E_FAIL);
    EXPECT_EQ(code, 7);
    for (INT errorCode : {0, 2, 80}) {
        Bstr message;
        ASSERT_EQ(tma_->GetErrorMessage(errorCode, &message), S_OK);
        EXPECT_FALSE(message.IsNull());
        EXPECT_TRUE(message.View().empty());
    }

    const Bstr name(u"Any");
    INT items = 5;
    Variant names, sims, sources, targets;
    BSTR target = nullptr;
    EXPECT_EQ(tma_->Import(name.Get(), name.Get(), name.Get(), nullptr, &code), E_NOTIMPL);
    EXPECT_EQ(tma_->Export(name.Get(), name.Get(), 0, &items, &code), E_NOTIMPL);
    EXPECT_EQ(tma_->AddEntry(name.Get(), name.Get(), name.Get(), &code), E_NOTIMPL);
    EXPECT_EQ(tma_->DelEntry(name.Get(), name.Get(), name.Get(), &code), E_NOTIMPL);
    EXPECT_EQ(tma_->FindSimilarSentences(name.Get(), 50, 5, &names, &sims, &sources, &targets, &code), E_NOTIMPL);
    EXPECT_EQ(tma_->MakeTargetBySim(name.Get(), name.Get(), name.Get(), &target, &code), E_NOTIMPL);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(items, 5);
    EXPECT_EQ(names.vt, VT_EMPTY);
    EXPECT_EQ(target, nullptr);
}

}  // namespace
}  // namespace pennaro::testing
