/*
 * Links, searches, copies and frees the nodes of a parse tree. The back link has two meanings,
 * told apart by asking whether the node behind has this one as its first child; Parent,
 * PreviousSibling, ReleaseTree and RelinkBack all rest on that test. The linking functions
 * overwrite the old links without freeing what hung there, so a caller that still needs the old
 * neighbour must hold on to it first. The constructor and destructor keep a process-wide count of
 * living nodes.
 */
#include "engine/ej/tree/ParseTreeNode.h"

#include <algorithm>
#include <vector>

namespace pennaro {

std::atomic<long> ParseTreeNode::liveCount_{0};

ParseTreeNode::ParseTreeNode() { liveCount_.fetch_add(1, std::memory_order_relaxed); }

ParseTreeNode::~ParseTreeNode() { liveCount_.fetch_sub(1, std::memory_order_relaxed); }

std::string_view ParseTreeNode::Word(int group) const {
    const auto& slot = words[group];
    return std::string_view(slot.data(), std::find(slot.begin(), slot.end(), '\0') - slot.begin());
}

void ParseTreeNode::SetWord(int group, std::string_view features) {
    auto& slot = words[group];
    // Clearing the whole slot first leaves no tail of a longer earlier string, and keeps the last
    // byte zero for a string cut to 100 characters.
    slot.fill('\0');
    std::copy_n(features.data(), std::min(features.size(), kWordSlot - 1), slot.data());
}

ParseTreeNode* ParseTreeNode::Parent() const {
    const ParseTreeNode* node = this;
    // Steps back over earlier siblings until a node claims this one as its first child. For c in
    // VP(b c), c's back is b, whose child is not c; then b's back is VP, whose child is b, so VP
    // is returned.
    while (node->back != nullptr) {
        if (node->back->child == node) return node->back;
        node = node->back;
    }
    return nullptr;
}

ParseTreeNode* ParseTreeNode::LastChild() const {
    ParseTreeNode* node = child;
    while (node != nullptr && node->next != nullptr) node = node->next;
    return node;
}

ParseTreeNode* ParseTreeNode::PreviousSibling() const {
    return back != nullptr && back->next == this ? back : nullptr;
}

ParseTreeNode* ParseTreeNode::FirstSibling() const {
    const ParseTreeNode* node = this;
    while (ParseTreeNode* previous = node->PreviousSibling()) node = previous;
    return const_cast<ParseTreeNode*>(node);
}

void ParseTreeNode::AppendChild(ParseTreeNode* node) {
    if (node == nullptr) return;
    if (ParseTreeNode* last = LastChild()) {
        SetNext(last, node);
    } else {
        child = node;
        node->back = this;
    }
}

void ParseTreeNode::ReleaseTree(ParseTreeNode* node) {
    if (node == nullptr) return;
    if (ParseTreeNode* back = node->back) {
        // Only one of the two links can match, since a back link leads to either the parent or the
        // previous sibling. This reads the node behind, so that node must still be alive.
        if (back->child == node) back->child = nullptr;
        if (back->next == node) back->next = nullptr;
    }
    // Iterative, so that long sibling chains and deep fallback chains cannot
    // exhaust the stack.
    std::vector<ParseTreeNode*> pending{node};
    while (!pending.empty()) {
        ParseTreeNode* current = pending.back();
        pending.pop_back();
        if (current->next != nullptr) pending.push_back(current->next);
        if (current->child != nullptr) pending.push_back(current->child);
        delete current;
    }
}

void ParseTreeNode::FreeTexts(ParseTreeNode* node) {
    if (node == nullptr) return;
    // Swapping with an empty string gives the buffer back as well; clear() may keep the capacity.
    std::string().swap(node->japanese);
    std::string().swap(node->secondText);
    node->sense.reset();
}

ParseTreeNode* ParseTreeNode::SetNext(ParseTreeNode* node, ParseTreeNode* next) {
    node->next = next;
    if (next != nullptr) next->back = node;
    return next;
}

ParseTreeNode* ParseTreeNode::DetachNext(ParseTreeNode* node) {
    ParseTreeNode* next = node->next;
    node->next = nullptr;
    if (next != nullptr) next->back = nullptr;
    return next;
}

void ParseTreeNode::SetFirstChild(ParseTreeNode* node, ParseTreeNode* child) {
    node->child = child;
    if (child != nullptr) child->back = node;
}

void ParseTreeNode::InsertAfter(ParseTreeNode* node, ParseTreeNode* newNode) {
    // The new node must take over the old next sibling before node's next link is overwritten, or
    // the rest of the chain would be lost. Siblings that newNode already had are dropped from the
    // chain here.
    SetNext(newNode, node->next);
    SetNext(node, newNode);
}

void ParseTreeNode::RelinkBack(ParseTreeNode* node, ParseTreeNode* replacement) {
    ParseTreeNode* back = node->back;
    if (back != nullptr) {
        if (back->child == node)
            back->child = replacement;
        else
            back->next = replacement;
    }
    if (replacement != nullptr) replacement->back = back;
}

void ParseTreeNode::InsertBefore(ParseTreeNode* node, ParseTreeNode* newNode) {
    // This has to come first: SetNext overwrites node's back link, which RelinkBack needs to find
    // the place to fill.
    RelinkBack(node, newNode);
    SetNext(newNode, node);
}

ParseTreeNode* ParseTreeNode::CopyNode(const ParseTreeNode* node) {
    auto* copy = new ParseTreeNode;
    copy->label = node->label;
    copy->words = node->words;
    copy->labelFlags = node->labelFlags;
    copy->markBits = node->markBits;
    copy->ruleId = node->ruleId;
    copy->spanLengthMinus1 = node->spanLengthMinus1;
    copy->lastWord = node->lastWord;
    copy->graphNode = node->graphNode;
    copy->outputStart = node->outputStart;
    copy->outputEnd = node->outputEnd;
    copy->sourceStart = node->sourceStart;
    copy->sourceEnd = node->sourceEnd;
    copy->japanese = node->japanese;
    copy->secondText = node->secondText;
    copy->formIndex = node->formIndex;
    copy->formIndexCopy = node->formIndexCopy;
    if (node->sense) copy->sense = std::make_unique<DictionaryChoice>(*node->sense);
    copy->heads = node->heads;
    copy->extra = node->extra;
    return copy;
}

ParseTreeNode* ParseTreeNode::CopyTree(const ParseTreeNode* node) {
    ParseTreeNode* first = nullptr;
    ParseTreeNode* previous = nullptr;
    for (; node != nullptr; node = node->next) {
        ParseTreeNode* copy = CopyNode(node);
        if (node->child != nullptr) {
            // Siblings are copied by the loop and only levels by recursion, so stack use grows
            // with the depth of the tree, not its width.
            copy->child = CopyTree(node->child);
            copy->child->back = copy;
        }
        if (previous != nullptr) {
            SetNext(previous, copy);
        } else {
            first = copy;
        }
        previous = copy;
    }
    return first;
}

void ParseTreeNode::WrapWithSibling(ParseTreeNode* node, ParseTreeNode* other, bool otherFirst) {
    ParseTreeNode* copy = CopyNode(node);
    copy->child = node->child;
    // Only the first child points back at its parent; the later children point at their siblings
    // and need no change.
    if (copy->child != nullptr) copy->child->back = copy;

    // Must follow CopyNode, which takes the texts, sense and flags from the node before they are
    // cleared.
    FreeTexts(node);
    node->formIndex = 0;
    node->labelFlags &= static_cast<std::uint16_t>(~(kLexical | kRestrictedRules));
    // Without this AppendChild would walk the old children and hang the copy behind them, making
    // the copy a sibling of its own children.
    node->child = nullptr;

    if (other == nullptr) {
        node->AppendChild(copy);
    } else if (otherFirst) {
        node->AppendChild(other);
        node->AppendChild(copy);
    } else {
        node->AppendChild(copy);
        node->AppendChild(other);
    }
}

}  // namespace pennaro
