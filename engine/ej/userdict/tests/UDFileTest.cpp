// The user dictionary file: header, opening, damage, and the changes.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "engine/ej/streamfile/MultiStreamFile.h"
#include "engine/ej/streamfile/tests/StreamFileBytes.h"
#include "engine/ej/userdict/UDFile_EX_50.h"
#include "engine/ej/userdict/UserDictExceptions.h"
#include "engine/ej/userdict/tests/UDFileTestSupport.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

using test::NounEntry;
using test::VerbEntry;

// Counts commits (each takes the side file's lock) and can refuse write
// opens of the file itself.
class CountingOpener : public StreamFileOpener {
public:
    // Lets a test count commits and play a file without write permission without changing real
    // permissions, which root would ignore. The suffix test needs a name longer than ".lock"
    // itself, and a side file is counted and then opened even while refuseWriting is set, because
    // the refusal sits in the else branch.
    int Open(const char* path, int flags, mode_t mode) override {
        const std::string name(path);
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0) ++commits;
        else if (refuseWriting && (flags & O_ACCMODE) == O_RDWR) {
            // Behaves as a failed open(2) does, with errno set and -1 returned, so the store sees
            // an ordinary permission error. Read-only opens have another access mode and go
            // through.
            errno = EACCES;
            return -1;
        }
        return StreamFileOpener::Open(path, flags, mode);
    }
    // A running total that also takes in commits made while a test sets up, so tests save it first
    // and compare the difference.
    int commits = 0;
    bool refuseWriting = false;
};

// Entry streams of a file by id, with their first source form.
std::map<unsigned, std::u16string> StoredForms(const std::string& path) {
    // Reads through the container and not through the store, so it shows what has been committed,
    // including streams the store would skip. It opens the file afresh on each call, which lets a
    // test call it while its own store is still open.
    std::map<unsigned, std::u16string> forms;
    MultiStreamFile file(UDFile_EX_50::kFileKind, path, MultiStreamFile::kOpenExisting);
    // Stream 1 is the header. The first NextStream steps off it, and the walk ends when NextStream
    // comes round to 1 again, so a file with no entries gives an empty map.
    for (file.NextStream(); file.CurrentStreamID() != 1; file.NextStream()) {
        const unsigned id = file.CurrentStreamID();
        UDEntryInOSS_EX entry;
        try {
            entry.Read(file);
            forms[id] = entry.SourceForm(0);
        } catch (const FileException&) {
            // The id stays in the map under a marker, so a test can tell a damaged stream that is
            // still there from one that is gone.
            forms[id] = u"<unreadable>";
        }
    }
    return forms;
}

// A container whose stream 1 holds `header`, and whose further streams hold
// the given entries as stored.
void WriteRawFile(const std::string& path, const std::string& header,
                  const std::vector<UDEntryInOSS_EX>& entries = {}) {
    // Bypasses the store's validation and uniqueness checks, which is how invalid and duplicate
    // entries get into a file here. The path must be free, since the container is opened with
    // kCreateNew.
    MultiStreamFile file(UDFile_EX_50::kFileKind, path, MultiStreamFile::kCreateNew);
    int written = 0;
    file.Write(header.data(), static_cast<unsigned>(header.size()), &written);
    for (const UDEntryInOSS_EX& entry : entries) {
        // The header went into the stream that is current after creation. Starting a new stream
        // before each entry gives it an id of its own, and the ids rise in the order of the
        // vector.
        file.NewStream();
        entry.Write(file);
    }
    file.CloseStream();
}

// Gives each test an empty folder and a path in it with no file yet. Stores made in a test body
// are destroyed before the fixture, so they are closed before the folder is removed.
class UDFile : public ::testing::Test {
protected:
    test::ScratchFolder folder;
    // Must stay declared after folder, because members are initialised in the order of declaration
    // and this one reads folder.
    std::string path = folder.Path() + "/USER.MQUEJ";
};

