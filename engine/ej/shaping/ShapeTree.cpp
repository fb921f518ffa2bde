// Placeholders for empty elements, output templates, '@' nodes and head
// semantics of inserted nominal nodes.
#include <algorithm>
#include <span>
#include <vector>

#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/shaping/NodeDissolving.h"
#include "engine/ej/shaping/RuleLookup.h"
#include "engine/ej/shaping/TreeEdits.h"
#include "engine/ej/shaping/TreeShaping.h"

namespace pennaro {
namespace {

using namespace shaping;

std::int32_t MarkerLabel(std::uint8_t kind) {
    switch (kind) {
        case 24: return kLabelE;
        case 25: return kLabelT;
        case 26: return kLabelT2;
        case 27: return kLabelT3;
        case 28: return kLabelT4;
        default: return kLabelDe;  // 29
    }
}

bool IsOrdinary(std::uint8_t kind) { return kind == kElementPlain || kind == kElementPrimed; }
bool IsEmpty(std::uint8_t kind) { return kind >= kElementFirstEmpty && kind <= kElementLastEmpty; }

// A marker node for each empty element, where the element stands among the
// node's children.
void AddPlaceholders(ParseTreeNode* node, std::span<const RuleElement> elements) {
    ParseTreeNode* cursor = nullptr;
    bool firstChildMode = true;
    for (std::size_t i = 1; i < elements.size() && elements[i].kind != kElementClose; ++i) {
        const std::uint8_t kind = elements[i].kind;
        if (IsOrdinary(kind)) {
            cursor = firstChildMode ? node->child : (cursor != nullptr ? cursor->next : nullptr);
            firstChildMode = false;
        } else if (IsEmpty(kind)) {
            ParseTreeNode* marker = NewInsertedNode(MarkerLabel(kind));
            if (firstChildMode) {
                InsertFirstChild(node, marker);
            } else if (cursor != nullptr) {
                ParseTreeNode::InsertAfter(cursor, marker);
            } else {
                // The node has fewer children than the rule's daughters.
                node->AppendChild(marker);
            }
            cursor = marker;
            firstChildMode = false;
        }
    }
}

struct SequenceItem {
    ParseTreeNode* node;
    int childCount;  // template nodes take this many following items; -1 a former child
};

ParseTreeNode* TakeItem(const std::vector<SequenceItem>& sequence, std::size_t& position) {
    const SequenceItem& item = sequence[position++];
    for (int k = 0; k < item.childCount && position < sequence.size(); ++k)
        item.node->AppendChild(TakeItem(sequence, position));
    return item.node;
}

// Rebuilds the child list as element j's template nodes, then former child
// j, for every element; template nodes take their children from what follows.
void ApplyTemplate(ParseTreeNode* node, const GrammarTables& grammar, std::span<const RuleElement> elements) {
    std::vector<ParseTreeNode*> former;
    while (ParseTreeNode* child = node->child) {
        Unlink(child);
        former.push_back(child);
    }
    const std::size_t slots = elements.size() >= 2 ? elements.size() - 2 : 0;
    std::vector<SequenceItem> sequence;
    for (std::size_t j = 0; j < elements.size(); ++j) {
        for (const TemplateNode& t : grammar.Templates(elements[j])) {
            ParseTreeNode* inserted = NewInsertedNode(t.label);
            if (t.kind == kTemplatePrimed) inserted->labelFlags |= ParseTreeNode::kPrimed;
            sequence.push_back({inserted, t.childCount});
        }
        if (j < slots) sequence.push_back({j < former.size() ? former[j] : NewInsertedNode(kLabelGone), -1});
    }
    // Children beyond the rule's elements keep their order after the rest.
    for (std::size_t j = slots; j < former.size(); ++j) sequence.push_back({former[j], -1});
    std::size_t position = 0;
    while (position < sequence.size()) node->AppendChild(TakeItem(sequence, position));
}

bool IsAtSignNode(const ParseTreeNode* node) { return CategoryNameStartsWith(node->label, "@"); }

constexpr std::uint8_t kHeadFlagHasHead = 0x02;

void CopyHeadSemantics(ParseTreeNode* node) {
    if (!IsInserted(node) || !IsInCategory(kClassNominal, node->label)) return;
    for (const ParseTreeNode* child = node->child; child != nullptr; child = child->next) {
        if (IsInCategory(kClassNominal, child->label) && (child->heads[0].flags & kHeadFlagHasHead)) {
            HeadRecord& head = node->heads[0];
            head.flags = child->heads[0].flags & HeadRecord::kFlagMask;
            head.codes = child->heads[0].codes;
            head.names = child->heads[0].names;
            return;
        }
    }
}

}  // namespace

bool ShapeTree(ParseTreeNode* root, const GrammarTables& grammar) {
    if (root == nullptr) return true;
    // Reverse pre-order: every node after all of its descendants. A node's
    // work changes only its own child list, so the list stays valid.
    for (ParseTreeNode* node : shaping::ReversePreOrder(root)) {
        if (node->child == nullptr) continue;
        const GrammarRuleInfo* info = shaping::RuleInfoOf(node, grammar);
        if (info == nullptr) continue;
        const std::span<const RuleElement> elements = grammar.Elements(*info);
        AddPlaceholders(node, elements);
        ApplyTemplate(node, grammar, elements);
    }
    DissolveBelow(root, IsAtSignNode);
    for (ParseTreeNode* node : shaping::ReversePreOrder(root)) CopyHeadSemantics(node);
    return true;
}

}  // namespace pennaro
