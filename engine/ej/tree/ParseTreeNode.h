#pragma once
// The parse tree of one sentence: built from the analysis graph, then edited
// by the fix-ups, transfer and shaping, and finally read by output.
//
// Links: every node has a next sibling, a first child and a back link, which
// is the parent for a first child and the previous sibling otherwise. Nodes
// are allocated one by one and freed only through ReleaseTree.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ej/tree/DictionaryChoice.h"
#include "engine/ej/tree/HeadRecord.h"

namespace pennaro {

struct ScoreGraphNode;

// Put before the text of a word the user stretched ("sooo"). It marks the
// word for the stages after the parser and is never part of the output.
inline constexpr std::string_view kElongationPrefix = "@$@$";

struct ParseTreeNode {
    // labelFlags
    static constexpr std::uint16_t kPrimed = 0x01;
    static constexpr std::uint16_t kTransferMark = 0x04;
    static constexpr std::uint16_t kLexical = 0x08;
    static constexpr std::uint16_t kRestrictedRules = 0x10;
    static constexpr std::uint16_t kChoiceFlag20 = 0x20;
    static constexpr std::uint16_t kSegmentLeaf = 0x40;
    static constexpr std::uint16_t kChoiceFlag80 = 0x80;

    // Categories from here up are pseudo categories (the fallback chain's links).
    static constexpr std::int32_t kPseudoCategory = 15000;
    static constexpr std::uint16_t kNoRule = 0xFFFF;
    // Feature-group strings: one character per feature, zero-terminated.
    static constexpr std::size_t kWordSlot = 101;
    static constexpr int kWordSlots = 3;
    static constexpr int kHeadRecords = 4;

    ParseTreeNode();
    ~ParseTreeNode();
    ParseTreeNode(const ParseTreeNode&) = delete;
    ParseTreeNode& operator=(const ParseTreeNode&) = delete;

    ParseTreeNode* next = nullptr;
    ParseTreeNode* child = nullptr;
    ParseTreeNode* back = nullptr;

    std::int32_t label = 0;
    std::array<std::array<char, kWordSlot>, kWordSlots> words{};
    std::uint16_t labelFlags = 0;
    std::uint16_t markBits = 0;
    std::uint16_t ruleId = kNoRule;
    std::uint16_t spanLengthMinus1 = 0;
    std::uint16_t lastWord = 0;
    const ScoreGraphNode* graphNode = nullptr;
    std::int16_t outputStart = -1;
    std::int16_t outputEnd = -1;
    std::uint16_t sourceStart = 0;
    std::uint16_t sourceEnd = 0;
    // CP932 texts; an empty text is no text.
    std::string japanese;
    std::string secondText;
    std::int32_t formIndex = 0;
    std::int32_t formIndexCopy = 0;
    // None for phrasal nodes.
    std::unique_ptr<DictionaryChoice> sense;
    std::array<HeadRecord, kHeadRecords> heads{};
    std::array<std::uint32_t, 2> extra{};

    bool IsLexical() const { return (labelFlags & kLexical) != 0; }
    bool IsPrimed() const { return (labelFlags & kPrimed) != 0; }
    std::uint16_t FirstWord() const { return static_cast<std::uint16_t>(lastWord - spanLengthMinus1); }

    std::string_view Word(int group) const;
    // Keeps at most 100 characters.
    void SetWord(int group, std::string_view features);

    // The parent: the node whose first child this node or one of its earlier
    // siblings is. None for a root.
    ParseTreeNode* Parent() const;
    ParseTreeNode* LastChild() const;
    // The sibling before this node; none for a first child or the first root.
    ParseTreeNode* PreviousSibling() const;
    // The first of this node's siblings: the node itself when it is first.
    ParseTreeNode* FirstSibling() const;
    // Links a detached node (and the siblings that follow it) after the last child.
    void AppendChild(ParseTreeNode* node);

    // Frees the node, its subtree and every sibling that follows it, and
    // clears the link that pointed at it. None does nothing.
    static void ReleaseTree(ParseTreeNode* node);
    // Frees the texts and the dictionary sense; links stay.
    static void FreeTexts(ParseTreeNode* node);
    // Links next as the node's next sibling (next may be none) and returns it.
    static ParseTreeNode* SetNext(ParseTreeNode* node, ParseTreeNode* next);
    // Unlinks and returns the next sibling, whose back link is cleared.
    static ParseTreeNode* DetachNext(ParseTreeNode* node);
    // Makes child the node's first child (child may be none); the former
    // children are not relinked.
    static void SetFirstChild(ParseTreeNode* node, ParseTreeNode* child);
    // Links the detached node newNode right after node, before node's old
    // next sibling.
    static void InsertAfter(ParseTreeNode* node, ParseTreeNode* newNode);
    // Points the link that pointed at node (its parent's first child or its
    // previous sibling's next) at replacement (which may be none), whose back
    // link takes node's. Node's own links stay.
    static void RelinkBack(ParseTreeNode* node, ParseTreeNode* replacement);
    // Links the detached node newNode into node's place (its parent's first
    // child or its previous sibling's next) with node as its next sibling.
    static void InsertBefore(ParseTreeNode* node, ParseTreeNode* newNode);
    // Every field but the links, with its own copies of texts and sense.
    static ParseTreeNode* CopyNode(const ParseTreeNode* node);
    // The node, its subtree and the siblings that follow it, links rebuilt.
    static ParseTreeNode* CopyTree(const ParseTreeNode* node);
    // Puts a new level under the node: a copy of the node takes over its
    // children, and the node's children become other and the copy (other
    // first when otherFirst). The node keeps label, span, word slots and
    // heads but loses its texts, form index (its copy stays), sense and the
    // lexical and restricted-rule flags.
    static void WrapWithSibling(ParseTreeNode* node, ParseTreeNode* other, bool otherFirst);

    // Nodes alive in the process, so that tests can see a release free everything.
    static long LiveCount() { return liveCount_.load(std::memory_order_relaxed); }

private:
    static std::atomic<long> liveCount_;
};

}  // namespace pennaro
