// The file objects of the engine's process: the open-file table, loading
// and its results, editing and lookups through the interfaces, iterators.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "engine/ej/userdict/UDFile_EX_50.h"
#include "engine/ej/userdict/UDUtf8.h"
#include "engine/ej/userdict/tests/UDFileTestSupport.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComObject.h"
#include "platform/com/TaskMemory.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

using test::NounEntry;

// OpenEJUserDictionaryFile hands back a raw pointer that already carries a reference, so Attach
// takes it over without adding a second one. In these tests kind 0 creates a file and refuses an
// existing one, and kind 1 opens a file that must exist. A failure arrives as a thrown
// HResultError, before anything is attached.
ComPtr<IDispatch> Open(const std::string& path, int kind) {
    IDispatch* raw = nullptr;
    OpenEJUserDictionaryFile(&raw, Utf8ToWide(path), kind);
    ComPtr<IDispatch> result;
    result.Attach(raw);
    return result;
}

// The object from a successful open is a temporary that is released at once, so S_OK means the
// file was opened and closed again. Exceptions of other types pass through to the test.
HRESULT OpenFailure(const std::string& path, int kind) {
    try {
        Open(path, kind);
    } catch (const HResultError& e) {
        return e.hr;
    }
    return S_OK;
}

// A missing interface is recorded as a non-fatal failure and an empty pointer comes back, so
// callers that dereference the result directly rely on the interface being there. The result holds
// its own reference to the object.
template <class I>
ComPtr<I> As(const ComPtr<IDispatch>& object) {
    ComPtr<I> result;
    EXPECT_EQ(object.As(&result), S_OK);
    return result;
}

// Attach takes over the reference that comes with the new group. Where a test writes
// GroupOf(...).Get() as an argument, the temporary lives until the end of that full expression, so
// the raw pointer is valid throughout the call.
ComPtr<IUDEntryGroup> GroupOf(const UDEntryInOSS_EX& entry) {
    ComPtr<IUDEntryGroup> group;
    group.Attach(NewUDEntryGroup(entry));
    return group;
}

// Starting at -1 keeps a call that never wrote the count apart from an empty file, which answers
// 0.
LONG Count(IUDFile* file) {
    LONG count = -1;
    EXPECT_EQ(file->EntryCount(&count), S_OK);
    return count;
}

// Only the scratch folder is set up here. Each test makes the file itself, either through
// UDFile_EX_50 directly or by opening with kind 0.
class UDFileObject : public ::testing::Test {
protected:
    test::ScratchFolder folder;
    // Built from folder, so it must stay declared after it: members are initialized in declaration
    // order.
    std::string path = folder.Path() + "/USER.MQUEJ";
};

TEST_F(UDFileObject, OneObjectPerFileWhateverTheSpelling) {
    { UDFile_EX_50(path, true).AddEntry(NounEntry(u"kettle")); }
    // The folder has to exist for the spelling with "sub/.." to lead anywhere on disk.
    std::filesystem::create_directories(folder.Path() + "/sub");
    auto first = Open(path, 1);
    // The last spelling differs in case. No file of exactly that name exists yet, so the open has
    // to fall back to USER.MQUEJ.
    const std::string spellings[] = {
        folder.Path() + "/./USER.MQUEJ", folder.Path() + "//USER.MQUEJ",
        folder.Path() + "/sub/../USER.MQUEJ", folder.Path() + "/user.mquej",
    };
    for (const auto& spelling : spellings) {
        SCOPED_TRACE(spelling);
        // Each second reference goes at the end of its round, while first keeps the object in the
        // open-file table for the next spelling.
        auto again = Open(spelling, 1);
        EXPECT_TRUE(IsSameObject(first.Get(), again.Get()));
    }
    // Two files differing only in case are two files.
    { UDFile_EX_50(folder.Path() + "/user.mquej", true).AddEntry(NounEntry(u"apple")); }
    // The same spelling gave the first object in the loop above. Now that a file of exactly this
    // name exists, the exact match must win even though USER.MQUEJ is still open.
    auto lower = Open(folder.Path() + "/user.mquej", 1);
    EXPECT_FALSE(IsSameObject(first.Get(), lower.Get()));
    EXPECT_EQ(Count(As<IUDFile>(lower).Get()), 1);

    // After the last release the file is read again.
    first.Reset();
    // The references taken in the loop are gone and lower belongs to the other file, so first was
    // the last one and its release must clear the table entry.
    EXPECT_FALSE(IsUserDictionaryFileOpen(Utf8ToWide(path)));
    { UDFile_EX_50(path, false).AddEntry(NounEntry(u"pear")); }
    // The count is 2, kettle and pear. An object kept from before would still answer 1, because
    // pear was written past it through a separate store.
    auto reopened = Open(path, 1);
    EXPECT_EQ(Count(As<IUDFile>(reopened).Get()), 2);
}

