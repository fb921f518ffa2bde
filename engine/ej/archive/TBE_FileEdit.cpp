// Adding, replacing and removing records, and the trie and storage steps
// beneath them. Every step runs inside the caller's update bracket and reads
// the header afresh (an earlier step may have moved the node area's end or a
// root). Nodes and records are checked as the lookups check them, so a
// damaged archive gives TBEBadFileErrorException instead of a wrong write.
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ej/archive/ArchiveFormat.h"
#include "engine/ej/archive/MemoryKey.h"
#include "engine/ej/archive/TBE_File.h"

namespace pennaro {

using namespace archive_format;

namespace {

// The parameter is unsigned, so bytes from 0x80 up compare as large values and are never taken for
// white space.
bool IsAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// Bytes from 0xA0 to 0xDF lie between the two ranges and count as characters of one byte.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Drops outer white space (ASCII and the ideographic space), walking
// double-byte characters whole so a trail byte is never taken for a space.
std::string TrimTranslation(std::string_view text) {
    // begin stays npos until the first character that is not a space, which is how text made only
    // of spaces is told apart at the end.
    size_t begin = std::string_view::npos, end = 0;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A lead byte with nothing after it is taken as one byte wide and, not being a space, is
        // kept as text.
        const size_t width = IsLeadByte(c) && i + 1 < text.size() ? 2 : 1;
        const bool space = width == 1 ? IsAsciiSpace(c) : StartsWithIdeographicSpace(text.substr(i));
        if (!space) {
            if (begin == std::string_view::npos) begin = i;
            // end moves past each character that is not a space, so inner spaces survive. For " a
            // b " begin becomes 1 and end 4, which gives "a b".
            end = i + width;
        }
        i += width;
    }
    return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin, end - begin));
}

// Anything too large is reported as kMaxRecordSize + 1, so callers need only compare and the cast
// cannot cut the sum. WriteRecord puts a zero after each of the four texts, so kMinRecordSize has
// to cover those zeros as well as the fixed fields.
uint32_t RecordSizeNeeded(const TBEMatch& match) {
    size_t size = kMinRecordSize + match.SourceText().size();
    for (int n = 1; n <= 3; ++n) size += match.Translation(n).size();
    return size > kMaxRecordSize ? kMaxRecordSize + 1 : static_cast<uint32_t>(size);
}

// Builds the form of a source text under which both tries file it. Records keep the text as
// PrepareMatch leaves it, so a key is rebuilt from the stored text whenever one is needed.
std::string UpperKey(std::string text) {
    NormalizeMemoryKeyText(text, true);
    return text;
}

// The link a key bit of `side` (0 left, 1 right) follows.
template <class NodeFields>
uint32_t& Link(NodeFields& node, int side) {
    // The result is a reference into the node in memory. An assignment through it reaches the
    // archive only when WriteNode is called for that node.
    return side ? node.right : node.left;
}

}  // namespace

// ---------------------------------------------------------------- editing

bool TBE_File::PrepareMatch(TBEMatch& match) const {
    // Works on copies until all texts are accepted, but the size test at the end can still refuse
    // after match has been changed. Add and Replace therefore pass a copy of the caller's match.
    std::string source = match.SourceText();
    NormalizeMemoryKeyText(source, false);
    if (source.empty() || source.size() > kMaxKeyBytes) return false;
    // Record texts end at a zero byte on disk, so a zero inside one would cut it short when read
    // back. The translations are tested for the same reason.
    if (source.find('\0') != std::string::npos) return false;
    bool any = false;
    std::string translations[3];
    for (int n = 1; n <= 3; ++n) {
        translations[n - 1] = TrimTranslation(match.Translation(n));
        if (translations[n - 1].find('\0') != std::string::npos) return false;
        any = any || !translations[n - 1].empty();
    }
    // A record needs at least one translation that is not blank.
    if (!any) return false;
    match.SetSourceText(std::move(source));
    for (int n = 1; n <= 3; ++n) match.SetTranslation(n, std::move(translations[n - 1]));
    // The size is taken last because normalizing and trimming may have changed the lengths.
    return RecordSizeNeeded(match) <= kMaxRecordSize;
}

