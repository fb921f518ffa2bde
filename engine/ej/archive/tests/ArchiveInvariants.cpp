/*
 * Checks an archive image against the rules of the format and reads its sentences back.
 * Checker::Run takes the header first, then the blocks after the node area, then each trie and
 * last the two free lists, and returns the first fault as text or an empty string. The order
 * matters: CheckTrie fills the sets of used nodes and the record maps that the later checks
 * compare with the blocks and lists.
 */
#include "ArchiveInvariants.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace pennaro::testing {
namespace {

constexpr uint32_t kLeaf = 0xFFFF;

// Numbers are stored high byte first. The range is not checked here, so callers must check the
// offset beforehand.
uint32_t U16(const std::string& b, uint64_t at) {
    return uint32_t{static_cast<unsigned char>(b[at])} << 8 | static_cast<unsigned char>(b[at + 1]);
}
uint32_t U32(const std::string& b, uint64_t at) { return U16(b, at) << 16 | U16(b, at + 2); }

// Forward order starts at the first byte's highest bit, backward order at the last byte's lowest.
// In "AB", bit 1 comes from A (0x41) forward and from B (0x42) backward, and is 1 both ways. Bits
// past the key read as 0.
int Bit(const std::string& key, uint64_t i, bool forward) {
    const uint64_t byte = i / 8;
    if (byte >= key.size()) return 0;
    const auto c = static_cast<unsigned char>(forward ? key[byte] : key[key.size() - 1 - byte]);
    return forward ? c >> (7 - i % 8) & 1 : c >> (i % 8) & 1;
}

struct Node {
    uint32_t record, parent, left, right, bit;
};

class Checker {
public:
    explicit Checker(const std::string& bytes) : b_(bytes) {}

    std::string Run(ArchiveContents* contents) {
        if (b_.size() < 48) return "shorter than a header";
        if (U32(b_, 40) != b_.size()) return "length field differs from the size";
        if (U16(b_, 8) != 0) return "update flag set";
        start_ = U32(b_, 12);
        end_ = U32(b_, 16);
        if (start_ != 48 || end_ <= start_ || end_ > b_.size()) return "node area bounds";
        count_ = (end_ - start_) / 20;

        std::map<uint32_t, uint32_t> liveBlocks;  // record -> 0
        std::set<uint32_t> freeBlocks;
        // The blocks must fill the rest of the file without a gap, each size leading to the next
        // head. The least size, 28, is a 24-byte head and four empty texts with their zero bytes;
        // it also keeps the loop moving.
        for (uint64_t at = end_; at < b_.size();) {
            if (at + 28 > b_.size()) return "block cut by the end at " + std::to_string(at);
            const uint32_t size = U16(b_, at), inUse = U16(b_, at + 2);
            if (size < 28 || at + size > b_.size()) return "block size at " + std::to_string(at);
            if (inUse == 1) liveBlocks[static_cast<uint32_t>(at)] = 0;
            else if (inUse == 0) freeBlocks.insert(static_cast<uint32_t>(at));
            else return "in-use field at " + std::to_string(at);
            at += size;
        }

        for (bool forward : {true, false}) {
            std::string fault = CheckTrie(forward);
            if (!fault.empty()) return fault;
        }
        if (records_[0] != records_[1]) return "the tries hold different records";
        if (records_[0].size() != U32(b_, 44)) return "record count differs from the forward trie";
        for (const auto& [record, unused] : liveBlocks)
            if (!records_[0].count(record)) return "live block in no trie at " + std::to_string(record);
        // Each live block was just found in the tries, so equal counts leave no trie record
        // without a live block.
        if (records_[0].size() != liveBlocks.size()) return "a trie names a block that is not live";

        // Free records: exactly the free blocks, ordered by size.
        std::set<uint32_t> listed;
        uint32_t previousSize = 0;
        // The next entry's offset is at +4. An insert that fails on a second visit stops a list
        // that runs in a circle. Equal sizes may follow each other.
        for (uint32_t free = U32(b_, 36); free != 0; free = U32(b_, free + 4)) {
            if (!freeBlocks.count(free) || !listed.insert(free).second) return "free-record list entry " + std::to_string(free);
            if (U16(b_, free) < previousSize) return "free-record list out of size order";
            previousSize = U16(b_, free);
        }
        if (listed != freeBlocks) return "a free block is not in the free-record list";

        // Free nodes: exactly the nodes no trie uses.
        std::set<uint32_t> freeNodes;
        for (uint32_t free = U32(b_, 32); free != 0; free = U32(b_, free + 4)) {
            if (!IsNode(free) || used_.count(free) || !freeNodes.insert(free).second)
                return "free-node list entry " + std::to_string(free);
        }
        // The two sets share no node, so their sum reaches the total only if none is missing: 6
        // used and 2 free fill an area of 8.
        if (freeNodes.size() + used_.size() != count_) return "nodes lost from both tries and the free list";

        // Filled only after the checks above, so a fault leaves the caller's map untouched.
        // CheckTrie refuses two nodes for one key, so no entry overwrites another.
        if (contents) {
            contents->clear();
            for (const auto& [record, key] : records_[0]) (*contents)[key] = Sentence(record);
        }
        return "";
    }

private:
    bool IsNode(uint32_t at) const { return at >= start_ && (at - start_) % 20 == 0 && (at - start_) / 20 < count_; }
    Node At(uint32_t at) const {
        return Node{U32(b_, at), U32(b_, at + 4), U32(b_, at + 8), U32(b_, at + 12), U32(b_, at + 16)};
    }
    // Finds each text by the zero byte that ends the one before it, not through offsets in the
    // record head.
    StoredSentence Sentence(uint32_t record) const {
        StoredSentence s;
        uint32_t at = record + 24;
        for (int i = 0; i < 4; ++i) {
            const std::string text = b_.c_str() + at;
            (i == 0 ? s.source : s.translations[i - 1]) = text;
            at += static_cast<uint32_t>(text.size()) + 1;
        }
        return s;
    }