TEST_F(UDFileObject, CreatingAnExistingOrOpenFileFailsAndChangesNothing) {
    { UDFile_EX_50(path, true).AddEntry(NounEntry(u"kettle")); }
    // Kept so that the file can be put back after it is deleted below.
    const std::string before = testing::ReadTestFile(path);
    EXPECT_EQ(OpenFailure(path, 0), STG_E_FILEALREADYEXISTS);
    // A refused creation must not leave an entry in the open-file table, or later opens of the
    // path would meet it.
    EXPECT_FALSE(IsUserDictionaryFileOpen(Utf8ToWide(path)));
    EXPECT_EQ(OpenFailure(folder.Path() + "/missing.MQUEJ", 1), STG_E_FILENOTFOUND);

    // While the file is open, creating it again never reaches the disk.
    auto open = Open(path, 1);
    // With the file gone from disk, only the open-file table can still know the path, so the
    // refusal below has to come from there.
    std::filesystem::remove(path);
    EXPECT_EQ(OpenFailure(path, 0), STG_E_FILEALREADYEXISTS);
    // A creation that got as far as the disk would have made a new file here.
    EXPECT_FALSE(std::filesystem::exists(path));
    // The object in open is still alive, so the file is back in place before its release at the
    // end of the test.
    testing::WriteTestFile(path, before);
}

// Walks IPersistFile on a newly created file, then drops every reference without a successful Save
// and reads the file with a separate store.
TEST_F(UDFileObject, ANewFileGetsItsHeaderWhenReleasedWithoutSave) {
    auto file = Open(path, 0);
    auto persist = As<IPersistFile>(file);
    // S_OK from IsDirty means there are unsaved changes, which a new file has from the start.
    EXPECT_EQ(persist->IsDirty(), S_OK);
    OLECHAR other[] = u"other.MQUEJ";
    // Saving under another name is not offered, and the attempt must not clear the dirty state, as
    // the next check shows.
    EXPECT_EQ(persist->Save(other, TRUE), E_NOTIMPL);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    GUID classId{};
    ASSERT_EQ(persist->GetClassID(&classId), S_OK);
    EXPECT_EQ(classId, CLSID_UDFile);
    LPOLESTR name = nullptr;
    ASSERT_EQ(persist->GetCurFile(&name), S_OK);
    // The object reports the canonical path and not the spelling it was opened with. The string is
    // the caller's to free with CoTaskMemFree.
    EXPECT_EQ(WideToUtf8(name), CanonicalUserDictionaryPath(Utf8ToWide(path)));
    CoTaskMemFree(name);
    // An object that already has its file cannot be loaded a second time.
    EXPECT_EQ(persist->Load(other, 0), CO_E_ALREADYINITIALIZED);
    // Both pointers refer to the same object, so both must go before its final release runs. The
    // store opened next would not find a finished file otherwise.
    persist.Reset();
    file.Reset();
    UDFile_EX_50 reopened(path, false);
    EXPECT_EQ(reopened.EntryCount(), 0u);
}

