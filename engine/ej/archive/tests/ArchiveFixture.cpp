/*
 * Builds a complete archive image in a string from a list of sentences. BuildArchiveFixture
 * derives two key lists, has TrieBuilder link one node per sentence over each, turns those links
 * into file offsets, then appends the records and fills in the header last. One builder serves
 * both tries, because BackwardOrderText rewrites a key so that reading it forward gives the
 * backward order. Numbers are stored high byte first.
 */
#include "ArchiveFixture.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace pennaro::testing {
namespace {

// Exceeds the split bits of keys under 8192 bytes, so a link to the leaf still leads to a greater
// bit, which marks it as going down.
constexpr uint32_t kLeafBit = 0xFFFF;

struct FixtureNode {
    uint32_t parent = 0;  // sentence index + 1, 0 for none
    uint32_t left = 0;
    uint32_t right = 0;
    uint32_t bit = 0;
};

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The backward trie's bit order is the forward order of this text: the
// bytes from the last, each with its bits reversed.
std::string BackwardOrderText(const std::string& key) {
    // 'A' is 0x41, binary 01000001, and becomes 0x82, binary 10000010, so its lowest bit is
    // compared first.
    std::string out(key.rbegin(), key.rend());
    for (char& c : out) {
        unsigned char b = static_cast<unsigned char>(c), r = 0;
        for (int i = 0; i < 8; ++i) r = static_cast<unsigned char>(r | ((b >> i & 1) << (7 - i)));
        c = static_cast<char>(r);
    }
    return out;
}

// Bit 0 is the highest bit of the first byte. Past its end a key reads as zero bits, so keys of
// different lengths can be compared.
int BitOf(const std::string& key, uint32_t bit) {
    if (bit / 8 >= key.size()) return 0;
    return static_cast<unsigned char>(key[bit / 8]) >> (7 - bit % 8) & 1;
}

// The keys must differ in some bit, or the loop has nothing to stop at. 'A' (0x41) and 'C' (0x43)
// first differ at bit 6.
uint32_t FirstDifferingBit(const std::string& a, const std::string& b) {
    for (uint32_t bit = 0;; ++bit)
        if (BitOf(a, bit) != BitOf(b, bit)) return bit;
}

// Builds one trie over keys in forward bit order. Nodes are numbered by
// sentence (1-based in links, as offsets are resolved later).
class TrieBuilder {
public:
    TrieBuilder(const std::vector<std::string>& keys, std::vector<FixtureNode>& nodes)
        : keys_(keys), nodes_(nodes) {}

    // Needs at least one key and returns the root's link. Of n nodes, n - 1 split and one is the
    // leaf. For keys A, B and C, node A splits at bit 6, node B at bit 7, and C becomes the leaf.
    uint32_t Build() {
        std::vector<uint32_t> order(keys_.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys_[a] < keys_[b]; });
        for (size_t i = 1; i < order.size(); ++i)
            if (keys_[order[i - 1]] == keys_[order[i]]) throw std::invalid_argument("duplicate fixture key");
        if (order.size() == 1) {
            FixtureNode& only = nodes_[order[0]];
            // A lone key has no bit to split on, so its leaf links to itself on the side its first
            // bit selects and keeps 0 on the other.
            only.bit = kLeafBit;
            (BitOf(keys_[order[0]], 0) ? only.right : only.left) = order[0] + 1;
            return order[0] + 1;
        }
        Part top = Build(order, 0, order.size());
        // The key still without a holder becomes the unsplit leaf at its slot.
        FixtureNode& leaf = nodes_[top.freeKey];
        leaf.bit = kLeafBit;
        leaf.left = top.freeKey + 1;
        leaf.right = 0;
        leaf.parent = top.pendingNode + 1;
        Slot(top.pendingNode, top.pendingRight) = top.freeKey + 1;
        return top.node + 1;
    }

private:
    struct Part {
        bool leaf;
        uint32_t node;     // top node (sentence) of a subtrie
        uint32_t freeKey;  // key of the subtrie no node of it holds yet
        uint32_t pendingNode;
        bool pendingRight;  // the link that must reach the free key's holder
    };

