/*
 * Edits the parse tree in place through a fixed series of steps, each of which walks the tree from
 * the root and sets the shared changed flag when it acts. Later steps build on earlier ones: the
 * clause negation goes before a tense node and the "only" copula after one, so the tense nodes
 * must be in place first. Whether a clause or verb phrase holds a negative or "only" is asked
 * through one list search that does not enter inner clauses nor, for negatives, verb phrases. The
 * semantic test is passed in as a function and serves the choice by animacy.
 */
#include "engine/ej/fixups/TreeFixups.h"

#include <cctype>
#include <vector>

#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/SemanticSlots.h"
#include "engine/ej/fixups/FixupSteps.h"
#include "engine/ej/fixups/FixupTexts.h"
#include "engine/ej/fixups/TreeWalk.h"
#include "engine/ej/grammar/GrammarTables.h"

namespace pennaro {

namespace fixups {

using tree_walk::NewBlankNode;
using tree_walk::NextInPreOrder;

bool HasClass(const ParseTreeNode* node, int categoryClass) {
    return IsInCategory(categoryClass, node->label);
}

// A '\0' for a missing character lets callers compare without a length check; it equals none of
// the marks they test for.
char WordChar(const ParseTreeNode* node, int slot, std::size_t i) {
    std::string_view word = node->Word(slot);
    return i < word.size() ? word[i] : '\0';
}

namespace {

// '1' (present) or '2' (past) as the second character of the first word slot.
char TenseMark(const ParseTreeNode* node) {
    char mark = WordChar(node, 0, 1);
    return mark == '1' || mark == '2' ? mark : '\0';
}

// Any mark but '1' gives a past node, so callers must rule out '\0' first.
ParseTreeNode* NewTenseNode(char mark) {
    ParseTreeNode* tense = NewBlankNode(kTns);
    tense->AppendChild(NewBlankNode(mark == '1' ? kPresent : kPast));
    return tense;
}

bool RightEdgeHas(const ParseTreeNode* node, bool (*test)(const ParseTreeNode*)) {
    for (const ParseTreeNode* edge = node->LastChild(); edge != nullptr; edge = edge->LastChild())
        if (test(edge)) return true;
    return false;
}

bool HasNounForm(const ParseTreeNode* node) { return node->formIndex == kFormN; }

// Whether every code of a semantic description holds for a head record;
// an excluded code holds when the code itself does not.
bool RecordHolds(const HeadRecord& record, int code, const SemanticCodeHolds& codeHolds) {
    // Negative codes are exclusions: -5 holds when 5 does not, so a record with no codes passes
    // every exclusion and fails every positive code.
    if (code < 0) return !RecordHolds(record, -code, codeHolds);
    for (std::uint16_t listed : record.codes) {
        if (listed == 0) break;
        if (codeHolds(listed, static_cast<std::uint16_t>(code))) return true;
    }
    return false;
}

bool IsAnimate(const ParseTreeNode* np, const SemanticCodeHolds& codeHolds) {
    // Parsed once, at the first call. All the codes up to the first 0 must hold for the first head
    // record.
    static const WorkingSemanticSlots animate = ParseSemanticSlots("animate");
    for (std::int16_t code : animate[0].atoms) {
        if (code == 0) break;
        if (!RecordHolds(np->heads[0], code, codeHolds)) return false;
    }
    return true;
}

}  // namespace

void AddObjectParticle(FixupRun& run, ParseTreeNode* root) {
    for (ParseTreeNode* node = root; node != nullptr; node = NextInPreOrder(node)) {
        // Outer phrases come before the nouns inside them, so the particle first goes to the
        // widest node with the noun on its right edge.
        if (!HasNounForm(node) && !RightEdgeHas(node, HasNounForm)) continue;
        if (!tree_walk::FindRightWithoutGap(node, IsVerbLike)) continue;
        ParseTreeNode* particle = NewBlankNode(kAcc);
        particle->formIndex = kFormPostP;
        particle->japanese = kObjectParticleText;
        ParseTreeNode::WrapWithSibling(node, particle, false);
        run.changed = true;
    }
}

void AddClauseTense(FixupRun& run, ParseTreeNode* root) {
    // Inner clauses and later siblings first: the reverse of pre-order.
    std::vector<ParseTreeNode*> order;
    // The nodes are listed before any insertion, so the new tense nodes are not visited.
    for (ParseTreeNode* node = root; node != nullptr; node = NextInPreOrder(node)) order.push_back(node);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        ParseTreeNode* clause = *it;
        if (!HasClass(clause, kClauses)) continue;
        char mark = '\0';
        // Goes down the last children until a verb gives a mark. An inner clause at the end that
        // was already given its tense now ends in a blank tense node, so its verb's tense is not
        // taken for the outer clause.
        for (ParseTreeNode* level = clause; level->child != nullptr && mark == '\0';) {
            ParseTreeNode* taken = level->LastChild();
            // The verb phrase before a negation or a closing quote carries
            // the tense (never, after its verb phrase: tabenai kessite).
            if (taken->label == kNeg || taken->label == kNegAdv || taken->label == kCloseQuote) {
                if (ParseTreeNode* before = taken->PreviousSibling()) taken = before;
            }
            if (IsVerbLike(taken)) mark = TenseMark(taken);
            level = taken;
        }
        if (mark == '\0') continue;
        clause->AppendChild(NewTenseNode(mark));
        run.changed = true;
    }
}

void AddCoordinatedTense(FixupRun& run, ParseTreeNode* root) {
    for (ParseTreeNode* node = root; node != nullptr; node = NextInPreOrder(node)) {
        if (!node->IsPrimed() || !HasClass(node, kVerbPhrases)) continue;
        ParseTreeNode* first = node->child;
        // The pattern is a primed phrase over an unprimed one of the same label, a conjunction
        // with "but" on its left edge, and a second phrase of that label. Only the first phrase
        // gets a tense node here.
        if (first == nullptr || first->IsPrimed() || first->label != node->label) continue;
        char mark = TenseMark(first);
        if (mark == '\0') continue;
        ParseTreeNode* conjunction = first->next;
        if (conjunction == nullptr) continue;
        bool but = false;
        for (const ParseTreeNode* edge = conjunction; edge != nullptr && !but; edge = edge->child)
            but = edge->label == kBut;
        if (!but || conjunction->next == nullptr || conjunction->next->label != node->label) continue;
        ParseTreeNode::InsertAfter(first, NewTenseNode(mark));
        run.changed = true;
    }
}

void ChooseExistenceVerb(FixupRun& run, ParseTreeNode* root) {
    for (ParseTreeNode* clause = root; clause != nullptr; clause = NextInPreOrder(clause)) {
        if (!HasClass(clause, kClauses)) continue;
        // The subject is the clause's first NP child and the predicate the first VPI after it; the
        // copula is then sought down the predicate's left edge only.
        ParseTreeNode* subject = clause->child;
        while (subject != nullptr && subject->label != kNp) subject = subject->next;
        if (subject == nullptr) continue;
        ParseTreeNode* predicate = subject->next;
        while (predicate != nullptr && predicate->label != kVpi) predicate = predicate->next;
        if (predicate == nullptr) continue;
        ParseTreeNode* be = predicate->child;
        while (be != nullptr && be->label != kBe) be = be->child;
        if (be == nullptr) continue;
        run.changed = true;
        bool animate = IsAnimate(subject, run.codeHolds);
        // A text other than the two placeholders stays. The form changes with the text because the
        // new stems inflect differently; the negated ones inflect as adjectives.
        if (be->japanese == kExistenceVerbText) {
            be->japanese = animate ? kAnimateExistenceText : kExistenceText;
            be->formIndex = animate ? kFormVV : kFormVCr;
        } else if (be->japanese == kNegatedExistenceVerbText) {
            be->japanese = animate ? kAnimateNegatedExistenceText : kNegatedExistenceText;
            be->formIndex = kFormAdj;
        }
    }
}

void DropForPreposition(FixupRun& run, ParseTreeNode* root) {
    for (ParseTreeNode* node = root; node != nullptr; node = NextInPreOrder(node)) {
        if (node->label != kNcomp) continue;
        ParseTreeNode* preposition = node->child;
        // The preposition must be the only child, so a "for" with anything after it stays. Only
        // the child is released, since the walk goes on from the node itself.
        if (preposition == nullptr || preposition->label != kPrep || preposition->next != nullptr ||
            preposition->Word(0) != "for")
            continue;
        ParseTreeNode::ReleaseTree(preposition);
        run.changed = true;
    }
}

void AddVerbPhraseNegation(FixupRun& run, ParseTreeNode* root) {
    for (ParseTreeNode* phrase = root; phrase != nullptr; phrase = NextInPreOrder(phrase)) {
        // A negative inside an inner verb phrase or clause does not count here. Since outer
        // phrases are tested first, the node added after an inner phrase cannot make the outer one
        // negative.
        if (!HasClass(phrase, kVerbPhrases) || !ContainsNegative(phrase->child)) continue;
        if (!RightEdgeHas(phrase, IsVerbLike)) continue;
        ParseTreeNode::InsertAfter(phrase, NewBlankNode(kNeg));
        run.changed = true;
    }
}

void AddClauseNegation(FixupRun& run, ParseTreeNode* root) {
    for (ParseTreeNode* clause = root; clause != nullptr; clause = NextInPreOrder(clause)) {
        if (!HasClass(clause, kClauses) || !ContainsNegative(clause->child)) continue;
        bool done = false;
        for (ParseTreeNode* list = clause->child; list != nullptr && !done;) {
            ParseTreeNode* last = list;
            for (ParseTreeNode* node = list; node != nullptr; node = node->next) {
                last = node;
                bool nearEnd = node->next == nullptr || node->next->next == nullptr;
                // Only the last two nodes of a list are candidates. With no tense label there, the
                // search goes on among the last node's children. The negation goes before the
                // tense, as in tabe-na-katta.
                if (nearEnd && HasClass(node, kTenseLabels)) {
                    ParseTreeNode::InsertBefore(node, NewBlankNode(kNeg));
                    run.changed = true;
                    done = true;
                    break;
                }
            }
            list = last->child;
        }
    }
}

void AddOnlyCopula(FixupRun& run, ParseTreeNode* root) {
    for (ParseTreeNode* clause = root; clause != nullptr; clause = NextInPreOrder(clause)) {
        if (!HasClass(clause, kClauses) || !ContainsAdvOnly(clause->child)) continue;
        // Takes the highest tense node on the right edge, which is the clause's own if the tense
        // step appended one; a clause with none there gets no copula.
        for (ParseTreeNode* edge = clause->LastChild(); edge != nullptr; edge = edge->LastChild()) {
            if (edge->label != kTns) continue;
            ParseTreeNode* copula = NewBlankNode();
            copula->japanese = kOnlyCopulaText;
            ParseTreeNode::InsertAfter(edge, copula);
            run.changed = true;
            break;
        }
    }
}

}  // namespace fixups