// key is an output: once the match is accepted it is overwritten with the key the record is filed
// under. A refused match returns before the update bracket opens, leaving key and match as they
// were.
bool TBE_File::Add(std::string& key, TBEMatch& match) {
    EditingUse use(*this);
    TBEMatch prepared = match;
    if (!PrepareMatch(prepared)) return false;
    key = UpperKey(prepared.SourceText());
    UpdateScope bracket(*this);
    const bool added = AddPrepared(key, prepared);
    bracket.Commit();
    if (!added) return false;
    // The stored record, its nodes set.
    std::string found = key;
    TBEMatch stored;
    stored.SetArchive(match.Archive());
    // The record is looked up again so that the caller gets its node offsets, which Replace and
    // Remove depend on. Failing to find a key that was just stored means the archive is damaged.
    if (!FindExact(found, stored, true)) throw TBEBadFileErrorException();
    match = std::move(stored);
    return true;
}

// Expects a match that passed PrepareMatch, and its UpperKey as key. An empty forward trie gets
// its first record, a known key turns into a replacement, and a new key is inserted into the
// forward trie and then into the backward one.
bool TBE_File::AddPrepared(const std::string& key, TBEMatch& match) {
    const Header header = ReadHeader();
    if (header.forwardRoot == 0) {
        // Nodes first: growing the node area moves the first records.
        const uint32_t forwardNode = AllocateNode();
        const uint32_t backwardNode = AllocateNode();
        const uint32_t record = AllocateRecord(match);
        // AllocateRecord writes both node fields as 0, so they are filled in once the nodes are
        // known.
        WriteU32(record + kRecordForwardNode, forwardNode);
        WriteU32(record + kRecordBackwardNode, backwardNode);
        MakeSingleKeyTrie(forwardNode, record, key, true);
        MakeSingleKeyTrie(backwardNode, record, key, false);
        return true;
    }

    std::string search = key;
    TBEMatch candidate;
    // candidate serves both outcomes. On a hit it is the record to replace; on a miss it holds the
    // record where the search ended, whose key is compared with the new one below.
    if (FindExact(search, candidate, true)) {
        match.SetForwardNode(candidate.ForwardNode());
        match.SetBackwardNode(candidate.BackwardNode());
        return ReplacePrepared(match);
    }
    const uint32_t forwardNode = AllocateNode();
    const uint32_t record = AllocateRecord(match);
    // The node is written with its record and empty links first, because InsertNode reads it back
    // from the archive before linking it.
    WriteNode(Node{forwardNode, record, 0, 0, 0, 0});
    WriteU32(record + kRecordForwardNode, forwardNode);
    // The new node will test the first bit in which the two keys differ. If they do not differ
    // although the exact lookup failed, the trie contradicts itself.
    const auto forwardBit = CriticalBit(key, UpperKey(candidate.SourceText()), true);
    if (!forwardBit) throw TBEBadFileErrorException();
    InsertNode(forwardNode, key, *forwardBit, true);

    search = key;
    TBEMatch backwardCandidate;
    if (FindExact(search, backwardCandidate, false)) return true;
    const uint32_t backwardNode = AllocateNode();
    // Growing may have moved the record; its forward node knows where.
    const uint32_t stored = ReadNode(ReadHeader(), forwardNode).record;
    WriteNode(Node{backwardNode, stored, 0, 0, 0, 0});
    WriteU32(stored + kRecordBackwardNode, backwardNode);
    // The backward trie can be empty while the forward one is not. There is then no neighbour to
    // compare with, and the key starts a trie of its own.
    if (ReadHeader().backwardRoot == 0) {
        MakeSingleKeyTrie(backwardNode, stored, key, false);
        return true;
    }
    const auto backwardBit = CriticalBit(key, UpperKey(backwardCandidate.SourceText()), false);
    if (!backwardBit) throw TBEBadFileErrorException();
    InsertNode(backwardNode, key, *backwardBit, false);
    return true;
}

// match must carry the node offsets of an earlier lookup or Add; a forward node of 0 means it
// belongs to no stored record. The caller's match is changed only after the commit.
bool TBE_File::Replace(TBEMatch& match) {
    EditingUse use(*this);
    if (match.ForwardNode() == 0) return false;
    TBEMatch prepared = match;
    if (!PrepareMatch(prepared)) return false;
    UpdateScope bracket(*this);
    const bool replaced = ReplacePrepared(prepared);
    bracket.Commit();
    if (!replaced) return false;
    prepared.SetArchive(match.Archive());
    match = std::move(prepared);
    return true;
}

