/*
 * Checks how fine POS and paraphrase records store their fields, and how domain sets map to bits.
 * Values go in through the setters and are read back to see what was narrowed to a bit width, cut
 * to a length or dropped as empty. The fixture gives each test a new dictionary with one entry,
 * one fine POS and one paraphrase, so no test sees what another has stored. Later tests add and
 * delete records to check the order of the lists and that a deletion hits only its own record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

// Slots are plain records without padding: compare their bytes.
bool SameSlots(const SemanticSlots& a, const SemanticSlots& b) {
    // Bytes after the end of a name count too, so slots with equal texts but different leftovers
    // are unequal.
    return std::memcmp(a.data(), b.data(), sizeof(SemanticSlot) * a.size()) == 0;
}

class RecordFields : public ::testing::Test {
protected:
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    Entry_EX entry = dictionary.AddEntry("book");
    FinePOS_EX fp = entry.AddFinePOS();
    Paraphrase_EX pp = fp.AddParaphrase();
};

TEST_F(RecordFields, NewRecordsAreEmpty) {
    EXPECT_EQ(fp.GetPOS(), 0);
    EXPECT_EQ(fp.GetVariantCode(), 0);
    EXPECT_EQ(fp.GetFinePOSWeight(), 0);
    EXPECT_EQ(fp.GetFeatureStrings().Field(0), std::string());
    EXPECT_EQ(fp.GetDomainCountsSize(), 0);
    EXPECT_EQ(pp.GetTargetText(), "");
    EXPECT_EQ(pp.GetParaphraseNote(), "");
    EXPECT_EQ(pp.GetTargetPOS(), 0);
    EXPECT_EQ(pp.GetParaphraseCode3(), 0);
    EXPECT_EQ(pp.GetParaphraseSerial(), 0);
    // A set that was never stored is null here, while the call on the next line turns it into an
    // empty set.
    EXPECT_EQ(pp.GetParaphraseDomainsData(), nullptr);
    EXPECT_EQ(pp.GetParaphraseDomains(), DomainSet{});
    EXPECT_TRUE(SameSlots(*pp.GetSemanticSlotsData(), SemanticSlots{}));
    EXPECT_FALSE(pp.GetParaphraseMark());
    EXPECT_TRUE(pp.GetFinePOS().IsSame(fp));
}


TEST_F(RecordFields, SmallFieldsKeepTheirWidthAndReadBackSignExtended) {
    // The setters can be called on const handles, since they change the shared record and not the
    // handle.
    const FinePOS_EX& f = fp;
    const Paraphrase_EX& p = pp;
    const struct {
        const char* name;
        std::function<void(int)> set;
        std::function<int()> get;
        // The stored width, sign bit included. The largest positive value follows from it: 4 bits
        // give 7, 10 bits give 511.
        int bits;
        int compiledMax;  // the largest value a compiled file can hold
    } fields[] = {
        {"POS", [&](int v) { f.SetPOS(v); }, [&] { return f.GetPOS(); }, 16, 32767},
        {"variant", [&](int v) { f.SetVariantCode(v); }, [&] { return f.GetVariantCode(); }, 4, 7},
        {"target POS", [&](int v) { p.SetTargetPOS(v); }, [&] { return p.GetTargetPOS(); }, 10, 511},
        {"code 3", [&](int v) { p.SetParaphraseCode3(v); }, [&] { return p.GetParaphraseCode3(); }, 3,
         3},
    };
    for (const auto& field : fields) {
        for (int value = 0; value <= field.compiledMax; ++value) {
            field.set(value);
            ASSERT_EQ(field.get(), value) << field.name;
        }
        // With 4 bits the span is 16: 8 sets only the sign bit and reads back as -8, 15 sets all
        // four bits and gives -1, and 17 loses its top bit and gives 1.
        const int span = 1 << field.bits;
        field.set(span / 2);  // the lowest negative value
        EXPECT_EQ(field.get(), -span / 2) << field.name;
        field.set(span - 1);
        EXPECT_EQ(field.get(), -1) << field.name;
        field.set(span + 1);  // bits above the width are dropped
        EXPECT_EQ(field.get(), 1) << field.name;
        field.set(-2);
        EXPECT_EQ(field.get(), -2) << field.name;
    }
    // 5 is 101 in three bits; the top bit is the sign, so it reads back as 5 - 8 = -3.
    p.SetParaphraseCode3(5);
    EXPECT_EQ(p.GetParaphraseCode3(), -3);
}

TEST_F(RecordFields, TargetPOSAndCode3ShareAWordWithoutDisturbingEachOther) {
    // 511 and -1 lie at the edges of their fields, so a wrong mask or a sign spilling over would
    // show in the neighbour.
    pp.SetTargetPOS(511);
    pp.SetParaphraseCode3(-1);
    EXPECT_EQ(pp.GetTargetPOS(), 511);
    pp.SetTargetPOS(-1);
    EXPECT_EQ(pp.GetParaphraseCode3(), -1);
    pp.SetParaphraseCode3(0);
    EXPECT_EQ(pp.GetTargetPOS(), -1);
}

TEST_F(RecordFields, WeightsAreSixteenBits) {
    fp.SetFinePOSWeight(-32768);
    pp.SetParaphraseWeight(32767);
    EXPECT_EQ(fp.GetFinePOSWeight(), -32768);
    EXPECT_EQ(pp.GetParaphraseWeight(), 32767);
    // 65537 is 65536 + 1, and the low sixteen bits keep only the 1.
    fp.SetFinePOSWeight(65537);
    EXPECT_EQ(fp.GetFinePOSWeight(), 1);
}

TEST_F(RecordFields, MarksAreIndependent) {
    using Setter = void (FinePOS_EX::*)(bool) const;
    using Getter = bool (FinePOS_EX::*)() const;
    const std::pair<Setter, Getter> marks[] = {
        {&FinePOS_EX::SetMarkA0, &FinePOS_EX::GetMarkA0},
        {&FinePOS_EX::SetMarkA1, &FinePOS_EX::GetMarkA1},
        {&FinePOS_EX::SetMarkB0, &FinePOS_EX::GetMarkB0},
        {&FinePOS_EX::SetMarkB1, &FinePOS_EX::GetMarkB1},
        {&FinePOS_EX::SetCannotBeginSent, &FinePOS_EX::GetCannotBeginSent},
        {&FinePOS_EX::SetCannotEndSent, &FinePOS_EX::GetCannotEndSent},
        {&FinePOS_EX::SetCannotBeginAndEndSent, &FinePOS_EX::GetCannotBeginAndEndSent},
    };
    // Sets one mark, reads all seven, and clears it again so that the next round starts with none
    // set. Two marks sharing a bit would show up as a second true.
    for (std::size_t i = 0; i < std::size(marks); ++i) {
        (fp.*marks[i].first)(true);
        for (std::size_t j = 0; j < std::size(marks); ++j) {
            EXPECT_EQ((fp.*marks[j].second)(), i == j) << i << " " << j;
        }
        (fp.*marks[i].first)(false);
    }
    pp.SetParaphraseMark(true);
    EXPECT_TRUE(pp.GetParaphraseMark());
}

TEST_F(RecordFields, FeatureStringsAreCutTo100BytesAndTerminated) {
    FeatureStrings strings;
    std::memset(strings.fields[0], 'x', FeatureStrings::kFieldSize);  // unterminated
    std::strcpy(strings.fields[1], "come_up");
    fp.SetFeatureStrings(strings);
    const FeatureStrings stored = fp.GetFeatureStrings();
    // The source field had no terminator, so the stored copy must end itself after 100 bytes.
    // Otherwise reading it as a string would run on into the next field.
    EXPECT_EQ(std::string(stored.Field(0)), std::string(100, 'x'));
    EXPECT_EQ(std::string(stored.Field(1)), "come_up");
    EXPECT_EQ(std::string(stored.Field(2)), "");
    EXPECT_EQ(fp.GetFeatureStringsData()->Field(1), std::string("come_up"));
}

TEST_F(RecordFields, EmptyDomainSetAndEmptyNoteAreStoredAsNone) {
    DomainSet domains;
    domains.words[1] = 4;
    pp.SetParaphraseDomains(domains);
    ASSERT_NE(pp.GetParaphraseDomainsData(), nullptr);
    EXPECT_EQ(pp.GetParaphraseDomains(), domains);
    // Storing an empty set removes the one stored before, so the data pointer is null again as on
    // a new paraphrase.
    pp.SetParaphraseDomains(DomainSet{});
    EXPECT_EQ(pp.GetParaphraseDomainsData(), nullptr);

    pp.SetParaphraseNote("ga o");
    EXPECT_EQ(pp.GetParaphraseNote(), "ga o");
    pp.SetParaphraseNote("");
    EXPECT_EQ(pp.GetParaphraseNote(), "");
}

TEST_F(RecordFields, SemanticSlotsCopyUpToTheFirstZeroAndFirstEmptyName) {
    SemanticSlots slots{};
    slots[0].flags = 0xFFFF;
    // None of these is zero, so the list does not end early and atom 9 comes back as 100 + 9 =
    // 109.
    for (int i = 0; i < kSemanticSlotAtomCount; ++i) slots[0].atoms[i] = 100 + i;
    std::memset(slots[0].names[0], 'n', kSemanticSlotNameSize);  // unterminated
    std::strcpy(slots[0].names[1], "place");
    slots[1].atoms[0] = 7;
    slots[1].atoms[1] = 0;
    slots[1].atoms[2] = 9;  // after the end of the list
    // An empty first name ends the list of names, so the second one is left out although it is
    // filled in.
    slots[1].names[0][0] = '\0';
    std::strcpy(slots[1].names[1], "ignored");
    pp.SetSemanticSlots(slots);

    const SemanticSlots stored = pp.GetSemanticSlots();
    // Only the low three bits of the flags are kept: 0xFFFF becomes 7.
    EXPECT_EQ(stored[0].flags, 7);
    EXPECT_EQ(stored[0].atoms[9], 109);
    // A name is cut to 11 bytes, which makes the stored copy a proper string even though the
    // source had no end.
    EXPECT_EQ(std::string(stored[0].names[0]), std::string(11, 'n'));
    EXPECT_EQ(std::string(stored[0].names[1]), "place");
    EXPECT_EQ(stored[1].atoms[0], 7);
    EXPECT_EQ(stored[1].atoms[2], 0);
    EXPECT_EQ(std::string(stored[1].names[1]), "");
    // The braces put the third slot at the front of an otherwise zero array, so this checks that a
    // slot nobody filled stays zero.
    EXPECT_TRUE(SameSlots({stored[2]}, SemanticSlots{}));
}

TEST_F(RecordFields, TextsAndSerialAreStored) {
    pp.SetTargetText("{hon}");
    pp.SetParaphraseSerial(-5);
    EXPECT_EQ(pp.GetTargetText(), "{hon}");
    EXPECT_EQ(pp.GetParaphraseSerial(), -5);
    pp.SetListedTargetText("ignored");
    // The listed text does not replace the target text set above.
    EXPECT_EQ(pp.GetTargetText(), "{hon}");
}

TEST_F(RecordFields, FinePOSesAndParaphrasesListNewestFirst) {
    FinePOS_EX second = entry.AddFinePOS();
    std::vector<FinePOSId> ids;
    for (auto it = entry.GetFinePOSes(); !it.AtEnd(); it.Advance()) ids.push_back(it.Current().GetId());
    // The fixture made fp first, so the newer fine POS comes ahead of it.
    EXPECT_EQ(ids, (std::vector<FinePOSId>{second.GetId(), fp.GetId()}));

    Paraphrase_EX newer = fp.AddParaphrase();
    std::vector<ParaphraseId> pids;
    for (auto it = fp.GetParaphrases(); !it.AtEnd(); it.Advance()) pids.push_back(it.Current().GetId());
    EXPECT_EQ(pids, (std::vector<ParaphraseId>{newer.GetId(), pp.GetId()}));

    fp.DeleteParaphrase(pp);
    // The iterator is fetched after the deletion, so it walks the list as it now stands.
    auto rest = fp.GetParaphrases();
    EXPECT_TRUE(rest.Current().IsSame(newer));
    rest.Advance();
    EXPECT_TRUE(rest.AtEnd());
    fp.DeleteParaphrase(pp);  // no longer there: nothing happens

    entry.DeleteFinePOS(fp);
    auto left = entry.GetFinePOSes();
    EXPECT_TRUE(left.Current().IsSame(second));
    left.Advance();
    EXPECT_TRUE(left.AtEnd());
    entry.DeleteFinePOS(fp);  // no longer there: nothing happens
}

TEST_F(RecordFields, DeletingAForeignFinePOSChangesNothing) {
    Entry_EX other = dictionary.AddEntry("other");
    FinePOS_EX foreign = other.AddFinePOS();
    // Both are the first fine POS of their entry and so have equal ids. Going by the id alone
    // would delete fp here.
    entry.DeleteFinePOS(foreign);
    // GetPOS throws for a record that is gone, so a quiet call shows that it is still there.
    EXPECT_NO_THROW(foreign.GetPOS());
    EXPECT_NO_THROW(fp.GetPOS());
}

TEST(DomainSetTest, DomainsMapToBitsAcrossTheThreeWords) {
    // Domains count from 1, so domain d is bit (d - 1) % 32 of word (d - 1) / 32. Domain 64 gives
    // 63, which is bit 31 of word 1. The cases take the first and last domain of each word, where
    // a slip by one would land in the wrong word.
    const struct {
        int domain;
        int word;
        std::uint32_t bit;
    } cases[] = {{1, 0, 1u}, {32, 0, 1u << 31}, {33, 1, 1u}, {64, 1, 1u << 31}, {65, 2, 1u}, {96, 2, 1u << 31}};
    for (const auto& c : cases) {
        DomainSet set;
        set.Add(c.domain);
        for (int w = 0; w < 3; ++w) EXPECT_EQ(set.words[w], w == c.word ? c.bit : 0u) << c.domain;
        // Asks for all 96 domains, so a bit that answers for a second domain is noticed.
        for (int d = 1; d <= 96; ++d) EXPECT_EQ(set.Has(d), d == c.domain) << c.domain << " " << d;
    }
}

}  // namespace
}  // namespace pennaro