bool IsVerbLike(const ParseTreeNode* node) {
    if (fixups::HasClass(node, fixups::kAuxiliaries)) return true;
    std::string_view name = tree_walk::LabelName(node->label);
    // The length test guards name[2] and name[3], and the casts are needed because isdigit is
    // undefined for most negative values.
    return name.size() >= 4 && (name.starts_with("VI") || name.starts_with("VT")) &&
           std::isdigit(static_cast<unsigned char>(name[2])) &&
           std::isdigit(static_cast<unsigned char>(name[3]));
}

namespace {

// Whether a node of the list or of their subtrees has the label class (or
// label); subtrees of nodes that `closed` answers for are not entered.
template <typename Found, typename Closed>
bool ListContains(const ParseTreeNode* first, Found found, Closed closed) {
    // An explicit stack avoids deep recursion over long sibling lists. A closed node is still
    // tested itself, and its siblings are still searched.
    std::vector<const ParseTreeNode*> pending;
    if (first != nullptr) pending.push_back(first);
    while (!pending.empty()) {
        const ParseTreeNode* node = pending.back();
        pending.pop_back();
        if (found(node)) return true;
        if (node->next != nullptr) pending.push_back(node->next);
        if (node->child != nullptr && !closed(node)) pending.push_back(node->child);
    }
    return false;
}

}  // namespace

