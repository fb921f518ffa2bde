/*
 * Compiles the fixture design and checks the resulting table, then feeds the compiler designs with
 * one defect each, and finally writes a table to bytes and reads it back. The broken designs are
 * made by editing the fixture's text, so they depend on its exact wording and spacing. Refusals
 * are expected as FeatureTableError, from the compiler as well as from the file reader.
 */
#include <gtest/gtest.h>

#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/features/tests/FixtureDesign.h"

namespace pennaro {
namespace {

using fixture::CategoryNames;

TEST(FeatureDesignCompiler, LaysOutTypesFeaturesAndCategories) {
    auto table = fixture::Table();
    EXPECT_EQ(table->Features().size(), 2u + 3u + 15u + 1u + 2u);
    const auto& np = table->GroupType(6);
    EXPECT_EQ(np.name, "XNP1");
    EXPECT_EQ(np.words, 1);
    EXPECT_EQ(np.featureCount, 15);
    // Features of all types share one list in type order, so type 6 starts after the 2 features of
    // type 1 and the 3 of type 5.
    EXPECT_EQ(np.firstFeature, 5);
    // The atom type holds one word, the name's id, and has no features. Type 13 is not in the
    // design and so has no words.
    EXPECT_EQ(table->GroupType(15).words, 1);
    EXPECT_EQ(table->GroupType(15).featureCount, 0);
    EXPECT_EQ(table->GroupType(13).words, 0);

    const auto& first = table->FeatureOf(1, 0);
    EXPECT_EQ(first.width, 1);
    EXPECT_EQ(first.bit, 0);
    // The patterns of this feature are inverted on purpose in the design: the character 0 sets the
    // bit and 1 leaves it clear. Code that takes the character for the bit value would pass on the
    // other one-bit features and fail here.
    ASSERT_NE(first.ValueOf('0'), nullptr);
    EXPECT_EQ(first.ValueOf('0')->pattern, 1);
    EXPECT_EQ(first.ValueOf('1')->pattern, 0);
    EXPECT_EQ(first.defaultCharacter, '0');
    // An underscore in the design's default column means no default, which the table holds as a
    // zero character.
    EXPECT_EQ(table->FeatureOf(1, 1).defaultCharacter, 0);

    EXPECT_EQ(table->GroupTypesOf(fixture::kNoun), (CategoryGroupTypes{6, 7, 0}));
    EXPECT_EQ(table->GroupTypesOf(fixture::kVt01), (CategoryGroupTypes{5, 15, 15}));
    // VTx has no line of its own and gets its types from the prefix rule VT*.
    EXPECT_EQ(table->GroupTypesOf(fixture::kVtOther), (CategoryGroupTypes{5, 15, 15}));
    EXPECT_EQ(table->GroupTypesOf(fixture::kPrep), (CategoryGroupTypes{15, 9, 0}));
    EXPECT_EQ(table->GroupTypesOf(fixture::kBad), (CategoryGroupTypes{0, 0, 0}));
    // Beyond the design's category count: guarded, whatever the prefix rules say.
    EXPECT_EQ(table->GroupTypesOf(fixture::kGuarded), (CategoryGroupTypes{0, 0, 0}));
    EXPECT_EQ(table->GroupTypesOf(15000), (CategoryGroupTypes{0, 0, 0}));

    EXPECT_EQ(table->FindGroupType("XPP"), 9);
    EXPECT_EQ(table->FindGroupType("XS"), -1);
    EXPECT_EQ(table->FindFeature(5, "form"), 2);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // Edits the first occurrence only. A text that is not found fails the test, so a changed
    // fixture cannot turn a broken design into an intact one unnoticed.
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// One defective set of the three input texts. The expected field is a piece of the error message,
// which shows that the design was refused for the defect meant and not for some side effect of the
// edit.
struct BrokenDesign {
    const char* label;
    std::string design;
    std::string categoryTypes;
    std::string freeFeatures;
    const char* expected;
};

// Some defects need a little counting. Moving form to bit 31 makes its two bits 31 and 32, one
// past the 32 bits of a two-word group. Moving gradable to bit 0 puts it on top of attributive.
// VTguarded is a known name, but its code 6 lies beyond the six categories that may have group
// types.
TEST(FeatureDesignCompiler, RejectsBrokenDesigns) {
    const std::string d = fixture::kDesign, c = fixture::kCategoryTypes, f = fixture::kFreeFeatures;
    const BrokenDesign cases[] = {
        {"overlapping bits", Replace(d, "1 gradable     1 1", "1 gradable     0 1"), c, f, "used twice"},
        {"bits past the words", Replace(d, "2 form        16 2", "2 form        31 2"), c, f,
         "run past"},
        {"pattern wider than width", Replace(d, "0=0 1=1\ntype 5", "0=0 1=11\ntype 5"), c, f,
         "binary digits"},
        {"shared pattern", Replace(d, "1=01 2=10", "1=01 2=01"), c, f, "share a pattern"},
        {"value given twice", Replace(d, "1=01 2=10", "1=01 1=10"), c, f, "given twice"},
        {"reserved value", Replace(d, "I=01 G=10", "I=01 X=10"), c, f, "reserved"},
        {"small-letter value", Replace(d, "I=01 G=10", "I=01 g=10"), c, f, "reserved"},
        {"default not a value", Replace(d, "0 g0           0 3 0", "0 g0           0 3 5"), c, f,
         "default"},
        {"too wide", Replace(d, "0 g0           0 3 0  0=000 4=100 7=111",
                             "0 g0           0 6 0  0=000000"), c, f, "bad number"},
        {"features out of order", Replace(d, "  14 f14", "  15 f14"), c, f, "in order"},
        {"types out of order", Replace(d, "type 9 XPP", "type 3 XPP"), c, f, "rising order"},
        {"unknown type in rules", d, Replace(c, "XNP1 XNP2", "XNP1 XNP9"), f, "unknown group type"},
        {"absent before present", d, Replace(c, "XNP1 XNP2", "- XNP2"), f, "follows an absent"},
        {"unknown category", d, Replace(c, "ADJ ", "ADV "), f, "no category is named"},
        {"guarded category", d, c + "VTguarded XVP\n", f, "no group types"},
        {"prefix without use", d, c + "Q* XVP\n", f, "gives no category"},
        {"rule given twice", d, c + "ADJ XADJ\n", f, "given twice"},
        {"free feature twice", d, c, f + "about\n", "given twice"},
        {"free feature not an atom", d, c, f + "About\n", "small letter"},
    };
    for (const auto& k : cases) {
        try {
            CompileFeatureDesign({k.design, k.categoryTypes, k.freeFeatures}, CategoryNames());
            // Reached only when the compiler throws nothing. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << k.label << ": accepted";
        } catch (const FeatureTableError& e) {
            EXPECT_NE(std::string(e.what()).find(k.expected), std::string::npos)
                << k.label << ": " << e.what();
        }
    }
}

TEST(FeatureTableFile, RoundTripsAndRejectsDamage) {
    auto table = fixture::Table();
    std::string bytes = SerializeFeatureTable(*table);
    auto back = DeserializeFeatureTable(bytes);
    // Comparing the bytes of a second write covers everything the format stores, without needing
    // an equality operator on tables.
    EXPECT_EQ(SerializeFeatureTable(*back), bytes);
    EXPECT_EQ(back->GroupTypesOf(fixture::kPrep), table->GroupTypesOf(fixture::kPrep));
    EXPECT_EQ(back->BuiltInFreeFeatures(), table->BuiltInFreeFeatures());

    for (size_t cut : {size_t(0), size_t(5), bytes.size() / 2, bytes.size() - 1})
        EXPECT_THROW(DeserializeFeatureTable(bytes.substr(0, cut)), FeatureTableError) << cut;
    // The file must end exactly where its content does: cut short at four places above, and one
    // byte too long here.
    EXPECT_THROW(DeserializeFeatureTable(bytes + "x"), FeatureTableError);
    std::string foreign = bytes;
    foreign[0] = 'Q';
    EXPECT_THROW(DeserializeFeatureTable(foreign), FeatureTableError);
    // A damaged record is caught by the table's own checks.
    std::string damaged = bytes;
    damaged[8 + 2] = 7;  // type 0 claims features
    EXPECT_THROW(DeserializeFeatureTable(damaged), FeatureTableError);
    EXPECT_THROW(LoadFeatureTable("/nonexistent/features.dat"), FeatureTableError);
}

}  // namespace
}  // namespace pennaro
