#include "engine/ej/data/SemanticSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ej/data/SemanticAtoms.h"

namespace pennaro {
namespace {

// The atoms of a slot up to the first 0.
std::vector<int> Atoms(const SemanticSlot& slot) {
    std::vector<int> atoms;
    for (int i = 0; i < kSemanticSlotAtomCount && slot.atoms[i] != 0; ++i)
        atoms.push_back(slot.atoms[i]);
    return atoms;
}

int Atom(const char* name) {
    return SemanticAtomCode(name);
}

bool IsEmpty(const SemanticSlot& slot) {
    return slot.flags == 0 && slot.atoms[0] == 0 && slot.names[0][0] == '\0';
}

TEST(SemanticSlots, SubjectThatMayBeHumanAlsoSpeaks) {
    const WorkingSemanticSlots slots = ParseSemanticSlots("SUBJ human animal");
    EXPECT_EQ(slots[0].flags, kSemanticSlotRole);
    EXPECT_EQ(Atoms(slots[0]), (std::vector<int>{Atom("dospeak"), Atom("animal"), Atom("human")}));
    EXPECT_TRUE(IsEmpty(slots[1]));
    EXPECT_TRUE(IsEmpty(slots[2]));
    EXPECT_TRUE(IsEmpty(slots[3]));
}

TEST(SemanticSlots, ExcludedAtomIsStoredNegated) {
    for (const char* text : {"OBJ1 -animal", "OBJ1 -animal nosuchatom", "OBJ1\t-animal\n"}) {
        const WorkingSemanticSlots slots = ParseSemanticSlots(text);
        EXPECT_TRUE(IsEmpty(slots[0])) << text;
        EXPECT_EQ(slots[1].flags, kSemanticSlotRole) << text;
        EXPECT_EQ(Atoms(slots[1]), std::vector<int>{-Atom("animal")}) << text;
        EXPECT_TRUE(IsEmpty(slots[2])) << text;
    }
}

TEST(SemanticSlots, EmptyTextGivesEmptySlots) {
    for (const char* text : {static_cast<const char*>(nullptr), "", "   ", "nosuchatom"}) {
        const WorkingSemanticSlots slots = ParseSemanticSlots(text);
        for (const SemanticSlot& slot : slots) EXPECT_TRUE(IsEmpty(slot)) << (text ? text : "null");
    }
}

TEST(SemanticSlots, HumanOutsideASubjectStaysHuman) {
    const WorkingSemanticSlots slots = ParseSemanticSlots("N +human");
    EXPECT_EQ(slots[0].flags, kSemanticSlotNoun | kSemanticSlotNounPair);
    EXPECT_EQ(Atoms(slots[0]), std::vector<int>{Atom("human")});
}

TEST(SemanticSlots, KeywordsSelectSlotsAndStartThemAfresh) {
    const WorkingSemanticSlots slots =
        ParseSemanticSlots("OBJ2 place OBJ1 animal plant OBJ1 food SUBJ time");
    EXPECT_EQ(slots[0].flags, kSemanticSlotRole);
    EXPECT_EQ(Atoms(slots[0]), std::vector<int>{Atom("time")});
    // Selecting the second slot again starts its list over.
    EXPECT_EQ(Atoms(slots[1]), std::vector<int>{Atom("food")});
    EXPECT_EQ(Atoms(slots[2]), std::vector<int>{Atom("place")});
}

TEST(SemanticSlots, AtMostTenAtoms) {
    const WorkingSemanticSlots slots =
        ParseSemanticSlots("OBJ1 0 1 10 100 120 150 160 180 190 2 20 200");
    ASSERT_EQ(Atoms(slots[1]).size(), 10u);
    EXPECT_EQ(slots[1].atoms[9], Atom("2"));
}

TEST(SemanticSlots, SubjectWithoutRoomKeepsDospeakOnly) {
    const WorkingSemanticSlots slots =
        ParseSemanticSlots("SUBJ animal 0 1 10 human 100 120 150 160 180");
    const std::vector<int> atoms = Atoms(slots[0]);
    ASSERT_EQ(atoms.size(), 10u);
    EXPECT_EQ(atoms[4], Atom("dospeak"));
    EXPECT_EQ(atoms[9], Atom("180"));
}

TEST(SemanticSlots, Names) {
    const WorkingSemanticSlots slots =
        ParseSemanticSlots("OBJ2 \"Tokyo\" \"abcdefghijklm\" \"third\"");
    EXPECT_EQ(std::string(slots[2].names[0]), "Tokyo");
    EXPECT_EQ(std::string(slots[2].names[1]), "abcdefghij");  // ten bytes at most

    const WorkingSemanticSlots marked = ParseSemanticSlots("\"!abcdefghijklm\"");
    EXPECT_EQ(std::string(marked[0].names[0]), "!abcdefghij");  // eleven with '!'
    EXPECT_EQ(marked[0].names[1][0], '\0');
}

TEST(SemanticSlots, NameIsNotCutInsideADoubleByteCharacter) {
    // Nine ASCII bytes, then a double-byte character that would end at byte 11.
    const WorkingSemanticSlots slots = ParseSemanticSlots("\"abcdefghi\x93\xfa\"");
    EXPECT_EQ(std::string(slots[0].names[0]), "abcdefghi");
}

TEST(SemanticSlots, FixedNounSlots) {
    const SemanticSlots& noun = NounSemanticSlots();
    EXPECT_EQ(noun[0].flags, kSemanticSlotNoun | kSemanticSlotNounPair);
    EXPECT_TRUE(Atoms(noun[0]).empty());
    EXPECT_TRUE(IsEmpty(noun[1]));
    EXPECT_TRUE(IsEmpty(noun[2]));
    EXPECT_EQ(&noun, &NounSemanticSlots());

    const SemanticSlots& proper = ProperNounSemanticSlots();
    EXPECT_EQ(proper[0].flags, kSemanticSlotNoun | kSemanticSlotNounPair);
    EXPECT_EQ(Atoms(proper[0]),
              (std::vector<int>{Atom("townname"), Atom("personname"), Atom("product")}));
    EXPECT_TRUE(IsEmpty(proper[1]));
    EXPECT_TRUE(IsEmpty(proper[2]));
}

}  // namespace
}  // namespace pennaro
