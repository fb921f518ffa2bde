/*
 * Finds the nodes that a word's note asks for and edits the tree there. ApplyEntryPatterns parses
 * each note, MatchEntryPattern searches leftwards with backtracking, and the operations run only
 * after a complete match, so a failed search leaves the tree as it was. The bindings vector links
 * the two stages: slot k - 1 belongs to element k, counted from the word, and a null slot means
 * there is nothing to edit.
 */
#include "engine/ej/fixups/EntryPatterns.h"

#include <set>
#include <string>
#include <utility>

#include "engine/ej/fixups/TreeWalk.h"
#include "engine/ej/japanese/Cp932Text.h"

namespace pennaro {

namespace {

using tree_walk::IsOpaque;

// The node to the left: the previous sibling, or that of the nearest
// ancestor that has one (ancestors themselves are not candidates).
ParseTreeNode* NextToTheLeft(const ParseTreeNode* node) {
    for (; node != nullptr; node = node->Parent())
        if (ParseTreeNode* previous = node->PreviousSibling()) return previous;
    return nullptr;
}

// Steps from the front by whole characters, since a CP932 byte does not show by itself whether it
// starts one. If the suffix would begin on a second byte, pos jumps past start and the answer is
// false.
bool EndsWithAtBoundary(std::string_view text, std::string_view name) {
    if (name.size() > text.size()) return false;
    std::size_t start = text.size() - name.size();
    std::size_t pos = 0;
    while (pos < start) pos += CharacterLengthAt(text, pos);
    return pos == start && text.substr(start) == name;
}

bool ElementHolds(const EntryPatternElement& element, const ParseTreeNode* node) {
    std::string text;
    switch (element.kind) {
        case EntryPatternKind::kLabel:
            text = tree_walk::LabelName(node->label);
            break;
        case EntryPatternKind::kEntryWord: {
            auto headword = tree_walk::SenseHeadword(node);
            if (!headword) return false;
            text = std::move(*headword);
            break;
        }
        case EntryPatternKind::kForm:
            text = tree_walk::FormName(node->formIndex);
            break;
        // The text stays empty, so a group without a name holds for any node, while one whose name
        // begins with '-' holds for none.
        case EntryPatternKind::kNever:
            break;
    }
    std::string_view name = element.name;
    if (element.suffix) return EndsWithAtBoundary(text, name);
    if (element.prefix) return std::string_view(text).starts_with(name);
    return text == name;
}

// One match attempt. Failures are remembered per (node, element): the
// answer depends on nothing else, and without the memo a note of many "??"
// groups would take time exponential in their number.
class PatternMatcher {
public:
    PatternMatcher(const EntryPattern& pattern, std::vector<ParseTreeNode*>& bindings)
        : pattern_(pattern), bindings_(bindings) {}

    bool Match(const ParseTreeNode* from, std::size_t k) {
        // Every element has found its place; the recursion unwinds from here with true.
        if (k > pattern_.Count()) return true;
        if (tree_walk::IsTopLevel(from)) return false;
        if (failed_.contains({from, k})) return false;
        bool matched = Search(from, k);
        // Successes need no record, because the first one ends the whole search.
        if (!matched) failed_.insert({from, k});
        return matched;
    }

private:
    bool Search(const ParseTreeNode* from, std::size_t k) {
        const EntryPatternElement& element = pattern_.Element(k);
        bool optional = element.gap == EntryPatternGap::kOptional;
        // Tries the rest without this group first and takes a node for it only when that fails, so
        // an optional group covers as few nodes as possible.
        if (optional && Match(from, k + 1)) {
            bindings_[k - 1] = nullptr;
            return true;
        }
        ParseTreeNode* candidate = NextToTheLeft(from);
        while (candidate != nullptr) {
            // An optional group stays at k and may take a further node; the others move on to k +
            // 1. If the rest fails from this candidate, the loop goes on looking for another.
            if (ElementHolds(element, candidate) && Match(candidate, optional ? k : k + 1)) {
                // Reached only once all later elements have matched, so abandoned attempts never
                // write to the bindings.
                bindings_[k - 1] = optional ? nullptr : candidate;
                return true;
            }
            // Steps over an opaque node without entering its children, whatever the gap; even an
            // adjacent group can therefore match beyond it.
            if (IsOpaque(candidate)) {
                candidate = NextToTheLeft(candidate);
            } else if (candidate->child != nullptr) {
                candidate = candidate->LastChild();
            } else if (element.gap == EntryPatternGap::kAny) {
                candidate = NextToTheLeft(candidate);
            } else {
                return false;
            }
        }
        return false;
    }

