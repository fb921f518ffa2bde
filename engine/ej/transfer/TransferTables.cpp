/*
 * Checks a whole table set once, at construction, so that the unchecked accessors can follow its
 * indexes afterwards. The constructor takes over the data and goes through rules, elements, items
 * and tries, each against the table it points into: rules into elements, elements into items,
 * items into the string pool. The first fault throws, so no object with a bad index comes into
 * being. A new index field in a record needs its check here too.
 */
#include "engine/ej/transfer/TransferTables.h"

#include "engine/ej/transfer/TransferOptions.h"

namespace pennaro {
namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw TransferTableError("transfer tables: " + what);
}

// The message is put together by the caller even when the check holds, a cost paid only while a
// table set is being built.
void Require(bool ok, const std::string& what) {
    if (!ok) Fail(what);
}

// In the order of KeyTrieKind, because the constructor uses one number for the name, the trie and
// its ranges.
const char* const kTrieNames[kKeyTrieCount] = {"semantic-code", "label", "entry-word",
                                               "group-word",    "form",  "Japanese"};

void CheckPart(const KeyTriePart& part, const KeyRange& range, const std::string& where) {
    if (!range.Exists()) {
        Require(part.nodes.empty() && part.firstWord == 0, where + " must be absent");
        return;
    }
    // Roots and first children are 16-bit indexes, so a node beyond the first 65536 could not be
    // reached.
    Require(!part.nodes.empty() && part.nodes.size() <= 0x10000, where + ": node count");
    Require(part.firstWord == range.firstWord, where + ": its keys start at word " +
                                                   std::to_string(part.firstWord) + ", not " +
                                                   std::to_string(range.firstWord));
    Require(part.root < part.nodes.size(), where + ": root");
    const int32_t capacity = range.Capacity();
    for (size_t n = 0; n < part.nodes.size(); ++n) {
        const TrieNode& node = part.nodes[n];
        std::string at = where + ", node " + std::to_string(n);
        // Keys are stored signed, so negative values have to be refused as well as those above the
        // capacity.
        Require(node.exactKey >= 0 && node.exactKey <= capacity,
                at + ": exact key outside the trie's range");
        Require(node.prefixKey >= 0 && node.prefixKey <= capacity,
                at + ": prefix key outside the trie's range");
        // The first child of a leaf is not looked at and may hold any value.
        if (node.childCount == 0) continue;
        Require(size_t(node.firstChild) + node.childCount <= part.nodes.size(),
                at + ": children run past the nodes");
        // Strictly falling, so duplicates fail too: children c, b, a pass, while b, b does not.
        for (uint32_t k = 1; k < node.childCount; ++k)
            Require(part.nodes[node.firstChild + k - 1].character >
                        part.nodes[node.firstChild + k].character,
                    at + ": children not sorted highest first");
    }
}

}  // namespace

TransferTables::TransferTables(TransferTableData data) : data_(std::move(data)) {
    // Refers to the member, since the parameter has been moved from by now.
    const TransferTableData& d = data_;
    // With a terminator at the very end, a text starting at any offset inside the pool ends inside
    // it, so Text can hand out plain pointers.
    Require(!d.texts.empty() && d.texts.back() == '\0',
            "string pool does not end with a terminator");
    Require(d.unconditionalCount <= d.rules.size(), "more unconditional rules than rules");

    for (size_t r = 0; r < d.rules.size(); ++r) {
        const TransferRule& rule = d.rules[r];
        std::string where =
            "rule " + std::to_string(r) + " (line " + std::to_string(rule.grammarLine) + ")";
        Require(rule.elementCount >= 1, where + ": no elements");
        // Added as size_t: in 32 bits a first element of 0xFFFFFFFF plus a count of 1 would wrap
        // to 0 and pass.
        Require(size_t(rule.firstElement) + rule.elementCount <= d.elements.size(),
                where + ": elements run past the element table");
        Require((rule.ruleFlags & ~kRuleFlagsKnown) == 0, where + ": unknown rule flags");
        for (int m = 0; m < kRuleOptionMasks; ++m)
            Require((rule.masks[m] & ~UsedBitsOfMask(m)) == 0,
                    where + ": mask " + char('A' + m) + " has a bit that stands for no option");
        Require((rule.maskK >> kTransferSwitchCount) == 0, where + ": mask K names no switch");
        // RequiredKeysPresent stops at the first 0, so a key behind it would silently go untested.
        // The list 5, 0, 7 is therefore refused, while 5, 7, 0 is fine.
        bool ended = false;
        for (uint16_t key : rule.requiredKeys) {
            if (key == 0)
                ended = true;
            else
                Require(!ended, where + ": required keys after the end of the list");
            Require(key < kTransferKeyBits, where + ": required key outside the key set");
        }
    }

    for (size_t e = 0; e < d.elements.size(); ++e) {
        const PatternElement& element = d.elements[e];
        std::string where = "element " + std::to_string(e);
        // Unlike a rule, which needs at least one element, an element may have no items at all.
        Require(element.itemCount <= kElementMaxItems, where + ": too many items");
        Require(size_t(element.firstItem) + element.itemCount <= d.items.size(),
                where + ": items run past the item table");
        Require(element.flags <= 0x0F && element.AttachMode() != 3, where + ": element flags");
    }

    for (size_t i = 0; i < d.items.size(); ++i) {
        const PatternItem& item = d.items[i];
        std::string where = "item " + std::to_string(i);
        Require((item.flags & ~kItemFlagsKnown) == 0, where + ": unknown item flags");
        Require(item.text < d.texts.size(), where + ": text outside the string pool");
        // Stands before tests and actions part, so the slot number is checked for both.
        if (item.Kind() == transfer_test::kWordSlot)
            Require(item.operand < uint32_t(kWordSlotCount), where + ": word slot number");
        if (!item.IsAction()) {
            // These bits carry the target and the insertion, which have a meaning only for
            // actions.
            Require((item.flags & 0x00FF0006) == 0,
                    where + ": a test with a target or an insertion");
            continue;
        }
        Require(!(item.InsertsAfter() && item.InsertsBefore()),
                where + ": inserts both before and after");
        Require(item.Selector() <= kSelectFound, where + ": target selector");
        // The operand is a pool offset only for these kinds, so only for them is it compared with
        // the size of the pool.
        if (ActionHasSecondText(item.Kind()))
            Require(item.operand < d.texts.size(), where + ": second text outside the string pool");
    }

    // A kind without a suffix range still goes through CheckPart, which then insists that the part
    // is empty.
    for (int t = 0; t < kKeyTrieCount; ++t) {
        const KeyTrieRanges& ranges = KeyRangesOf(KeyTrieKind(t));
        CheckPart(d.tries[t].forward, ranges.forward, std::string(kTrieNames[t]) + " trie");
        CheckPart(d.tries[t].suffix, ranges.suffix, std::string(kTrieNames[t]) + " suffix trie");
    }
}

}  // namespace pennaro
