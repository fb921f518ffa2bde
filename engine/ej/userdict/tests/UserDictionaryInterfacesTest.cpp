// The named interfaces of a user dictionary: learning values kept in the
// entries, switching learning on and off, the entry group and file object
// behind an entry, the walk group by group and the dictionary's
// information.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/scoring/LearningTerm.h"
#include "engine/ej/userdict/UserDictionaryInterfaces.h"
#include "engine/ej/userdict/UserDictionaryOpening.h"
#include "engine/ej/userdict/tests/UserDictionaryModelFixture.h"
#include "platform/com/Bstr.h"
#include "platform/testsupport/FullDisk.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

using test::NounEntry;
using test::UserDictionaryModel;
using Learning = DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX>;

// Takes the entry by value and returns the changed copy, so calls can be nested to set several
// forms. The count and flags go in raw; how they combine into a value is decided when they are
// read.
UDEntryInOSS_EX Learned(UDEntryInOSS_EX entry, int form, std::int32_t count, std::uint32_t flags) {
    entry.SetLearningCount(form, count);
    entry.SetLearningFlags(form, flags);
    return entry;
}

// A new file written by the store itself, so that learning data is kept
// exactly as given.
void WriteFile(const std::string& path, const std::vector<UDEntryInOSS_EX>& entries) {
    // The entries go in as one batch, so a long list costs one commit. An invalid or repeated
    // entry throws out of here. The store is closed on return, which callers rely on when they
    // open the path again.
    UDFile_EX_50 store(path, true);
    store.BeginChangeBatch();
    for (const UDEntryInOSS_EX& entry : entries) store.AddEntry(entry);
    store.EndChangeBatch();
    // Writes the header even for an empty list, when the batch has no changes of its own.
    store.Flush();
}

// The key must have more than nth matches, as there is no check for the end of the lookup. The
// default takes the first match, which suits tests whose words are unique.
FinePOS_EX FinePOSOf(const Dictionary_EX& d, const std::string& key, int nth = 0) {
    auto it = d.Lookup(key);
    for (int i = 0; i < nth; ++i) it.Advance();
    return it.Current().GetFinePOSes().Current();
}

Paraphrase_EX ParaphraseOf(const FinePOS_EX& fp) { return fp.GetParaphrases().Current(); }

float LearnedValue(Learning* learning, const FinePOS_EX& fp) {
    // Outside the range of learned values, -1 to 1, so a call that leaves the output unset shows
    // up as a mismatch in the caller's comparison.
    float value = -99;
    EXPECT_TRUE(learning->GetLearned(fp, ParaphraseOf(fp), &value));
    return value;
}

// The fields are LONG to match the out parameters of the group's getters, so the flags are signed
// here although the store keeps them unsigned.
struct Stored {
    LONG count;
    LONG flags;
    bool operator==(const Stored&) const = default;
};

// Lets the test framework print the two numbers when a comparison fails; without it the failure
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Stored& s) {
    return out << "count " << s.count << " flags " << s.flags;
}

// What the file object holds for a form of the group led by `leader`.
Stored StoredLearning(IUnknown* object, const std::u16string& leader, int form) {
    // Goes through the file object's COM interfaces and not through the dictionary, so it shows
    // what a change really stored and is not misled by values that a dictionary handle keeps. The
    // leader must be stored in the file: the calls are checked for success, but not that the group
    // found is the one asked for.
    ComPtr<IUDFile> file;
    EXPECT_EQ(object->QueryInterface(IID_IUDFile, file.AsOutVoid()), S_OK);
    ComPtr<IUDEntryBidirectionalIterator> at;
    EXPECT_EQ(file->FindInOrder(Bstr(std::u16string_view(leader)).Get(), &at), S_OK);
    ComPtr<IUDEntryGroup> group;
    EXPECT_EQ(at->Current(&group), S_OK);
    Stored s{};
    group->GetLearningCount(form, &s.count);
    group->GetLearningFlags(form, &s.flags);
    return s;
}

