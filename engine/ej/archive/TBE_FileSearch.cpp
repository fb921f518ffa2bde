// Lookups and in-order walks of an archive's tries.
//
// Every walk is bounded by the trie's own rules, checked as it goes: a
// downward step must raise the bit index (so a downward walk visits distinct
// nodes and ends), the node reached by the final upward link must be on the
// path walked (an ancestor or the node itself), a climb through parent links
// must follow real downward links and takes no more steps than the area has
// nodes, and each step of an in-order walk must reach a greater (or smaller)
// key. A file that breaks any of these is damaged: the walk throws
// TBEBadFileErrorException instead of looping or answering from stray nodes.
#include <algorithm>
#include <vector>

#include "engine/ej/archive/ArchiveFormat.h"
#include "engine/ej/archive/MemoryKey.h"
#include "engine/ej/archive/TBE_File.h"

namespace pennaro {

using namespace archive_format;

namespace {

std::string KeyOf(const TBEMatch& match) {
    std::string key = match.SourceText();
    NormalizeMemoryKeyText(key, true);
    return key;
}

}  // namespace

bool TBE_File::Search(const Header& header, const std::string& key, bool forward,
                      SearchEnd& end) const {
    const uint32_t root = forward ? header.forwardRoot : header.backwardRoot;
    if (root == 0) return false;
    const uint64_t nodeCount = NodeCount(header);
    std::vector<uint32_t> path;
    Node node = ReadNode(header, root);
    path.push_back(node.offset);
    for (;;) {
        uint32_t link;
        if (node.bit == kUnsplitLeafBit)
            link = node.left != 0 ? node.left : node.right;
        else
            link = KeyBit(key, node.bit, forward) ? node.right : node.left;
        if (link == 0) return false;
        const Node next = ReadNode(header, link);
        if (next.bit > node.bit && node.bit != kUnsplitLeafBit) {
            if (path.size() >= nodeCount) throw TBEBadFileErrorException();
            path.push_back(next.offset);
            node = next;
            continue;
        }
        if (std::find(path.begin(), path.end(), next.offset) == path.end())
            throw TBEBadFileErrorException();
        end = SearchEnd{node.offset, next.offset};
        return true;
    }
}

bool TBE_File::FindExact(std::string& key, TBEMatch& match, bool forward) {
    NormalizeMemoryKeyText(key, true);
    if (key.empty()) return false;
    SharedUse use(*this);
    SearchEnd end{};
    if (!Search(use.Fields(), key, forward, end)) return false;
    const Node reached = ReadNode(use.Fields(), end.reached);
    TBEMatch candidate;
    ReadRecord(use.Fields(), reached.record, candidate);
    // The record must name the node that holds it.
    if ((forward ? candidate.ForwardNode() : candidate.BackwardNode()) != reached.offset)
        throw TBEBadFileErrorException();
    candidate.SetArchive(match.Archive());
    match = std::move(candidate);
    return KeyOf(match) == key;
}

uint32_t TBE_File::LinkSourceOf(const Header& header, const TBEMatch& match, bool forward) const {
    const std::string key = KeyOf(match);
    SearchEnd end{};
    if (key.empty() || !Search(header, key, forward, end)) throw TBEBadFileErrorException();
    // The walk for the record's own key must end at the record's node.
    if (end.reached != (forward ? match.ForwardNode() : match.BackwardNode()))
        throw TBEBadFileErrorException();
    return end.linkSource;
}

uint32_t TBE_File::FindLinkSource(const TBEMatch& match, bool forward) {
    SharedUse use(*this);
    return LinkSourceOf(use.Fields(), match, forward);
}

// The first (leftmost) or last key of the subtrie whose top is `node`.
uint32_t TBE_File::OutermostKeyUnder(const Header& header, uint32_t top, bool leftmost) const {
    Node node = ReadNode(header, top);
    for (uint64_t steps = 0;; ++steps) {
        if (steps > NodeCount(header)) throw TBEBadFileErrorException();
        const uint32_t near = leftmost ? node.left : node.right;
        const uint32_t far = leftmost ? node.right : node.left;
        if (near != 0 && node.bit != kUnsplitLeafBit) {
            const Node next = ReadNode(header, near);
            if (next.bit > node.bit) {
                node = next;
                continue;
            }
        }
        const uint32_t key = near != 0 ? near : far;
        if (key == 0) throw TBEBadFileErrorException();
        return key;
    }
}

bool TBE_File::StepInOrder(TBEMatch& match, bool next) {
    SharedUse use(*this);
    const Header& header = use.Fields();
    const uint32_t a = match.ForwardNode();
    const Node b = ReadNode(header, LinkSourceOf(header, match, true));
    // "Near" is the side the walk comes from, "far" the side it goes to.
    auto nearOf = [next](const Node& n) { return next ? n.left : n.right; };
    auto farOf = [next](const Node& n) { return next ? n.right : n.left; };
    auto isDownward = [&](const Node& from, uint32_t link) {
        return link != 0 && from.bit != kUnsplitLeafBit && ReadNode(header, link).bit > from.bit;
    };
    // The key in the far subtrie of `from`, or 0 when that link is empty.
    auto farKey = [&](const Node& from) -> uint32_t {
        const uint32_t link = farOf(from);
        if (link == 0 || from.bit == kUnsplitLeafBit) return 0;
        return isDownward(from, link) ? OutermostKeyUnder(header, link, next) : link;
    };

    uint32_t found = 0;
    if (nearOf(b) == a) found = farKey(b);
    if (found == 0) {
        Node child = b;
        for (uint64_t steps = 0;; ++steps) {
            if (steps > NodeCount(header)) throw TBEBadFileErrorException();
            if (child.parent == 0) return false;
            const Node parent = ReadNode(header, child.parent);
            const bool fromNear = nearOf(parent) == child.offset && isDownward(parent, child.offset);
            const bool fromFar = farOf(parent) == child.offset && isDownward(parent, child.offset);
            if (!fromNear && !fromFar) throw TBEBadFileErrorException();
            if (fromNear && (found = farKey(parent)) != 0) break;
            child = parent;
        }
    }

    const Node successor = ReadNode(header, found);
    TBEMatch stepped;
    ReadRecord(header, successor.record, stepped);
    if (stepped.ForwardNode() != successor.offset) throw TBEBadFileErrorException();
    // Keys strictly rise (or fall) along the walk, so no chain of calls can
    // come round to a record it has already given.
    const std::string from = KeyOf(match);
    const std::string to = KeyOf(stepped);
    if (next ? !(from < to) : !(to < from)) throw TBEBadFileErrorException();
    stepped.SetArchive(match.Archive());
    match = std::move(stepped);
    return true;
}

bool TBE_File::NextInOrder(TBEMatch& match) { return StepInOrder(match, true); }

bool TBE_File::PreviousInOrder(TBEMatch& match) { return StepInOrder(match, false); }

}  // namespace pennaro
