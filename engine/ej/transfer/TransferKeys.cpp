#include "engine/ej/transfer/TransferKeys.h"

namespace pennaro {
namespace {

// The runs of the key set, as the rule tables and the key builder share them.
// They follow each other without overlap and end at the key set's end.
constexpr KeyTrieRanges kRanges[kKeyTrieCount] = {
    {{78, 84}, {0, 0}},       // semantic codes
    {{1, 39}, {126, 128}},    // labels
    {{67, 78}, {0, 0}},       // entry words
    {{39, 67}, {128, 131}},   // group words
    {{84, 92}, {131, 132}},   // forms
    {{92, 126}, {132, 512}},  // Japanese
};

}  // namespace

const KeyTrieRanges& KeyRangesOf(KeyTrieKind kind) {
    return kRanges[size_t(kind)];
}

void AddPartKeys(const KeyTriePart& part, std::string_view text, bool reversed,
                 TransferKeySet& keys) {
    if (part.nodes.empty() || text.empty()) return;
    const uint32_t base = uint32_t(part.firstWord) * 32;
    const TrieNode* nodes = part.nodes.data();
    const TrieNode* node = &nodes[part.root];
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t c = uint8_t(reversed ? text[text.size() - 1 - i] : text[i]);
        const TrieNode* found = nullptr;
        for (uint32_t k = 0; k < node->childCount; ++k) {
            const TrieNode& child = nodes[node->firstChild + k];
            if (child.character == c) found = &child;
            if (child.character <= c) break;
        }
        if (!found) return;
        node = found;
        if (node->prefixKey != 0) keys.Set(base + uint32_t(node->prefixKey));
    }
    if (node->exactKey != 0) keys.Set(base + uint32_t(node->exactKey));
}

}  // namespace pennaro