class UserDictionaryLearning : public UserDictionaryModel {
protected:
    // A dictionary over a file written with the entries, learning on.
    Dictionary_EX Written(const std::vector<UDEntryInOSS_EX>& entries) {
        // Closed again before OpenFile opens the path. The fixture's object then refers to the
        // same file as the returned dictionary, which is what allows StoredLearning to look behind
        // it.
        WriteFile(path, entries);
        object = OpenFile(1);
        // Writability is asked of the file system and handed in as a flag.
        Dictionary_EX d = MakeUserDictionary(object.Get(), ::access(path.c_str(), W_OK) == 0, test::Tables());
        // A user dictionary has no learning interface until this is switched on, so the tests that
        // ask for one depend on this step.
        EnableUserDictionaryLearning(d, true);
        return d;
    }
};

TEST_F(UserDictionaryLearning, StoredCountsAndFlagsReadAsLearnedValues) {
    // With flags 0 a count is a number of uses; with a flag set as in the later rows it is a
    // fixed-point value in units of 1/2048. So 1024 reads as 0.5, and 4000 would be about 1.95 and
    // is held at 1. From 0xF800 the low 16 bits taken as signed are -2048, hence -1; from 0x10400
    // they are 0x0400, or 1024, hence 0.5. Flag 0x01 or 0x08 alone is enough to choose fixed
    // point.
    struct Row {
        const char16_t* word;
        std::int32_t count;
        std::uint32_t flags;
        float value;
    } rows[] = {
        {u"apple", 0, 0, 0.0f},             // never learned
        {u"banana", 3, 0, 0.0075f},         // three recorded uses
        {u"cherry", 250, 0, 0.2214f},       // uses beyond 100 count as 100
        {u"date", 100, 0, 0.2214f},
        {u"elder", -5, 0, 0.0f},            // a count below 0 is no use
        {u"fig", 1024, 0x0B, 0.5f},         // fixed point
        {u"grape", -2048, 0x0B, -1.0f},
        {u"hazel", 4000, 0x0B, 1.0f},       // above the scale: clamped
        {u"kiwi", 0xF800, 0x01, -1.0f},     // the low 16 bits, signed
        {u"lemon", 0x10400, 0x08, 0.5f},
    };
    std::vector<UDEntryInOSS_EX> entries;
    for (const Row& r : rows) entries.push_back(Learned(NounEntry(r.word), 0, r.count, r.flags));
    Dictionary_EX d = Written(entries);
    Learning* learning = d.GetLearningInterface(true);
    ASSERT_NE(learning, nullptr);
    for (const Row& r : rows) {
        const std::string key = ConvertWideToNarrowAnsi(r.word);
        // The expected values are written to four decimals, so the tolerance is half a unit of the
        // last one.
        EXPECT_NEAR(LearnedValue(learning, FinePOSOf(d, key)), r.value, 5e-5) << key;
    }
    // The steps are those of the scorer's learned-use step, in single precision.
    float three = 0;
    // Each use applies the step to the result of the one before, starting from 0, so three stored
    // uses must equal three nested calls. This ties the stored count to the scorer's own function
    // and not to the rounded table.
    for (int i = 0; i < 3; ++i) three = LearnedUseWeight(three);
    EXPECT_FLOAT_EQ(UserEntryLearnedValue(3, 0), three);
}

