#pragma once
// The records of a transfer rule table: rules, their pattern elements and the
// items (tests and actions) of each element. Texts are offsets into the
// table's string pool; the records refer to each other by index.
#include <array>
#include <cstdint>

namespace pennaro {

// Rule flags.
inline constexpr uint8_t kRuleOnlyPolite = 0x01;      // politeness code 22
inline constexpr uint8_t kRuleOnlyPlain = 0x02;       // politeness code 21
inline constexpr uint8_t kRuleOnlyFormal = 0x04;      // politeness code 23
inline constexpr uint8_t kRuleOnlyYouKept = 0x08;     // "you" translated (option 0)
inline constexpr uint8_t kRuleOnlyYouRemoved = 0x10;  // "you" removed (option 1)
inline constexpr uint8_t kRuleBottomUp = 0x40;        // the scan visits nodes in post-order
inline constexpr uint8_t kRuleFlagsKnown = 0x5F;

inline constexpr int kRuleOptionMasks = 10;  // masks A to J
inline constexpr int kRuleMaxKeys = 10;
inline constexpr int kRuleMaxElements = 255;
inline constexpr int kElementMaxItems = 15;

struct TransferRule {
    uint32_t firstElement = 0;  // index of the rule's first pattern element
    uint16_t grammarLine = 0;   // line of the rule in its source
    uint8_t elementCount = 0;
    uint8_t ruleFlags = 0;
    std::array<uint16_t, kRuleOptionMasks> masks{};     // A to J
    uint32_t maskK = 0;                                 // switch bytes that must be set
    std::array<uint16_t, kRuleMaxKeys> requiredKeys{};  // ends at the first 0
};

// Gap modes: how the element is looked for after the previous one.
inline constexpr uint8_t kGapNone = 0;      // at the next position
inline constexpr uint8_t kGapAny = 1;       // any later node
inline constexpr uint8_t kGapClause = 2;    // any later node within the clause
inline constexpr uint8_t kGapOptional = 3;  // skipped or repeated; never bound
// Attach modes.
inline constexpr uint8_t kAttachNone = 0;
inline constexpr uint8_t kAttachSameAsPrevious = 1;  // may match at the previous element's node
inline constexpr uint8_t kAttachShareWithNext = 2;   // the next element may match at this node

struct PatternElement {
    uint32_t firstItem = 0;
    uint8_t itemCount = 0;
    uint8_t flags = 0;  // bits 0-1 gap mode, bits 2-3 attach mode

    uint8_t GapMode() const { return flags & 3; }
    uint8_t AttachMode() const { return flags >> 2 & 3; }
};

// Item flags.
inline constexpr uint32_t kItemAction = 0x01;
inline constexpr uint32_t kItemInsertAfter = 0x02;
inline constexpr uint32_t kItemInsertBefore = 0x04;

// Target selectors of an action.
inline constexpr uint8_t kSelectUp = 0;         // climb offset levels
inline constexpr uint8_t kSelectSibling = 1;    // move offset siblings right (left when negative)
inline constexpr uint8_t kSelectFromFirst = 2;  // first sibling, then offset to the right
inline constexpr uint8_t kSelectFromFirstNeg = 3;  // first sibling, then -offset to the right
inline constexpr uint8_t kSelectFound = 4;         // the node found by a closing-ancestor test
inline constexpr int kSelectorOffsetMin = -16;
inline constexpr int kSelectorOffsetMax = 15;

struct PatternItem {
    uint32_t text = 0;     // pool offset
    uint32_t operand = 0;  // word slot number (kind 2), or pool offset of a second text
    uint32_t flags = 0;

    bool IsAction() const { return flags & kItemAction; }
    bool InsertsAfter() const { return flags & kItemInsertAfter; }
    bool InsertsBefore() const { return flags & kItemInsertBefore; }
    uint8_t Kind() const { return uint8_t(flags >> 8); }
    uint8_t Selector() const { return uint8_t(flags >> 16 & 7); }
    int Offset() const { return int(int32_t(flags << 8) >> 27); }  // bits 19-23, signed

    static uint32_t MakeFlags(bool action, uint8_t kind, uint8_t selector = 0, int offset = 0,
                              uint32_t insert = 0) {
        return (action ? kItemAction : 0) | insert | uint32_t(kind) << 8 |
               uint32_t(selector & 7) << 16 | (uint32_t(offset) & 31) << 19;
    }
};
inline constexpr uint32_t kItemFlagsKnown = 0x00FFFF07;

// Test kinds.
namespace transfer_test {
inline constexpr uint8_t kLabel = 1;
inline constexpr uint8_t kWordSlot = 2;
inline constexpr uint8_t kForm = 11;
inline constexpr uint8_t kAncestors = 12;
inline constexpr uint8_t kJapanese = 13;
inline constexpr uint8_t kEntryWord = 14;
inline constexpr uint8_t kGroupWord = 15;
inline constexpr uint8_t kSemantic = 16;
inline constexpr uint8_t kFirstIn = 17;
inline constexpr uint8_t kAncestorsToo = 18;  // the same test as kAncestors
inline constexpr uint8_t kSave = 20;
inline constexpr uint8_t kChildren = 22;
inline constexpr uint8_t kEnterSkips = 23;
inline constexpr uint8_t kLastIn = 24;
inline constexpr uint8_t kOpens = 25;
inline constexpr uint8_t kCloses = 26;
inline constexpr uint8_t kJapaneseLike = 27;
inline constexpr uint8_t kGroupWordNoCase = 28;
inline constexpr uint8_t kSemanticRecord0 = 50;  // 51 and 52: records 1 and 2
inline constexpr uint8_t kSemanticRecord2 = 52;
inline constexpr uint8_t kAlways = 53;
}  // namespace transfer_test

// Action kinds.
namespace transfer_action {
inline constexpr uint8_t kRelabel = 1;
inline constexpr uint8_t kSetWordSlot = 2;
inline constexpr uint8_t kSetForm = 11;
inline constexpr uint8_t kReplaceEnding = 12;
inline constexpr uint8_t kSetJapanese = 13;
inline constexpr uint8_t kMark = 14;
inline constexpr uint8_t kReplacePrefix = 19;
inline constexpr uint8_t kPaste = 21;
inline constexpr uint8_t kRewrite = 27;
// The project's own kind: puts the word into a form through a chain of
// conjugation steps (engine/ej/japanese/ConjugationSteps.h).
inline constexpr uint8_t kConjugate = 29;
}  // namespace transfer_action

// Whether an action kind reads a second text from the item's operand.
inline bool ActionHasSecondText(uint8_t kind) {
    return kind == transfer_action::kReplaceEnding || kind == transfer_action::kReplacePrefix ||
           kind == transfer_action::kRewrite;
}

inline constexpr int kWordSlotCount = 3;
inline constexpr int kSaveSlotCount = 5;

}  // namespace pennaro