// Finds the record through the forward node in match, then takes one of three ways: remove and add
// again under a changed source, rewrite in the same block, or move to a larger block while keeping
// both nodes.
bool TBE_File::ReplacePrepared(TBEMatch& match) {
    const Header header = ReadHeader();
    const Node forward = ReadNode(header, match.ForwardNode());
    TBEMatch stored;
    ReadRecord(header, forward.record, stored);
    // Node and record must point at each other. A mismatch shows that the offset in match no
    // longer leads to its own record.
    if (stored.ForwardNode() != forward.offset) throw TBEBadFileErrorException();
    // The stored texts are compared, not the keys, so a source that differs only in what UpperKey
    // evens out also goes through removal and adding.
    if (stored.SourceText() != match.SourceText()) {
        // A new spelling of the source: the record moves to its key.
        RemoveStored(stored);
        const std::string key = UpperKey(match.SourceText());
        if (!AddPrepared(key, match)) return false;
        // AddPrepared leaves the new offsets in the archive, so they are read back for the caller.
        std::string found = key;
        TBEMatch added;
        if (!FindExact(found, added, true)) throw TBEBadFileErrorException();
        match.SetForwardNode(added.ForwardNode());
        match.SetBackwardNode(added.BackwardNode());
        return true;
    }
    const uint32_t blockSize = stream_.ReadU16(forward.record + kRecordSize);
    match.SetForwardNode(stored.ForwardNode());
    match.SetBackwardNode(stored.BackwardNode());
    // The block keeps its full size even if the new texts are shorter. With a block of 120 bytes
    // and a need of 100, all 120 are rewritten and the last 20 are zero, leaving room for a later,
    // longer text.
    if (blockSize >= RecordSizeNeeded(match)) {
        WriteRecord(forward.record, blockSize, match, stored.ForwardNode(), stored.BackwardNode());
        return true;
    }
    // The new block is taken before the old one is freed, so the two cannot be the same.
    // AllocateRecord counts one record more and FreeRecord leaves the count alone, hence the
    // correction: 5 becomes 6, then 5 again.
    const uint32_t moved = AllocateRecord(match);
    FreeRecord(forward.record);
    SetHeaderU32(kRecordCountOffset, stream_.ReadU32(kRecordCountOffset) - 1);
    WriteU32(moved + kRecordForwardNode, stored.ForwardNode());
    WriteU32(moved + kRecordBackwardNode, stored.BackwardNode());
    // The key is unchanged, so the tries keep their shape and only the record offset in the nodes
    // is updated.
    WriteU32(stored.ForwardNode() + kNodeRecord, moved);
    // The backward node is 0 when AddPrepared found the key already present in the backward trie.
    if (stored.BackwardNode() != 0) WriteU32(stored.BackwardNode() + kNodeRecord, moved);
    return true;
}

void TBE_File::Remove(TBEMatch& match) {
    EditingUse use(*this);
    UpdateScope bracket(*this);
    RemoveStored(match);
    bracket.Commit();
}

// Works in two stages. In each trie the record is first brought to the node that links to itself,
// then both nodes are unlinked, and only after that are nodes and record freed.
void TBE_File::RemoveStored(TBEMatch& match) {
    Header header = ReadHeader();
    const Node forward = ReadNode(header, match.ForwardNode());
    const uint32_t record = forward.record;
    TBEMatch stored;
    ReadRecord(header, record, stored);
    // Both offsets held by the caller must still be those of the stored record; otherwise the
    // wrong record could be removed.
    if (stored.ForwardNode() != forward.offset || stored.BackwardNode() != match.BackwardNode())
        throw TBEBadFileErrorException();
    const std::string key = UpperKey(stored.SourceText());
    // The record must sit at the node whose upward link reaches it.
    for (bool isForward : {true, false}) {
        const uint32_t a = isForward ? stored.ForwardNode() : stored.BackwardNode();
        const uint32_t s = LinkSourceOfKey(key, a, isForward);
        if (s != a) SwapNodes(a, s, isForward);
        // A swap changes the node offset kept in the record, so it is read again before the
        // offsets are used for the other trie and for unlinking.
        ReadRecord(ReadHeader(), record, stored);
    }
    Unlink(stored.ForwardNode(), true);
    Unlink(stored.BackwardNode(), false);
    // FreeNode overwrites the parent and the links, so it has to wait until Unlink has used them.
    FreeNode(stored.ForwardNode());
    FreeNode(stored.BackwardNode());
    FreeRecord(record);
    SetHeaderU32(kRecordCountOffset, stream_.ReadU32(kRecordCountOffset) - 1);
    // With its nodes set to 0, the match is refused by a later Replace.
    match.SetForwardNode(0);
    match.SetBackwardNode(0);
}