TEST_F(UserDictionaryLearning, SettingAValueStoresItsFixedPointInTheFileAtOnce) {
    // The plural starts with three plain uses and flags 0, a different kind of value from the one
    // the singular gets, so a write that touched both forms would be noticed.
    Dictionary_EX d = Written({Learned(NounEntry(u"mouse", u"mice"), 1, 3, 0)});
    Learning* learning = d.GetLearningInterface(true);
    // Kept across the changes below to show that a handle holds the values it was made with.
    const FinePOS_EX before = FinePOSOf(d, "mouse");
    // The rows build on one another in the same file, so the last one decides what the singular
    // holds afterwards. A value is clamped, multiplied by 2048 and rounded down, not towards zero:
    // -0.0001 gives -0.2048, which is stored as -1 and reads back as -1/2048.
    struct Row {
        float set;
        Stored stored;
        float read;
    } rows[] = {
        {0.5f, {1024, 0x0B}, 0.5f},
        {-1.0f, {-2048, 0x0B}, -1.0f},
        {1.0f, {2048, 0x0B}, 1.0f},
        {2.5f, {2048, 0x0B}, 1.0f},    // kept within -1 to 1
        {0.0001f, {0, 0x0B}, 0.0f},    // the largest integer not above 0.2048
        {-0.0001f, {-1, 0x0B}, -1.0f / 2048},
    };
    for (const Row& r : rows) {
        // Handles are looked up anew for each row, because an older one would go on showing its
        // earlier value when read.
        learning->SetLearned(FinePOSOf(d, "mouse"), ParaphraseOf(FinePOSOf(d, "mouse")), r.set);
        EXPECT_EQ(StoredLearning(object.Get(), u"mouse", 0), r.stored) << r.set;
        EXPECT_FLOAT_EQ(LearnedValue(learning, FinePOSOf(d, "mouse")), r.read) << r.set;
        // The plural's own count of uses is kept as it was.
        EXPECT_EQ(StoredLearning(object.Get(), u"mouse", 1), (Stored{3, 0})) << r.set;
    }
    // An entry made before the changes keeps what it read.
    EXPECT_EQ(LearnedValue(learning, before), 0.0f);
    // Setting the plural through that old entry's group keeps the
    // singular's value set since.
    learning->SetLearned(FinePOSOf(d, "mice"), ParaphraseOf(FinePOSOf(d, "mice")), 0.25f);
    // 0.25 times 2048 is 512. The singular keeps the -1 from the last row, so writing one form
    // does not bring back old data for the other.
    EXPECT_EQ(StoredLearning(object.Get(), u"mouse", 1), (Stored{512, 0x0B}));
    EXPECT_EQ(StoredLearning(object.Get(), u"mouse", 0), (Stored{-1, 0x0B}));
    // The handle is older than the stored value, yet the change reaches the current entry.
    // Forgetting sets the count to 0 and leaves the fixed-point flags in place, and it affects
    // this form alone: the plural keeps its 512.
    learning->Forget(before, ParaphraseOf(before));
    EXPECT_EQ(StoredLearning(object.Get(), u"mouse", 0), (Stored{0, 0x0B}));
    EXPECT_EQ(StoredLearning(object.Get(), u"mouse", 1), (Stored{512, 0x0B}));
}