    const EntryPattern& pattern_;
    std::vector<ParseTreeNode*>& bindings_;
    std::set<std::pair<const ParseTreeNode*, std::size_t>> failed_;
};

// Picks or creates the node that receives the edits. Null means the group has no operation and
// serves only as a condition.
ParseTreeNode* TargetOf(const EntryPatternElement& element, ParseTreeNode* bound) {
    switch (element.op) {
        case EntryPatternOp::kAt: {
            ParseTreeNode* target = tree_walk::NewBlankNode();
            ParseTreeNode::InsertAfter(bound, target);
            return target;
        }
        case EntryPatternOp::kPlus:
        case EntryPatternOp::kMinus: {
            ParseTreeNode* target = tree_walk::NewBlankNode();
            ParseTreeNode::WrapWithSibling(bound, target, element.op == EntryPatternOp::kMinus);
            return target;
        }
        case EntryPatternOp::kEquals: {
            ParseTreeNode* last = bound->LastChild();
            // A bound node without children takes the edit itself.
            return last != nullptr ? last : bound;
        }
        case EntryPatternOp::kHash:
            return bound;
        case EntryPatternOp::kNone:
            break;
    }
    return nullptr;
}

}  // namespace

bool MatchEntryPattern(const ParseTreeNode* word, const EntryPattern& pattern,
                       std::vector<ParseTreeNode*>& bindings) {
    // Clears what an earlier note left behind; after a failed match the slots are all still null.
    bindings.assign(pattern.Count(), nullptr);
    PatternMatcher matcher(pattern, bindings);
    return matcher.Match(word, 1);
}

void ApplyEntryPatternOps(const EntryPattern& pattern, const std::vector<ParseTreeNode*>& bindings) {
    for (std::size_t k = 1; k <= pattern.Count() && k <= bindings.size(); ++k) {
        ParseTreeNode* bound = bindings[k - 1];
        if (bound == nullptr) continue;
        const EntryPatternElement& element = pattern.Element(k);
        ParseTreeNode* target = TargetOf(element, bound);
        if (target == nullptr) continue;
        if (element.newLabel != 0) target->label = element.newLabel;
        if (element.newForm != 0) target->formIndex = element.newForm;
        // When a group gives both texts, the one in angle brackets wins; with neither, the target
        // keeps the text it has.
        if (!element.japaneseText.empty()) {
            target->japanese = element.japaneseText;
        } else if (!element.plainText.empty()) {
            target->japanese = element.plainText;
        }
    }
}

void ApplyEntryPatterns(ParseTreeNode* root) {
    std::vector<ParseTreeNode*> bindings;
    // Matches lie to the left of the word, so the edits fall behind this pre-order walk, and nodes
    // they add are not visited for notes.
    for (ParseTreeNode* node = root; node != nullptr; node = tree_walk::NextInPreOrder(node)) {
        if (node->secondText.empty()) continue;
        auto pattern = ParseEntryPattern(node->secondText);
        if (!pattern) continue;
        if (MatchEntryPattern(node, *pattern, bindings)) ApplyEntryPatternOps(*pattern, bindings);
    }
}

}  // namespace pennaro