// ---------------------------------------------------------------- tries

void TBE_File::WriteNode(const Node& node) {
    // The buffer is not cleared first, so the stores below must cover every byte of a node.
    unsigned char raw[kNodeSize];
    StoreBigEndianU32(raw + kNodeRecord, node.record);
    StoreBigEndianU32(raw + kNodeParent, node.parent);
    StoreBigEndianU32(raw + kNodeLeft, node.left);
    StoreBigEndianU32(raw + kNodeRight, node.right);
    StoreBigEndianU32(raw + kNodeBit, node.bit);
    stream_.Write(node.offset, raw, sizeof raw);
}

void TBE_File::SetHeaderU32(uint32_t field, uint32_t value) { WriteU32(field, value); }

void TBE_File::SetRoot(bool forward, uint32_t node) {
    SetHeaderU32(forward ? kForwardRootOffset : kBackwardRootOffset, node);
}

std::string TBE_File::KeyOfNode(uint32_t offset) {
    const Header header = ReadHeader();
    TBEMatch match;
    ReadRecord(header, ReadNode(header, offset).record, match);
    return UpperKey(match.SourceText());
}

// Returns the node whose link led the search for key to its end. The search must end at expected,
// the node holding that key's record, or the trie is damaged.
uint32_t TBE_File::LinkSourceOfKey(const std::string& key, uint32_t expected, bool forward) {
    SearchEnd end{};
    if (!Search(ReadHeader(), key, forward, end) || end.reached != expected) throw TBEBadFileErrorException();
    return end.linkSource;
}

// The only key of a trie: an unsplit leaf whose link to itself is on the
// side of the key's bit 0.
void TBE_File::MakeSingleKeyTrie(uint32_t node, uint32_t record, const std::string& key, bool forward) {
    Node leaf{node, record, 0, 0, 0, kUnsplitLeafBit};
    // The other link stays 0. If bit 0 of the key is 0, left points to the node itself and right
    // is empty.
    Link(leaf, KeyBit(key, 0, forward)) = node;
    WriteNode(leaf);
    SetRoot(forward, node);
}

// Links node x, already written with its record, into a trie that is not empty. b is the first bit
// where key differs from its nearest neighbour. The node goes above the root, between two nodes on
// the key's path, or beneath an unsplit leaf.
void TBE_File::InsertNode(uint32_t x, const std::string& key, uint64_t b, bool forward) {
    if (b >= kUnsplitLeafBit) throw TBEBadFileErrorException();  // keys are bounded far below
    const Header header = ReadHeader();
    const uint32_t rootOffset = forward ? header.forwardRoot : header.backwardRoot;
    Node root = ReadNode(header, rootOffset);
    Node node = ReadNode(header, x);
    const auto bit = static_cast<uint32_t>(b);
    const int kSide = KeyBit(key, b, forward);

    // This also covers a trie of one key: its root carries kUnsplitLeafBit, and every b accepted
    // above is smaller.
    if (bit < root.bit) {
        node.parent = 0;
        node.bit = bit;
        Link(node, kSide) = x;
        Link(node, !kSide) = root.offset;
        root.parent = x;
        WriteNode(node);
        WriteNode(root);
        SetRoot(forward, x);
        return;
    }

    // Descend as a search for the key until the first upward link or the
    // first node testing a bit beyond b; unsplit leaves are entered.
    Node p = root;
    std::optional<Node> n;
    for (uint64_t steps = 0;; ++steps) {
        // A sound path cannot take more steps than there are nodes, so this ends a walk caught in
        // a loop of damaged links.
        if (steps > NodeCount(header)) throw TBEBadFileErrorException();
        const uint32_t link = p.bit == kUnsplitLeafBit ? (p.left != 0 ? p.left : p.right)
                                                       : Link(p, KeyBit(key, p.bit, forward));
        if (link == 0) break;
        Node next = ReadNode(header, link);
        // Bits grow on the way down, so a bit no larger than p's marks an upward link. With nodes
        // testing 2, 5 and 9 and b = 7, the walk stops with p at 5 and n at 9, and x goes between
        // them.
        if (next.bit <= p.bit || (next.bit > bit && next.bit != kUnsplitLeafBit)) {
            n = next;
            break;
        }
        p = next;
    }

    if (p.bit != kUnsplitLeafBit && p.left != 0 && p.right != 0) {
        if (!n) throw TBEBadFileErrorException();
        node.parent = p.offset;
        node.bit = bit;
        // On the key's own side x links to itself, which is where a search for the key ends. The
        // other side carries on to what p linked to before.
        Link(node, kSide) = x;
        Link(node, !kSide) = n->offset;
        Link(p, KeyBit(key, p.bit, forward)) = x;
        WriteNode(node);
        WriteNode(p);
        // Only a node below x takes x as its parent. If n was reached by an upward link it sits
        // higher in the trie and keeps its own parent.
        if (n->bit > bit && n->offset != p.offset) {
            Node below = ReadNode(header, n->offset);
            below.parent = x;
            WriteNode(below);
        }
        return;
    }
    // p is an unsplit leaf: it becomes the branch, x a leaf beneath it.
    p.bit = bit;
    // On the key's side p now leads down to x; on the other side it links to itself, so p's own
    // record is still found.
    p.left = p.right = p.offset;
    Link(p, kSide) = x;
    node.parent = p.offset;
    node.bit = kUnsplitLeafBit;
    node.left = x;
    node.right = 0;
    WriteNode(p);
    WriteNode(node);
}

