#pragma once
// The translation options a transfer rule may demand, and where each demand
// sits in the rule's option masks. Options 0 to 27 are the renderings of the
// modal auxiliaries (1-based positions in each option's word list, 0 for
// automatic choice); the twenty switch bytes are the tech<k> settings.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/ej/transfer/TransferRecords.h"

namespace pennaro {

inline constexpr int kTransferOptionCount = 28;
inline constexpr int kTransferSwitchCount = 20;
inline constexpr int kTransferOptionMaxValue = 7;

// Politeness codes and "you" settings the rule flags test.
inline constexpr int32_t kPolitenessPlain = 21;
inline constexpr int32_t kPolitenessPolite = 22;
inline constexpr int32_t kPolitenessFormal = 23;
inline constexpr int32_t kYouKept = 0;
inline constexpr int32_t kYouRemoved = 1;

// The options of one run of the rules, in the order the interpreter is given
// them.
struct TransferOptionBlock {
    int32_t politenessCode = kPolitenessPolite;
    int32_t youTranslation = kYouKept;
    std::array<int32_t, kTransferOptionCount> optionValues{};
    std::array<uint8_t, kTransferSwitchCount> optionSwitches{};
    uint8_t showGloms = 1;
};

// A bit of masks A to J (mask 0 is A).
struct OptionMaskBit {
    uint8_t mask = 0;
    uint8_t bit = 0;
};

// The mask bit that demands value `value` (1-based) of option `option`, or
// nothing when the option has no such value.
std::optional<OptionMaskBit> MaskBitOfOption(int option, int value);

// The demand a mask bit stands for (option, value), or nothing for a bit that
// demands nothing.
struct OptionDemand {
    uint8_t option = 0;
    uint8_t value = 0;
};
std::optional<OptionDemand> DemandOfMaskBit(int mask, int bit);

// The bits of each mask that stand for a demand.
uint16_t UsedBitsOfMask(int mask);

// Whether the rule flags and the option masks of a rule hold for the options:
// each flag and each set mask bit demands one value; every demand must hold.
bool RuleOptionsHold(const TransferRule& rule, const TransferOptionBlock& options);

}  // namespace pennaro