    uint32_t& Slot(uint32_t node, bool right) { return right ? nodes_[node].right : nodes_[node].left; }

    // Links the sorted keys in [low, high). One key is left without a node, and the caller learns
    // which it is and which link must later reach it.
    Part Build(const std::vector<uint32_t>& order, size_t low, size_t high) {
        if (high - low == 1) return Part{true, 0, order[low], 0, false};
        // Byte order is also bit order, so the first and last key differ at the earliest bit where
        // any two do. The first has 0 there and the last 1, so neither half is empty.
        const uint32_t bit = FirstDifferingBit(keys_[order[low]], keys_[order[high - 1]]);
        size_t middle = low;
        while (BitOf(keys_[order[middle]], bit) == 0) ++middle;
        const Part left = Build(order, low, middle);
        const Part right = Build(order, middle, high);
        // The left half's spare key takes the node for this split. That node stands above the left
        // half's pending link, which can then point back up to it; the right half's spare key is
        // handed on.
        const uint32_t holder = left.freeKey;
        FixtureNode& node = nodes_[holder];
        node.bit = bit;
        if (left.leaf) {
            node.left = holder + 1;
        } else {
            node.left = left.node + 1;
            nodes_[left.node].parent = holder + 1;
            Slot(left.pendingNode, left.pendingRight) = holder + 1;
        }
        if (right.leaf) return Part{false, holder, right.freeKey, holder, true};
        nodes_[holder].right = right.node + 1;
        nodes_[right.node].parent = holder + 1;
        return Part{false, holder, right.freeKey, right.pendingNode, right.pendingRight};
    }

    const std::vector<std::string>& keys_;
    std::vector<FixtureNode>& nodes_;
};

}  // namespace

void PutU16At(std::string& bytes, uint32_t offset, uint16_t value) {
    // at() throws before anything is written if the second byte lies outside.
    bytes.at(offset + 1);
    bytes[offset] = static_cast<char>(value >> 8);
    bytes[offset + 1] = static_cast<char>(value);
}

void PutU32At(std::string& bytes, uint32_t offset, uint32_t value) {
    PutU16At(bytes, offset, static_cast<uint16_t>(value >> 16));
    PutU16At(bytes, offset + 2, static_cast<uint16_t>(value));
}

uint32_t U32At(const std::string& bytes, uint32_t offset) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
    return value;
}