// Exchanges the records of two nodes while the branching stays as it is. The upward links ending
// at a and s are exchanged too, so a search for either key still arrives at its record. Remove
// uses this when s links up to a: afterwards the record is in s, and s links to itself.
void TBE_File::SwapNodes(uint32_t a, uint32_t s, bool forward) {
    const Header header = ReadHeader();
    Node nodeA = ReadNode(header, a);
    Node nodeS = ReadNode(header, s);
    // Keys and link sources must be gathered before the records change places, since the searches
    // check the old arrangement.
    const std::string keyA = KeyOfNode(a);
    const std::string keyS = KeyOfNode(s);
    const uint32_t d = LinkSourceOfKey(keyA, a, forward);
    const uint32_t e = LinkSourceOfKey(keyS, s, forward);
    const uint32_t nodeField = forward ? kRecordForwardNode : kRecordBackwardNode;

    std::swap(nodeA.record, nodeS.record);
    WriteNode(nodeA);
    WriteNode(nodeS);
    // The records were exchanged just above, so nodeA.record is now the record s had, and its node
    // field must name a.
    WriteU32(nodeA.record + nodeField, a);
    WriteU32(nodeS.record + nodeField, s);

    // A link to the target may also be the downward one to a child. Only a link to the node
    // itself, one from an unsplit leaf, or one to a node testing no later bit counts as upward.
    auto upwardLinkTo = [&](Node& from, uint32_t target) -> uint32_t& {
        for (int side : {0, 1}) {
            if (Link(from, side) != target) continue;
            if (from.offset == target || from.bit == kUnsplitLeafBit || ReadNode(header, target).bit <= from.bit)
                return Link(from, side);
        }
        throw TBEBadFileErrorException();
    };
    // When one node holds both links, both are changed in a single copy. Two separate copies would
    // each write back the other's old link.
    if (d == e) {
        Node both = ReadNode(header, d);
        uint32_t& toA = upwardLinkTo(both, a);
        uint32_t& other = &toA == &both.left ? both.right : both.left;
        toA = s;
        other = a;
        WriteNode(both);
    } else {
        Node fromD = ReadNode(header, d);
        upwardLinkTo(fromD, a) = s;
        WriteNode(fromD);
        Node fromE = ReadNode(header, e);
        upwardLinkTo(fromE, s) = a;
        WriteNode(fromE);
    }
}

// Expects that a's own upward link has already been brought back to a, as RemoveStored does. A
// node with no other link is a leaf, or the last node of the trie, whose root then becomes 0.
// Otherwise the remaining link takes a's place in its parent.
void TBE_File::Unlink(uint32_t a, bool forward) {
    const Node node = ReadNode(ReadHeader(), a);
    const bool leftIdle = node.left == a || node.left == 0;
    const bool rightIdle = node.right == a || node.right == 0;
    if (leftIdle && rightIdle) {
        if (node.parent != 0) RemoveLeaf(node.parent, a, forward);
        else SetRoot(forward, 0);
        return;
    }
    ReplaceNode(a, leftIdle ? node.right : node.left, forward);
}