TEST_F(UDFile, ANewFileClosedAtOnceHoldsTheHeaderAndNoEntry) {
    {
        UDFile_EX_50 store(path, true);
        // Dirty with no entry at all: the header is still to be written, and closing the store at
        // the end of this block writes it.
        EXPECT_TRUE(store.IsDirty());
        EXPECT_EQ(store.EntryCount(), 0u);
    }
    static const char kText[] =
        "FileType=Quillon User Dictionary\nFileVersion=5.2\nLanguagePair=English to Japanese\0";
    // The literal spells out one zero byte and the language adds a second. Subtracting 1 from
    // sizeof drops the added one and keeps the zero that belongs to the header, which a string
    // built from the bare literal would lose.
    const std::string expected(kText, sizeof kText - 1);
    EXPECT_EQ(UDFile_EX_50::HeaderText(), expected);
    {
        MultiStreamFile file(UDFile_EX_50::kFileKind, path, MultiStreamFile::kOpenExisting);
        EXPECT_EQ(test::ReadWholeStream(file), expected);
        file.NextStream();
        EXPECT_EQ(file.CurrentStreamID(), 1u);  // no other stream
    }
    UDFile_EX_50 reopened(path, false);
    EXPECT_EQ(reopened.EntryCount(), 0u);
    EXPECT_FALSE(reopened.IsDirty());
    EXPECT_TRUE(reopened.IsWritable());
    EXPECT_TRUE(reopened.SkippedEntries().empty());
}

TEST_F(UDFile, FlushWritesTheHeaderOfANewFile) {
    UDFile_EX_50 store(path, true);
    // The store stays open, so the second store below can read the file only if Flush itself wrote
    // the header.
    store.Flush();
    EXPECT_FALSE(store.IsDirty());
    UDFile_EX_50 other(path, false);
    EXPECT_EQ(other.EntryCount(), 0u);
}

TEST_F(UDFile, CreatingOverAnExistingFileFailsAndLeavesIt) {
    { UDFile_EX_50(path, true).AddEntry(NounEntry(u"kettle")); }
    // The temporary store above is destroyed at the end of its statement, so these are the bytes
    // of a closed file.
    const std::string before = testing::ReadTestFile(path);
    EXPECT_THROW(UDFile_EX_50(path, true), MultiStreamFile::FileAlreadyExistsException);
    EXPECT_EQ(testing::ReadTestFile(path), before);
    // With false as the second argument a missing file is an error and is not created.
    EXPECT_THROW(UDFile_EX_50(folder.Path() + "/missing.MQUEJ", false),
                 MultiStreamFile::FileNotFoundException);
}

TEST_F(UDFile, HeadersAreCheckedKeyByKey) {
    // The rows also fix the order of the checks. A header with no type and a wrong version counts
    // as corrupt, so the type is looked at before the version. A header without its zero byte is a
    // format error although it lacks the language pair too, so the format comes before the keys.
    enum Outcome { kOpens, kCorrupt, kVersion, kPair, kBadFormat };
    const struct {
        const char* name;
        std::string header;
        Outcome outcome;
    } rows[] = {
        {"as written", UDFile_EX_50::HeaderText(), kOpens},
        {"other order, blanks, extra keys",
         std::string("Comment = mine\nLanguagePair = English to Japanese\n"
                     "FileVersion= 5.2\nFileType =Quillon User Dictionary\nZ=1") + '\0',
         kOpens},
        {"older version",
         std::string("FileType=Quillon User Dictionary\nFileVersion=5.1\nLanguagePair=English to Japanese") + '\0',
         kVersion},
        {"no version",
         std::string("FileType=Quillon User Dictionary\nLanguagePair=English to Japanese") + '\0', kVersion},
        {"no type, wrong version",
         std::string("FileVersion=4.0\nLanguagePair=English to Japanese") + '\0', kCorrupt},
        {"other type",
         std::string("FileType=Something Else\nFileVersion=5.2\nLanguagePair=English to Japanese") + '\0',
         kCorrupt},
        {"other pair",
         std::string("FileType=Quillon User Dictionary\nFileVersion=5.2\nLanguagePair=Japanese to English") + '\0',
         kPair},
        {"no zero byte", "FileType=Quillon User Dictionary\nFileVersion=5.2", kBadFormat},
        {"empty stream", "", kBadFormat},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // WriteRawFile creates its file anew and would fail on the one left by the previous row.
        std::filesystem::remove(path);
        WriteRawFile(path, row.header, {NounEntry(u"kettle")});
        // The count is reached only when the constructor accepts the header. It then shows that
        // the entry behind an unusually laid out header is still read.
        auto open = [&] { UDFile_EX_50 store(path, false); EXPECT_EQ(store.EntryCount(), 1u); };
        switch (row.outcome) {
        case kOpens: EXPECT_NO_THROW(open()); break;
        case kCorrupt: EXPECT_THROW(open(), CorruptUDFile); break;
        case kVersion: EXPECT_THROW(open(), WrongFileVersion); break;
        case kPair: EXPECT_THROW(open(), WrongLanguagePair); break;
        case kBadFormat: EXPECT_THROW(open(), UDEntryBadFormatException); break;
        }
    }
}