TEST_F(UserDictionaryLearning, ResettingClearsEveryFormOfEveryEntryInOneCommit) {
    std::vector<UDEntryInOSS_EX> entries;
    for (int i = 0; i < 1000; ++i) {
        char16_t word[16];
        // Writes the decimal digits of i as letters a to j, lowest digit first, so the thousand
        // words differ. For i = 123 the letters are d, c, b, a, and the singular becomes "wdcba".
        for (int k = 0; k < 4; ++k) word[k] = static_cast<char16_t>(u'a' + (i / (k == 0 ? 1 : k == 1 ? 10 : k == 2 ? 100 : 1000)) % 10);
        // The length is passed because the array has no terminating zero.
        std::u16string singular = std::u16string(u"w") + std::u16string(word, 4);
        UDEntryInOSS_EX entry = NounEntry(singular, singular + u"s");
        // The singular's count runs from 1 to 7 and is never 0, so there is something to clear in
        // each entry. Odd entries hold fixed-point values and even ones plain uses, so the reset
        // meets both kinds.
        entry = Learned(entry, 0, i % 7 + 1, i % 2 ? 0x0B : 0);
        entry = Learned(entry, 1, 9, 0x01);
        entries.push_back(entry);
    }
    Dictionary_EX d = Written(entries);
    const std::uint64_t changesBefore = UserDictionaryChangeCount(object.Get());
    d.GetLearningInterface(true)->ClearAll();
    // A reset that changed the entries one at a time would raise the count by a thousand.
    EXPECT_EQ(UserDictionaryChangeCount(object.Get()), changesBefore + 1);

    ComPtr<IUDFile> file;
    ASSERT_EQ(object.As(&file), S_OK);
    ComPtr<IUDEntryBidirectionalIterator> all;
    ASSERT_EQ(file->GetAllEntries(&all), S_OK);
    int groups = 0, learnedForms = 0;
    // AtEnd is asked before each step, and a failing call ends the loop too. The group count
    // checked afterwards catches a walk that stopped early.
    for (LONG atEnd = 0; all->AtEnd(&atEnd) == S_OK && !atEnd; all->Next()) {
        ComPtr<IUDEntryGroup> group;
        ASSERT_EQ(all->Current(&group), S_OK);
        ++groups;
        for (int form = 0; form < kUDEntryFormSlots; ++form) {
            // Starts at -1 so that a getter that writes nothing is counted as a form still learned
            // and cannot pass as cleared.
            LONG count = -1, flags = -1;
            group->GetLearningCount(form, &count);
            group->GetLearningFlags(form, &flags);
            if (count != 0 || flags != 0) ++learnedForms;
        }
    }
    // Without this, a walk over no groups would pass the check on learned forms.
    EXPECT_EQ(groups, 1000);
    EXPECT_EQ(learnedForms, 0);
    // And so on disk.
    d = Dictionary_EX();
    object = nullptr;
    UDFile_EX_50 reopened(path, false);
    int stored = 0;
    for (auto it = reopened.Begin(); !it.AtEnd(); it.Advance(), ++stored) {
        for (int form = 0; form < kUDEntryFormSlots; ++form) {
            ASSERT_EQ(it.Current().LearningCount(form), 0);
            ASSERT_EQ(it.Current().LearningFlags(form), 0u);
        }
    }
    EXPECT_EQ(stored, 1000);
}

// A file on a file system mounted read-only (so that no user, root
// included, can write it): every learning change is refused with
// E_ACCESSDENIED and changes nothing, and the dictionary says it cannot be
// changed.
TEST(UserDictionaryLearningReadOnly, AReadOnlyFileRefusesEveryChangeAndKeepsItsValues) {
    // Each way to fail has its own number, so the single comparison at the end tells where the run
    // stopped. The lambda has several returns and they must deduce to one type, hence the int{...}
    // around the enumerators.
    enum { kPassed, kSetUpFailed, kSetAccepted, kWrongError, kResetAccepted, kValueChanged, kSaidModifiable };
    const int outcome = testing::RunOnFullDisk(1024, [](const std::string& folder) {
        const std::string path = folder + "/FIXED.MQUEJ";
        Dictionary_EX d;
        try {
            WriteFile(path, {Learned(NounEntry(u"pear"), 0, 1024, 0x0B)});
            // The file has to be written and closed before this point: a remount to read-only is
            // refused while a file on the mount is open for writing.
            if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return int{kSetUpFailed};
            d = OpenUserDictionaryForEngine(path, 10001, test::Tables());  // as the engine opens it
        } catch (...) {
            // Whatever goes wrong in the preparation is reported as such, so that it is not
            // mistaken for a failure of the learning code.
            return int{kSetUpFailed};
        }
        EnableUserDictionaryLearning(d, true);
        Learning* learning = d.GetLearningInterface(true);
        const FinePOS_EX pear = FinePOSOf(d, "pear");
        try {
            // -1 is far from the stored 0.5, so a change that slipped through before the error
            // would be seen in the value read later.
            learning->SetLearned(pear, ParaphraseOf(pear), -1.0f);
            return int{kSetAccepted};
        } catch (const HResultError& e) {
            if (e.hr != E_ACCESSDENIED) return int{kWrongError};
        }
        try {
            learning->ClearAll();
            return int{kResetAccepted};
        } catch (const HResultError& e) {
            if (e.hr != E_ACCESSDENIED) return int{kWrongError};
        }
        // Looked up again, because the earlier handle would show 0.5 even if the entry had
        // changed.
        const FinePOS_EX again = FinePOSOf(d, "pear");
        float value = 0;
        learning->GetLearned(again, ParaphraseOf(again), &value);
        // Exact comparison is fine here, since 1024/2048 is exactly 0.5 in a float.
        if (value != 0.5f) return int{kValueChanged};
        auto* info =
            dynamic_cast<MiscelaneousDictionaryInfoInterface_*>(d.GetInterface(kMiscelaneousDictionaryInfoInterfaceName));
        if (!info || info->Modifiable() || d.IsWritable()) return int{kSaidModifiable};
        return int{kPassed};
    });
    EXPECT_EQ(outcome, kPassed);
}