void TBE_File::ReplaceNode(uint32_t a, uint32_t r, bool forward) {
    const Header header = ReadHeader();
    const Node node = ReadNode(header, a);
    Node replacement = ReadNode(header, r);
    // r is a child of a only if it tests a later bit, and only then does it get a new parent. An
    // upward link leads to a node whose parent must stay unchanged.
    const bool downward = node.bit != kUnsplitLeafBit && replacement.bit > node.bit;
    if (downward) {
        replacement.parent = node.parent;
        WriteNode(replacement);
    }
    if (node.parent == 0) {
        // The root has nothing above it, so only a child can take its place.
        if (!downward) throw TBEBadFileErrorException();
        SetRoot(forward, r);
        return;
    }
    Node parent = ReadNode(ReadHeader(), node.parent);
    if (parent.left == a) parent.left = r;
    else if (parent.right == a) parent.right = r;
    else throw TBEBadFileErrorException();
    WriteNode(parent);
}

// Removes leaf a beneath q. With one side gone, q no longer branches, but its record is still
// needed, so q must live on as an unsplit leaf.
void TBE_File::RemoveLeaf(uint32_t q, uint32_t a, bool forward) {
    Node node = ReadNode(ReadHeader(), q);
    if (node.left == a && node.right == a) throw TBEBadFileErrorException();
    const uint32_t p = node.left == a ? node.right : node.left;
    // q's other link is to itself, so it turns back into an unsplit leaf where it stands, undoing
    // the last case of InsertNode.
    if (p == q) {
        node.bit = kUnsplitLeafBit;
        node.left = q;
        node.right = 0;
        WriteNode(node);
        return;
    }
    // c, the node whose upward link reaches q, has to be found while q is still in its old place,
    // because the search passes through the trie as it stands.
    const uint32_t c = LinkSourceOfKey(KeyOfNode(q), q, forward);
    if (c == a) throw TBEBadFileErrorException();
    ReplaceNode(q, p, forward);
    // q hangs from c as an unsplit leaf, c's link to it now downward.
    node = ReadNode(ReadHeader(), q);
    node.parent = c;
    node.bit = kUnsplitLeafBit;
    node.left = q;
    node.right = 0;
    WriteNode(node);
}

// ---------------------------------------------------------------- storage

void TBE_File::WriteRecord(uint32_t offset, uint32_t blockSize, const TBEMatch& match, uint32_t forwardNode,
                           uint32_t backwardNode) {
    // blockSize must be at least RecordSizeNeeded(match), or the copies below run past the buffer.
    // The zero fill supplies the end of each text and clears whatever the block held before.
    std::vector<unsigned char> raw(blockSize, 0);
    StoreBigEndianU16(&raw[kRecordSize], static_cast<uint16_t>(blockSize));
    StoreBigEndianU16(&raw[kRecordInUse], 1);
    StoreBigEndianU32(&raw[kRecordForwardNode], forwardNode);
    StoreBigEndianU32(&raw[kRecordBackwardNode], backwardNode);
    const std::string* texts[kRecordStringCount] = {&match.SourceText(), &match.Translation1(),
                                                    &match.Translation2(), &match.Translation3()};
    uint32_t at = kRecordStrings;
    for (uint32_t i = 0; i < kRecordStringCount; ++i) {
        StoreBigEndianU16(&raw[kRecordStringOffsets + 2 * i], static_cast<uint16_t>(at));
        std::copy(texts[i]->begin(), texts[i]->end(), raw.begin() + at);
        // One byte is skipped for the closing zero. A source of 2 bytes starts at kRecordStrings
        // and the first translation at kRecordStrings + 3.
        at += static_cast<uint32_t>(texts[i]->size()) + 1;
    }
    stream_.Write(offset, raw.data(), raw.size());
}

