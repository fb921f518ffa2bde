#include "engine/ej/tree/HeadRecord.h"

#include <gtest/gtest.h>

namespace pennaro {
namespace {

TEST(HeadRecordTest, EqualityIgnoresWhatFollowsTerminators) {
    HeadRecord a;
    a.flags = 0x05;
    a.AddCode(120);
    a.AddCode(7);
    a.SetName(0, "human");
    HeadRecord b = a;
    b.flags |= 0x80;    // only the three low bits count
    b.codes[3] = 999;   // after the zero that ends the codes
    b.names[1][5] = 'x';  // after the zero that ends an empty name
    EXPECT_TRUE(a == b);

    struct Case {
        const char* what;
        void (*change)(HeadRecord&);
    } cases[] = {
        {"flag bit", [](HeadRecord& r) { r.flags ^= 0x02; }},
        {"code value", [](HeadRecord& r) { r.codes[1] = 8; }},
        {"extra code", [](HeadRecord& r) { r.AddCode(9); }},
        {"first name", [](HeadRecord& r) { r.SetName(0, "humans"); }},
        {"second name", [](HeadRecord& r) { r.SetName(1, "x"); }},
    };
    for (const auto& c : cases) {
        HeadRecord changed = a;
        c.change(changed);
        EXPECT_FALSE(a == changed) << c.what;
    }
}

TEST(HeadRecordTest, CodesStopAtTenAndRefuseZero) {
    HeadRecord r;
    EXPECT_FALSE(r.AddCode(0));
    for (std::uint16_t code = 1; code <= 10; ++code) EXPECT_TRUE(r.AddCode(code));
    EXPECT_FALSE(r.AddCode(11));
    EXPECT_EQ(r.CodeCount(), 10u);
    EXPECT_TRUE(r.HasCode(10));
    EXPECT_FALSE(r.HasCode(11));
}

TEST(HeadRecordTest, NamesKeepElevenBytesWithoutSplittingACharacter) {
    HeadRecord r;
    r.SetName(0, "abcdefghijklmnop");
    EXPECT_EQ(r.Name(0), "abcdefghijk");
    // Ten single bytes and a double-byte character: the character would end
    // at byte 12, so it is left out whole.
    r.SetName(1, "abcdefghij\x93\xfa");
    EXPECT_EQ(r.Name(1), "abcdefghij");
    r.SetName(1, "abcdefghi\x93\xfa");
    EXPECT_EQ(r.Name(1), "abcdefghi\x93\xfa");
}

}  // namespace
}  // namespace pennaro