TEST_F(UDFile, AReadOnlyFileListsItsEntriesAndRefusesChanges) {
    {
        UDFile_EX_50 store(path, true);
        store.AddEntry(NounEntry(u"kettle"));
        store.AddEntry(NounEntry(u"apple"));
    }
    const std::string before = testing::ReadTestFile(path);
    CountingOpener opener;
    // Set before the store is built, since the store chooses between writing and reading when it
    // opens the file. Refused the first, it falls back to reading and reports IsWritable as false.
    opener.refuseWriting = true;
    UDFile_EX_50 store(path, false, &opener);
    EXPECT_FALSE(store.IsWritable());
    EXPECT_EQ(test::LeadersFrom(store.Begin()), (std::vector<std::u16string>{u"apple", u"kettle"}));
    // The three changes would succeed on a writable file, as pear is new and apple is stored, so
    // the exception can come only from the missing access.
    EXPECT_THROW(store.AddEntry(NounEntry(u"pear")), FileAccessDenied);
    EXPECT_THROW(store.RemoveEntry(NounEntry(u"apple")), FileAccessDenied);
    EXPECT_THROW(store.UpdateEntry(NounEntry(u"apple"), NounEntry(u"pear")), FileAccessDenied);
    EXPECT_EQ(store.EntryCount(), 2u);
    EXPECT_EQ(testing::ReadTestFile(path), before);
}

TEST_F(UDFile, AddingAnEqualOrInvalidEntryChangesNothing) {
    UDFile_EX_50 store(path, true);
    store.AddEntry(NounEntry(u"rice cooker", u"rice cookers"));
    // Can be read while the store is open because a change outside a batch is committed before the
    // call returns.
    const std::string before = testing::ReadTestFile(path);
    // Equal after normalising: blanks collapse.
    EXPECT_THROW(store.AddEntry(NounEntry(u"rice  cooker", u"rice cookers")), NonUniqueEntry);
    EXPECT_THROW(store.AddEntry(NounEntry(u"")), InvalidEntry);
    EXPECT_EQ(store.EntryCount(), 1u);
    EXPECT_EQ(testing::ReadTestFile(path), before);
    EXPECT_TRUE(store.ContainsEqualEntry(NounEntry(u"rice cooker", u"rice cookers")));
    // The same singular with an empty plural is a different entry, so equality looks beyond the
    // first source form.
    EXPECT_FALSE(store.ContainsEqualEntry(NounEntry(u"rice cooker")));
}

TEST_F(UDFile, UpdatingOnlyALearningCountKeepsOneEntryInOneCommit) {
    CountingOpener opener;
    UDFile_EX_50 store(path, true, &opener);
    const UDEntryInOSS_EX old = NounEntry(u"kettle");
    store.AddEntry(old);
    UDEntryInOSS_EX learned = old;
    learned.SetLearningCount(0, 3 * kUDEntryLearningCountScale);
    learned.SetLearningFlags(0, kUDEntryLearningStored);
    // Taken after the first entry went in, so that the difference below covers the update alone.
    const int commitsBefore = opener.commits;
    const auto at = store.UpdateEntry(old, learned);
    EXPECT_EQ(opener.commits, commitsBefore + 1);
    EXPECT_EQ(at.Current().LearningCount(0), 3 * kUDEntryLearningCountScale);
    // A count of 1 shows that the entry with the old count was replaced and does not stay beside
    // the new one.
    EXPECT_EQ(store.EntryCount(), 1u);
    // A second store reads the file while the first is open, so the values come from the disk and
    // not from the first store's memory.
    UDFile_EX_50 reopened(path, false);
    ASSERT_EQ(reopened.EntryCount(), 1u);
    EXPECT_EQ(reopened.Begin().Current().LearningCount(0), 3 * kUDEntryLearningCountScale);
    EXPECT_EQ(reopened.Begin().Current().LearningFlags(0), kUDEntryLearningStored);
}

