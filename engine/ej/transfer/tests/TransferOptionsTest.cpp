// Option masks and rule flags: where each option value sits in the masks, and
// which options let a compiled rule be tried.
#include <gtest/gtest.h>

#include <set>

#include "engine/ej/transfer/TransferOptions.h"
#include "engine/ej/transfer/tests/TransferFixture.h"

namespace pennaro {
namespace {

using namespace transfer_fixture;

TEST(TransferOptions, MaskBitsOfSomeOptionValues) {
    struct Case {
        int option, value;
        char mask;
        int bit;
    };
    const Case cases[] = {{0, 1, 'A', 0},  {3, 3, 'A', 10},  {5, 7, 'B', 12},  {8, 1, 'D', 14},
                          {8, 5, 'E', 6},  {9, 2, 'C', 14},  {10, 1, 'D', 15}, {11, 7, 'E', 1},
                          {15, 5, 'G', 0}, {17, 4, 'H', 14}, {20, 3, 'I', 12}, {27, 4, 'J', 10}};
    for (const Case& c : cases) {
        auto bit = MaskBitOfOption(c.option, c.value);
        ASSERT_TRUE(bit) << c.option << "=" << c.value;
        EXPECT_EQ(bit->mask, c.mask - 'A');
        EXPECT_EQ(bit->bit, c.bit);
        auto demand = DemandOfMaskBit(bit->mask, bit->bit);
        ASSERT_TRUE(demand);
        EXPECT_EQ(demand->option, c.option);
        EXPECT_EQ(demand->value, c.value);
    }
    EXPECT_FALSE(MaskBitOfOption(0, 4));
    EXPECT_FALSE(MaskBitOfOption(2, 3));
    EXPECT_FALSE(MaskBitOfOption(5, 0));
    EXPECT_FALSE(MaskBitOfOption(28, 1));
    EXPECT_FALSE(DemandOfMaskBit(0, 11));
}

// Every value of every option has its own bit.
TEST(TransferOptions, EachValueHasItsOwnBit) {
    std::set<std::pair<int, int>> seen;
    int values = 0;
    for (int option = 0; option < kTransferOptionCount; ++option)
        for (int value = 1; value <= kTransferOptionMaxValue; ++value)
            if (auto bit = MaskBitOfOption(option, value)) {
                ++values;
                EXPECT_TRUE(seen.insert({bit->mask, bit->bit}).second) << option << "=" << value;
                EXPECT_TRUE(UsedBitsOfMask(bit->mask) >> bit->bit & 1);
            }
    EXPECT_EQ(values, 125);
    int used = 0;
    for (int m = 0; m < kRuleOptionMasks; ++m) used += __builtin_popcount(UsedBitsOfMask(m));
    EXPECT_EQ(used, values);
}

// A compiled option demand holds exactly when the option has that value.
TEST(TransferOptions, CompiledOptionDemandsHoldForTheirValueOnly) {
    for (int option = 0; option < kTransferOptionCount; ++option) {
        for (int value = 1; value <= kTransferOptionMaxValue; ++value) {
            if (!MaskBitOfOption(option, value)) continue;
            auto tables = Compile("rule option " + std::to_string(option) + "=" +
                                  std::to_string(value) + "\n  at label NP\n");
            const TransferRule& rule = tables->Rule(0);
            TransferOptionBlock options;
            for (int v = 0; v <= kTransferOptionMaxValue; ++v) {
                options.optionValues[option] = v;
                EXPECT_EQ(RuleOptionsHold(rule, options), v == value)
                    << option << "=" << value << " at " << v;
            }
        }
    }
}

TEST(TransferOptions, FlagsAndSwitchesMustAllHold) {
    struct Case {
        const char* conditions;
        int32_t politeness, you;
        int switchOn;  // -1 none
        bool holds;
    };
    const Case cases[] = {
        {"", 23, 1, -1, true},
        {"politeness Da", 21, 0, -1, true},
        {"politeness Da", 22, 0, -1, false},
        {"politeness Desu", 22, 0, -1, true},
        {"politeness Desu", 23, 0, -1, false},
        {"politeness Dearu", 23, 0, -1, true},
        {"you Include", 22, 0, -1, true},
        {"you Include", 22, 1, -1, false},
        {"you Remove", 22, 1, -1, true},
        {"politeness Da you Remove", 21, 0, -1, false},
        {"tech 7", 22, 0, 7, true},
        {"tech 7", 22, 0, 6, false},
        {"tech 0 tech 19", 22, 0, 19, false},
    };
    for (const Case& c : cases) {
        auto tables = Compile(std::string("rule ") + c.conditions + "\n  at label NP\n");
        TransferOptionBlock options;
        options.politenessCode = c.politeness;
        options.youTranslation = c.you;
        if (c.switchOn >= 0) options.optionSwitches[c.switchOn] = 1;
        EXPECT_EQ(RuleOptionsHold(tables->Rule(0), options), c.holds) << c.conditions;
    }
    auto both = Compile("rule tech 0 tech 19\n  at label NP\n");
    TransferOptionBlock options;
    options.optionSwitches[0] = options.optionSwitches[19] = 2;
    EXPECT_TRUE(RuleOptionsHold(both->Rule(0), options));
}

}  // namespace
}  // namespace pennaro
