#include "engine/ej/data/SemanticAtoms.h"

#include <gtest/gtest.h>

namespace pennaro {
namespace {

TEST(SemanticAtoms, TellingPositions) {
    const struct {
        int code;
        const char* name;
    } rows[] = {
        {0, "<<BAD>>"},      {1, "0"},
        {33, "abstract"},    {47, "animal"},
        {151, "dospeak"},    {198, "human"},
        {320, "personname"}, {421, "time"},
        {436, "vehicle"},    {630, "idiom_prison_fine"},
    };
    for (const auto& row : rows) {
        EXPECT_STREQ(SemanticAtomName(row.code), row.name) << row.code;
        if (row.code != 0) {
            EXPECT_EQ(SemanticAtomCode(row.name), row.code) << row.name;
        }
    }
    EXPECT_EQ(SemanticAtomName(kSemanticAtomCount), nullptr);
    EXPECT_EQ(SemanticAtomName(-1), nullptr);
}

TEST(SemanticAtoms, UnknownNamesHaveNoCode) {
    EXPECT_EQ(SemanticAtomCode("<<BAD>>"), 0);
    EXPECT_EQ(SemanticAtomCode("Human"), 0);
    EXPECT_EQ(SemanticAtomCode("huma"), 0);
    EXPECT_EQ(SemanticAtomCode(""), 0);
}

}  // namespace
}  // namespace pennaro