ArchiveFixture BuildArchiveFixture(const std::vector<FixtureSentence>& sentences, uint32_t freeNodes) {
    const auto count = static_cast<uint32_t>(sentences.size());
    std::vector<std::string> forwardKeys, backwardKeys;
    for (const auto& sentence : sentences) {
        forwardKeys.push_back(UpperAscii(sentence.source));
        backwardKeys.push_back(BackwardOrderText(forwardKeys.back()));
    }
    std::vector<FixtureNode> forward(count), backward(count);
    ArchiveFixture fixture;
    // Forward node of sentence i at index 2i, backward node at 2i + 1.
    auto nodeOffset = [](uint32_t index) { return kFixtureHeaderSize + index * kFixtureNodeSize; };
    // Link 0 stays 0, meaning none. Link 2, the second sentence, becomes 48 + 2 * 20 = 88 in the
    // forward trie and 108 in the backward one.
    auto forwardOffset = [&](uint32_t link) { return link ? nodeOffset(2 * (link - 1)) : 0; };
    auto backwardOffset = [&](uint32_t link) { return link ? nodeOffset(2 * (link - 1) + 1) : 0; };
    if (count > 0) {
        fixture.forwardRoot = forwardOffset(TrieBuilder(forwardKeys, forward).Build());
        fixture.backwardRoot = backwardOffset(TrieBuilder(backwardKeys, backward).Build());
    }
    const uint32_t nodeAreaEnd = nodeOffset(2 * count + freeNodes);

    std::string& bytes = fixture.bytes;
    bytes.assign(nodeAreaEnd, '\0');
    auto writeNode = [&](uint32_t at, const FixtureNode& node, uint32_t record, auto offsetOf) {
        PutU32At(bytes, at, record);
        PutU32At(bytes, at + 4, offsetOf(node.parent));
        PutU32At(bytes, at + 8, offsetOf(node.left));
        PutU32At(bytes, at + 12, offsetOf(node.right));
        PutU32At(bytes, at + 16, node.bit);
    };
    for (uint32_t i = 0; i < count; ++i) {
        const FixtureSentence& sentence = sentences[i];
        const uint32_t record = static_cast<uint32_t>(bytes.size());
        fixture.records.push_back(record);
        fixture.forwardNodes.push_back(nodeOffset(2 * i));
        fixture.backwardNodes.push_back(nodeOffset(2 * i + 1));
        writeNode(nodeOffset(2 * i), forward[i], record, forwardOffset);
        writeNode(nodeOffset(2 * i + 1), backward[i], record, backwardOffset);

        const std::string* texts[4] = {&sentence.source, &sentence.translations[0],
                                       &sentence.translations[1], &sentence.translations[2]};
        std::string block(24, '\0');
        // The texts follow the 24-byte record head, each closed by a zero byte. A source of 10
        // bytes puts the first translation at 24 + 11 = 35.
        uint32_t at = 24;
        for (int s = 0; s < 4; ++s) {
            PutU16At(block, 16 + 2 * s, static_cast<uint16_t>(at));
            block += *texts[s];
            block += '\0';
            at += static_cast<uint32_t>(texts[s]->size() + 1);
        }
        PutU16At(block, 0, static_cast<uint16_t>(block.size()));
        PutU16At(block, 2, 1);
        PutU32At(block, 4, fixture.forwardNodes.back());
        PutU32At(block, 8, fixture.backwardNodes.back());
        bytes += block;
    }
    // Free nodes are chained through the parent field. After three sentences, two free nodes stand
    // at 168 and 188: the first holds 188, the last 0.
    for (uint32_t i = 0; i < freeNodes; ++i) {
        const uint32_t at = nodeOffset(2 * count + i);
        PutU32At(bytes, at + 4, i + 1 < freeNodes ? at + kFixtureNodeSize : 0);
    }

    const unsigned char tag[4] = {0x30, 0x2E, 0x34, 0x20};
    bytes.replace(0, 4, reinterpret_cast<const char*>(tag), 4);
    PutU16At(bytes, 4, 4);
    PutU16At(bytes, 6, 2);
    PutU32At(bytes, 12, kFixtureHeaderSize);
    PutU32At(bytes, 16, nodeAreaEnd);
    PutU32At(bytes, 20, fixture.forwardRoot);
    PutU32At(bytes, 24, fixture.backwardRoot);
    PutU32At(bytes, 32, freeNodes ? nodeOffset(2 * count) : 0);
    // The total length is known only now that the records are in place. Offset 36 keeps its zero,
    // since the fixture has no free records.
    PutU32At(bytes, 40, static_cast<uint32_t>(bytes.size()));
    PutU32At(bytes, 44, count);
    return fixture;
}

std::vector<FixtureSentence> NumberedSentences(size_t count) {
    static const char* const kWords[] = {"the price", "of tea", "is", "was", "in May",
                                         "at noon", "for you", "again"};
    std::vector<FixtureSentence> sentences;
    for (size_t i = 0; i < count; ++i) {
        FixtureSentence sentence;
        sentence.source = "Sentence " + std::to_string(i);
        // The number alone keeps the sources different; the words vary the length. i = 3 gives
        // "Sentence 3 for you at noon in May."
        for (size_t w = i % 5; w > 0; --w) sentence.source += std::string(" ") + kWords[(i + w) % 8];
        sentence.source += ".";
        sentence.translations[0] = "\x95\xb6 " + std::to_string(i);  // 文
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}

}  // namespace pennaro::testing