    // The walk from the root proves that links, parent fields and records agree. A second pass
    // then runs the search for each key, since a well-linked trie can still send a key the wrong
    // way. A root of 0 is an empty trie.
    std::string CheckTrie(bool forward) {
        const int t = forward ? 0 : 1;
        const uint32_t root = U32(b_, forward ? 20 : 24);
        if (root == 0) return "";
        if (!IsNode(root) || At(root).parent != 0) return "root";
        std::map<uint32_t, std::string> keyOf;  // node -> key
        std::vector<uint32_t> path;
        std::string fault;
        // Depth first; `path` holds the nodes from the root down.
        auto visit = [&](auto& self, uint32_t node) -> bool {
            // used_ covers both tries and usedBy_ only one, so a node in the first but not in this
            // trie's set belongs to the other. The comma expression sets the fault and returns
            // false.
            if (!used_.insert(node).second && !usedBy_[t].count(node)) return fault = "node in both tries", false;
            if (!usedBy_[t].insert(node).second) return fault = "node reached twice", false;
            const Node n = At(node);
            const uint32_t record = n.record;
            if (record < end_ || record + 28 > b_.size() || U16(b_, record + 2) != 1)
                return fault = "node names no live record", false;
            if (U32(b_, record + (forward ? 4 : 8)) != node) return fault = "record does not name its node", false;
            const std::string key = UpperCaseKey(Sentence(record).source);
            keyOf[node] = key;
            if (!records_[t].emplace(record, key).second) return fault = "record held twice", false;
            // Pushed before the links are followed, because a node may link to itself and must
            // then be found on the path.
            path.push_back(node);
            if (n.bit == kLeaf) {
                const bool shape = (n.left == node && n.right == 0) || (n.right == node && n.left == 0);
                if (!shape) return fault = "unsplit leaf shape", false;
            } else {
                for (uint32_t link : {n.left, n.right}) {
                    if (!IsNode(link)) return fault = "link outside the node area", false;
                    // A greater bit means the link goes down; an equal or smaller one goes back up
                    // and ends a search. Bits rise on the way down, so the recursion cannot
                    // circle.
                    const Node target = At(link);
                    if (target.bit > n.bit) {
                        if (target.parent != node) return fault = "parent field", false;
                        if (!self(self, link)) return false;
                    } else if (std::find(path.begin(), path.end(), link) == path.end()) {
                        return fault = "upward link off the path", false;
                    }
                }
            }
            path.pop_back();
            return true;
        };
        if (!visit(visit, root)) return std::string(forward ? "forward" : "backward") + " trie: " + fault;
        std::set<std::string> keys;
        for (const auto& [node, key] : keyOf) {
            if (!keys.insert(key).second) return "two nodes for one key";
            // The key's own search ends at its node.
            uint32_t at = root;
            for (uint64_t steps = 0;; ++steps) {
                if (steps > count_) return "search does not end";
                const Node n = At(at);
                // With A, B and C split at bits 6 and 7, key B goes right at 6 to its own node,
                // then left at 7 to itself, and stops there.
                const uint32_t link = n.bit == kLeaf ? (n.left ? n.left : n.right) : (Bit(key, n.bit, forward) ? n.right : n.left);
                const bool down = n.bit != kLeaf && At(link).bit > n.bit;
                if (!down) {
                    if (link != node) return "a key's search misses it: " + key;
                    break;
                }
                at = link;
            }
        }
        return "";
    }

    const std::string& b_;
    uint32_t start_ = 0, end_ = 0;
    uint64_t count_ = 0;
    std::set<uint32_t> used_;
    std::set<uint32_t> usedBy_[2];
    std::map<uint32_t, std::string> records_[2];  // record -> key
};

}  // namespace

// The second byte of a double-byte character can lie between a and z: in 0x83 0x61 the 0x61 must
// stay, while a plain "a" becomes "A".
std::string UpperCaseKey(const std::string& source) {
    std::string key = source;
    for (size_t i = 0; i < key.size(); ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
            ++i;  // a double-byte character, copied whole
            continue;
        }
        if (c >= 'a' && c <= 'z') key[i] = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

std::string CheckArchiveInvariants(const std::string& bytes, ArchiveContents* contents) {
    return Checker(bytes).Run(contents);
}

}  // namespace pennaro::testing
