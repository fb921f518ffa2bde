/*
 * Checks lookup, ordering, iteration, deletion and interface queries through the dictionary
 * handle, mostly on the in-memory temporary dictionary. The helpers drain an iterator into body
 * pointers or headwords; body pointers tell apart entries whose headwords are equal. Several tests
 * look a key up just before adding or deleting, because a lookup leaves a hint that the next
 * change may start from. CountingDictionaryRep takes the place of a real body where a test must
 * see which keys the handle passes on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ej/lexicon/DictionaryExceptions.h"
#include "engine/ej/lexicon/GenericIteratorReps.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

struct CountingCallback final : MaybeAnyLongerCallback {
    void MaybeAnyLonger() override { ++calls; }
    int calls = 0;
};

// The pointers are borrowed, so they are good only while the dictionary or some handle still holds
// the entries.
std::vector<EntryRep_EX*> Bodies(ForwardIterator<Entry_EX> it) {
    std::vector<EntryRep_EX*> bodies;
    for (; !it.AtEnd(); it.Advance()) bodies.push_back(it.Current().Body());
    return bodies;
}

std::vector<std::string> Headwords(ForwardIterator<Entry_EX> it) {
    std::vector<std::string> headwords;
    for (; !it.AtEnd(); it.Advance()) headwords.push_back(it.Current().GetHeadword());
    return headwords;
}

// Walks the dictionary from its beginning, so the result shows the stored order, not the order of
// adding.
std::vector<std::string> AllHeadwords(const Dictionary_EX& dictionary) {
    std::vector<std::string> headwords;
    for (auto it = dictionary.Begin(); !it.AtEnd(); it.Advance()) {
        headwords.push_back(it.Current().GetHeadword());
    }
    return headwords;
}

TEST(TemporaryDictionary, NewDictionaryDefaults) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    EXPECT_EQ(dictionary.GetDictionaryId(), 30001);
    EXPECT_EQ(dictionary.GetDomains(), DomainSet{});
    EXPECT_TRUE(dictionary.IsWritable());
    EXPECT_TRUE(dictionary.Begin().Equals(dictionary.End()));
    CountingCallback callback;
    EXPECT_TRUE(dictionary.Lookup("run", &callback).AtEnd());
    // The callback is called once even though the dictionary is empty and nothing is found.
    EXPECT_EQ(callback.calls, 1);
    EXPECT_TRUE(dictionary.LookupByPrefix("r").AtEnd());
}

TEST(TemporaryDictionary, IdAndDomainsAreStored) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    dictionary.SetDictionaryId(30003);
    DomainSet domains;
    // Bit 15 of the third word stands for domain 65 + 15 = 80.
    domains.words[2] = 0x8000;
    dictionary.SetDomains(domains);
    EXPECT_EQ(dictionary.GetDictionaryId(), 30003);
    EXPECT_EQ(dictionary.GetDomains(), domains);
}

TEST(TemporaryDictionary, EqualHeadwordsComeBackInTheOrderAdded) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    dictionary.AddEntry("walk");
    Entry_EX first = dictionary.AddEntry("run");
    dictionary.AddEntry("apple");
    // Look up first, so that the second add goes through the lookup hint.
    CountingCallback callback;
    EXPECT_EQ(Bodies(dictionary.Lookup("run", &callback)), std::vector<EntryRep_EX*>{first.Body()});
    Entry_EX second = dictionary.AddEntry("run");
    // Capitals are folded, so RUN finds both entries, and equal headwords come in the order they
    // were added.
    EXPECT_EQ(Bodies(dictionary.Lookup("RUN", &callback)),
              (std::vector<EntryRep_EX*>{first.Body(), second.Body()}));
    // One call for each of the two lookups that were given the callback, however many entries they
    // found.
    EXPECT_EQ(callback.calls, 2);
    Entry_EX third = dictionary.AddEntry("Run");
    EXPECT_EQ(Bodies(dictionary.LookupCString("rUn")),
              (std::vector<EntryRep_EX*>{first.Body(), second.Body(), third.Body()}));
    // Run is equal to run in this order, so it follows the two added before it. A plain byte sort
    // would have put it ahead of apple.
    EXPECT_EQ(AllHeadwords(dictionary),
              (std::vector<std::string>{"apple", "run", "run", "Run", "walk"}));
}

TEST(TemporaryDictionary, AddingAfterALookupKeepsHeadwordOrder) {
    // Against the stored b and y, the empty key and a fall before both, m between them, z and zz
    // after both, and b on an entry already there. A new dictionary for each key means that the
    // lookup just before the add decides where the hint stands.
    const std::vector<std::string> lookups{"a", "m", "z", "zz", "", "b"};
    for (const std::string& key : lookups) {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        dictionary.AddEntry("b");
        dictionary.AddEntry("y");
        dictionary.Lookup(key);
        dictionary.AddEntry(key);
        std::vector<std::string> all = AllHeadwords(dictionary);
        // Plain string order agrees with headword order here, because the headwords hold nothing
        // but small letters.
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end())) << key;
        EXPECT_EQ(all.size(), 3u);
    }
}

TEST(TemporaryDictionary, KeysOver1023BytesFindNothingAndALookupStopsAtANul) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    const std::string long1023(1023, 'k');
    Entry_EX entry = dictionary.AddEntry(long1023);
    // This goes straight to the body, since the handle refuses keys of 256 bytes or more.
    EXPECT_EQ(Bodies(dictionary.Body()->Lookup(long1023.data(), long1023.size(), nullptr)),
              std::vector<EntryRep_EX*>{entry.Body()});
    const std::string key = long1023 + "extra";
    // The key has 1028 bytes. Cutting it to 1023 would wrongly match the entry stored above.
    EXPECT_TRUE(Bodies(dictionary.Body()->Lookup(key.data(), key.size(), nullptr)).empty());
    Entry_EX longer = dictionary.AddEntry(long1023 + "k");
    const std::string key1024 = long1023 + "k";
    // The limit is on the key and not on the headword: an entry with 1024 bytes can be added, but
    // its own text does not find it.
    EXPECT_TRUE(Bodies(dictionary.Body()->Lookup(key1024.data(), key1024.size(), nullptr)).empty());
    Entry_EX cat = dictionary.AddEntry("cat");
    // Of the 7 bytes passed in, only the three before the NUL count, so cat matches.
    EXPECT_EQ(Bodies(dictionary.Body()->Lookup("cat\0dog", 7, nullptr)),
              std::vector<EntryRep_EX*>{cat.Body()});
}

TEST(TemporaryDictionary, PrefixLookupFoldsCapitalsAndKeepsOrder) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    for (const char* headword : {"run", "Rush", "r", "apple", "rx"}) dictionary.AddEntry(headword);
    // Rush matches once its capital is folded, and it comes second because n sorts before s.
    EXPECT_EQ(Headwords(dictionary.LookupByPrefix("ru")), (std::vector<std::string>{"run", "Rush"}));
    EXPECT_EQ(Headwords(dictionary.LookupByPrefix("")).size(), 5u);
}

TEST(TemporaryDictionary, LookupComparesTrailBytesExactly) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    Entry_EX upper = dictionary.AddEntry("\x83\x41x");  // trail byte 'A'
    Entry_EX lower = dictionary.AddEntry("\x83\x61x");  // trail byte 'a'
    // 0x83 is a lead byte, so the byte after it belongs to the same character and is compared as
    // it stands.
    EXPECT_EQ(Bodies(dictionary.LookupByPrefix("\x83\x41")), std::vector<EntryRep_EX*>{upper.Body()});
    // The last X is a letter of its own and is folded, while the 0x61 before it has to match
    // exactly.
    EXPECT_EQ(Bodies(dictionary.Lookup("\x83\x61X")), std::vector<EntryRep_EX*>{lower.Body()});
    EXPECT_TRUE(dictionary.Lookup("\x83\x61x").Current().IsSameEntry(lower));
}

// A dictionary body that only counts the lookups that reach it.
class CountingDictionaryRep final : public DictionaryRep_EX {
public:
    std::int16_t GetDictionaryId() override { return 1; }
    void SetDictionaryId(std::int16_t) override {}
    DomainSet GetDomains() override { return {}; }
    void SetDomains(const DomainSet&) override {}
    ForwardIterator<Entry_EX> Lookup(const char*, unsigned length,
                                     MaybeAnyLongerCallback*) override {
        // Both kinds of lookup write to the same list, in the order of the calls.
        lengths.push_back(length);
        return MakeEmptyForwardIterator<Entry_EX>();
    }
    ForwardIterator<Entry_EX> LookupPrefix(const std::string& prefix) override {
        lengths.push_back(static_cast<unsigned>(prefix.size()));
        return MakeEmptyForwardIterator<Entry_EX>();
    }
    DictionaryInterface_* GetInterface(const std::string&) override { return nullptr; }
    bool IsWritable() override { return false; }
    BidirectionalIterator<Entry_EX> Begin() override { throw NotSupportedOnDictionary(Me()); }
    BidirectionalIterator<Entry_EX> End() override { throw NotSupportedOnDictionary(Me()); }
    BidirectionalIterator<Entry_EX> FindEntry(const Entry_EX&) override {
        throw NotSupportedOnDictionary(Me());
    }
    Entry_EX AddEntry(const std::string&) override { throw NotSupportedOnDictionary(Me()); }
    void DeleteEntry(const Entry_EX&) override { throw NotSupportedOnDictionary(Me()); }

    std::vector<unsigned> lengths;

private:
    // Lets a thrown exception hold this dictionary. Some handle must already own the body;
    // otherwise the exception's handle would be the only one, and the body would be deleted with
    // it.
    Dictionary_EX Me() { return Dictionary_EX(this); }
};

TEST(DictionaryHandle, KeysOf256BytesOrMoreNeverReachTheBody) {
    // The handle owns the body. The plain pointer is kept to read the recorded lengths and is good
    // only as long as the handle lives.
    auto* body = new CountingDictionaryRep;
    Dictionary_EX dictionary(body);
    CountingCallback callback;
    const std::string key255(255, 'a'), key256(256, 'a');

    EXPECT_TRUE(dictionary.Lookup(key256, &callback).AtEnd());
    EXPECT_TRUE(dictionary.LookupCString(key256.c_str(), &callback).AtEnd());
    EXPECT_TRUE(dictionary.LookupByPrefix(key256).AtEnd());
    EXPECT_TRUE(dictionary.Lookup(key256 + "more").AtEnd());
    EXPECT_TRUE(body->lengths.empty());
    // The handle refuses the key before any work starts, so the callback is not called either.
    EXPECT_EQ(callback.calls, 0);

    // 255 bytes is the longest key the handle passes on, and each of the three ways of looking up
    // hands it over at full length.
    dictionary.Lookup(key255);
    dictionary.LookupCString(key255.c_str());
    dictionary.LookupByPrefix(key255);
    EXPECT_EQ(body->lengths, (std::vector<unsigned>{255, 255, 255}));
}

TEST(DictionaryHandle, ExceptionsCarryTheDictionary) {
    auto* body = new CountingDictionaryRep;
    Dictionary_EX dictionary(body);
    try {
        dictionary.AddEntry("x");
        FAIL() << "AddEntry was accepted";
    } catch (const NotSupportedOnDictionary<Dictionary_EX>& error) {
        EXPECT_EQ(error.GetDictionary().Body(), body);
        // One reference is the test's handle, the other sits in the exception. The second goes
        // when the handler ends, which brings the count back to 1.
        EXPECT_EQ(body->ReferenceCount(), 2);
    }
    EXPECT_EQ(body->ReferenceCount(), 1);
}

TEST(TemporaryDictionary, FindEntryAndIterationBothWays) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    Entry_EX b = dictionary.AddEntry("b");
    Entry_EX a = dictionary.AddEntry("a");
    auto found = dictionary.FindEntry(b);
    ASSERT_FALSE(found.AtEnd());
    EXPECT_EQ(found.Current().Body(), b.Body());
    // b was added first but sorts second, so one step back reaches a.
    found.Retreat();
    EXPECT_TRUE(found.AtBegin());
    EXPECT_EQ(found.Current().Body(), a.Body());
    found.Retreat();  // no effect at the first entry
    EXPECT_TRUE(found.Equals(dictionary.Begin()));

    Dictionary_EX other = MakeTemporaryDictionary();
    Entry_EX stranger = other.AddEntry("b");
    // Entries are sought by identity: the stranger has the same headword b, but its body belongs
    // to the other dictionary.
    EXPECT_TRUE(dictionary.FindEntry(stranger).Equals(dictionary.End()));
    EXPECT_FALSE(dictionary.End().Equals(other.End()));
}

TEST(TemporaryDictionary, DeleteEntryRemovesThatEntryOnly) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    Entry_EX first = dictionary.AddEntry("run");
    Entry_EX second = dictionary.AddEntry("run");
    dictionary.Lookup("run");  // the hint now stands on the first
    dictionary.DeleteEntry(first);
    // Both headwords are run, so only the body shows that the right one of the two went.
    EXPECT_EQ(Bodies(dictionary.Lookup("run")), std::vector<EntryRep_EX*>{second.Body()});
    dictionary.DeleteEntry(first);  // no longer there: nothing happens
    dictionary.AddEntry("apple");
    dictionary.AddEntry("zoo");
    EXPECT_EQ(AllHeadwords(dictionary), (std::vector<std::string>{"apple", "run", "zoo"}));
    EXPECT_EQ(first.GetHeadword(), "run");  // the caller's handle still holds the body
}

TEST(TemporaryDictionary, HintIsDroppedWhenItsEntryIsDeleted) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    dictionary.AddEntry("a");
    Entry_EX m = dictionary.AddEntry("m");
    dictionary.AddEntry("z");
    dictionary.Lookup("m");
    dictionary.DeleteEntry(m);
    // The dictionary has already let go of the entry, so emptying this handle gives up the test's
    // last hold on the body. Adding n must then find its place between a and z without relying on
    // a hint that stood on m.
    m = Entry_EX();
    dictionary.AddEntry("n");
    EXPECT_EQ(AllHeadwords(dictionary), (std::vector<std::string>{"a", "n", "z"}));
}

TEST(TemporaryDictionary, GetInterfaceMatchesExactNamesOnly) {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    DictionaryInterface_* learning = dictionary.GetInterface("DictionaryLearningInterface");
    ASSERT_NE(learning, nullptr);
    // Asking again gives the same object, so the interface is not made anew on each call.
    EXPECT_EQ(dictionary.GetInterface("DictionaryLearningInterface"), learning);
    EXPECT_EQ(dictionary.GetLearningInterface(true), learning);
    for (const char* name : {"dictionarylearninginterface", "DictionaryLearningInterfacE",
                             "DictionaryLearning", "DictionaryLearningInterface_",
                             "DictionaryLearningInterface ", "", "LowerCaseWordsInterface_",
                             "MiscelaneousDictionaryInfoInterface"}) {
        EXPECT_EQ(dictionary.GetInterface(name), nullptr) << name;
    }
    // The name has 27 letters, and a length of 28 takes in the NUL after them. A comparison that
    // stopped at the NUL would accept it.
    EXPECT_EQ(dictionary.GetInterface(std::string("DictionaryLearningInterface\0", 28)), nullptr);
}

TEST(DictionaryHandle, AbsentLearningInterfaceIsNull) {
    Dictionary_EX dictionary(new CountingDictionaryRep);
    // The body answers null for every name, and the handle passes that on when called with false.
    EXPECT_EQ(dictionary.GetLearningInterface(false), nullptr);
}

}  // namespace
}  // namespace pennaro