uint32_t TBE_File::AllocateRecord(const TBEMatch& match) {
    const uint32_t needed = RecordSizeNeeded(match);
    if (needed > kMaxRecordSize) throw TBEBadFileErrorException();
    const Header header = ReadHeader();
    const uint64_t size = stream_.Size();
    // Best fit: the free list is ordered by size.
    uint32_t previous = 0, block = stream_.ReadU32(kFreeRecordHeadOffset), blockSize = 0;
    for (uint64_t steps = 0; block != 0; ++steps) {
        // No more blocks than size / kMinRecordSize can exist, so a longer walk means a loop. The
        // offset is checked before the block's fields are read.
        if (steps > size / kMinRecordSize || block < header.nodeAreaEnd || block + uint64_t{kMinRecordSize} > size)
            throw TBEBadFileErrorException();
        blockSize = stream_.ReadU16(block + kRecordSize);
        if (stream_.ReadU16(block + kRecordInUse) != 0 || blockSize < kMinRecordSize || block + uint64_t{blockSize} > size)
            throw TBEBadFileErrorException();
        // The first block large enough is also the smallest one. From free sizes 96, 120 and 200,
        // a need of 100 takes the 120 block whole; it is not split.
        if (blockSize >= needed) break;
        previous = block;
        // In a free block the forward node field holds the offset of the next free block.
        block = stream_.ReadU32(block + kRecordForwardNode);
    }
    if (block != 0) {
        const uint32_t next = stream_.ReadU32(block + kRecordForwardNode);
        WriteU32(previous != 0 ? previous + kRecordForwardNode : kFreeRecordHeadOffset, next);
    } else {
        // Appended at the end, exactly as large as needed.
        if (size + needed > 0xFFFFFFFFULL) {
            failedCleanly_ = true;
            throw TBEArchiveFullErrorException(path_);
        }
        block = static_cast<uint32_t>(size);
        blockSize = needed;
        WriteU32(kFileLengthOffset, static_cast<uint32_t>(size + needed));
    }
    WriteRecord(block, blockSize, match, 0, 0);
    // A record that is only being moved is counted here as well, so ReplacePrepared and
    // GrowNodeArea take one off again.
    SetHeaderU32(kRecordCountOffset, stream_.ReadU32(kRecordCountOffset) + 1);
    return block;
}

// Marks the block free and puts it into the list at its place by size, the order AllocateRecord's
// best fit relies on. The record count is left to the caller.
void TBE_File::FreeRecord(uint32_t offset) {
    const uint64_t size = stream_.Size();
    const uint16_t blockSize = stream_.ReadU16(offset + kRecordSize);
    WriteU16(offset + kRecordInUse, 0);
    // Before the first free block at least as large.
    uint32_t previous = 0, next = stream_.ReadU32(kFreeRecordHeadOffset);
    for (uint64_t steps = 0; next != 0; ++steps) {
        if (steps > size / kMinRecordSize || next == offset) throw TBEBadFileErrorException();
        // A block of equal size goes in front of those already there: a 100 placed among 64, 100
        // and 160 lands right after the 64.
        if (stream_.ReadU16(next + kRecordSize) >= blockSize) break;
        previous = next;
        next = stream_.ReadU32(next + kRecordForwardNode);
    }
    WriteU32(offset + kRecordForwardNode, next);
    WriteU32(previous != 0 ? previous + kRecordForwardNode : kFreeRecordHeadOffset, offset);
}

// The list is ordered by size and linked one way, so the block is found by walking from the head.
// If it is not in the list, nothing changes.
void TBE_File::UnlinkFreeRecord(uint32_t offset) {
    const uint64_t size = stream_.Size();
    uint32_t previous = 0, block = stream_.ReadU32(kFreeRecordHeadOffset);
    for (uint64_t steps = 0; block != 0; ++steps) {
        if (steps > size / kMinRecordSize) throw TBEBadFileErrorException();
        const uint32_t next = stream_.ReadU32(block + kRecordForwardNode);
        if (block == offset) {
            WriteU32(previous != 0 ? previous + kRecordForwardNode : kFreeRecordHeadOffset, next);
            return;
        }
        previous = block;
        block = next;
    }
}

uint32_t TBE_File::AllocateNode() {
    uint32_t head = stream_.ReadU32(kFreeNodeHeadOffset);
    if (head == 0) {
        // When growth is not allowed, an empty free list is answered with 0 instead of an
        // exception.
        if (!nodeGrowthAllowed_) return 0;
        GrowNodeArea(kNodesPerGrowth);
        head = stream_.ReadU32(kFreeNodeHeadOffset);
        if (head == 0) {
            failedCleanly_ = true;
            throw TBEArchiveFullErrorException(path_);
        }
    }
    const Node node = ReadNode(ReadHeader(), head);
    // Free nodes are chained through their parent field, so the head's parent becomes the new
    // head.
    WriteU32(kFreeNodeHeadOffset, node.parent);
    return head;
}

