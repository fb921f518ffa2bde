#pragma once
// The read-only tables of transfer: the rule table with its pattern elements
// and items, the string pool their texts live in, the counts the rule loop
// runs with, and the six key tries. One table set is loaded from a table file
// and passed explicitly to the interpreter, so a fixture rule set and the
// bundled one can be used side by side. Construction checks every index, so
// the interpreter can follow them without checks of its own.
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/transfer/TransferKeys.h"
#include "engine/ej/transfer/TransferRecords.h"

namespace pennaro {

class TransferTableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TransferTableData {
    // Rules in the order they are tried; the number rules come last, from
    // index unconditionalCount on.
    std::vector<TransferRule> rules;
    uint32_t unconditionalCount = 0;
    std::vector<PatternElement> elements;
    std::vector<PatternItem> items;
    // Zero-terminated code page 932 texts; offset 0 is the empty text.
    std::string texts = std::string(1, '\0');
    std::array<KeyTrie, kKeyTrieCount> tries;
};

class TransferTables {
  public:
    // Throws TransferTableError naming the first fault.
    explicit TransferTables(TransferTableData data);
    TransferTables(const TransferTables&) = delete;
    TransferTables& operator=(const TransferTables&) = delete;

    const TransferTableData& Data() const { return data_; }

    // The counts the rule loop is called with: every rule, and the rules that
    // are tried when the tree holds no number label.
    uint32_t RuleCount() const { return uint32_t(data_.rules.size()); }
    uint32_t UnconditionalCount() const { return data_.unconditionalCount; }

    const TransferRule& Rule(uint32_t index) const { return data_.rules[index]; }
    std::span<const PatternElement> Elements(const TransferRule& rule) const {
        return {data_.elements.data() + rule.firstElement, rule.elementCount};
    }
    std::span<const PatternItem> Items(const PatternElement& element) const {
        return {data_.items.data() + element.firstItem, element.itemCount};
    }
    const char* Text(uint32_t offset) const { return data_.texts.data() + offset; }
    const char* ItemText(const PatternItem& item) const { return Text(item.text); }
    // The second text of an action that has one (ActionHasSecondText).
    const char* SecondText(const PatternItem& item) const { return Text(item.operand); }

    const KeyTrie& Trie(KeyTrieKind kind) const { return data_.tries[size_t(kind)]; }
    // Sets the keys of one node string of the given kind.
    void AddKeys(KeyTrieKind kind, std::string_view text, TransferKeySet& keys) const {
        AddTrieKeys(Trie(kind), text, keys);
    }
    // Whether every key the rule names is in the set.
    static bool RequiredKeysPresent(const TransferRule& rule, const TransferKeySet& keys) {
        for (uint16_t key : rule.requiredKeys) {
            if (key == 0) break;
            if (!keys.Has(key)) return false;
        }
        return true;
    }

  private:
    TransferTableData data_;
};

}  // namespace pennaro
