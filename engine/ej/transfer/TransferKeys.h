#pragma once
// The sentence key set and the six key tries of transfer. Every string of a
// tree node that a rule may test (its label, form, Japanese text, headwords
// and semantic codes) is walked through the trie of its kind; each trie node
// reached may carry a key (a bit of the key set). A rule names the keys that
// every match of it needs, so it is rejected with a few bit tests when the
// tree cannot hold a match.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pennaro {

// The key set: 16,384 bits. Key numbers are bit numbers; 0 is never a key.
inline constexpr int kTransferKeyWords = 512;
inline constexpr int kTransferKeyBits = kTransferKeyWords * 32;

class TransferKeySet {
  public:
    void Clear() { words_.fill(0); }
    void Set(uint32_t key) {
        if (key < uint32_t(kTransferKeyBits)) words_[key >> 5] |= uint32_t(1) << (key & 31);
    }
    bool Has(uint32_t key) const {
        return key < uint32_t(kTransferKeyBits) && (words_[key >> 5] >> (key & 31) & 1);
    }
    const std::array<uint32_t, kTransferKeyWords>& Words() const { return words_; }

  private:
    std::array<uint32_t, kTransferKeyWords> words_{};
};

// The node strings that have a trie, in the order of the table file.
enum class KeyTrieKind : uint8_t {
    SemanticCodes,  // names of the node's semantic codes and their is-a ancestors
    Labels,         // label name
    EntryWords,     // headword of the entry of the node's sense
    GroupWords,     // headword of the entry of the sense's group leader
    Forms,          // form (Japanese part-of-speech) name
    Japanese,       // Japanese text
};
inline constexpr int kKeyTrieCount = 6;

// Each trie part places its keys in its own run of key-set words: a key k of
// the part is bit 32 x firstWord + k, and must stay below 32 x endWord. A
// part with firstWord 0 does not exist.
struct KeyRange {
    uint16_t firstWord = 0;
    uint16_t endWord = 0;
    bool Exists() const { return firstWord != 0; }
    // The largest key the part may hold.
    int32_t Capacity() const { return (int32_t(endWord) - firstWord) * 32 - 1; }
};
struct KeyTrieRanges {
    KeyRange forward;
    KeyRange suffix;
};
const KeyTrieRanges& KeyRangesOf(KeyTrieKind kind);

// A trie node: the byte that leads to it, its keys (0: none), and its
// children, which follow each other in the node array sorted by byte, highest
// first.
struct TrieNode {
    uint8_t character = 0;
    int16_t exactKey = 0;   // set when a whole string ends here
    int16_t prefixKey = 0;  // set when a string passes through here
    uint16_t childCount = 0;
    uint16_t firstChild = 0;
};

// One trie part: the node array and its root. An absent part has no nodes.
struct KeyTriePart {
    std::vector<TrieNode> nodes;
    uint16_t root = 0;
    uint16_t firstWord = 0;
};

struct KeyTrie {
    KeyTriePart forward;
    KeyTriePart suffix;  // walked with the string's bytes from the last to the first
};

// Walks one string through a part, setting the keys met: the prefix key of
// every node moved to, and the exact key of the node reached once every byte
// is consumed. An empty string sets nothing.
void AddPartKeys(const KeyTriePart& part, std::string_view text, bool reversed,
                 TransferKeySet& keys);

// Both parts of a trie.
inline void AddTrieKeys(const KeyTrie& trie, std::string_view text, TransferKeySet& keys) {
    AddPartKeys(trie.forward, text, false, keys);
    AddPartKeys(trie.suffix, text, true, keys);
}

}  // namespace pennaro