TEST_F(UDFile, AnUpdateIsOneCommitAndRefusedChangesLeaveTheFile) {
    CountingOpener opener;
    UDFile_EX_50 store(path, true, &opener);
    store.AddEntry(NounEntry(u"kettle"));
    store.AddEntry(NounEntry(u"apple"));
    const std::string before = testing::ReadTestFile(path);
    const int commitsBefore = opener.commits;
    // To another stored entry's content, from an entry not stored, or invalid.
    EXPECT_THROW(store.UpdateEntry(NounEntry(u"kettle"), NounEntry(u"apple")), NonUniqueEntry);
    // Plum would be acceptable as new content, so the refusal rests on pear not being stored.
    EXPECT_THROW(store.UpdateEntry(NounEntry(u"pear"), NounEntry(u"plum")), EntryNotInFile);
    EXPECT_THROW(store.UpdateEntry(NounEntry(u"kettle"), NounEntry(u"")), InvalidEntry);
    EXPECT_THROW(store.ReplaceEntry(NounEntry(u"kettle"), NounEntry(u"apple")), NonUniqueEntry);
    // No lock was taken for the refused changes, so they were turned down before a commit began,
    // and the bytes compared next are untouched.
    EXPECT_EQ(opener.commits, commitsBefore);
    EXPECT_EQ(testing::ReadTestFile(path), before);

    const auto at = store.UpdateEntry(NounEntry(u"kettle"), NounEntry(u"teapot"));
    EXPECT_EQ(at.Current().SourceForm(0), u"teapot");
    // An update carried out as a removal and then an addition would count 2 here, and another
    // reader could see the file between them with neither entry.
    EXPECT_EQ(opener.commits, commitsBefore + 1);
    EXPECT_EQ(test::LeadersFrom(store.Begin()), (std::vector<std::u16string>{u"apple", u"teapot"}));
}

TEST_F(UDFile, RemovingAnAbsentEntryIsAnInvalidArgument) {
    UDFile_EX_50 store(path, true);
    store.AddEntry(NounEntry(u"kettle"));
    // Caught by hand because the exception's file name is checked as well, which EXPECT_THROW does
    // not allow.
    try {
        store.RemoveEntry(NounEntry(u"kettles"));
        FAIL() << "no exception";
    } catch (const EntryNotInFile& e) {
        // The cast is needed because an HRESULT is signed and a failure code is negative. The
        // value is the platform's E_INVALIDARG.
        EXPECT_EQ(static_cast<std::uint32_t>(EntryNotInFile::kHResult), 0x80070057u);
        EXPECT_EQ(e.FileName(), path);
    }
    EXPECT_EQ(store.EntryCount(), 1u);
}

TEST_F(UDFile, ARemovedEntrysBlocksAndIdAreGivenAgain) {
    UDFile_EX_50 store(path, true);
    store.AddEntry(NounEntry(u"apple"));
    store.AddEntry(NounEntry(u"kettle"));
    store.AddEntry(NounEntry(u"pear"));
    unsigned appleId = 0;
    for (const auto& [id, form] : StoredForms(path)) {
        if (form == u"apple") appleId = id;
    }
    // 0 is the mark for "not found"; going on with it would make the range check at the end
    // meaningless.
    ASSERT_NE(appleId, 0u);
    const std::uint32_t size = store.FileSize();
    // The returned iterator stands on the entry that followed the removed one in dictionary order:
    // with apple gone, that is kettle.
    const auto next = store.RemoveEntry(NounEntry(u"apple"));
    EXPECT_EQ(next.Current().SourceForm(0), u"kettle");
    EXPECT_EQ(StoredForms(path).count(appleId), 0u);
    // The new entry lives in the freed blocks: the file does not grow, and
    // its first block (its id) is one of them.
    store.AddEntry(NounEntry(u"plum"));
    EXPECT_EQ(store.FileSize(), size);
    unsigned plumId = 0;
    for (const auto& [id, form] : StoredForms(path)) {
        if (form == u"plum") plumId = id;
    }
    // Either freed block may become the first block of the new stream. Were appleId 4, plum could
    // have id 4 or 5.
    EXPECT_GE(plumId, appleId);
    EXPECT_LT(plumId, appleId + 2);  // an entry of these sizes takes two blocks
}