// A full disk during a reset: the error reaches the caller, and the file
// and every entry keep their values.
TEST(UserDictionaryLearningOnAFullDisk, AResetThatCannotBeCommittedChangesNothing) {
    enum { kPassed, kNoSpaceNotReported, kEntryChanged, kFileChanged, kSetUpFailed };
    const int outcome = testing::RunOnFullDisk(512, [](const std::string& folder) {
        const std::string path = folder + "/FULL.MQUEJ";
        std::vector<UDEntryInOSS_EX> entries;
        for (char16_t c = u'a'; c <= u'z'; ++c)
            entries.push_back(Learned(NounEntry(std::u16string(u"word") + c), 0, 12, 0));
        // Declared outside the try block because the dictionary is built on it afterwards and it
        // has to be released by hand before the file is reopened.
        ComPtr<IDispatch> object;
        try {
            WriteFile(path, entries);
            OpenEJUserDictionaryFile(&object, Utf8ToWide(path), 1);
        } catch (...) {
            return int{kSetUpFailed};
        }
        Dictionary_EX d = MakeUserDictionary(object.Get(), true, test::Tables());
        EnableUserDictionaryLearning(d, true);
        const std::string filler = folder + "/filler";
        if (FILE* f = std::fopen(filler.c_str(), "wb")) {
            // Writes blocks until one no longer fits. The flush after each write matters: stdio
            // buffers the data, and without it fwrite would report success for bytes the disk has
            // not taken.
            static const char block[4096] = {};
            while (std::fwrite(block, 1, sizeof block, f) == sizeof block && std::fflush(f) == 0) {
            }
            // Fills what is left byte by byte, so that not even a small write of the commit finds
            // room.
            while (std::fwrite(block, 1, 1, f) == 1 && std::fflush(f) == 0) {
            }
            std::fclose(f);
        }
        try {
            d.GetLearningInterface(true)->ClearAll();
            return int{kNoSpaceNotReported};
        } catch (const HResultError& e) {
            // A different error counts as a failure too: the caller must learn that the disk is
            // full, not merely that something went wrong.
            if (e.hr != STG_E_MEDIUMFULL) return int{kNoSpaceNotReported};
        }
        for (char c = 'a'; c <= 'z'; ++c) {
            const FinePOS_EX fp = FinePOSOf(d, std::string("word") + c);
            float value = 0;
            d.GetLearningInterface(true)->GetLearned(fp, ParaphraseOf(fp), &value);
            // The expected value comes from the same function the dictionary's rule is tested
            // against, so exact equality can be used. A mismatch would mean the entries in memory
            // had been cleared although the commit failed.
            if (value != UserEntryLearnedValue(12, 0)) return int{kEntryChanged};
        }
        d = Dictionary_EX();
        object = nullptr;
        // Makes room again once the dictionary and the file object are gone, so that reopening is
        // not affected by the full disk.
        std::filesystem::remove(filler);
        UDFile_EX_50 reopened(path, false);
        int stored = 0;
        for (auto it = reopened.Begin(); !it.AtEnd(); it.Advance(), ++stored)
            if (it.Current().LearningCount(0) != 12 || it.Current().LearningFlags(0) != 0) return int{kFileChanged};
        // The count covers entries that vanished, which the checks inside the loop could not see.
        return stored == 26 ? int{kPassed} : int{kFileChanged};
    });
    EXPECT_EQ(outcome, kPassed);
}

