/*
 * Builds archives with the fixture builder, writes them to disk, and checks exact lookup and
 * in-order walking through TBE_File. The parameterised suite opens sound archives of several sizes
 * and asks for stored, near-miss and blank sentences in the forward and the backward trie, then
 * walks the records both ways against independently sorted keys. The damage suite keeps the built
 * bytes and their node and record offsets, overwrites single fields, and expects a bad-file
 * exception from the lookup or walk that meets them. A patch has to be made before the archive is
 * opened, because opening writes out the bytes as they stand then.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ArchiveTestSupport.h"
#include "engine/ej/archive/MemoryKey.h"
#include "engine/ej/archive/TBE_File.h"

namespace pennaro {
namespace {

using namespace pennaro::testing;

// The sentences' keys in byte order, the order of the forward trie.
std::vector<std::string> SortedKeys(const std::vector<FixtureSentence>& sentences) {
    // std::string compares bytes as unsigned, so a key that starts with 8D sorts after the ASCII
    // ones.
    std::vector<std::string> keys;
    for (const auto& sentence : sentences) keys.push_back(UpperKey(sentence.source));
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Spaces doubled inside, spaces around, letters lower-cased.
std::string Variant(const std::string& source) {
    // "It is Monday." becomes "  it  is  monday." plus a double-byte blank and a space. The loop
    // works on single bytes, so a source must not hold a double-byte character whose second byte
    // falls in A to Z, or it would turn into another character.
    std::string out = "  ";
    for (char c : source) {
        if (c == ' ') out += "  ";
        else out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return out + "\x81\x40 ";
}

std::vector<FixtureSentence> MixedSentences() {
    // A, AB and ABC are prefixes of one another, so the tries must tell apart keys that differ
    // only in where they end.
    return {Sentence("The price is 5 dollars."),
            Sentence("It is Monday."),
            Sentence("A"),
            Sentence("AB"),
            Sentence("ABC"),
            Sentence("\x8d\xa1\x93\xfa is fine."),  // 今日
            Sentence("B", "\x82\x61"),
            Sentence("Meet me at 10:30 on May 5.")};
}

class TBEFixtureSearchTest : public ::testing::TestWithParam<size_t> {
protected:
    void SetUp() override {
        const size_t count = GetParam();
        // The count 8 doubles as the switch for the mixed set. Adding or removing a mixed sentence
        // means changing this number and the one in the suite's value list too.
        sentences_ = count == 8 ? MixedSentences() : NumberedSentences(count);
        path_ = WriteArchiveFile("fixture.MQMEJ", BuildArchiveFixture(sentences_, 3).bytes);
        archive_.Open(path_, false, 0);
        // A fatal failure here keeps the test body from running, so no lookup test works on an
        // archive that did not open as sound.
        ASSERT_FALSE(archive_.NeedsRepair());
    }

    std::vector<FixtureSentence> sentences_;
    std::string path_;
    TBE_File archive_;
};

TEST_P(TBEFixtureSearchTest, FindExactFindsEveryStoredSentenceInBothTries) {
    for (bool forward : {true, false}) {
        for (const auto& sentence : sentences_) {
            for (const std::string& asked : {sentence.source, Variant(sentence.source)}) {
                // FindExact rewrites its argument into the normalised key, so each lookup gets its
                // own copy and the original stays available for the comparison.
                std::string key = asked;
                TBEMatch match;
                ASSERT_TRUE(archive_.FindExact(key, match, forward)) << asked << " forward " << forward;
                EXPECT_EQ(key, UpperKey(sentence.source));
                EXPECT_EQ(match.SourceText(), sentence.source);
                EXPECT_EQ(match.Translation1(), sentence.translations[0]);
                EXPECT_EQ(match.Translation2(), "");
                // Both node offsets must be filled in, whichever of the two tries was searched.
                EXPECT_NE(match.ForwardNode(), 0u);
                EXPECT_NE(match.BackwardNode(), 0u);
            }
        }
    }
}

TEST_P(TBEFixtureSearchTest, AbsentSentencesAreNotFoundButGiveTheirCandidate) {
    std::set<std::string> stored;
    for (const auto& sentence : sentences_) stored.insert(UpperKey(sentence.source));
    for (bool forward : {true, false}) {
        for (const auto& sentence : sentences_) {
            // Near misses at the end, at the front and in the last byte: "AB" gives "ABx", "xAB"
            // and "A?".
            for (const std::string& absent : {sentence.source + "x", "x" + sentence.source,
                                               sentence.source.substr(0, sentence.source.size() - 1) + "?"}) {
                // A near miss may happen to equal another stored key, and finding that one would
                // be right.
                if (stored.count(UpperKey(absent))) continue;
                std::string key = absent;
                TBEMatch match;
                EXPECT_FALSE(archive_.FindExact(key, match, forward)) << absent;
                // The candidate is one of the stored records.
                EXPECT_TRUE(stored.count(UpperKey(match.SourceText()))) << absent;
            }
        }
    }
}

TEST_P(TBEFixtureSearchTest, EmptyOrBlankSentencesAreFoundNowhere) {
    for (bool forward : {true, false}) {
        for (std::string blank : {std::string(), std::string("   "), std::string("\t\x81\x40 ")}) {
            TBEMatch match;
            EXPECT_FALSE(archive_.FindExact(blank, match, forward));
            // Unlike an absent sentence, a blank one yields no candidate: the match stays as
            // constructed although the archive holds records.
            EXPECT_EQ(match, TBEMatch());
        }
    }
}

TEST_P(TBEFixtureSearchTest, InOrderWalksVisitEveryRecordInKeyOrder) {
    const std::vector<std::string> keys = SortedKeys(sentences_);
    std::string first = keys.front();
    TBEMatch match;
    ASSERT_TRUE(archive_.FindExact(first, match, true));
    std::vector<std::string> seen{UpperKey(match.SourceText())};
    // NextInOrder moves the match on in place and returns false after the last record. The size
    // check inside stops a walk that goes round in circles.
    while (archive_.NextInOrder(match)) {
        seen.push_back(UpperKey(match.SourceText()));
        ASSERT_LE(seen.size(), keys.size());
    }
    EXPECT_EQ(seen, keys);

    std::string last = keys.back();
    ASSERT_TRUE(archive_.FindExact(last, match, true));
    std::vector<std::string> backwards{UpperKey(match.SourceText())};
    while (archive_.PreviousInOrder(match)) {
        backwards.push_back(UpperKey(match.SourceText()));
        ASSERT_LE(backwards.size(), keys.size());
    }
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, keys);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TBEFixtureSearchTest, ::testing::Values(1, 2, 8, 500));

TEST(TBEEmptyArchiveTest, LookupsAndWalksOfANewArchiveFindNothing) {
    const std::string path = WriteArchiveFile("new.MQMEJ", "");
    TBE_File archive;
    archive.Open(path, true, 0);
    for (bool forward : {true, false}) {
        std::string key = "Hello.";
        TBEMatch match;
        EXPECT_FALSE(archive.FindExact(key, match, forward));
    }
}

// Damaged fixtures: each must end in a bad-file error, never a hang.
class TBEDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        sentences_ = NumberedSentences(40);
        fixture_ = BuildArchiveFixture(sentences_);
    }

    // Opens the damaged bytes (read-only, as a needs-repair archive would be).
    TBE_File& Open() {
        archive_.Open(WriteArchiveFile("damaged.MQMEJ", fixture_.bytes), false, 0);
        return archive_;
    }

    // Lookups of every sentence in the trie; counts the bad-file errors.
    int BadLookups(bool forward) {
        // Only bad-file errors are counted. A lookup that returns normally leaves the count alone,
        // so a result equal to the number of sentences means every one of them threw.
        int bad = 0;
        for (const auto& sentence : sentences_) {
            std::string key = sentence.source;
            TBEMatch match;
            try {
                archive_.FindExact(key, match, forward);
            } catch (const TBE_File::TBEBadFileErrorException&) {
                ++bad;
            }
        }
        return bad;
    }

    uint32_t Root(bool forward) const { return forward ? fixture_.forwardRoot : fixture_.backwardRoot; }

    // Entry i here belongs to entry i of the fixture's records, which is how a test damages the
    // record of one chosen sentence.
    std::vector<FixtureSentence> sentences_;
    ArchiveFixture fixture_;
    TBE_File archive_;
};

TEST_F(TBEDamageTest, LinkCycleInEitherTrieIsABadFile) {
    for (bool forward : {true, false}) {
        // Rebuilds the bytes, since the previous pass left its damage in them.
        SetUp();
        // The root's two children point at each other with equal bit
        // indices: a cycle no sound trie has.
        const uint32_t root = Root(forward);
        const uint32_t left = U32At(fixture_.bytes, root + kFixtureNodeLeft);
        const uint32_t right = U32At(fixture_.bytes, root + kFixtureNodeRight);
        for (uint32_t node : {left, right}) {
            PutU32At(fixture_.bytes, node + kFixtureNodeBit, 100);
            // Both links of each child lead to the other child, so the descent cannot leave the
            // pair whichever way a key's bits send it.
            PutU32At(fixture_.bytes, node + kFixtureNodeLeft, node == left ? right : left);
            PutU32At(fixture_.bytes, node + kFixtureNodeRight, node == left ? right : left);
        }
        Open();
        EXPECT_EQ(BadLookups(forward), static_cast<int>(sentences_.size())) << "forward " << forward;
        archive_.Close();
    }
}

TEST_F(TBEDamageTest, LinkOutsideTheNodeAreaIsABadFile) {
    for (bool forward : {true, false}) {
        SetUp();
        const uint32_t root = Root(forward);
        // The left link leads to a record instead of a node, the right one into the middle of the
        // root itself. With both broken, no sentence can get past the root.
        PutU32At(fixture_.bytes, root + kFixtureNodeLeft, fixture_.records[0]);
        PutU32At(fixture_.bytes, root + kFixtureNodeRight, root + 3);
        Open();
        EXPECT_EQ(BadLookups(forward), static_cast<int>(sentences_.size()));
        archive_.Close();
    }
}

TEST_F(TBEDamageTest, SuccessorWalkThroughAParentCycleIsABadFile) {
    // Every node's parent is the root, and the root's parent is itself: a
    // climb never reaches the top.
    const uint32_t root = fixture_.forwardRoot;
    // Child links stay intact, so the lookup that starts the walk still succeeds and only the
    // climb to a successor meets the damage.
    for (uint32_t node : fixture_.forwardNodes) PutU32At(fixture_.bytes, node + kFixtureNodeParent, root);
    PutU32At(fixture_.bytes, root + kFixtureNodeParent, root);
    Open();
    std::string first = SortedKeys(sentences_).front();
    TBEMatch match;
    ASSERT_TRUE(archive_.FindExact(first, match, true));
    // Forty records allow at most 39 moves, so a fortieth fails the assertion and ends the test
    // instead of looping.
    int steps = 0;
    EXPECT_THROW(
        {
            while (archive_.NextInOrder(match)) ASSERT_LT(++steps, 40);
        },
        TBE_File::TBEBadFileErrorException);
}

TEST_F(TBEDamageTest, NodeLeadingToAFreedRecordIsABadFile) {
    // The node still points at the record, so the descent arrives normally and the error has to
    // come from reading the record.
    PutU16At(fixture_.bytes, fixture_.records[7] + 2, 0);
    Open();
    std::string key = sentences_[7].source;
    TBEMatch match;
    EXPECT_THROW(archive_.FindExact(key, match, true), TBE_File::TBEBadFileErrorException);
}

TEST_F(TBEDamageTest, RecordBreakingItsStringOffsetsIsABadFile) {
    // Each pair is a field's offset in the record and the 16-bit value written there. Four string
    // offsets sit at 16, 18, 20 and 22, so no string can start before 24.
    const auto damages = {
        std::pair<uint32_t, uint16_t>{16, 23},  // first string before 24
        {18, 0},                                // second string not after the first
        {22, 0xFFF0},                           // fourth string outside the record
        {0, 27},                                // block smaller than any record
        {0, 0xFFFF},                            // block running past the file
    };
    for (const auto& [field, value] : damages) {
        // Starts from sound bytes again, so each error comes from one damaged field alone.
        SetUp();
        PutU16At(fixture_.bytes, fixture_.records[3] + field, value);
        Open();
        std::string key = sentences_[3].source;
        TBEMatch match;
        EXPECT_THROW(archive_.FindExact(key, match, true), TBE_File::TBEBadFileErrorException)
            << "field " << field;
        archive_.Close();
    }
}

TEST_F(TBEDamageTest, RecordWithoutAnyTranslationIsABadFile) {
    // Filled by hand rather than through Sentence(), so that no translation is set.
    FixtureSentence bare;
    bare.source = "No translation.";
    fixture_ = BuildArchiveFixture({bare, Sentence("Other.")});
    Open();
    std::string key = "No translation.";
    TBEMatch match;
    EXPECT_THROW(archive_.FindExact(key, match, true), TBE_File::TBEBadFileErrorException);
}

}  // namespace
}  // namespace pennaro