TEST_F(UDFile, DamagedEntriesAreSkippedAndKept) {
    {
        UDFile_EX_50 store(path, true);
        store.AddEntry(NounEntry(u"apple"));
        store.AddEntry(NounEntry(u"kettle"));
        store.AddEntry(NounEntry(u"pear"));
    }
    unsigned kettleId = 0;
    for (const auto& [id, form] : StoredForms(path)) {
        if (form == u"kettle") kettleId = id;
    }
    ASSERT_NE(kettleId, 0u);
    // The part of speech is byte 44 of the record, in the stream's first block.
    std::string bytes = testing::ReadTestFile(path);
    // A stream's id is the number of its first block, so id times block size is where that block
    // starts. The record begins 3 bytes into the block, and 44 is counted from there.
    bytes[kettleId * streamfile::kBlockSize + 3 + 44] = 9;
    testing::WriteTestFile(path, bytes);

    // One bad entry does not stop the file from opening. It is left out of the dictionary order
    // and the word lookup and is reported with its id and the reason.
    UDFile_EX_50 store(path, false);
    EXPECT_EQ(store.EntryCount(), 2u);
    EXPECT_EQ(test::LeadersFrom(store.Begin()), (std::vector<std::u16string>{u"apple", u"pear"}));
    EXPECT_TRUE(store.FindWord(u"kettle").empty());
    ASSERT_EQ(store.SkippedEntries().size(), 1u);
    EXPECT_EQ(store.SkippedEntries()[0].id, kettleId);
    EXPECT_EQ(store.SkippedEntries()[0].reason, UDFile_EX_50::SkippedEntry::kUnreadable);
    // Changes leave the damaged stream where it is.
    store.AddEntry(NounEntry(u"plum"));
    store.RemoveEntry(NounEntry(u"apple"));
    EXPECT_EQ(StoredForms(path).at(kettleId), u"<unreadable>");
    // The addition and the removal above take and free blocks, so this checks that the damaged
    // block was neither reused nor rewritten.
    EXPECT_EQ(testing::ReadTestFile(path).substr(kettleId * streamfile::kBlockSize, 64),
              bytes.substr(kettleId * streamfile::kBlockSize, 64));
}

TEST_F(UDFile, InvalidAndDuplicateEntriesAreSkippedAndDescribed) {
    UDEntryInOSS_EX noTranslation = NounEntry(u"ghost");
    noTranslation.SetTranslation(u"");
    WriteRawFile(path, UDFile_EX_50::HeaderText(),
                 {NounEntry(u"kettle"), noTranslation, NounEntry(u"kettle"), NounEntry(u"apple")});
    const std::string before = testing::ReadTestFile(path);
    UDFile_EX_50 store(path, false);
    // Four streams give two entries: the first kettle and apple are kept, ghost fails for its
    // empty translation, and the second kettle repeats the first.
    EXPECT_EQ(store.EntryCount(), 2u);
    // Both indexes agree: the second kettle is in neither.
    EXPECT_EQ(store.FindWord(u"kettle").size(), 1u);
    // An empty prefix matches the whole inflection index, so its length can be compared with the
    // entry count.
    EXPECT_EQ(test::LeadersFrom(store.LookupInflection(u"")).size(), 2u);
    const auto& skipped = store.SkippedEntries();
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_EQ(skipped[0].reason, UDFile_EX_50::SkippedEntry::kInvalid);
    EXPECT_FALSE(skipped[0].faults.empty());
    EXPECT_EQ(skipped[1].reason, UDFile_EX_50::SkippedEntry::kDuplicate);
    // The skipped entries are listed in stream order, and ghost was written before the second
    // kettle.
    EXPECT_GT(skipped[1].id, skipped[0].id);
    // Removing the listed kettle leaves the skipped one in the file.
    store.RemoveEntry(NounEntry(u"kettle"));
    // Looked up by id, because both kettle streams hold the same form and a search by text could
    // not tell which one was left.
    EXPECT_EQ(StoredForms(path).count(skipped[1].id), 1u);
    EXPECT_NE(testing::ReadTestFile(path), before);
}