TEST_F(UserDictionaryModel, LearningIsThereOnlyWhileSwitchedOnAndSavesTheFileWhenSwitchedOff) {
    Dictionary_EX d = Make({});  // a new file: its header waits for a save
    ComPtr<IPersistFile> persist;
    ASSERT_EQ(object.As(&persist), S_OK);
    // IPersistFile answers S_OK for a file with unsaved changes and S_FALSE for one without. Both
    // are success codes, so the exact value has to be compared.
    EXPECT_EQ(persist->IsDirty(), S_OK);
    // The named lookup and the dedicated method must agree that there is no learning before it is
    // switched on.
    EXPECT_EQ(d.GetInterface(kDictionaryLearningInterfaceName), nullptr);
    EXPECT_EQ(d.GetLearningInterface(false), nullptr);
    EnableUserDictionaryLearning(d, true);
    Learning* learning = d.GetLearningInterface(true);
    ASSERT_NE(learning, nullptr);
    EXPECT_TRUE(learning->IsActive());
    EnableUserDictionaryLearning(d, true);  // already on: the same object
    EXPECT_EQ(d.GetLearningInterface(true), learning);
    // Switching learning on, even twice, does not save; the header is still waiting.
    EXPECT_EQ(persist->IsDirty(), S_OK);
    // The save happens here, and it shows in the S_FALSE below. The learning pointer taken earlier
    // is not used after this.
    EnableUserDictionaryLearning(d, false);
    EXPECT_EQ(d.GetInterface(kDictionaryLearningInterfaceName), nullptr);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    EnableUserDictionaryLearning(d, false);  // already off: nothing
    // A temporary dictionary is not a user dictionary, and asking for learning on it is an error,
    // not a request that is quietly passed over.
    EXPECT_THROW(EnableUserDictionaryLearning(MakeTemporaryDictionary(), true), std::bad_cast);
}

TEST_F(UserDictionaryModel, HandlesOfOtherEntriesAreRefused) {
    Dictionary_EX d = Make({NounEntry(u"pear"), NounEntry(u"plum")});
    path = folder.Path() + "/OTHER.MQUEJ";
    // Make replaces the fixture's object, so the first file's object is kept here for the checks
    // on stored values. The path was changed just before so that the second dictionary gets a file
    // of its own.
    ComPtr<IDispatch> mine = object;
    Dictionary_EX other = Make({NounEntry(u"pear")});
    EnableUserDictionaryLearning(d, true);
    Learning* learning = d.GetLearningInterface(true);
    auto* browsing = dynamic_cast<UDBrowsingAndEditingInterface_*>(d.GetInterface(kUDBrowsingAndEditingInterfaceName));
    ASSERT_NE(browsing, nullptr);

    Dictionary_EX temporary = MakeTemporaryDictionary();
    FinePOS_EX temporaryFP = temporary.AddEntry("pear").AddFinePOS();
    Paraphrase_EX temporaryPP = temporaryFP.AddParaphrase();
    const FinePOS_EX pear = FinePOSOf(d, "pear"), plum = FinePOSOf(d, "plum"), foreign = FinePOSOf(other, "pear");
    const Stored before = StoredLearning(mine.Get(), u"pear", 0);
    // The third row is the subtle one: both handles belong to this dictionary, but to different
    // entries, so testing each handle by itself would not be enough. The first row uses the same
    // word in another file, so matching by text would not do either.
    struct Row {
        const char* what;
        FinePOS_EX fp;
        Paraphrase_EX pp;
    } rows[] = {
        {"another user dictionary", foreign, ParaphraseOf(foreign)},
        {"an in-memory dictionary", temporaryFP, temporaryPP},
        {"two entries", pear, ParaphraseOf(plum)},
        {"an empty handle", FinePOS_EX(), Paraphrase_EX()},
    };
    for (const Row& r : rows) {
        // An arbitrary start value; finding it unchanged shows that a refused read leaves the
        // output alone.
        float value = 7;
        EXPECT_THROW(learning->GetLearned(r.fp, r.pp, &value), NotAnEntryOfThisUserDictionary) << r.what;
        EXPECT_EQ(value, 7) << r.what;
        EXPECT_THROW(learning->SetLearned(r.fp, r.pp, 0.5f), NotAnEntryOfThisUserDictionary) << r.what;
        // GetUserEntry takes just the paraphrase. In the "two entries" row that one is plum's,
        // which is valid on its own, so the row is left out here by comparing entry bodies.
        if (r.pp.GetEntry().Body() != ParaphraseOf(plum).GetEntry().Body()) {
            EXPECT_THROW(browsing->GetUserEntry(r.pp), NotAnEntryOfThisUserDictionary) << r.what;
        }
    }
    EXPECT_EQ(StoredLearning(mine.Get(), u"pear", 0), before);
}