TEST_F(UDFileObject, AnObjectWithoutAFileAnswersEFail) {
    ComPtr<IPersistFile> persist;
    // Made directly and never loaded, so no path and no store stand behind the object.
    persist.Attach(NewUDFileObject());
    LPOLESTR name = nullptr;
    EXPECT_EQ(persist->GetCurFile(&name), E_FAIL);
    EXPECT_EQ(persist->IsDirty(), E_FAIL);
    EXPECT_EQ(persist->SaveCompleted(nullptr), E_FAIL);
    EXPECT_EQ(persist->Save(nullptr, TRUE), E_FAIL);
    ComPtr<IUDFile> file;
    ASSERT_EQ(persist.As(&file), S_OK);
    ComPtr<IUDEntryBidirectionalIterator> it;
    EXPECT_EQ(file->GetAllEntries(&it), E_FAIL);
    EXPECT_EQ(file->AddEntry(GroupOf(NounEntry(u"kettle")).Get(), nullptr), E_FAIL);
    // Counting is the exception among these calls: without a file it succeeds with 0, where
    // listing and adding answer E_FAIL.
    EXPECT_EQ(Count(file.Get()), 0);
    ComPtr<ISupportErrorInfo> info;
    ASSERT_EQ(persist.As(&info), S_OK);
    // Error information is announced for IUDFile but not for the translation interface, which gets
    // S_FALSE and not an error code.
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IUDFile), S_OK);
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IUDFileTranslation), S_FALSE);
}

