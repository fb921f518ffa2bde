/*
 * Checks a compiled dictionary through the public dictionary handles: lookup, prefix walk, entry
 * iteration, refusal of writes, lifetime and named interfaces. Words supplies the common sample,
 * and the parameterized tests run it in both format versions, so one expectation covers both
 * unless the test branches on the version. Headwords drains an iterator into a list to compare.
 * The last tests call ReadCompiledDictionary directly with damaged or foreign bytes and check the
 * reason given and the release of descriptors.
 */
#include "engine/ej/compiled/CompiledDictionary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ej/compiled/CompiledEntry.h"
#include "engine/ej/compiled/CorruptDictionary.h"
#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/compiled/tests/CompiledFixture.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/lexicon/DictionaryExceptions.h"

namespace pennaro {
namespace {

using namespace testing;

// Counts how often a lookup reports that a longer match may exist. Tests that reuse one object
// compare running totals, not calls per lookup.
struct CountingCallback final : MaybeAnyLongerCallback {
    void MaybeAnyLonger() override { ++calls; }
    int calls = 0;
};

// Takes the iterator by value and advances that copy. An iterator already at its end gives an
// empty list.
std::vector<std::string> Headwords(ForwardIterator<Entry_EX> entries) {
    std::vector<std::string> headwords;
    for (; !entries.AtEnd(); entries.Advance()) headwords.push_back(entries.Current().GetHeadword());
    return headwords;
}

// Entries whose headwords differ from some of their keys; keys sorted.
FixtureDictionary Words(CompiledFormatVersion version) {
    FixtureDictionary d;
    d.version = version;
    d.id = 7;
    // The second and third words have bits that only the 5.0 format returns, which lets a test
    // tell the two readers apart.
    d.domains = {0x80000001u, 0xFC000002u, 0x5};
    // The position in this list is the index used by the keys below: take 0, Take 1, take off 2,
    // taken 3, abc 4, abd 5, ABC 6, zebra 7.
    for (const char* headword : {"take", "Take", "take off", "taken", "abc", "abd", "ABC", "zebra"})
        d.entries.push_back({headword, {FixtureFinePOS{}}});
    // Nine keys lead to eight entries. "Take" is reached by "tak" and by the second "take", and no
    // key has its exact spelling. Keys that differ only in case stand together, and the order
    // matters because prefix lookups walk the keys as they are stored here.
    d.keys = {{"ABC", 6}, {"abc", 4},       {"abd", 5},      {"tak", 1},  {"take", 0},
              {"take", 1}, {"take off", 2}, {"taken", 3},    {"zebra", 7}};
    return d;
}

class CompiledBothVersions : public ::testing::TestWithParam<CompiledFormatVersion> {};

TEST_P(CompiledBothVersions, OpensThroughTheReader) {
    Dictionary_EX dictionary = OpenFixtureDictionary(Words(GetParam()));
    // The class of the body shows which format the reader settled on, which the public handle does
    // not reveal.
    auto* body = dictionary.Body();
    if (GetParam() == CompiledFormatVersion::k40)
        EXPECT_NE(dynamic_cast<DictionaryRep_EX_40Compiled*>(body), nullptr);
    else
        EXPECT_NE(dynamic_cast<DictionaryRep_EX_50Compiled*>(body), nullptr);
    EXPECT_EQ(dictionary.GetDictionaryId(), 7);
    EXPECT_FALSE(dictionary.IsWritable());
    const DomainSet domains = dictionary.GetDomains();
    EXPECT_EQ(domains.words[0], 0x80000001u);
    // A 4.0 file gives 58 domains: 32 from the first word and 26 from the second. So 0xFC000002
    // loses its top six bits and becomes 2, and the third word is 0.
    if (GetParam() == CompiledFormatVersion::k40) {
        EXPECT_EQ(domains.words[1], 0x00000002u);  // domains 59 to 64 are not read
        EXPECT_EQ(domains.words[2], 0u);
    } else {
        EXPECT_EQ(domains.words[1], 0xFC000002u);
        EXPECT_EQ(domains.words[2], 5u);
    }
}

TEST_P(CompiledBothVersions, LookupFindsEveryEntryOfEqualKeysInKeyOrder) {
    Dictionary_EX dictionary = OpenFixtureDictionary(Words(GetParam()));
    CountingCallback callback;
    // The lookup ignores case, so "aBc" matches the keys "ABC" and "abc". The results come in key
    // order, entry 6 before entry 4, and not in entry order.
    EXPECT_EQ(Headwords(dictionary.Lookup("aBc", &callback)), (std::vector<std::string>{"ABC", "abc"}));
    // One call for the whole lookup, although two entries were found.
    EXPECT_EQ(callback.calls, 1);
    // Keys need not be the headwords of the entries they lead to.
    EXPECT_EQ(Headwords(dictionary.Lookup("Take")), (std::vector<std::string>{"take", "Take"}));
    EXPECT_EQ(Headwords(dictionary.Lookup("tak")), (std::vector<std::string>{"Take"}));
}

// The callback is called once if some key equals the word or begins with it, and not at all
// otherwise. The counter is not reset between the steps, so the expected totals rise from 0 to 1
// to 2.
TEST_P(CompiledBothVersions, CallbackRule) {
    Dictionary_EX dictionary = OpenFixtureDictionary(Words(GetParam()));
    CountingCallback callback;
    // No key "tako", and the next key does not begin with it.
    EXPECT_TRUE(dictionary.Lookup("tako", &callback).AtEnd());
    EXPECT_EQ(callback.calls, 0);
    // No key "ta", but longer keys begin with it.
    EXPECT_TRUE(dictionary.Lookup("ta", &callback).AtEnd());
    EXPECT_EQ(callback.calls, 1);
    // One entry.
    EXPECT_EQ(Headwords(dictionary.Lookup("zebra", &callback)), (std::vector<std::string>{"zebra"}));
    // An exact match is enough for the call, even though no longer key begins with "zebra". The
    // callback says that there may be a longer word, not that there is one.
    EXPECT_EQ(callback.calls, 2);
    // After every key: nothing, no call.
    EXPECT_TRUE(dictionary.Lookup("zz", &callback).AtEnd());
    EXPECT_EQ(callback.calls, 2);
    // Too long for the body's working buffer: nothing.
    const std::string huge(2000, 'a');
    // Goes to the body with an explicit length. A key that does not fit must give an empty result
    // and not be cut to a shorter one that might match.
    EXPECT_TRUE(dictionary.Body()->Lookup(huge.c_str(), 2000, &callback).AtEnd());
}

// The compiled and the in-memory dictionary answer keys of every length alike.
TEST_P(CompiledBothVersions, AgreesWithTheInMemoryDictionaryOnLongKeys) {
    // This is the longest key that both dictionaries are expected to find. With 1024 characters or
    // more the answer is empty.
    const std::string long1023(1023, 'k');
    FixtureDictionary d;
    d.version = GetParam();
    d.entries = {{long1023, {FixtureFinePOS{}}}};
    d.keys = {{long1023, 0}};
    Dictionary_EX compiled = OpenFixtureDictionary(d);
    Dictionary_EX memory = MakeTemporaryDictionary();
    memory.AddEntry(long1023);
    // The lengths are 1023, 1024, 1028 and 2000. The longer ones all begin with the stored key, so
    // a lookup that cut them to 1023 characters would wrongly find it.
    for (const std::string& key : {long1023, long1023 + "k", long1023 + "extra", std::string(2000, 'k')}) {
        const auto fromCompiled = Headwords(compiled.Body()->Lookup(key.data(), key.size(), nullptr));
        const auto fromMemory = Headwords(memory.Body()->Lookup(key.data(), key.size(), nullptr));
        EXPECT_EQ(fromCompiled, fromMemory) << key.size();
        // Pins the count as well, since two dictionaries that both found nothing would also agree.
        EXPECT_EQ(fromCompiled.size(), key.size() == 1023 ? 1u : 0u) << key.size();
    }
}

// One dictionary answers all the words in turn and can reuse what it remembers from the previous
// lookup, while a fresh one has nothing to reuse. Entries and callback counts must be equal for
// each word.
TEST_P(CompiledBothVersions, GrowingLookupsGiveWhatFreshOnesGive) {
    // The words first grow letter by letter from "take" to "take offs". Then "ab" starts anew, and
    // "abd" replaces the last letters of "abcd", so state kept for the previous word must not be
    // applied there.
    const std::vector<std::string> words = {"take", "take ", "take o", "take of", "take off",
                                            "take offs", "ab", "abc", "abcd", "abd", "zebra"};
    Dictionary_EX cached = OpenFixtureDictionary(Words(GetParam()));
    for (const std::string& word : words) {
        Dictionary_EX fresh = OpenFixtureDictionary(Words(GetParam()));
        CountingCallback a, b;
        EXPECT_EQ(Headwords(cached.Lookup(word, &a)), Headwords(fresh.Lookup(word, &b))) << word;
        EXPECT_EQ(a.calls, b.calls) << word;
    }
}

TEST_P(CompiledBothVersions, PrefixLookupWalksKeysInOrder) {
    Dictionary_EX dictionary = OpenFixtureDictionary(Words(GetParam()));
    EXPECT_EQ(Headwords(dictionary.LookupByPrefix("ab")),
              (std::vector<std::string>{"ABC", "abc", "abd"}));
    // The key "tak" is shorter than the prefix and is left out, so "Take" appears once here,
    // through its key "take".
    EXPECT_EQ(Headwords(dictionary.LookupByPrefix("TAKE")),
              (std::vector<std::string>{"take", "Take", "take off", "taken"}));
    // "b" would fall between "abd" and "tak", and "zz" after the last key. Both the gap and the
    // end must give an empty range.
    EXPECT_TRUE(dictionary.LookupByPrefix("b").AtEnd());
    EXPECT_TRUE(dictionary.LookupByPrefix("zz").AtEnd());
    // One result for each key and not for each entry: nine keys, eight entries, with "Take" given
    // twice.
    EXPECT_EQ(Headwords(dictionary.LookupByPrefix("")).size(), 9u);
    // Copies of a prefix iterator are independent.
    auto first = dictionary.LookupByPrefix("ab");
    auto copy = first;
    // Advancing the copy must leave the first iterator on "ABC", so the two cannot share one
    // position.
    copy.Advance();
    EXPECT_EQ(first.Current().GetHeadword(), "ABC");
    EXPECT_EQ(copy.Current().GetHeadword(), "abc");
}

// Begin walks the entries in the order they are stored, with "take" first, whereas a prefix walk
// starts with the key "ABC".
TEST_P(CompiledBothVersions, EntryIteratorFollowsTheEntryList) {
    Dictionary_EX dictionary = OpenFixtureDictionary(Words(GetParam()));
    std::vector<std::string> forward;
    auto it = dictionary.Begin();
    EXPECT_TRUE(it.AtBegin());
    for (; !it.AtEnd(); it.Advance()) forward.push_back(it.Current().GetHeadword());
    EXPECT_EQ(forward, (std::vector<std::string>{"take", "Take", "take off", "taken", "abc", "abd",
                                                 "ABC", "zebra"}));
    EXPECT_TRUE(it.Equals(dictionary.End()));
    // Stepping back from the end position must reach the last entry, so the end has to keep its
    // place in the list.
    it.Retreat();
    EXPECT_EQ(it.Current().GetHeadword(), "zebra");
    // FindEntry accepts another body of the same entry.
    Entry_EX taken = dictionary.Lookup("taken").Current();
    auto found = dictionary.FindEntry(taken);
    // Stops the test here if the entry was not found, because the lines below read the iterator's
    // current entry.
    ASSERT_FALSE(found.AtEnd());
    // The lookup and the iterator each make their own body for the same record. Entries must
    // therefore be compared with IsSameEntry and not by body pointer.
    EXPECT_NE(found.Current().Body(), taken.Body());
    EXPECT_TRUE(found.Current().IsSameEntry(taken));
    // The iterator from FindEntry stands in the entry list, so it can move on from there: from
    // index 3, "taken", back to index 2, "take off".
    found.Retreat();
    EXPECT_EQ(found.Current().GetHeadword(), "take off");
}

// Tries the modifying calls on each level, from dictionary to paraphrase. All must throw the same
// exception type, the one made for Dictionary_EX, even when called on an entry or something below
// it.
TEST_P(CompiledBothVersions, WritingIsRefusedAndChangesNothing) {
    FixtureDictionary d = Words(GetParam());
    FixtureParaphrase paraphrase;
    paraphrase.target = "toru";
    // Words gives no paraphrases, and the paraphrase setters need one to be called on.
    d.entries[0].finePOSes[0].paraphrases = {paraphrase};
    Dictionary_EX dictionary = OpenFixtureDictionary(d);
    // "take" leads to entries 0 and 1 in key order, so the first result is entry 0, which holds
    // the added paraphrase.
    Entry_EX entry = dictionary.Lookup("take").Current();
    FinePOS_EX fp = entry.GetFinePOSes().Current();
    Paraphrase_EX pp = fp.GetParaphrases().Current();
    using ReadOnly = NotSupportedOnReadOnlyDictionary<Dictionary_EX>;
    EXPECT_THROW(dictionary.SetDictionaryId(3), ReadOnly);
    EXPECT_THROW(dictionary.SetDomains(DomainSet{}), ReadOnly);
    EXPECT_THROW(dictionary.AddEntry("new"), ReadOnly);
    EXPECT_THROW(dictionary.DeleteEntry(entry), ReadOnly);
    EXPECT_THROW(entry.AddFinePOS(), ReadOnly);
    EXPECT_THROW(entry.DeleteFinePOS(fp), ReadOnly);
    EXPECT_THROW(fp.SetCFLeader(fp), ReadOnly);
    EXPECT_THROW(fp.SetPOS(1), ReadOnly);
    EXPECT_THROW(fp.SetMarkA0(true), ReadOnly);
    EXPECT_THROW(fp.SetMarkA1(true), ReadOnly);
    EXPECT_THROW(fp.SetVariantCode(1), ReadOnly);
    EXPECT_THROW(fp.SetMarkB0(true), ReadOnly);
    EXPECT_THROW(fp.SetMarkB1(true), ReadOnly);
    EXPECT_THROW(fp.SetCannotBeginSent(true), ReadOnly);
    EXPECT_THROW(fp.SetCannotEndSent(true), ReadOnly);
    EXPECT_THROW(fp.SetCannotBeginAndEndSent(true), ReadOnly);
    EXPECT_THROW(fp.SetFinePOSWeight(1), ReadOnly);
    EXPECT_THROW(fp.SetFeatureStrings(FeatureStrings{}), ReadOnly);
    EXPECT_THROW(fp.SetDomainCounts({}), ReadOnly);
    EXPECT_THROW(fp.AddParaphrase(), ReadOnly);
    EXPECT_THROW(fp.DeleteParaphrase(pp), ReadOnly);
    EXPECT_THROW(pp.SetListedTargetText("x"), ReadOnly);
    EXPECT_THROW(pp.SetTargetText("x"), ReadOnly);
    EXPECT_THROW(pp.SetTargetPOS(1), ReadOnly);
    EXPECT_THROW(pp.SetParaphraseMark(true), ReadOnly);
    EXPECT_THROW(pp.SetParaphraseWeight(1), ReadOnly);
    EXPECT_THROW(pp.SetParaphraseSerial(1), ReadOnly);
    EXPECT_THROW(pp.SetSemanticSlots(SemanticSlots{}), ReadOnly);
    EXPECT_THROW(pp.SetParaphraseDomains(DomainSet{}), ReadOnly);
    EXPECT_THROW(pp.SetParaphraseNote("x"), ReadOnly);
    EXPECT_THROW(pp.SetParaphraseCode3(1), ReadOnly);
    // EXPECT_THROW does not hand over the exception, so the call is repeated to look inside it.
    // The exception must carry the dictionary the object belongs to.
    try {
        fp.SetPOS(1);
    } catch (const ReadOnly& e) {
        EXPECT_EQ(e.GetDictionary().Body(), dictionary.Body());
    }
    // The objects obtained before the refused calls must still read their old values.
    EXPECT_EQ(pp.GetTargetText(), "toru");
    EXPECT_EQ(entry.GetHeadword(), "take");
}

// The handles are declared outside the block and filled inside it, so they outlive the dictionary
// handle. They must share ownership of the dictionary, or the reads below would use released data.
TEST_P(CompiledBothVersions, EntriesAndIteratorsKeepTheDictionaryAlive) {
    Entry_EX entry;
    ForwardIterator<Entry_EX> prefix;
    BidirectionalIterator<Entry_EX> all;
    {
        Dictionary_EX dictionary = OpenFixtureDictionary(Words(GetParam()));
        entry = dictionary.Lookup("zebra").Current();
        prefix = dictionary.LookupByPrefix("take");
        all = dictionary.Begin();
    }
    EXPECT_EQ(entry.GetHeadword(), "zebra");
    // Going from the entry back to its dictionary must also work after the first handle is gone.
    EXPECT_EQ(entry.GetDictionary().GetDictionaryId(), 7);
    // The prefix iterator still has all its steps to make: take, Take, take off and taken.
    EXPECT_EQ(Headwords(prefix).size(), 4u);
    EXPECT_EQ(all.Current().GetHeadword(), "take");
}

TEST_P(CompiledBothVersions, NamedInterfaces) {
    Dictionary_EX dictionary = OpenFixtureDictionary(Words(GetParam()));
    // The learning interface is there and stays inactive until a file is attached.
    DictionaryInterface_* learning = dictionary.GetInterface("DictionaryLearningInterface");
    ASSERT_NE(learning, nullptr);
    // Asking again returns the same pointer, so the interface is one lasting object and not made
    // anew for each call.
    EXPECT_EQ(dictionary.GetInterface("DictionaryLearningInterface"), learning);
    EXPECT_NE(dictionary.GetLearningInterface(false), nullptr);
    // With true the inactive interface is withheld and null comes back; with false it is returned
    // in either state.
    EXPECT_EQ(dictionary.GetLearningInterface(true), nullptr);
    EXPECT_EQ(dictionary.GetInterface("AlmightyIdiomInterface_"), nullptr);  // no idiom table
    // Names must match in full: other letter case or a shortened form gives null, not the nearest
    // interface.
    EXPECT_EQ(dictionary.GetInterface("lowercasewordsinterface_"), nullptr);
    EXPECT_EQ(dictionary.GetInterface("LowerCaseWords"), nullptr);
    for (const char* name : {"LowerCaseWordsInterface_", "CannotBeginSentInterface_",
                             "CannotEndSentInterface_", "CanUseUpPeriodInterface_",
                             "SingleWordsWithPeriodsInterface_", "GrammaticalFormWordsInterface_",
                             "MiscelaneousDictionaryInfoInterface"}) {
        DictionaryInterface_* first = dictionary.GetInterface(name);
        EXPECT_NE(first, nullptr) << name;
        EXPECT_EQ(dictionary.GetInterface(name), first) << name;
    }
    DictionaryInterface_* both = dictionary.GetInterface("CannotBeginAndEndSentInterface_");
    // The interface exists in 5.0 and not in 4.0. Comparing the two conditions checks both
    // directions in one line.
    EXPECT_EQ(both == nullptr, GetParam() == CompiledFormatVersion::k40);
    auto* info = dynamic_cast<MiscelaneousDictionaryInfoInterface_*>(
        dictionary.GetInterface("MiscelaneousDictionaryInfoInterface"));
    ASSERT_NE(info, nullptr);
    // Counts entry records, of which there are 8, and not the 9 keys.
    EXPECT_EQ(info->NumberOfEntries(), 8u);
    // Writing the same sample again must give a file of the same length, so the size need not be
    // kept from the opening.
    EXPECT_EQ(info->FileSize(), WriteFixtureDictionary(Words(GetParam())).size());
    EXPECT_FALSE(info->Modifiable());
}

INSTANTIATE_TEST_SUITE_P(Versions, CompiledBothVersions,
                         ::testing::Values(CompiledFormatVersion::k40, CompiledFormatVersion::k50),
                         [](const auto& info) {
                             // Ends the test names in v40 or v50 instead of a number, so a failure
                             // shows its version.
                             return info.param == CompiledFormatVersion::k40 ? "v40" : "v50";
                         });

// Lists the process's descriptors under /proc, which exists on Linux. The directory being read is
// itself open and counted, but that happens in each call, so a comparison of two counts is not
// affected.
std::size_t OpenDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

bool DescriptorClosed(int descriptor) {
    return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}

// The damaged file is a real 5.0 file, so the refusal must name the broken key and not merely say
// that the file has another format.
TEST(ReadCompiledDictionaryTest, DamagedFileIsRefusedByItsOwnFaultAndNothingLeaks) {
    FixtureOffsets offsets;
    std::string bytes = WriteFixtureDictionary(Words(CompiledFormatVersion::k50), &offsets);
    Put32(bytes, offsets.keyEntries, 0);
    // Taken before the fixture is opened, so the later count is equal only if that descriptor and
    // all others opened by the reader are closed.
    const std::size_t before = OpenDescriptorCount();
    const int descriptor = OpenFixtureBytes(bytes);
    try {
        ReadCompiledDictionary(descriptor);
        FAIL() << "opened";
    } catch (const CorruptDictionary& e) {
        // False means that the format was recognized and the fault lies in the contents.
        EXPECT_FALSE(e.IsOtherFormat());
        EXPECT_NE(e.Reason().find("key 0 names no entry record"), std::string::npos) << e.Reason();
    }
    EXPECT_TRUE(DescriptorClosed(descriptor));
    EXPECT_EQ(OpenDescriptorCount(), before);  // the duplicate is gone too
}

TEST(ReadCompiledDictionaryTest, OtherFileIsRefusedAsNoDictionary) {
    // Neither format text is at the start of these 300 bytes, so both attempts must fail at
    // recognition and the file counts as another format.
    const int descriptor = OpenFixtureBytes(std::string(300, 'x'));
    try {
        ReadCompiledDictionary(descriptor);
        FAIL() << "opened";
    } catch (const CorruptDictionary& e) {
        EXPECT_TRUE(e.IsOtherFormat());
        EXPECT_NE(e.Reason().find("4.0"), std::string::npos);
    }
    EXPECT_TRUE(DescriptorClosed(descriptor));
}

// The exception gives the reason for each format the file was tried as.
TEST(ReadCompiledDictionaryTest, RefusalNamesTheReasonForBothFormats) {
    const std::string whole = WriteFixtureDictionary(Words(CompiledFormatVersion::k50));
    // as50 and as40 are pieces expected in the 5.0 part and the 4.0 part of the message. For the
    // truncated file the 5.0 piece is only the part's opening words, which leaves open which check
    // fails first in half a file.
    struct Case {
        const char* name;
        std::string bytes;
        const char* as50;
        const char* as40;
    } cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2), "read as 5.0: ", "the format text differs"},
        {"other kind", "PennaroV6 Registry Version 1.00\n" + std::string(300, ' '),
         "not a 5.0 compiled dictionary: the format text differs",
         "not a 4.0 compiled dictionary: the format text differs"},
        {"empty", "", "not a 5.0 compiled dictionary: the file is shorter than the header",
         "not a 4.0 compiled dictionary: the file is shorter than the header"},
    };
    for (const Case& c : cases) {
        try {
            // The descriptor is passed on without being kept, since the reader closes it when it
            // refuses the file.
            ReadCompiledDictionary(OpenFixtureBytes(c.bytes));
            ADD_FAILURE() << c.name << " opened";
        } catch (const CorruptDictionary& e) {
            const std::string reason = e.Reason();
            const std::size_t split = reason.find("; read as 4.0: ");
            // Must stop the test here: with no separator found, substr(split) below would throw
            // std::out_of_range.
            ASSERT_NE(split, std::string::npos) << c.name << ": " << reason;
            // rfind with position 0 tests only the start of the string, so the 5.0 reason has to
            // come first.
            EXPECT_EQ(reason.rfind("read as 5.0: ", 0), 0u) << c.name << ": " << reason;
            EXPECT_NE(reason.substr(0, split).find(c.as50), std::string::npos) << c.name << ": " << reason;
            // Each piece is sought only on its own side of the separator, so the reason for one
            // format cannot stand in for the other.
            EXPECT_NE(reason.substr(split).find(c.as40), std::string::npos) << c.name << ": " << reason;
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace pennaro
