#pragma once
// Works out the keys a transfer rule needs and builds the key tries that
// produce them. A rule may name a key only when every match of it passes a
// test that the key stands for: tests of optional elements, wildcard texts,
// negated codes and case-blind comparisons give no key.
#include <map>
#include <string>
#include <vector>

#include "engine/ej/transfer/TransferKeys.h"
#include "engine/ej/transfer/TransferSourceRules.h"

namespace pennaro {

enum class KeyForm : uint8_t {
    Exact,   // the whole string equals the text
    Prefix,  // the string begins with the text
    Suffix,  // the string ends with the text (walked through the suffix trie)
};

struct KeyRequest {
    KeyTrieKind trie = KeyTrieKind::Labels;
    KeyForm form = KeyForm::Exact;
    std::string text;

    auto operator<=>(const KeyRequest&) const = default;
};

// The keys one rule asks for, most selective first (exact before prefix and
// suffix), without duplicates.
std::vector<KeyRequest> RequiredKeyRequests(const SourceRule& rule);

class KeyTrieBuilder {
  public:
    void Add(const KeyRequest& request);
    // Numbers the keys of every part (folding them into the part's range when
    // there are more strings than room) and lays out the tries. Throws
    // TransferCompileError when a trie outgrows its node indexes.
    void Build();
    // The key-set bit of a request added before Build.
    uint16_t KeyOf(const KeyRequest& request) const;
    const std::array<KeyTrie, kKeyTrieCount>& Tries() const { return tries_; }

  private:
    std::map<KeyRequest, uint16_t> keys_;
    std::array<KeyTrie, kKeyTrieCount> tries_;
};

}  // namespace pennaro