bool ContainsNegative(const ParseTreeNode* first) {
    return ListContains(
        first, [](const ParseTreeNode* node) { return fixups::HasClass(node, fixups::kNegatives); },
        [](const ParseTreeNode* node) {
            return fixups::HasClass(node, fixups::kClauses) || fixups::HasClass(node, fixups::kVerbPhrases);
        });
}

bool ContainsAdvOnly(const ParseTreeNode* first) {
    // Unlike the search for negatives, this one enters verb phrases, so "only" inside one still
    // counts for its clause.
    return ListContains(
        first, [](const ParseTreeNode* node) { return node->label == fixups::kAdvOnly; },
        [](const ParseTreeNode* node) { return fixups::HasClass(node, fixups::kClauses); });
}

bool ApplyTreeFixups(ParseTreeNode* root, const SemanticCodeHolds& codeHolds) {
    fixups::FixupRun run{codeHolds};
    if (root == nullptr) return false;
    fixups::AddObjectParticle(run, root);
    fixups::AddClauseTense(run, root);
    fixups::AddCoordinatedTense(run, root);
    fixups::ChooseExistenceVerb(run, root);
    fixups::DropForPreposition(run, root);
    fixups::AddVerbPhraseNegation(run, root);
    fixups::AddClauseNegation(run, root);
    fixups::AddOnlyCopula(run, root);
    fixups::AssignSubjectParticles(run, root);
    return run.changed;
}

bool ApplyTreeFixups(ParseTreeNode* root, const GrammarTables& tables) {
    return ApplyTreeFixups(root, [&tables](std::uint16_t listed, std::uint16_t code) {
        return tables.CodeHolds(listed, code);
    });
}

}  // namespace pennaro