TEST_F(UserDictionaryModel, BrowsingGivesTheGroupAndTheFileBehindAnEntry) {
    const UDEntryInOSS_EX mouse = NounEntry(u"mouse", u"mice", u"ネズミ");
    Dictionary_EX d = Make({mouse, NounEntry(u"house")});
    auto* browsing = dynamic_cast<UDBrowsingAndEditingInterface_*>(d.GetInterface(kUDBrowsingAndEditingInterfaceName));
    ASSERT_NE(browsing, nullptr);
    EXPECT_EQ(d.GetInterface(kUDBrowsingAndEditingInterfaceName), browsing);
    ComPtr<IUDEntryGroup> expected;
    // Attach takes over the reference that the function returns, so the pointer releases it once
    // at the end. Assigning it in a way that adds a reference would leak the group.
    expected.Attach(NewUDEntryGroup(mouse));
    // Singular and plural are separate headwords for lookup but lead back to the same whole entry,
    // translation included.
    for (const char* form : {"mouse", "mice"}) {
        ComPtr<IUDEntryGroup> group;
        group.Attach(browsing->GetUserEntry(ParaphraseOf(FinePOSOf(d, form))));
        ASSERT_TRUE(group) << form;
        EXPECT_EQ(group->IsSame(expected.Get()), S_OK) << form;
    }
    ComPtr<IDispatch> file;
    file.Attach(browsing->GetFileObject());
    // Compared as pointers: the dictionary hands out the very file object it was built on, not a
    // second one opened on the same path.
    EXPECT_EQ(file.Get(), object.Get());
}

