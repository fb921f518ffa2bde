/*
 * Translates between the two ways of writing an option demand, as option and value or as mask and
 * bit, and checks a rule's demands against the options of a run. One table of strings is parsed at
 * compile time into kLayout, which holds both directions, so they cannot drift apart. The lookups
 * return nothing for numbers out of range and for places the table leaves blank. RuleOptionsHold
 * reads kLayout directly and stops at the first demand that fails.
 */
#include "engine/ej/transfer/TransferOptions.h"

#include <string_view>

namespace pennaro {
namespace {

// Per option, the mask bits of its values 1, 2, 3 ... ("A0" is bit 0 of mask
// A). The layout is fixed by the rule tables: the bits of some options are
// spread over two masks.
constexpr std::string_view kOptionBits[kTransferOptionCount] = {
    "A0 A1 A2",
    "A3 A4 A5",
    "A6 A7",
    "A8 A9 A10",
    "B0 B1 B2 B3 B4 B5",
    "B6 B7 B8 B9 B10 B11 B12",
    "C0 C1 C2 C3",
    "C4 C5 C6 C7 C8 C9",
    "D14 D0 D1 D2 E6 E7",
    "D3 C14 D4 E2 E3",
    "D15 D6 D7 D8 D9 E4 E5",
    "D10 C15 D11 D12 D13 E0 E1",
    "F0 F1 F2 F3 G6 G7",
    "F4 F5 F6 F7 G2 G3",
    "F8 F9 F10 F11 G4 G5",
    "F12 F13 F14 F15 G0 G1",
    "H0 H1 H2 H13",
    "H3 H4 H5 H14",
    "H6 H7 H12",
    "H8 H9 H10 H11",
    "I0 I1 I12",
    "I2 I3",
    "I4 I5 I6",
    "I7 I8 I9 I10 I11",
    "J0 J1 J13",
    "J2 J3 J12",
    "J4 J5 J6 J11",
    "J7 J8 J9 J10",
};

struct MaskLayout {
    // by option and value - 1; mask 0xFF where the value does not exist
    OptionMaskBit bits[kTransferOptionCount][kTransferOptionMaxValue];
    // by mask and bit; value 0 where the bit demands nothing
    OptionDemand demands[kRuleOptionMasks][16];
    uint16_t used[kRuleOptionMasks];
};

// A value is an item's position in its option's string. In "D3 C14 D4 E2 E3", option 9, the second
// item gives value 2 mask 2, bit 14, and demands[2][14] becomes option 9, value 2. A bit must be
// listed once, as a second listing would overwrite the first demand.
constexpr MaskLayout BuildLayout() {
    MaskLayout layout{};
    // Mask 0 is a real mask, so zeroed entries would read as bit A0; 0xFF marks the values an
    // option lacks.
    for (auto& row : layout.bits)
        for (auto& b : row) b = {0xFF, 0};
    for (int option = 0; option < kTransferOptionCount; ++option) {
        std::string_view list = kOptionBits[option];
        int value = 0;
        size_t at = 0;
        while (at < list.size()) {
            size_t end = list.find(' ', at);
            if (end == std::string_view::npos) end = list.size();
            std::string_view item = list.substr(at, end - at);
            uint8_t mask = uint8_t(item[0] - 'A');
            uint8_t bit = 0;
            for (char c : item.substr(1)) bit = uint8_t(bit * 10 + (c - '0'));
            ++value;
            layout.bits[option][value - 1] = {mask, bit};
            layout.demands[mask][bit] = {uint8_t(option), uint8_t(value)};
            layout.used[mask] |= uint16_t(1u << bit);
            at = end + 1;
        }
    }
    return layout;
}

constexpr MaskLayout kLayout = BuildLayout();

}  // namespace

std::optional<OptionMaskBit> MaskBitOfOption(int option, int value) {
    if (option < 0 || option >= kTransferOptionCount || value < 1 ||
        value > kTransferOptionMaxValue)
        return std::nullopt;
    OptionMaskBit b = kLayout.bits[option][value - 1];
    if (b.mask == 0xFF) return std::nullopt;
    return b;
}

std::optional<OptionDemand> DemandOfMaskBit(int mask, int bit) {
    if (mask < 0 || mask >= kRuleOptionMasks || bit < 0 || bit >= 16) return std::nullopt;
    OptionDemand d = kLayout.demands[mask][bit];
    if (d.value == 0) return std::nullopt;
    return d;
}

uint16_t UsedBitsOfMask(int mask) {
    return mask >= 0 && mask < kRuleOptionMasks ? kLayout.used[mask] : 0;
}

bool RuleOptionsHold(const TransferRule& rule, const TransferOptionBlock& options) {
    if (uint8_t f = rule.ruleFlags) {
        if ((f & kRuleOnlyPolite) && options.politenessCode != kPolitenessPolite) return false;
        if ((f & kRuleOnlyPlain) && options.politenessCode != kPolitenessPlain) return false;
        if ((f & kRuleOnlyFormal) && options.politenessCode != kPolitenessFormal) return false;
        if ((f & kRuleOnlyYouKept) && options.youTranslation != kYouKept) return false;
        if ((f & kRuleOnlyYouRemoved) && options.youTranslation != kYouRemoved) return false;
    }
    for (int mask = 0; mask < kRuleOptionMasks; ++mask) {
        for (uint32_t bits = rule.masks[mask]; bits != 0; bits &= bits - 1) {
            int bit = __builtin_ctz(bits);
            OptionDemand d = kLayout.demands[mask][bit];
            // Demanded values start at 1, so an option left at 0 fails any demand on it, and a
            // rule that sets two values of one option cannot hold. A set bit with no demand also
            // fails the rule.
            if (d.value == 0 || options.optionValues[d.option] != d.value) return false;
        }
    }
    for (int k = 0; k < kTransferSwitchCount; ++k)
        if ((rule.maskK >> k & 1) && options.optionSwitches[k] == 0) return false;
    // Bits from 20 up have no switch, so a rule that sets one cannot hold.
    return (rule.maskK >> kTransferSwitchCount) == 0;
}

}  // namespace pennaro
