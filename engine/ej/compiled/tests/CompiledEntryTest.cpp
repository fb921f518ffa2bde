/*
 * Checks that dictionaries written byte by byte by the fixture read back through the dictionary
 * handles with the values put in, for formats 4.0 and 5.0. A test fills a FixtureDictionary, the
 * fixture writes and opens it, and the test walks from a lookup to an entry, its fine parts of
 * speech and their paraphrases. OneEntry serves the tests on single fields, Groups those on
 * leaders and their members. Many values fill a packed field, so that a wrong width, shift or sign
 * shows up.
 */
#include "engine/ej/compiled/CompiledEntry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/ej/compiled/tests/CompiledFixture.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/data/SemanticSlots.h"

namespace pennaro {
namespace {

using namespace testing;

constexpr auto k40 = CompiledFormatVersion::k40;
constexpr auto k50 = CompiledFormatVersion::k50;

// Does not check AtEnd, so the key must exist and its entry must have a fine part of speech. The
// handle returned is used after the temporary iterators and entry handle are gone.
FinePOS_EX FirstFinePOS(const Dictionary_EX& dictionary, const std::string& key) {
    return dictionary.Lookup(key).Current().GetFinePOSes().Current();
}

std::vector<Paraphrase_EX> Paraphrases(const FinePOS_EX& fp) {
    std::vector<Paraphrase_EX> all;
    for (auto it = fp.GetParaphrases(); !it.AtEnd(); it.Advance()) all.push_back(it.Current());
    return all;
}

std::vector<std::string> Fields(const FeatureStrings& strings) {
    return {strings.Field(0), strings.Field(1), strings.Field(2)};
}

FixtureDictionary OneEntry(CompiledFormatVersion version, FixtureFinePOS fp) {
    FixtureDictionary d;
    d.version = version;
    d.entries = {{"word", {std::move(fp)}}};
    d.keys = {{"word", 0}};
    return d;
}

TEST(CompiledEntryTest, FinePOSFieldsReadBackForBothVersions) {
    for (auto version : {k40, k50}) {
        FixtureFinePOS fp;
        // 32767 fills the 15 bits the writer gives this code, and 7 the 3 bits of the variant. The
        // weight -32768 would come back as 32768 if the reader lost the sign.
        fp.pos = 32767;
        fp.variant = 7;
        // One mark of each pair is set and the other left clear, so that swapped bits are noticed.
        fp.markA0 = fp.markB1 = true;
        fp.cannotEnd = true;
        fp.cannotBeginAndEnd = true;
        fp.weight = -32768;
        Dictionary_EX dictionary = OpenFixtureDictionary(OneEntry(version, fp));
        FinePOS_EX read = FirstFinePOS(dictionary, "word");
        EXPECT_EQ(read.GetPOS(), 32767);
        EXPECT_EQ(read.GetVariantCode(), 7);
        EXPECT_TRUE(read.GetMarkA0());
        EXPECT_FALSE(read.GetMarkA1());
        EXPECT_FALSE(read.GetMarkB0());
        EXPECT_TRUE(read.GetMarkB1());
        EXPECT_FALSE(read.GetCannotBeginSent());
        EXPECT_TRUE(read.GetCannotEndSent());
        // 4.0 has no such mark (its bit is the next flag there).
        EXPECT_EQ(read.GetCannotBeginAndEndSent(), version == k50);
        EXPECT_EQ(read.GetFinePOSWeight(), -32768);
        EXPECT_EQ(read.GetDomainCountsSize(), 0);
        EXPECT_TRUE(read.GetDomainCounts().empty());
    }
}

TEST(CompiledEntryTest, FeatureBlockForms) {
    struct Case {
        CompiledFormatVersion version;
        std::string block;
        std::vector<std::string> expected;
    };
    const std::string long100(120, 'L');
    // The hand-written block needs its explicit length of 6 because of the zero bytes inside, and
    // its literal is split after \xFF because the letter a would be read as one more hex digit.
    // Its second text is empty, so two zeros in a row must not end the block. In the last case 120
    // letters come back cut to 100, yet "x" is still found after them.
    const Case cases[] = {
        {k40, ShortFeatureBlock("abc", "de", "____x"), {"abc", "de", "____x"}},
        {k40, LongFeatureBlock("abc", "de", "___"), {"abc", "de", "___"}},
        {k40, LongFeatureBlock(std::string(48, 'a'), "b", "c"), {std::string(48, 'a'), "b", "c"}},
        {k50, std::string("\xFF" "a\0\0b\0", 6), {"a", "", "b"}},
        {k50, ShortFeatureBlock("abc", "de", "f"), {"abc", "de", "f"}},
        {k50, FfFeatureBlock(long100, "x", ""), {std::string(100, 'L'), "x", ""}},
    };
    for (const Case& c : cases) {
        FixtureFinePOS fp;
        fp.featureBlock = c.block;
        Dictionary_EX dictionary = OpenFixtureDictionary(OneEntry(c.version, fp));
        FinePOS_EX read = FirstFinePOS(dictionary, "word");
        EXPECT_EQ(Fields(read.GetFeatureStrings()), c.expected);
        // The data copy reads the block in the same form.
        const FeatureStrings* data = read.GetFeatureStringsData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(Fields(*data), c.expected);
        // A second call must return the same pointer, so the strings are kept and not built anew.
        EXPECT_EQ(read.GetFeatureStringsData(), data);
    }
}

TEST(CompiledEntryTest, ParaphraseFieldsAndPackedItems) {
    // The middle slot is empty, so the third is found only by stepping a full 46 bytes per slot,
    // to byte 92.
    const std::string slots = SlotBlock({FixtureSlot{7, {198, 47}, {"alpha", "beta"}}, FixtureSlot{},
                                         FixtureSlot{4, {0x8000}, {}}});
    struct Case {
        bool slots, note, domains;
    };
    for (auto version : {k40, k50}) {
        // The writer packs the offsets of the items present from word 4 on, in the order slots,
        // note, domains. A note sits in word 4 alone but in word 5 after slots, and domains land
        // in word 4, 5 or 6; the cases cover each of these places.
        for (const Case c : {Case{false, true, false}, Case{true, true, false}, Case{true, true, true},
                             Case{false, false, true}, Case{true, false, true}, Case{false, false, false}}) {
            FixtureParaphrase pp;
            // The serial is stored unsigned but read as signed, so this one comes back as -2.
            // Below, 511 fills the 9 bits of the target code and 3 the 2 bits of the other code.
            pp.serial = 0xFFFFFFFEu;
            pp.target = "toru";
            pp.targetPOS = 511;
            pp.weight = 1234;
            pp.code = 3;
            pp.mark = true;
            if (c.slots) pp.slots = slots;
            if (c.note) pp.note = "ga wo";
            if (c.domains) pp.domains = {{0x80000001u, 0xFFFFFFFFu, 0x1234}};
            FixtureFinePOS fp;
            fp.paraphrases = {pp};
            Dictionary_EX dictionary = OpenFixtureDictionary(OneEntry(version, fp));
            FinePOS_EX owner = FirstFinePOS(dictionary, "word");
            Paraphrase_EX read = Paraphrases(owner).at(0);
            EXPECT_EQ(read.GetParaphraseSerial(), -2);
            EXPECT_EQ(read.GetTargetText(), "toru");
            EXPECT_EQ(read.GetTargetPOS(), 511);
            EXPECT_EQ(read.GetParaphraseWeight(), 1234);
            EXPECT_EQ(read.GetParaphraseCode3(), 3);
            EXPECT_TRUE(read.GetParaphraseMark());
            EXPECT_TRUE(read.GetFinePOS().IsSame(owner));
            EXPECT_EQ(read.GetParaphraseNote(), c.note ? "ga wo" : "");
            // This accessor gives null even when a domain set was written; the set is read through
            // GetParaphraseDomains.
            EXPECT_EQ(read.GetParaphraseDomainsData(), nullptr);
            DomainSet domains = read.GetParaphraseDomains();
            if (!c.domains) {
                EXPECT_TRUE(domains.IsEmpty());
            } else if (version == k40) {
                // In 4.0 only the low 26 bits of the second word come back, so 0xFFFFFFFF reads as
                // 0x03FFFFFF, and the third word is zero.
                EXPECT_EQ(domains.words[0], 0x80000001u);
                EXPECT_EQ(domains.words[1], 0x03FFFFFFu);
                EXPECT_EQ(domains.words[2], 0u);
            } else {
                EXPECT_EQ(domains.words[1], 0xFFFFFFFFu);
                EXPECT_EQ(domains.words[2], 0x1234u);
            }
            SemanticSlots read3 = read.GetSemanticSlots();
            const SemanticSlots* data = read.GetSemanticSlotsData();
            // The pointer is not null even without slots; it then leads to zeroed ones.
            ASSERT_NE(data, nullptr);
            if (c.slots) {
                EXPECT_EQ(read3[0].flags, 7);
                EXPECT_EQ(read3[0].atoms[0], 198);
                EXPECT_EQ(read3[0].atoms[1], 47);
                EXPECT_EQ(read3[0].atoms[2], 0);
                EXPECT_STREQ(read3[0].names[0], "alpha");
                EXPECT_STREQ(read3[0].names[1], "beta");
                EXPECT_EQ(read3[1].flags, 0);
                EXPECT_EQ(read3[2].flags, 4);
                // Atoms are written as unsigned 16-bit values but read as signed, so 0x8000 is
                // -32768.
                EXPECT_EQ(read3[2].atoms[0], static_cast<std::int16_t>(0x8000));
                EXPECT_EQ(data->at(0).atoms[1], 47);
            } else {
                EXPECT_EQ(read3[0].flags, 0);
                EXPECT_EQ(read3[0].atoms[0], 0);
                EXPECT_EQ(data->at(0).flags, 0);
            }
        }
    }
}

// The presence flag stays set while the offset is zero. The reader must give empty slots but still
// count their word as used, or it would look for the note in word 4 instead of word 5.
TEST(CompiledEntryTest, SlotFlagWithZeroOffsetCountsAsAbsent) {
    FixtureParaphrase pp;
    pp.target = "t";
    pp.slots = SlotBlock({});
    pp.note = "n";
    FixtureFinePOS fp;
    fp.paraphrases = {pp};
    FixtureOffsets offsets;
    std::string bytes = WriteFixtureDictionary(OneEntry(k50, fp), &offsets);
    Put32(bytes, offsets.paraphrases[0][0][0] + 16, 0);  // the slots' offset
    Dictionary_EX dictionary = ReadCompiledDictionary(OpenFixtureBytes(bytes));
    Paraphrase_EX read = Paraphrases(FirstFinePOS(dictionary, "word")).at(0);
    EXPECT_EQ(read.GetSemanticSlots()[0].flags, 0);
    EXPECT_EQ(read.GetParaphraseNote(), "n");
}

TEST(CompiledEntryTest, SlotsParsedFromCategoryTextsReadBack) {
    // A slot block laid out from the engine's category text parse.
    const WorkingSemanticSlots parsed = ParseSemanticSlots("SUBJ human animal \"!Fido\" OBJ1 -animal");
    std::array<FixtureSlot, 3> slots;
    for (int s = 0; s < 3; ++s) {
        slots[s].flags = static_cast<std::uint8_t>(parsed[s].flags);
        // The first zero ends the atoms, and the first empty text ends the names. The writer pads
        // the rest with zeros, which is why the atom arrays can be compared whole afterwards.
        for (int i = 0; i < 10 && parsed[s].atoms[i] != 0; ++i)
            slots[s].atoms.push_back(static_cast<std::uint16_t>(parsed[s].atoms[i]));
        for (int i = 0; i < 2 && parsed[s].names[i][0] != 0; ++i) slots[s].names.push_back(parsed[s].names[i]);
    }
    FixtureParaphrase pp;
    pp.slots = SlotBlock(slots);
    FixtureFinePOS fp;
    fp.paraphrases = {pp};
    Dictionary_EX dictionary = OpenFixtureDictionary(OneEntry(k50, fp));
    const SemanticSlots read = Paraphrases(FirstFinePOS(dictionary, "word")).at(0).GetSemanticSlots();
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(read[s].flags, parsed[s].flags);
        EXPECT_EQ(0, std::memcmp(read[s].atoms, parsed[s].atoms, sizeof read[s].atoms));
        EXPECT_STREQ(read[s].names[0], parsed[s].names[0]);
    }
    // The parser turns "human" into the code of "dospeak" and a leading minus into a negated code,
    // which survives the unsigned 16-bit atoms.
    EXPECT_EQ(read[0].atoms[0], SemanticAtomCode("dospeak"));
    EXPECT_EQ(read[1].atoms[0], -SemanticAtomCode("animal"));
    EXPECT_STREQ(read[0].names[0], "!Fido");
}

// The counts lie around the point where 7 bits run out. For 4.0 the writer stores 128 as a flag
// plus 1, and 254 as the flag plus 127, the most this form holds. For 5.0 it splits 128 into 1 and
// 0, and 1023 into 7 and 127.
TEST(CompiledEntryTest, FinePOSCountsAtTheirLimits) {
    struct Case {
        CompiledFormatVersion version;
        int count;
    };
    for (const Case c : {Case{k40, 127}, Case{k40, 128}, Case{k40, 254}, Case{k50, 127}, Case{k50, 128},
                         Case{k50, 1023}}) {
        FixtureDictionary d;
        d.version = c.version;
        d.entries = {{"many", std::vector<FixtureFinePOS>(c.count)}};
        // Numbering the codes lets the loop below check the order as well as the count.
        for (int i = 0; i < c.count; ++i) d.entries[0].finePOSes[i].pos = i;
        d.keys = {{"many", 0}};
        Dictionary_EX dictionary = OpenFixtureDictionary(d);
        int n = 0;
        for (auto it = dictionary.Lookup("many").Current().GetFinePOSes(); !it.AtEnd(); it.Advance())
            EXPECT_EQ(it.Current().GetPOS(), n++);
        EXPECT_EQ(n, c.count);
    }
}

// The leader "take" with its members "took" (another entry) and the second
// fine part of speech of "take"; "go" leads a group of its own.
FixtureDictionary Groups(CompiledFormatVersion version, bool leaderHasCounts) {
    FixtureDictionary d;
    d.version = version;
    FixtureFinePOS leader;
    leader.pos = 10;
    if (leaderHasCounts) leader.domainCounts = {{{5, 2}, {80, 65535}}};
    FixtureParaphrase a, b;
    a.target = "toru";
    b.target = "motsu";
    leader.paraphrases = {a, b};
    FixtureFinePOS member;
    member.pos = 11;
    // The pair names entry 1, "take", and its fine part of speech 0. The member's own entry comes
    // earlier in the list, yet the group must still start with the leader.
    member.leader = {{1, 0}};
    FixtureFinePOS sameEntryMember;
    sameEntryMember.pos = 12;
    sameEntryMember.leader = {{1, 0}};
    FixtureFinePOS go;
    go.pos = 13;
    d.entries = {{"took", {member}}, {"take", {leader, sameEntryMember}}, {"go", {go}}};
    // Keys are written as given, so they must be listed in sorted order for the lookup. The
    // numbers are places in the entry list above, not in this one.
    d.keys = {{"go", 2}, {"take", 1}, {"took", 0}};
    return d;
}

std::vector<int> GroupPOSes(const FinePOS_EX& fp) {
    std::vector<int> codes;
    for (auto it = fp.GetCFGroup(); !it.AtEnd(); it.Advance()) codes.push_back(it.Current().GetPOS());
    return codes;
}

TEST(CompiledEntryTest, CFGroupsCrossEntries) {
    for (auto version : {k40, k50}) {
        // Counts move the leader's link to its first member from byte 20 to byte 24, so the walk
        // is tried with and without them.
        for (bool counts : {false, true}) {
            Dictionary_EX dictionary = OpenFixtureDictionary(Groups(version, counts));
            FinePOS_EX took = FirstFinePOS(dictionary, "took");
            FinePOS_EX leader = took.GetCFLeader();
            EXPECT_EQ(leader.GetEntry().GetHeadword(), "take");
            EXPECT_EQ(leader.GetPOS(), 10);
            EXPECT_TRUE(leader.GetCFLeader().IsSame(leader));
            // The leader comes first, then the members by entry and place: 11 from entry 0, then
            // 12 from entry 1.
            EXPECT_EQ(GroupPOSes(took), (std::vector<int>{10, 11, 12}));
            EXPECT_EQ(GroupPOSes(leader), (std::vector<int>{10, 11, 12}));
            EXPECT_EQ(GroupPOSes(FirstFinePOS(dictionary, "go")), (std::vector<int>{13}));
            // Members share the leader's paraphrases and counts.
            std::vector<std::string> targets;
            for (const Paraphrase_EX& pp : Paraphrases(took)) {
                targets.push_back(pp.GetTargetText());
                EXPECT_EQ(pp.GetFinePOS().GetPOS(), 10);
                // The owner is the leader on its own entry, not the member's.
                EXPECT_TRUE(pp.GetFinePOS().IsSame(leader));
                EXPECT_EQ(pp.GetFinePOS().GetEntry().GetHeadword(), "take");
            }
            EXPECT_EQ(targets, (std::vector<std::string>{"toru", "motsu"}));
            EXPECT_EQ(took.GetDomainCountsSize(), counts ? 2 : 0);
            if (counts) {
                // The count is read as signed, so the stored 65535 is expected as -1.
                EXPECT_EQ(took.GetDomainCounts(),
                          (std::vector<DomainCount>{{5, 2}, {80, static_cast<std::int16_t>(65535)}}));
            }
        }
    }
}

// Each lookup here gives an entry with a body of its own, so sameness cannot be judged by
// comparing bodies. Equal content is not enough either: the same entry in a second dictionary
// opened from identical data is a different one.
TEST(CompiledEntryTest, SameEntryAcrossBodies) {
    Dictionary_EX dictionary = OpenFixtureDictionary(Groups(k50, false));
    Entry_EX first = dictionary.Lookup("take").Current();
    Entry_EX second = dictionary.Lookup("take").Current();
    EXPECT_NE(first.Body(), second.Body());
    EXPECT_TRUE(first.IsSameEntry(second));
    EXPECT_FALSE(first.IsSameEntry(dictionary.Lookup("go").Current()));
    EXPECT_TRUE(FinePOS_EX(first, first.GetFinePOSes().Current().GetId())
                    .IsSame(second.GetFinePOSes().Current()));
    Dictionary_EX other = OpenFixtureDictionary(Groups(k50, false));
    EXPECT_FALSE(first.IsSameEntry(other.Lookup("take").Current()));
    // Five bytes hold "take" and its terminator exactly; the length checked below leaves the
    // terminator out.
    char buffer[5];
    first.CopyHeadword(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, 5), std::string("take\0", 5));
    EXPECT_EQ(first.GetHeadwordLength(), 4);
}

TEST(CompiledEntryTest, IteratorCopiesAreIndependent) {
    Dictionary_EX dictionary = OpenFixtureDictionary(Groups(k40, true));
    auto group = FirstFinePOS(dictionary, "took").GetCFGroup();
    auto copy = group;
    copy.Advance();
    EXPECT_EQ(group.Current().GetPOS(), 10);
    EXPECT_EQ(copy.Current().GetPOS(), 11);
    EXPECT_FALSE(group.Equals(copy));
    group.Advance();
    EXPECT_TRUE(group.Equals(copy));
    auto paraphrases = FirstFinePOS(dictionary, "take").GetParaphrases();
    auto other = FirstFinePOS(dictionary, "took").GetParaphrases();
    EXPECT_TRUE(paraphrases.Equals(other));  // the same array at the same place
}

}  // namespace
}  // namespace pennaro
