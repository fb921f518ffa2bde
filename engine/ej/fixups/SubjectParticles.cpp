// The subject particle "ga" and the topic particle "ha" on the empty "Nom"
// nodes that the tree builder leaves after subjects.
#include <array>
#include <utility>
#include <vector>

#include "engine/ej/fixups/FixupSteps.h"
#include "engine/ej/fixups/FixupTexts.h"
#include "engine/ej/fixups/TreeWalk.h"

namespace pennaro::fixups {

namespace {

using tree_walk::LabelName;
using tree_walk::NextInPreOrder;

// Null is allowed, so callers can pass LastChild() or next unchecked.
bool IsEmptyNom(const ParseTreeNode* node) {
    return node != nullptr && node->label == kNom && node->japanese.empty();
}

void SetParticle(FixupRun& run, ParseTreeNode* nom, std::string_view particle) {
    nom->japanese = particle;
    run.changed = true;
}

// Phase 1: subjects of subordinate clauses (other than "Q1") take "ga".
void MarkSubordinateSubjects(FixupRun& run, ParseTreeNode* root) {
    std::vector<std::pair<ParseTreeNode*, bool>> pending{{root, false}};
    while (!pending.empty()) {
        auto [node, inner] = pending.back();
        pending.pop_back();
        if (inner && node->label == kNp && node->IsPrimed()) {
            ParseTreeNode* last = node->LastChild();
            if (IsEmptyNom(last)) SetParticle(run, last, kSubjectParticleText);
        }
        // The sibling keeps the node's own flag; only the children of an opening clause gain it.
        // The flag is never cleared further down, so a "Q1" inside a subordinate clause still has
        // its subjects marked.
        if (node->next != nullptr) pending.push_back({node->next, inner});
        bool opens = HasClass(node, kSubordinateClauses) && node->label != kQ1;
        if (node->child != nullptr) pending.push_back({node->child, inner || opens});
    }
}

struct TopicElement {
    int label;
    bool primed;
};

bool ElementHolds(const TopicElement& element, const ParseTreeNode* node) {
    return node->label == element.label && node->IsPrimed() == element.primed;
}

// Phase 2: a subject followed by a nominal, adjectival or adverbial
// predicate and the copula takes "ha".
template <std::size_t N>
void MarkTopicPattern(FixupRun& run, ParseTreeNode* root, const std::array<TopicElement, N>& pattern) {
    for (ParseTreeNode* node = root; node != nullptr; node = NextInPreOrder(node)) {
        if (!ElementHolds(pattern[0], node)) continue;
        const ParseTreeNode* at = node;
        for (std::size_t i = 1; i < N && at != nullptr; ++i) {
            const TopicElement& element = pattern[i];
            // Each search starts to the right of the last match, so the elements must follow one
            // another with only opaque nodes between, though an element may lie on the left edge
            // of a larger constituent.
            at = tree_walk::FindRightWithoutGap(
                at, [&element](const ParseTreeNode* candidate) { return ElementHolds(element, candidate); });
        }
        if (at == nullptr) continue;
        ParseTreeNode* last = node->LastChild();
        if (IsEmptyNom(last)) SetParticle(run, last, kTopicParticleText);
    }
}

constexpr TopicElement kPrimedNp{kNp, true};
constexpr TopicElement kCopula{kBe, false};
constexpr std::array<TopicElement, 3> kPatternA{kPrimedNp, kPrimedNp, kCopula};
constexpr std::array<TopicElement, 3> kPatternB{kPrimedNp, TopicElement{kAdjp, true}, kCopula};
// C and D let a primed adverbial phrase stand between the subject and the predicate, which A and B
// do not name.
constexpr std::array<TopicElement, 4> kPatternC{kPrimedNp, TopicElement{kAdvp, true}, kPrimedNp, kCopula};
constexpr std::array<TopicElement, 4> kPatternD{kPrimedNp, TopicElement{kAdvp, true},
                                                TopicElement{kAdjp, true}, kCopula};

// Phase 3: the particle of a remaining subject from its determiner or head.
std::string_view ChooseParticle(const ParseTreeNode* np) {
    const ParseTreeNode* deepest = np;
    // Follows the last children and keeps the lowest NP met, so the choice rests on the innermost
    // NP at the right edge.
    for (const ParseTreeNode* edge = np->LastChild(); edge != nullptr; edge = edge->LastChild())
        if (edge->label == kNp) deepest = edge;

    // Down the left edge, a determiner settles the particle, while a prepositional phrase or a
    // clause ends the search and leaves the choice to the head below.
    for (const ParseTreeNode* r = deepest; r != nullptr; r = r->child) {
        std::string_view name = LabelName(r->label);
        if (name == "PP") break;
        if (HasClass(r, kSubordinateClauses) || HasClass(r, kMainClauses)) break;
        if (name == "ART") {
            // With '1' as the third character the article does not decide; any other character, or
            // a shorter word, gives "ga" at once.
            if (WordChar(r, 0, 2) == '1') break;
            return kSubjectParticleText;
        }
        if (HasClass(r, kDeterminers)) return kTopicParticleText;
    }

    const ParseTreeNode* leaf = deepest;
    while (leaf->child != nullptr) leaf = leaf->LastChild();
    if (HasClass(leaf, kPronounsAndTitles)) return kTopicParticleText;
    std::string_view word = leaf->Word(0);
    // The length test comes before word[11] is read, so a shorter word falls through to "ga".
    if (LabelName(leaf->label) == "N" && word.size() == 15 && word[11] >= '1' && word[11] <= '9')
        return kTopicParticleText;
    return kSubjectParticleText;
}

void MarkRemainingSubjects(FixupRun& run, ParseTreeNode* root) {
    for (ParseTreeNode* node = root; node != nullptr; node = NextInPreOrder(node)) {
        // The Nom is the NP's next sibling here, not the last child of a primed NP as in the two
        // phases before. Only texts change, so the walk's links stay valid.
        if (node->label != kNp || !IsEmptyNom(node->next)) continue;
        SetParticle(run, node->next, ChooseParticle(node));
    }
}

}  // namespace

void AssignSubjectParticles(FixupRun& run, ParseTreeNode* root) {
    // Each phase fills only Noms that are still empty, so the order sets priority: a subordinate
    // subject that also fits a topic pattern keeps "ga".
    MarkSubordinateSubjects(run, root);
    MarkTopicPattern(run, root, kPatternA);
    MarkTopicPattern(run, root, kPatternB);
    MarkTopicPattern(run, root, kPatternC);
    MarkTopicPattern(run, root, kPatternD);
    MarkRemainingSubjects(run, root);
}

}  // namespace pennaro::fixups