TEST_F(UDFile, ABatchIsOneCommitAndSurvivesRefusedEntries) {
    CountingOpener opener;
    UDFile_EX_50 store(path, true, &opener);
    // Writes the header now, so that its commit is not counted with the batch.
    store.Flush();
    const int commitsBefore = opener.commits;
    store.BeginChangeBatch();
    for (int i = 0; i < 100; ++i) {
        // The last two letters are i modulo 26 and i divided by 26, so the words differ: 0 gives
        // "wordaa", 27 gives "wordbb" and 99 gives "wordvd".
        store.AddEntry(NounEntry(u"word" + std::u16string(1, char16_t(u'a' + i % 26)) +
                                 std::u16string(1, char16_t(u'a' + i / 26))));
    }
    // The clash is with an entry that is still pending, so the check covers the batch's own
    // changes. The refusal does not end the batch.
    EXPECT_THROW(store.AddEntry(NounEntry(u"wordaa")), NonUniqueEntry);
    store.BeginChangeBatch();  // nested
    store.RemoveEntry(NounEntry(u"wordaa"));
    store.EndChangeBatch();
    // Ending the inner batch commits nothing; the outermost End does, with the 100 additions and
    // the nested removal together, which leaves 99.
    EXPECT_EQ(opener.commits, commitsBefore);
    store.EndChangeBatch();
    EXPECT_EQ(opener.commits, commitsBefore + 1);
    EXPECT_EQ(UDFile_EX_50(path, false).EntryCount(), 99u);
}

TEST_F(UDFile, AStoreBehindAnotherWriterReloadsAndAppliesItsChangeAgain) {
    UDFile_EX_50 first(path, true);
    first.Flush();
    UDFile_EX_50 second(path, false);
    auto browsing = second.Begin();  // at the end of an empty file

    first.AddEntry(NounEntry(u"kettle"));
    // The second store still holds the empty file in memory. It finds the newer commit, reloads,
    // and adds apple on top, so kettle is kept; writing from its old state would have lost it.
    second.AddEntry(NounEntry(u"apple"));  // meets first's commit
    EXPECT_EQ(second.EntryCount(), 2u);
    EXPECT_THROW(second.AddEntry(NounEntry(u"kettle")), NonUniqueEntry);

    EXPECT_TRUE(first.RefreshIfChanged());
    // The first call took in the second store's commit, so there is nothing new for this one.
    EXPECT_FALSE(first.RefreshIfChanged());
    EXPECT_EQ(test::LeadersFrom(first.Begin()), (std::vector<std::u16string>{u"apple", u"kettle"}));

    // Another writer's same entry: the change fails, both see the entry once.
    first.AddEntry(NounEntry(u"pear"));
    // The second store does not know of pear until it reloads. The change is checked again against
    // the reloaded entries, and there it is a duplicate.
    EXPECT_THROW(second.AddEntry(NounEntry(u"pear")), NonUniqueEntry);
    EXPECT_EQ(second.FindWord(u"pear").size(), 1u);
    // A batch meeting another commit is applied again as a whole.
    second.BeginChangeBatch();
    second.AddEntry(NounEntry(u"plum"));
    second.RemoveEntry(NounEntry(u"apple"));
    // Commits in the middle of the second store's batch. Starting from apple, kettle and pear,
    // this adds fig; the replayed batch then adds plum and removes apple, which gives the four
    // words below.
    first.AddEntry(NounEntry(u"fig"));
    second.EndChangeBatch();
    // The temporary store lives until the end of the full expression, so the iterator is still
    // backed by an open store while LeadersFrom walks it.
    EXPECT_EQ(test::LeadersFrom(UDFile_EX_50(path, false).Begin()),
              (std::vector<std::u16string>{u"fig", u"kettle", u"pear", u"plum"}));
    // The browser's iterator lived through every reload.
    EXPECT_EQ(browsing.Count(), 4u);
    EXPECT_TRUE(browsing.AtEnd());
}

}  // namespace
}  // namespace pennaro