TEST_F(UserDictionaryModel, TheWalkGroupByGroup) {
    using namespace AdvancedVerbSubtype;
    // The list has several entries under one key and keys that differ in case alone, so a search
    // by key cannot single out a group. Two nouns share "bank" and "banks" and differ just in the
    // translation.
    const std::vector<UDEntryInOSS_EX> entries = {
        NounEntry(u"apple"), NounEntry(u"bank", u"banks", u"土手"), NounEntry(u"bank", u"banks", u"銀行"),
        NounEntry(u"Bank", u"", u"バンク"), NounEntry(u"cherry"),
        // Both filed under "look": the second's key differs in case only.
        test::VerbEntry(VT_part, {u"look after", u"looked after", u"looked after", u"looks after", u"looking after"},
                        {u"を"}),
        test::VerbEntry(VT_part, {u"Look into", u"Looked into", u"Looked into", u"Looks into", u"Looking into"},
                        {u"を"})};
    Dictionary_EX d = Make(entries);
    auto* inOrder = dynamic_cast<InOrderDictionaryIteratorInterface_*>(
        d.GetInterface(kInOrderDictionaryIteratorInterfaceName));
    ASSERT_NE(inOrder, nullptr);
    EXPECT_EQ(d.GetInterface(kInOrderDictionaryIteratorInterfaceName), inOrder);
    // One group for each entry: the two "bank" nouns are not merged, and the plurals and other
    // verb forms add no groups.
    ASSERT_EQ(inOrder->GroupCount(), 7);

    std::vector<std::string> leaders;
    for (auto it = inOrder->BeginGroups(); !it.AtEnd(); it.Advance()) leaders.push_back(it.Current().GetHeadword());
    EXPECT_EQ(leaders, (std::vector<std::string>{"apple", "Bank", "bank", "bank", "cherry", "look", "Look"}));

    // Each group is found as itself, past the other groups of its key (also
    // those whose key differs in case only).
    for (long index = 0; index < 7; ++index) {
        const Entry_EX entry = inOrder->GroupAt(index).Current();
        const auto found = inOrder->FindGroup(entry);
        ASSERT_FALSE(found.AtEnd()) << index;
        EXPECT_EQ(inOrder->IndexOfGroup(found), index) << entry.GetHeadword();
        EXPECT_TRUE(found.Current().IsSameEntry(entry)) << index;
    }
    // Absent entries: one of another dictionary, an empty handle.
    path = folder.Path() + "/OTHER.MQUEJ";
    ComPtr<IDispatch> mine = object;
    // The same content as an entry of the first dictionary, so that a search comparing words and
    // translations would find it. It must count as absent because it belongs to another
    // dictionary.
    Dictionary_EX other = Make({NounEntry(u"bank", u"banks", u"土手")});
    path = folder.Path() + "/WORDS.MQUEJ";
    for (const Entry_EX& absent : {other.Lookup("bank").Current(), Entry_EX()}) {
        const auto found = inOrder->FindGroup(absent);
        EXPECT_TRUE(found.AtEnd());
        EXPECT_TRUE(found.Equals(inOrder->EndGroups()));
    }

    // An index equal to the group count is accepted as the end position; one more is an error.
    // With seven groups, 7 is the end and 8 throws.
    EXPECT_TRUE(inOrder->GroupAt(7).Equals(inOrder->EndGroups()));
    EXPECT_TRUE(inOrder->GroupAt(7).AtEnd());
    try {
        inOrder->GroupAt(8);
        ADD_FAILURE() << "a position past the end";
    } catch (const HResultError& e) {
        EXPECT_EQ(e.hr, DISP_E_BADINDEX);
    }
    auto second = inOrder->GroupAt(1);
    EXPECT_FALSE(second.AtBegin());
    // From position 1 a single step back reaches position 0, where AtBegin turns true.
    second.Retreat();
    EXPECT_TRUE(second.AtBegin());
    EXPECT_EQ(inOrder->IndexOfGroup(second), 0);
    // An ordinary iterator of the dictionary walks headwords and not groups, so it has no group
    // index and is refused by its type.
    EXPECT_THROW(inOrder->IndexOfGroup(d.Begin()), std::bad_cast);
    EXPECT_TRUE(inOrder->EndGroups().AtEnd());

    auto* info = dynamic_cast<MiscelaneousDictionaryInfoInterface_*>(d.GetInterface(kMiscelaneousDictionaryInfoInterfaceName));
    ASSERT_NE(info, nullptr);
    // Agrees with the group count above: an entry is counted once, however many forms it can be
    // looked up by.
    EXPECT_EQ(info->NumberOfEntries(), 7u);
    EXPECT_GT(info->FileSize(), 0u);
    EXPECT_TRUE(info->Modifiable());
}

}  // namespace
}  // namespace pennaro