// Each refused change has its own code: an equal entry, an empty source form, an absent entry and
// a null group. A valid replacement at the end shows that the object still works after them.
TEST_F(UDFileObject, RefusedChangesLeaveTheFile) {
    auto file = As<IUDFile>(Open(path, 0));
    ComPtr<IUDEntryBidirectionalIterator> at;
    // The iterator handed back stands on the new entry, so Current yields the group that is
    // replaced further down.
    ASSERT_EQ(file->AddEntry(GroupOf(NounEntry(u"kettle")).Get(), &at), S_OK);
    ComPtr<IUDEntryGroup> current;
    ASSERT_EQ(at->Current(&current), S_OK);
    // Taken after the first add, so the later comparison covers just the four refused calls.
    const std::string before = testing::ReadTestFile(path);
    EXPECT_EQ(file->AddEntry(GroupOf(NounEntry(u"kettle")).Get(), nullptr), UD_E_NONUNIQUEENTRY);
    EXPECT_EQ(file->AddEntry(GroupOf(NounEntry(u"")).Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(file->RemoveEntry(GroupOf(NounEntry(u"pear")).Get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(file->AddEntry(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(testing::ReadTestFile(path), before);
    EXPECT_EQ(Count(file.Get()), 1);

    // The old entry is named by the group read back from the file, not by a newly built one.
    // Afterwards at stands on the replacement.
    ASSERT_EQ(file->ReplaceEntry(current.Get(), GroupOf(NounEntry(u"teapot")).Get(), &at), S_OK);
    BSTR form = nullptr;
    ComPtr<IUDEntryGroup> replaced;
    ASSERT_EQ(at->Current(&replaced), S_OK);
    ASSERT_EQ(replaced->GetSourceForm(0, &form), S_OK);
    EXPECT_EQ(BstrView(form), u"teapot");
    // BstrView only looks into the string, so it may be freed only after the comparison.
    SysFreeString(form);
}

// Runs `check` in a child process that cannot write files it does not own.
int AsAnotherUser(const std::function<int()>& check) {
    // The child leaves through _exit, which skips the exit handlers and static destructors it
    // inherited. The scratch folder therefore stays in place for the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        // Root is not held back by permission bits, so a child started as root switches to user id
        // 65534 first. Exit code 100 tells the caller that the switch was refused.
        if (::getuid() == 0 && ::setuid(65534) != 0) ::_exit(100);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit status. It gives 101, so a crash cannot pass for the
    // success value 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// Mode 0644 lets other users read the file but not write it, and 0755 on the folder lets them
// reach it. Listing must then work while both kinds of change are refused.
TEST_F(UDFileObject, AReadOnlyFileListsAndRefusesReplacing) {
    { UDFile_EX_50(path, true).AddEntry(NounEntry(u"kettle")); }
    ::chmod(path.c_str(), 0644);
    ::chmod(folder.Path().c_str(), 0755);
    // Failed expectations in the child never reach the parent's results, so each step reports by
    // number: 1 for the writable answer, 2 for the count, 3 for replacing, 4 for adding, 5 for an
    // exception.
    const int result = AsAnotherUser([&] {
        try {
            auto file = As<IUDFile>(Open(path, 1));
            // Starts at the value that fails the check, so a call that leaves it untouched is
            // noticed.
            LONG writable = 1;
            if (file->IsWritable(&writable) != S_OK || writable != 0) return 1;
            if (Count(file.Get()) != 1) return 2;
            // Kettle is in the file and pot is not, so neither absence nor a duplicate can be the
            // reason for this refusal.
            if (file->ReplaceEntry(GroupOf(NounEntry(u"kettle")).Get(), GroupOf(NounEntry(u"pot")).Get(),
                                   nullptr) != E_ACCESSDENIED) {
                return 3;
            }
            if (file->AddEntry(GroupOf(NounEntry(u"pot")).Get(), nullptr) != E_ACCESSDENIED) return 4;
            return 0;
        } catch (...) {
            return 5;
        }
    });
    // Code 100 says that the setup failed, not the file object, so it gets its own message before
    // the real result is compared.
    ASSERT_NE(result, 100) << "the system refuses to change the user";
    EXPECT_EQ(result, 0);
}

TEST_F(UDFileObject, LookupsThroughTheTranslationInterface) {
    auto object = Open(path, 0);
    auto file = As<IUDFile>(object);
    // Both interfaces are asked of one object, so entries added through IUDFile show up in the
    // lookups without a save or a second open.
    auto translation = As<IUDFileTranslation>(object);
    // Each noun brings a plural, giving six index keys in the order APPLE, APPLES, LOOK, LOOKOUT,
    // LOOKOUTS, LOOKS. The positions and longer-key answers below follow from this order.
    for (const char16_t* word : {u"look", u"lookout", u"apple"}) {
        ASSERT_EQ(file->AddEntry(GroupOf(NounEntry(word, std::u16string(word) + u"s")).Get(), nullptr), S_OK);
    }
    Bstr unknown{std::u16string_view(u"zebra")};
    ComPtr<IUDEntryIterator> found;
    LONG longer = -1;
    // A word that is not found is no error: the call succeeds with an iterator already at its end,
    // and longer is set to 0.
    ASSERT_EQ(translation->FindWordEx(unknown.Get(), &found, &longer), S_OK);
    LONG atEnd = 0;
    ASSERT_EQ(found->AtEnd(&atEnd), S_OK);
    EXPECT_EQ(atEnd, 1);
    EXPECT_EQ(longer, 0);
    // The end position is reported before the null pointer matters, otherwise this would be
    // E_POINTER.
    EXPECT_EQ(found->Current(nullptr), DISP_E_BADINDEX);

    // Upper case against entries stored in lower case: the lookup must ignore the difference.
    Bstr look{std::u16string_view(u"LOOK")};
    ASSERT_EQ(translation->FindWordEx(look.Get(), &found, &longer), S_OK);
    LONG count = 0;
    ASSERT_EQ(found->Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    // LOOKOUT and LOOKS go on from LOOK, so a longer key exists even though a single entry matches
    // the word itself.
    EXPECT_EQ(longer, 1);
    ComPtr<IUDEntryIterator> initial;
    ASSERT_EQ(translation->LookupInitialSubstrings(look.Get(), &initial, &longer), S_OK);
    // This kind of iterator can only be walked, so its length is refused. The test steps to the
    // end instead: one Next uses up the single entry, and a second has nowhere to go.
    EXPECT_EQ(initial->Count(&count), E_NOTIMPL);
    ASSERT_EQ(initial->Next(), S_OK);
    ASSERT_EQ(initial->AtEnd(&atEnd), S_OK);
    EXPECT_EQ(atEnd, 1);
    EXPECT_EQ(initial->Next(), DISP_E_BADINDEX);
    ComPtr<IUDEntryBidirectionalIterator> prefix;
    // The out parameter for longer keys may be null when the caller has no use for it. The one for
    // the iterator may not, as the last check shows.
    ASSERT_EQ(translation->LookupPrefix(look.Get(), &prefix, nullptr), S_OK);
    LONG position = -1;
    ASSERT_EQ(prefix->Position(&position), S_OK);
    EXPECT_EQ(position, 2);  // after APPLE, APPLES
    EXPECT_EQ(translation->FindWordEx(look.Get(), nullptr, nullptr), E_POINTER);
}

// Covers three kinds of iterator, which differ in what counts as the same position and in how they
// treat their end.
TEST_F(UDFileObject, IteratorsComparePositionsAndMove) {
    auto object = Open(path, 0);
    auto file = As<IUDFile>(object);
    auto translation = As<IUDFileTranslation>(object);
    // In dictionary order apple is at 0, kettle at 1 and pear at 2, with 3 as the end position.
    for (const char16_t* word : {u"apple", u"kettle", u"pear"}) {
        ASSERT_EQ(file->AddEntry(GroupOf(NounEntry(word)).Get(), nullptr), S_OK);
    }
    Bstr kettle{std::u16string_view(u"kettle")};
    ComPtr<IUDEntryBidirectionalIterator> a, b;
    // Two separate objects standing on the same entry: they must compare equal by position, not by
    // identity.
    ASSERT_EQ(file->FindInOrder(kettle.Get(), &a), S_OK);
    ASSERT_EQ(file->FindInOrder(kettle.Get(), &b), S_OK);
    EXPECT_EQ(a->IsSamePosition(a.Get()), S_OK);
    EXPECT_EQ(a->IsSamePosition(b.Get()), S_OK);
    ASSERT_EQ(b->Next(), S_OK);
    // b has moved on to pear while a stays on kettle, so moving one iterator does not carry the
    // other along.
    EXPECT_EQ(a->IsSamePosition(b.Get()), S_FALSE);
    ComPtr<IUDEntryIterator> f1, f2, w1, w2;
    ASSERT_EQ(translation->LookupInitialSubstrings(kettle.Get(), &f1, nullptr), S_OK);
    ASSERT_EQ(translation->LookupInitialSubstrings(kettle.Get(), &f2, nullptr), S_OK);
    EXPECT_EQ(f1->IsSamePosition(f2.Get()), S_OK);
    EXPECT_EQ(f1->IsSamePosition(a.Get()), S_FALSE);  // another class
    ASSERT_EQ(translation->FindWord(kettle.Get(), &w1), S_OK);
    ASSERT_EQ(translation->FindWord(kettle.Get(), &w2), S_OK);
    EXPECT_EQ(w1->IsSamePosition(w1.Get()), S_OK);
    EXPECT_EQ(w1->IsSamePosition(w2.Get()), S_FALSE);  // arrays: only the same object

    LONG count = 0;
    ASSERT_EQ(a->Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    // The end itself is a valid target, so with three entries MoveTo accepts 3 and refuses 4.
    EXPECT_EQ(a->MoveTo(count + 1), DISP_E_BADINDEX);
    ASSERT_EQ(a->MoveTo(count), S_OK);
    LONG atEnd = 0;
    ASSERT_EQ(a->AtEnd(&atEnd), S_OK);
    EXPECT_EQ(atEnd, 1);
    EXPECT_EQ(a->Current(nullptr), DISP_E_BADINDEX);
    // Stepping back from the end lands on the last entry, whereas stepping back from position 0 is
    // refused.
    ASSERT_EQ(a->Previous(), S_OK);
    ASSERT_EQ(a->MoveTo(0), S_OK);
    EXPECT_EQ(a->Previous(), DISP_E_BADINDEX);
    // The word lookup found one entry, so 1 is its end and 2 lies outside.
    EXPECT_EQ(w1->MoveTo(2), DISP_E_BADINDEX);
    ASSERT_EQ(w1->MoveTo(1), S_OK);
    LONG position = 0;
    // Unlike moving there, asking this iterator for its position at the end is refused.
    EXPECT_EQ(w1->Position(&position), DISP_E_BADINDEX);

    // Removing the entry under an iterator moves it to the next one.
    ComPtr<IUDEntryGroup> current;
    ASSERT_EQ(b->Current(&current), S_OK);  // pear
    // Pear was the last entry, so the next position after its removal is the end.
    ASSERT_EQ(file->RemoveEntry(GroupOf(NounEntry(u"pear")).Get(), nullptr), S_OK);
    ASSERT_EQ(b->AtEnd(&atEnd), S_OK);
    EXPECT_EQ(atEnd, 1);
}

// Another process's iterator, as its proxy would answer.
class ForeignIterator : public CComObjectRootEx<CComMultiThreadModel>,
                        public IUDEntryBidirectionalIterator,
                        public IInternalObjectIdentification {
public:
    // IUDEntryIterator is a base of the bidirectional interface, so its entry names that interface
    // as the way to reach it. The table is static and stays valid after the call returns its
    // address.
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<ForeignIterator, IUDEntryBidirectionalIterator>(),
            InterfaceEntryOf<ForeignIterator, IUDEntryIterator, IUDEntryBidirectionalIterator>(),
            InterfaceEntryOf<ForeignIterator, IInternalObjectIdentification>(), InterfaceMapEnd()};
        return map;
    }
    // Set directly by the test, so the object can claim to belong to whichever process and carry
    // whichever number is wanted.
    INT pid = 0;
    INT id = 0;
    HRESULT GetInternalObjectID(INT* p, INT* i) override {
        *p = pid;
        *i = id;
        return S_OK;
    }
    // From here on each call answers E_NOTIMPL, which leaves the process and object numbers as the
    // only thing a comparison can learn from this object.
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    HRESULT Current(IUDEntryGroup**) override { return E_NOTIMPL; }
    HRESULT AtEnd(LONG*) override { return E_NOTIMPL; }
    HRESULT Next() override { return E_NOTIMPL; }
    HRESULT Count(LONG*) override { return E_NOTIMPL; }
    HRESULT Position(LONG*) override { return E_NOTIMPL; }
    HRESULT MoveTo(LONG) override { return E_NOTIMPL; }
    HRESULT IsSamePosition(IUnknown*) override { return E_NOTIMPL; }
    HRESULT Previous() override { return E_NOTIMPL; }
};

TEST_F(UDFileObject, AnotherProcesssIteratorIsNeverTheSamePosition) {
    auto file = As<IUDFile>(Open(path, 0));
    ComPtr<IUDEntryBidirectionalIterator> mine;
    ASSERT_EQ(file->GetAllEntries(&mine), S_OK);
    ComPtr<IInternalObjectIdentification> identity;
    ASSERT_EQ(mine.As(&identity), S_OK);
    INT pid = 0, id = 0;
    ASSERT_EQ(identity->GetInternalObjectID(&pid, &id), S_OK);
    EXPECT_EQ(pid, static_cast<INT>(::getpid()));

    CComObject<ForeignIterator>* foreign = nullptr;
    ASSERT_EQ(CComObject<ForeignIterator>::CreateInstance(&foreign), S_OK);
    // The pointer takes a reference of its own and keeps the object alive, so foreign stays usable
    // for changing the numbers below.
    ComPtr<IUDEntryBidirectionalIterator> other(foreign);
    foreign->pid = pid + 1;  // another process naming this very object
    foreign->id = id;
    // The object number matches mine exactly. A comparison that looked at it without the process
    // number would wrongly find the same position.
    EXPECT_EQ(mine->IsSamePosition(other.Get()), S_FALSE);
    foreign->pid = pid;  // this process, but a number no iterator has
    foreign->id = 0x7FFFFFF0;
    // With the right process but an unknown number, the search for the iterator must end in a
    // plain S_FALSE and not in an error.
    EXPECT_EQ(mine->IsSamePosition(other.Get()), S_FALSE);
}

TEST_F(UDFileObject, IteratorsKeepTheirFileAlive) {
    // Declared outside the block so that it outlives the file pointer and becomes the last holder
    // of the file.
    ComPtr<IUDEntryBidirectionalIterator> it;
    {
        auto file = As<IUDFile>(Open(path, 0));
        ASSERT_EQ(file->AddEntry(GroupOf(NounEntry(u"kettle")).Get(), nullptr), S_OK);
        ASSERT_EQ(file->GetAllEntries(&it), S_OK);
    }
    // The test's own pointers to the file are gone, so the reference behind the iterator is what
    // keeps the path in the table.
    EXPECT_TRUE(IsUserDictionaryFileOpen(Utf8ToWide(path)));
    ComPtr<IUDEntryGroup> current;
    ASSERT_EQ(it->Current(&current), S_OK);
    it.Reset();
    // The group in current is still held here, so an entry group alone does not keep its file
    // open.
    EXPECT_FALSE(IsUserDictionaryFileOpen(Utf8ToWide(path)));
}

TEST_F(UDFileObject, RevokingAPathAnswersWhetherExactlyOneEntryWent) {
    { UDFile_EX_50(path, true).Flush(); }
    auto file = Open(path, 1);
    EXPECT_TRUE(IsUserDictionaryFileOpen(Utf8ToWide(path)));
    // The first call takes out the path's entry and answers true. The second finds nothing left to
    // remove and answers false.
    EXPECT_TRUE(RevokeUserDictionaryFile(Utf8ToWide(path)));
    EXPECT_FALSE(IsUserDictionaryFileOpen(Utf8ToWide(path)));
    EXPECT_FALSE(RevokeUserDictionaryFile(Utf8ToWide(path)));
    // The next open makes a new object; the revoked one still works.
    auto again = Open(path, 1);
    // The revoked object is still alive in file, yet the table no longer leads to it, so the same
    // path gives a second object.
    EXPECT_FALSE(IsSameObject(file.Get(), again.Get()));
    EXPECT_EQ(Count(As<IUDFile>(file).Get()), 0);
    file.Reset();  // leaves the new object's entry alone
    EXPECT_TRUE(IsUserDictionaryFileOpen(Utf8ToWide(path)));
}

TEST_F(UDFileObject, ConcurrentOpensOfOnePathGiveOneObject) {
    { UDFile_EX_50(path, true).AddEntry(NounEntry(u"kettle")); }
    // Both references are dropped at the end of each round, so every round starts with the path
    // closed and repeats the race for the first open.
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ready{0};
        IUnknown* seen[2] = {nullptr, nullptr};
        ComPtr<IDispatch> held[2];
        std::thread threads[2];
        for (int t = 0; t < 2; ++t) {
            threads[t] = std::thread([&, t] {
                ++ready;
                // Holds each thread until both are running, so that the two opens overlap as
                // closely as possible.
                while (ready.load() < 2) {
                }
                // Each thread writes its own slot and the slots are read after the joins, so no
                // lock is needed. The held references keep both objects alive for the comparison.
                held[t] = Open(path, 1);
                seen[t] = held[t].Get();
            });
        }
        for (auto& thread : threads) thread.join();
        ASSERT_TRUE(IsSameObject(seen[0], seen[1])) << "round " << round;
    }
}

// One thread adds and removes entries while eight look them up. Readers may find an entry present
// or absent, but not half of one.
TEST_F(UDFileObject, LookupsDuringEditsSeeCommittedStatesOnly) {
    auto object = Open(path, 0);
    auto file = As<IUDFile>(object);
    constexpr int kWords = 50;
    // Gives a different word for each index used here: 0 is "waa", 27 is "wbb" and 49 is "wxb".
    auto word = [](int i) { return u"w" + std::u16string(1, char16_t(u'a' + i % 26)) +
                                   std::u16string(1, char16_t(u'a' + i / 26)); };
    std::atomic<bool> done{false};
    // Readers only count what went wrong, and the main thread checks the sum once they have all
    // been joined.
    std::atomic<int> faults{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 8; ++r) {
        readers.emplace_back([&, r] {
            ComPtr<IUDFileTranslation> translation;
            if (object.As(&translation) != S_OK) ++faults;
            // Each reader starts at a different word, so they do not move through the list in
            // step.
            int i = r;
            while (!done.load()) {
                const std::u16string plural = word(i % kWords) + u"s";
                Bstr text{std::u16string_view(plural)};
                ComPtr<IUDEntryIterator> found;
                LONG count = 0;
                // Finding nothing is fine, since the entry may be out at that moment. Each plural
                // belongs to one entry, so more than one hit is a fault.
                if (translation->FindWordEx(text.Get(), &found, nullptr) != S_OK ||
                    found->Count(&count) != S_OK || count > 1) {
                    ++faults;
                } else if (count == 1) {
                    // A whole entry: its singular goes with its plural.
                    ComPtr<IUDEntryGroup> group;
                    BSTR form = nullptr;
                    if (found->Current(&group) != S_OK || group->GetSourceForm(0, &form) != S_OK ||
                        std::u16string(BstrView(form)) + u"s" != plural) {
                        ++faults;
                    }
                    // The string may still be null when a call above failed, which SysFreeString
                    // accepts.
                    SysFreeString(form);
                }
                ComPtr<IUDEntryBidirectionalIterator> all;
                if (file->GetAllEntries(&all) == S_OK) {
                    LONG atEnd = 0;
                    for (int steps = 0; steps < 5 && all->AtEnd(&atEnd) == S_OK && !atEnd; ++steps) {
                        ComPtr<IUDEntryGroup> group;
                        const HRESULT hr = all->Current(&group);
                        // An edit between AtEnd and Current can leave the iterator at the end, so
                        // DISP_E_BADINDEX is a legitimate answer here. The result of Next is
                        // ignored for the same reason.
                        if (hr != S_OK && hr != DISP_E_BADINDEX) ++faults;
                        all->Next();
                    }
                }
                ++i;
            }
        });
    }
    // The 1000 steps pass over the 50 words 20 times. The first pass adds each word, the second
    // meets it as a duplicate and removes it, and so on, which leaves the file empty.
    for (int i = 0; i < 1000; ++i) {
        const std::u16string w = word(i % kWords);
        const auto group = GroupOf(NounEntry(w, w + u"s"));
        const HRESULT added = file->AddEntry(group.Get(), nullptr);
        if (added == UD_E_NONUNIQUEENTRY) {
            EXPECT_EQ(file->RemoveEntry(group.Get(), nullptr), S_OK);
        } else {
            EXPECT_EQ(added, S_OK);
        }
    }
    // Readers loop until they see this flag, so it must be set before the joins. The loop above
    // uses EXPECT and not ASSERT, so a failure cannot return early past running threads.
    done = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(faults.load(), 0);
}

}  // namespace
}  // namespace pennaro
