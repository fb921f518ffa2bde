/*
 * Tests the semantic labels of user entries from three sides: label to code, slot text to a filled
 * SemanticSlot, and codes back to the label names that hold for them. The parsing tests start from
 * slots already filled with old values, so they show what a parse overwrites as well as what it
 * leaves alone. The last two tests rest on the bundled hierarchy, in which a code brings the
 * labels above it along with its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ej/userdict/SemanticCategories.h"
#include "engine/ej/userdict/SemanticTables.h"

namespace pennaro {
namespace {

using Names = std::set<std::u16string>;

// A row's position is also the index expected of its name, so a new label has to be inserted in
// name order and the count of 27 raised with it.
TEST(SemanticCategories, TwentySevenLabelsInNameOrderWithTheirCodes) {
    const struct {
        const char* name;
        std::uint16_t code;
    } rows[] = {
        {"abstract", 33},       {"action", 38},          {"animate", 49},     {"artifact", 55},
        {"business", 96},       {"cognition", 121},      {"communication", 124},
        {"document", 148},      {"entity", 163},         {"food", 174},       {"human", 198},
        {"inanimate", 217},     {"language", 235},       {"mental_object", 258},
        {"nat_phenom", 277},    {"natural_object", 283}, {"organization", 299},
        {"personname", 320},    {"place", 325},          {"plant", 328},      {"possession", 336},
        {"quantity", 351},      {"state", 401},          {"statement", 402},  {"substance", 411},
        {"time", 421},          {"vehicle", 436},
    };
    ASSERT_EQ(SemanticCategoryCount(), 27);
    for (int i = 0; i < 27; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(LookupSemanticLabel(rows[i].name), std::vector<std::uint16_t>{rows[i].code});
        const std::string name = rows[i].name;
        // Widening char by char is enough because the names are ASCII.
        EXPECT_EQ(SemanticCategoryNameAt(i), std::u16string(name.begin(), name.end()));
    }
    EXPECT_TRUE(SemanticCategoryNameAt(27).empty());
    EXPECT_TRUE(SemanticCategoryNameAt(-1).empty());
}

struct ParseRow {
    const char* text;
    bool flag;
    std::vector<std::int16_t> codes;  // up to the 0 that ends them
    std::uint16_t mode;
    bool tooMany;
};

// Codes come out ascending whatever the word order: "place human" gives 198, 325. The flag selects
// mode 3 when true and 4 when false. A slot takes eight codes; with nine labels the first eight
// are stored, food (174) is left out and tooMany is set.
TEST(SemanticCategories, ParsingSlotTexts) {
    const ParseRow rows[] = {
        {"human place", true, {198, 325}, 3, false},
        {"place human", true, {198, 325}, 3, false},
        {"  place\thuman  place ", false, {198, 325}, 4, false},
        {"", true, {}, 3, false},
        {"abstract action animate artifact business cognition communication document food",
         true, {33, 38, 49, 55, 96, 121, 124, 148}, 3, true},
        {"vehicle time state statement substance quantity possession plant", false,
         {328, 336, 351, 401, 402, 411, 421, 436}, 4, false},
    };
    for (const ParseRow& row : rows) {
        SCOPED_TRACE(row.text);
        SemanticSlot slot;
        // The old mode 2 must be replaced, not merged, while the bits of 0xF8 survive: mode 3
        // gives 0xFB and mode 4 gives 0xFC.
        slot.flags = 0xF8 | 0x02;  // owner bits above the mode
        std::strcpy(slot.names[0], "old");
        std::strcpy(slot.names[1], "kept");
        slot.atoms[9] = 77;
        // Starts as the opposite of the expected value, so a parse that never writes it fails the
        // test.
        bool tooMany = !row.tooMany;
        ParseSemanticSlot(row.text, row.flag, slot, &tooMany);
        EXPECT_EQ(slot.flags, 0xF8 | row.mode);
        EXPECT_EQ(tooMany, row.tooMany);
        for (std::size_t i = 0; i < row.codes.size(); ++i) EXPECT_EQ(slot.atoms[i], row.codes[i]);
        // The 0 after the last code ends the list; with eight codes it stands in atoms[8].
        EXPECT_EQ(slot.atoms[row.codes.size()], 0);
        EXPECT_STREQ(slot.names[0], "");
        EXPECT_STREQ(slot.names[1], "kept");
    }
}

// The word "automatic" clears the mode bits, 0x2B becoming 0x28, and empties the list by writing 0
// to atoms[0] alone. The 325 behind it stays, so readers must stop at the first 0.
TEST(SemanticCategories, AutomaticStandsAlone) {
    SemanticSlot slot;
    slot.flags = 0x28 | 3;
    slot.atoms[0] = 198;
    slot.atoms[1] = 325;
    std::strcpy(slot.names[0], "old");
    std::strcpy(slot.names[1], "kept");
    ParseSemanticSlot(" automatic ", true, slot);
    EXPECT_EQ(slot.flags, 0x28);
    EXPECT_EQ(slot.atoms[0], 0);
    EXPECT_EQ(slot.atoms[1], 325);
    EXPECT_STREQ(slot.names[0], "");
    EXPECT_STREQ(slot.names[1], "kept");
}

// Labels are case-sensitive, and "automatic" may not be joined with another word, itself included.
// The word reported is the one at which parsing fails, so of "automatic human" it is "human".
TEST(SemanticCategories, BadSlotTextsThrowWithTheWordAndChangeNothing) {
    const struct {
        const char* text;
        const char* word;
    } rows[] = {
        {"human automatic", "automatic"}, {"automatic human", "human"}, {"Human", "Human"},
        {"place humans", "humans"},       {"automatic automatic", "automatic"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        SemanticSlot slot;
        slot.flags = 4;
        slot.atoms[0] = 436;
        std::strcpy(slot.names[0], "old");
        try {
            ParseSemanticSlot(row.text, true, slot);
            ADD_FAILURE() << "no exception";
        } catch (const UserSemantics::InvalidSemanticLabel& e) {
            EXPECT_EQ(e.Label(), row.word);
        }
        // The slot must be unchanged after a throw, so nothing may be written to it before the
        // whole text has been accepted.
        EXPECT_EQ(slot.flags, 4);
        EXPECT_EQ(slot.atoms[0], 436);
        EXPECT_STREQ(slot.names[0], "old");
    }
    EXPECT_THROW(LookupSemanticLabel("Human"), UserSemantics::InvalidSemanticLabel);
}

// Code 44 is no label's own code, yet it yields the labels above it. Several codes give the union
// of their names, and 0 or 630 contributes none.
TEST(SemanticCategories, NamesThatHoldForCodesFromTheBundledHierarchy) {
    const struct {
        std::vector<std::uint16_t> codes;
        Names names;
    } rows[] = {
        {{320}, {u"animate", u"entity", u"human", u"personname"}},
        {{44}, {u"abstract", u"animate", u"inanimate", u"plant"}},
        {{436}, {u"artifact", u"entity", u"inanimate", u"vehicle"}},
        {{174}, {u"entity", u"food", u"inanimate", u"substance"}},
        {{258}, {u"abstract", u"cognition", u"mental_object"}},
        {{163}, {u"entity"}},
        {{320, 436}, {u"animate", u"artifact", u"entity", u"human", u"inanimate", u"personname",
                      u"vehicle"}},
        {{}, {}},
        {{0}, {}},
        {{630}, {}},
    };
    for (const auto& row : rows) {
        // The empty row has no first code to show, so -1 stands in for it.
        SCOPED_TRACE(row.codes.empty() ? -1 : row.codes[0]);
        EXPECT_EQ(SemanticCategoryNames(row.codes), row.names);
    }
}

TEST(SemanticCategories, EveryLabelHasAnAncestorRowThatHoldsItAndTheRoot) {
    const auto rows = SemanticAncestorRows();
    for (const SemanticLabelRow& label : SemanticLabelRows()) {
        SCOPED_TRACE(label.name);
        auto it = std::find_if(rows.begin(), rows.end(),
                               [&](const SemanticAncestorRow& row) { return row.code == label.code; });
        // Has to be an ASSERT, since the iterator is dereferenced next.
        ASSERT_NE(it, rows.end());
        const auto above = SemanticAncestorList().subspan(it->first, it->count);
        // The binary search works only if each label's stretch of the shared ancestor list is in
        // ascending order. The label's own code must be in that stretch too.
        EXPECT_TRUE(std::binary_search(above.begin(), above.end(), label.code));
        EXPECT_TRUE(std::binary_search(above.begin(), above.end(), kSemanticRootCode));
        EXPECT_TRUE(SemanticCategoryNames({label.code}).count(
            std::u16string(label.name, label.name + std::strlen(label.name))));
    }
}

}  // namespace
}  // namespace pennaro
