/*
 * Turns rule sources into one table set. The parsed rules of all sources are joined and ordered,
 * their key requests are gathered into tries, and then each rule is written as flat arrays of
 * rules, elements and items that refer to each other by index, with texts held once in a shared
 * pool. The tries must be built before any rule is written, because key numbers exist only after
 * Build.
 */
#include "engine/ej/transfer/TransferCompiler.h"

#include <algorithm>
#include <map>

#include "engine/ej/transfer/TransferKeyBuilder.h"
#include "engine/ej/transfer/TransferSourceRules.h"

namespace pennaro {
namespace {

// Stores each text once, ended by a zero, and hands out its byte offset. The pool keeps a
// reference to the string it fills, so that string must outlive it.
class StringPool {
  public:
    explicit StringPool(std::string& texts) : texts_(texts) { offsets_.emplace("", 0); }
    uint32_t Add(const std::string& text) {
        // The offset is taken before the text is appended: with 10 bytes in the pool, "NP" gets 10
        // and the pool grows to 13. Adding "NP" again returns 10 and appends nothing.
        auto [at, added] = offsets_.emplace(text, uint32_t(texts_.size()));
        if (added) texts_ += text, texts_ += '\0';
        return at->second;
    }

  private:
    std::string& texts_;
    std::map<std::string, uint32_t> offsets_;
};

}  // namespace

std::unique_ptr<TransferTables> CompileTransferRules(const std::vector<TransferSource>& sources) {
    std::vector<SourceRule> rules;
    for (const TransferSource& source : sources) {
        std::vector<SourceRule> more = ParseTransferSource(source);
        rules.insert(rules.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
    }
    // Number rules are tried last, and only when the tree has a number label.
    std::stable_partition(rules.begin(), rules.end(),
                          [](const SourceRule& r) { return !r.number; });

    KeyTrieBuilder tries;
    // Runs parallel to rules, entry r for rule r, so the rules must not be reordered after this
    // point.
    std::vector<std::vector<KeyRequest>> requests;
    for (const SourceRule& rule : rules) {
        requests.push_back(RequiredKeyRequests(rule));
        for (const KeyRequest& k : requests.back()) tries.Add(k);
    }
    tries.Build();

    TransferTableData d;
    StringPool pool(d.texts);
    for (size_t r = 0; r < rules.size(); ++r) {
        const SourceRule& source = rules[r];
        // As the number rules stand last, this count is also the index of the first of them, which
        // the interpreter uses as its limit.
        if (!source.number) ++d.unconditionalCount;
        TransferRule rule;
        // Taken before the elements are added, so it is the index of the rule's first one;
        // firstItem below works the same way.
        rule.firstElement = uint32_t(d.elements.size());
        rule.grammarLine = uint16_t(source.line);
        rule.elementCount = uint8_t(source.elements.size());
        rule.ruleFlags = source.flags;
        rule.masks = source.masks;
        rule.maskK = source.maskK;
        // Strings that share a bit give one key; at most ten are kept, the
        // most selective first.
        size_t keyCount = 0;
        for (const KeyRequest& request : requests[r]) {
            if (keyCount == rule.requiredKeys.size()) break;
            uint16_t key = tries.KeyOf(request);
            // Only the part already filled is searched, so unused entries are not taken for keys.
            auto end = rule.requiredKeys.begin() + keyCount;
            if (std::find(rule.requiredKeys.begin(), end, key) == end)
                rule.requiredKeys[keyCount++] = key;
        }
        for (const SourceElement& element : source.elements) {
            PatternElement e;
            e.firstItem = uint32_t(d.items.size());
            e.itemCount = uint8_t(element.items.size());
            // The gap fills the low two bits and attach starts at bit 2: gap 1 with attach 1 gives
            // 5.
            e.flags = uint8_t(element.gap | element.attach << 2);
            d.elements.push_back(e);
            for (const SourceItem& item : element.items) {
                PatternItem i;
                i.text = pool.Add(item.text);
                if (item.kind == transfer_test::kWordSlot)
                    i.operand = item.slot;
                else if (item.action && ActionHasSecondText(item.kind))
                    i.operand = pool.Add(item.second);
                i.flags = PatternItem::MakeFlags(item.action, item.kind, item.selector, item.offset,
                                                 item.insert);
                d.items.push_back(i);
            }
        }
        d.rules.push_back(rule);
    }
    d.tries = tries.Tries();
    try {
        return std::make_unique<TransferTables>(std::move(d));
    } catch (const TransferTableError& e) {
        // Faults found while the table set is constructed reach the caller as the same error type
        // as the compiler's own.
        throw TransferCompileError(e.what());
    }
}

}  // namespace pennaro
