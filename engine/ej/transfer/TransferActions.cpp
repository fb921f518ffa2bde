/*
 * Carries out the action side of a transfer rule once its pattern has matched. Apply first copies
 * the subtrees the pattern asks to save, then goes through the bound elements in order; for each
 * action item it selects a target, inserts a node if asked, and changes the target. The members
 * for bindings, found node, opened nodes and resume point all hold pointers into the tree, so
 * MakeGone must clear or move those inside a subtree before releasing it. New labels, forms and
 * Japanese texts also add their keys to the run, because later rules are filtered by those keys.
 */
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/japanese/ConjugationSteps.h"
#include "engine/ej/japanese/Cp932Text.h"
#include "engine/ej/japanese/EndingPosition.h"
#include "engine/ej/transfer/TransferInterpreter.h"
#include "engine/ej/transfer/TransferPattern.h"
#include "engine/ej/transfer/TransferTextMatch.h"

namespace pennaro {
namespace {

namespace act = transfer_action;

// The grouping mark, written only when grouping marks are shown.
constexpr std::string_view kGroupingMark = "\x81\x61";  // ∥

// The whole text as a number, or 0.
int NumberOf(std::string_view text) {
    // Nine digits at most keep the value within an int: 999999999 fits, while ten digits might
    // not.
    if (text.empty() || text.size() > 9) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    return std::atoi(std::string(text).c_str());
}

bool IsWithin(const ParseTreeNode* node, const ParseTreeNode* ancestor) {
    // The walk starts at the parent, so a node is not within itself. MakeGone relies on this to
    // keep pointers to the emptied node, which stays in the tree.
    for (const ParseTreeNode* n = node->Parent(); n != nullptr; n = n->Parent())
        if (n == ancestor) return true;
    return false;
}

ParseTreeNode* NewBlankNode() {
    auto* node = new ParseTreeNode;
    // MakeGone gives an emptied node these same two source values.
    node->sourceStart = 0xFFFF;
    node->sourceEnd = 0xFFFF;
    return node;
}

// The node with its subtree, without its following siblings.
ParseTreeNode* CopySubtree(const ParseTreeNode* node) {
    ParseTreeNode* copy = ParseTreeNode::CopyNode(node);
    if (node->child) ParseTreeNode::SetFirstChild(copy, ParseTreeNode::CopyTree(node->child));
    return copy;
}

// Stops at the last sibling when count runs past it; a count of zero or less returns the node
// itself.
ParseTreeNode* MoveRight(ParseTreeNode* node, int count) {
    for (; count > 0 && node->next != nullptr; --count) node = node->next;
    return node;
}

}  // namespace

void TransferPattern::ReleaseSaved() {
    for (ParseTreeNode*& copy : saved_) {
        ParseTreeNode::ReleaseTree(copy);
        // Clearing the slot keeps the next call, at the next match or at the end of Apply, from
        // releasing the same copy twice.
        copy = nullptr;
    }
}

// Runs before any action, so a paste puts back a subtree as it was when matched, even if an
// earlier action has emptied or changed it. Slots are numbered from 1 in the rule text and from 0
// in the array. If two items name one slot, the later copy replaces the earlier one.
void TransferPattern::SaveCopies() {
    ReleaseSaved();
    for (size_t k = 0; k < elements_.size(); ++k) {
        if (bindings_[k] == nullptr) continue;
        for (const PatternItem& item : run_.tables.Items(elements_[k])) {
            // Saving is written as a test item, not as an action, which is why the action items
            // are passed over here.
            if (item.IsAction() || item.Kind() != transfer_test::kSave) continue;
            const int n = NumberOf(run_.tables.ItemText(item));
            if (n < 1 || n > kSaveSlotCount) continue;
            ParseTreeNode::ReleaseTree(saved_[size_t(n - 1)]);
            saved_[size_t(n - 1)] = CopySubtree(bindings_[k]);
        }
    }
}

// Returns the node from which the caller's scan goes on. That is x, unless an action empties one
// of x's ancestors; then it is that ancestor.
ParseTreeNode* TransferPattern::Apply(ParseTreeNode* x) {
    resume_ = x;
    SaveCopies();
    for (size_t k = 0; k < elements_.size(); ++k) {
        // The target carries over from item to item within an element, so a selection starts where
        // the previous one ended: two items that each select sibling +1 work on the first and then
        // the second node to the right. Each element starts again from its own binding.
        ParseTreeNode* target = bindings_[k];
        for (const PatternItem& item : run_.tables.Items(elements_[k])) {
            if (!item.IsAction()) continue;
            // A binding emptied away by an earlier action carries no actions.
            if (target == nullptr) break;
            ParseTreeNode* selected = SelectTarget(target, item);
            // Skips this item only; the target stays where it was for the next one.
            if (selected == nullptr) continue;
            target = selected;
            if (item.InsertsAfter() || item.InsertsBefore()) {
                // The count is kept in the run, so it adds up over all its rules and matches.
                // Reaching the limit ends this element's items, but the next element still gets
                // its turn.
                if (run_.insertions >= kMaxTransferInsertions) break;
                ++run_.insertions;
                // From here on the new node is the target, for this item's own action and for the
                // items after it.
                target = Insert(target, item);
            }
            ApplyKind(item, target);
        }
    }
    // Copies that no paste took are still owned by the slots and are released here.
    ReleaseSaved();
    return resume_;
}

// Moves stop at the edge of the tree or sibling list instead of failing, so of these selectors
// only kSelectFound can give null.
ParseTreeNode* TransferPattern::SelectTarget(ParseTreeNode* node, const PatternItem& item) {
    const int offset = item.Offset();
    switch (item.Selector()) {
        case kSelectUp:
            for (int a = offset; a > 0; --a) {
                ParseTreeNode* parent = node->Parent();
                if (parent == nullptr) break;
                node = parent;
            }
            return node;
        case kSelectSibling:
            if (offset >= 0) return MoveRight(node, offset);
            for (int a = -offset; a > 0; --a) {
                ParseTreeNode* previous = node->PreviousSibling();
                if (previous == nullptr) break;
                node = previous;
            }
            return node;
        case kSelectFromFirst:
            return MoveRight(node->FirstSibling(), offset);
        case kSelectFromFirstNeg:
            // The offset counts to the right with its sign turned: -2 moves two places from the
            // first sibling, to the third.
            return MoveRight(node->FirstSibling(), -offset);
        case kSelectFound:
            // Without a found node the item has nothing to work on.
            return found_;
        default:
            return node;
    }
}

ParseTreeNode* TransferPattern::Insert(ParseTreeNode* target, const PatternItem& item) {
    ParseTreeNode* node = nullptr;
    if (item.Kind() == act::kPaste) {
        const int n = NumberOf(run_.tables.ItemText(item));
        // The swap hands the copy over to the tree and leaves the slot null, so ReleaseSaved
        // cannot free it. A second paste from the same slot finds nothing and inserts a blank
        // node.
        if (n >= 1 && n <= kSaveSlotCount) std::swap(node, saved_[size_t(n - 1)]);
    }
    if (node == nullptr) node = NewBlankNode();
    if (item.InsertsAfter()) {
        // The new node must take over the following siblings first; linked the other way round,
        // target->next would already be the new node, which would then follow itself.
        ParseTreeNode::SetNext(node, target->next);
        ParseTreeNode::SetNext(target, node);
    } else {
        ParseTreeNode::InsertBefore(target, node);
        // A node put before the first one becomes the start of the tree, and later rules scan from
        // run_.root.
        if (target == run_.root) run_.root = node;
    }
    return node;
}

// Empties the node but leaves it linked in its place, so its parent, its siblings and a scan
// standing on it stay valid.
void TransferPattern::MakeGone(ParseTreeNode* target) {
    if (target->child != nullptr) {
        // Whatever the pattern holds inside the emptied subtree goes with it.
        for (ParseTreeNode*& bound : bindings_)
            if (bound != nullptr && IsWithin(bound, target)) bound = nullptr;
        // With the found node cleared, later items that select it are skipped.
        if (found_ != nullptr && IsWithin(found_, target)) found_ = nullptr;
        std::erase_if(opened_, [&](ParseTreeNode* n) { return IsWithin(n, target); });
        // The scan must not go on from a released node, so it resumes at the emptied one.
        if (IsWithin(resume_, target)) resume_ = target;
        ParseTreeNode::ReleaseTree(target->child);
    }
    target->label = kLabelGone;
    target->labelFlags = 0;
    target->markBits = 0;
    target->ruleId = ParseTreeNode::kNoRule;
    target->spanLengthMinus1 = 0;
    target->lastWord = 0;
    target->words = {};
    target->japanese.clear();
    target->secondText.clear();
    target->formIndex = 0;
    target->formIndexCopy = 0;
    target->sense.reset();
    for (HeadRecord& head : target->heads) head.Clear();
    target->outputStart = -1;
    target->outputEnd = -1;
    target->sourceStart = 0xFFFF;
    target->sourceEnd = 0xFFFF;
}

// Adding the keys of the new text lets later rules that require them be tried. Keys of the old
// text are not taken out here; a leftover key only means a rule may be tried without matching.
void TransferPattern::SetJapanese(ParseTreeNode* target, std::string text) {
    target->japanese = std::move(text);
    run_.tables.AddKeys(KeyTrieKind::Japanese, target->japanese, run_.keys);
}

void TransferPattern::ApplyKind(const PatternItem& item, ParseTreeNode* target) {
    const std::string_view text = run_.tables.ItemText(item);
    switch (item.Kind()) {
        case act::kRelabel: {
            // Handled before AddKeys, so the name adds no key; the key builder asks for none where
            // a test could pass a GONE node.
            if (text == "GONE") {
                MakeGone(target);
                break;
            }
            run_.tables.AddKeys(KeyTrieKind::Labels, text, run_.keys);
            const int code = CategoryCodeOfName(text);
            // A name without a category code gets the first unlisted category rather than a
            // negative label.
            target->label = code >= 0 ? code : kFirstUnlistedCategory;
            break;
        }
        case act::kSetWordSlot:
            // An operand outside the word slots is ignored.
            if (item.operand < uint32_t(ParseTreeNode::kWordSlots))
                OverwriteWordSlot(target->words[item.operand].data(), text);
            break;
        case act::kSetForm: {
            run_.tables.AddKeys(KeyTrieKind::Forms, text, run_.keys);
            target->formIndex = JapaneseCategoryIndexOfName(text);
            break;
        }
        case act::kReplaceEnding: {
            const std::string_view replacement = run_.tables.SecondText(item);
            std::int16_t skip = 0;
            std::string word(WithoutTrailingHyphens(target->japanese));
            word.resize(FindEndingPosition(word, text, skip));
            // FindEndingPosition gives the byte length of the word to keep and sets skip to the
            // number of leading characters of the replacement to leave out. The skip counts
            // characters, so it is turned into bytes before the cut.
            word += replacement.substr(ByteLengthOfCharacters(replacement, size_t(skip)));
            SetJapanese(target, std::move(word));
            break;
        }
        case act::kSetJapanese:
            // With grouping marks hidden the node keeps the text it had; it is not cleared.
            if (run_.options.showGloms == 0 && text == kGroupingMark) break;
            SetJapanese(target, std::string(text));
            break;
        case act::kMark:
        case 15:
        case 17:
        case 18:
        case 24:
        case 25:
        case 26:
        case 28:
        case transfer_test::kAlways: {
            const int n = NumberOf(text);
            // Marks 1 to 6 fill the word from the top bit down: 1 sets 0x8000 and 6 sets 0x0400.
            // Together they make 0xFC00, the bits that kConjugate replaces. Other numbers set
            // nothing.
            if (n >= 1 && n <= 6) target->markBits |= std::uint16_t(1u << (16 - n));
            break;
        }
        case act::kReplacePrefix: {
            const std::string_view replacement = run_.tables.SecondText(item);
            std::string word = target->japanese;
            // The bytes may agree and yet end inside a two-byte character, so the end of the
            // prefix must also be a character boundary.
            if (std::string_view(word).starts_with(text) &&
                IsCharacterBoundary(word, text.size())) {
                word = std::string(replacement) + word.substr(text.size());
            } else {
                const std::string expected(text);
                RecordCoreDiagnostic(
                    FormatBounded(kCoreDiagnosticArea - 1,
                                  "In synthesis, word %s should start with %s but does not",
                                  word.c_str(), expected.c_str()),
                    FormatBounded(kCoreDiagnosticArea - 1, "%s, %s", word.c_str(),
                                  expected.c_str()));
            }
            // After a mismatch the word is unchanged, so this stores the same text again.
            SetJapanese(target, std::move(word));
            break;
        }
        case act::kRewrite: {
            std::vector<std::string_view> captures;
            std::string word = target->japanese;
            // The captures are views, so the template is expanded in full before word is assigned.
            // Without a match the text stays as it was.
            if (WildcardMatches(word, text, &captures))
                word = ExpandTemplate(run_.tables.SecondText(item), captures);
            SetJapanese(target, std::move(word));
            break;
        }
        case act::kConjugate: {
            std::string error;
            const auto steps = ParseConjugationSteps(text, error);
            // Steps that cannot be parsed and a word that cannot be conjugated both give an empty
            // result and take the same path below.
            const auto word = steps ? ConjugateThroughSteps(target->japanese, target->formIndex, *steps)
                                    : std::nullopt;
            if (!word) {
                // As synthesis does for a word it cannot conjugate: the text
                // stays, and the diagnostic says why.
                const std::string steps_text(text);
                RecordCoreDiagnostic(
                    FormatBounded(kCoreDiagnosticArea - 1,
                                  "In synthesis, word %s cannot be conjugated through %s",
                                  target->japanese.c_str(), steps_text.c_str()),
                    FormatBounded(kCoreDiagnosticArea - 1, "%s, %s", target->japanese.c_str(),
                                  steps_text.c_str()));
                // Leaves before the marks and the form are touched, so a failed conjugation
                // changes nothing in the node.
                break;
            }
            SetJapanese(target, word->text);
            // The form features become the node's marks, which the alignment
            // reports as the target part of speech; the word is finished.
            target->markBits = std::uint16_t((target->markBits & ~0xFC00u) | word->features);
            // Set only now because the conjugation above reads the old form.
            target->formIndex = JapaneseCategoryIndexOfName("TensedV");
            break;
        }
        default:
            break;  // paste acts only through its insertion
    }
}

}  // namespace pennaro
