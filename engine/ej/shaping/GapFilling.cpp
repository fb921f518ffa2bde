// Filling the marked gaps with the constituents that belong there.
#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/shaping/RuleLookup.h"
#include "engine/ej/shaping/TreeEdits.h"
#include "engine/ej/shaping/TreeShaping.h"

namespace pennaro {
namespace {

using namespace shaping;

// The filler takes the gap's place; the gap goes.
void Fill(ParseTreeNode* gap, ParseTreeNode* filler) {
    Unlink(filler);
    ReplaceNode(gap, filler);
    ParseTreeNode::ReleaseTree(gap);
}

// "<t4>": an inserted S1 right after one of the gap's ancestors, the
// nearest first.
void FillT4(ParseTreeNode* root) {
    while (ParseTreeNode* gap = FindFirstLabelled(root, kLabelT4)) {
        ParseTreeNode* clause = nullptr;
        for (ParseTreeNode* node = gap->Parent(); node != nullptr && clause == nullptr; node = node->Parent()) {
            ParseTreeNode* next = node->next;
            if (next != nullptr && next->label == kLabelS1 && IsInserted(next)) clause = next;
        }
        if (clause == nullptr) return;
        Fill(gap, clause);
    }
}

// "<e>": an ancestor X = [phrase, main clause ...] with a subordinate-clause
// label, the gap inside the main clause, gives its phrase to the gap and
// gets a "QCOMP" or "RCOMP" node in its place.
void FillE(ParseTreeNode* root) {
    while (ParseTreeNode* gap = FindFirstLabelled(root, kLabelE)) {
        ParseTreeNode* clause = nullptr;
        ParseTreeNode* below = gap;
        for (ParseTreeNode* node = gap->Parent(); node != nullptr; below = node, node = node->Parent()) {
            ParseTreeNode* first = node->child;
            if (IsInCategory(kClassSubordinateClause, node->label) && IsInCategory(kClassMainClause, below->label) &&
                first != nullptr && first->next == below && IsInCategory(kClassPhrase, first->label)) {
                clause = node;
                break;
            }
        }
        if (clause == nullptr) return;
        ParseTreeNode* phrase = clause->child;
        Unlink(phrase);
        InsertFirstChild(clause, NewInsertedNode(CategoryNameStartsWith(clause->label, "Q") ? kLabelQComp : kLabelRComp));
        Fill(gap, phrase);
    }
}

bool IsComparativeClause(const ParseTreeNode* node) {
    return node->IsPrimed() && IsInCategory(kClassComparativeClause, node->label);
}
bool IsAuxiliary(const ParseTreeNode* node) { return node->label == kLabelAux; }

// Among the node's children and the children of its inserted children: the
// first gap with that label and the first filler.
void FillFromChildren(ParseTreeNode* node, std::int32_t gapLabel, bool (*isFiller)(const ParseTreeNode*),
                      const GrammarTables& grammar) {
    ParseTreeNode* gap = nullptr;
    ParseTreeNode* filler = nullptr;
    WalkInsertedRegion(node, [&](ParseTreeNode* candidate) {
        if (gap == nullptr && candidate->label == gapLabel) gap = candidate;
        if (filler == nullptr && isFiller(candidate)) filler = candidate;
        return gap != nullptr && filler != nullptr;
    });
    if (gap == nullptr) return;
    // A filler that holds the gap cannot move into it.
    if (filler != nullptr && !Contains(filler, gap)) {
        Fill(gap, filler);
        return;
    }
    const GrammarRuleInfo* info = RuleInfoOf(node, grammar);
    const int line = info != nullptr ? info->grammarLine : 0;
    const char* name = GetCategoryName(gapLabel);
    const std::size_t limit = kCoreDiagnosticArea - 1;
    RecordCoreDiagnostic(FormatBounded(limit, "nothing to fill %s (grammar line %d)", name, line),
                         FormatBounded(limit, "%s, %d", name, line));
}

void FillComparativesAndAuxiliaries(ParseTreeNode* root, const GrammarTables& grammar) {
    for (ParseTreeNode* node = root; node != nullptr; node = PreOrderNext(node, root)) {
        if (IsInserted(node) || node->child == nullptr) continue;
        FillFromChildren(node, kLabelT2, IsComparativeClause, grammar);
        FillFromChildren(node, kLabelT3, IsAuxiliary, grammar);
    }
}

}  // namespace

bool FillGaps(ParseTreeNode* root, const GrammarTables& grammar) {
    if (root == nullptr) return true;
    FillT4(root);
    FillE(root);
    FillComparativesAndAuxiliaries(root, grammar);
    return true;
}

}  // namespace pennaro