// Freed nodes go to the front of the list, while nodes gained by growth are appended, so freed
// ones are used again first.
void TBE_File::FreeNode(uint32_t node) {
    WriteNode(Node{node, 0, stream_.ReadU32(kFreeNodeHeadOffset), 0, 0, 0});
    WriteU32(kFreeNodeHeadOffset, node);
}

void TBE_File::FormatFreeNodes(uint32_t from, uint32_t count) {
    std::vector<unsigned char> nodes(uint64_t{count} * kNodeSize, 0);
    // The last node is left out and keeps parent 0 from the zero fill, which ends the chain. For a
    // count of 3, the first two nodes point to their successors.
    for (uint32_t i = 0; i + 1 < count; ++i)
        StoreBigEndianU32(&nodes[i * kNodeSize + kNodeParent], from + (i + 1) * kNodeSize);
    stream_.Write(from, nodes.data(), nodes.size());
}

// Moves the first blocks of the record area out of the way until `nodes`
// more nodes fit. Which blocks go is settled before anything is written, so
// an area that cannot gain a whole node fails with nothing changed, and no
// moved record can land in a free block about to become node space.
void TBE_File::GrowNodeArea(uint32_t nodes) {
    const Header header = ReadHeader();
    const uint64_t size = stream_.Size();
    const uint64_t oldCount = NodeCount(header);
    const uint64_t wanted = uint64_t{nodes} * kNodeSize;
    uint64_t end = header.nodeAreaEnd;
    std::vector<std::pair<uint32_t, bool>> blocks;  // offset, live
    while (end - header.nodeAreaEnd < wanted && end + kMinRecordSize <= size) {
        const uint16_t blockSize = stream_.ReadU16(end + kRecordSize);
        const uint16_t inUse = stream_.ReadU16(end + kRecordInUse);
        // A block that makes no sense ends the gathering without an exception, since the blocks
        // before it may already give enough room.
        if (blockSize < kMinRecordSize || end + blockSize > size || inUse > 1) break;
        blocks.emplace_back(static_cast<uint32_t>(end), inUse == 1);
        end += blockSize;
    }
    // Counting from the start of the area also uses bytes left over by earlier growth. If a node
    // took 20 bytes and 100 were wanted, blocks of 70 and 60 would give 130 bytes: six nodes, with
    // 10 bytes left over.
    const uint64_t newCount = (end - header.nodeAreaStart) / kNodeSize;
    if (newCount <= oldCount) {
        failedCleanly_ = true;
        throw TBEArchiveFullErrorException(path_);
    }

    for (const auto& [block, live] : blocks)
        if (!live) UnlinkFreeRecord(block);
    for (const auto& [block, live] : blocks) {
        if (!live) continue;
        TBEMatch record;
        // The header read before the move is still right here, because the end of the node area is
        // written only after all live records have been copied.
        ReadRecord(header, block, record);
        const uint32_t moved = AllocateRecord(record);
        SetHeaderU32(kRecordCountOffset, stream_.ReadU32(kRecordCountOffset) - 1);
        WriteU32(moved + kRecordForwardNode, record.ForwardNode());
        WriteU32(moved + kRecordBackwardNode, record.BackwardNode());
        for (uint32_t node : {record.ForwardNode(), record.BackwardNode()}) {
            if (node == 0) continue;
            // Only a node that really holds this record follows it.
            const Node holder = ReadNode(header, node);
            if (holder.record == block) WriteU32(node + kNodeRecord, moved);
        }
    }
    // From here on the old blocks are node space. Their live records have been copied away by now,
    // so formatting the nodes overwrites nothing still needed.
    WriteU32(kNodeAreaEndOffset, static_cast<uint32_t>(end));
    const auto first = static_cast<uint32_t>(header.nodeAreaStart + oldCount * kNodeSize);
    FormatFreeNodes(first, static_cast<uint32_t>(newCount - oldCount));
    // Appended at the end of the free-node list.
    const Header grown = ReadHeader();
    uint32_t last = 0, free = stream_.ReadU32(kFreeNodeHeadOffset);
    for (uint64_t steps = 0; free != 0; ++steps) {
        if (steps > oldCount) throw TBEBadFileErrorException();
        last = free;
        free = ReadNode(grown, free).parent;
    }
    // When AllocateNode asked for the growth the list is empty, so the header itself takes the
    // first new node.
    WriteU32(last != 0 ? last + kNodeParent : kFreeNodeHeadOffset, first);
}

}  // namespace pennaro
