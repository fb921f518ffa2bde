/*
 * Scores how well two head records fit or resemble each other, and builds the head they share.
 * CodeSimilarity compares two codes through their ancestor lists, BestSimilarity takes the best
 * pair of two heads, and Match and Distance add name, reflexive and unification scores to that.
 * Unify tries to merge two heads completely; where it stays undecided, its callers fall back on
 * CommonPart. The matcher keeps nothing between calls except its reference to the grammar tables.
 */
#include "engine/ej/scoring/SemanticMatcher.h"

#include <algorithm>
#include <string_view>

#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/scoring/SemanticHeads.h"

namespace pennaro {
namespace {

// Lies between the -1e30 that stands for no ancestor and any real score, so a plain comparison
// tells them apart.
constexpr float kNotFound = -1e29f;  // at or below: no common ancestor
constexpr float kLexicalFactor = 0.005f;
constexpr float kPhrasalFactor = 0.05f;

// Codes of these two name families earn an extra bonus in Distance when both heads carry them.
bool IsGroupedCode(uint16_t code) {
    const char* name = SemanticAtomName(code);
    if (!name) return false;
    std::string_view n(name);
    return n.starts_with("asf_") || n.starts_with("vsf_");
}

// Two empty names do not count as equal.
bool NamesEqual(const HeadRecord& a, const HeadRecord& b, int index) {
    std::string_view x = HeadName(a, index), y = HeadName(b, index);
    return !x.empty() && x == y;
}

}  // namespace

// Walks both ancestor lists in step, which needs each list in ascending code order. The depth used
// is that of code a, so in the selection variant swapping a and b can change the result.
SemanticMatcher::Similarity SemanticMatcher::CodeSimilarity(uint16_t a, uint16_t b,
                                                            float distanceFactor) const {
    Similarity best;
    // Code 0 also stands for an excluded atom, which therefore never finds an ancestor.
    if (a == 0 || b == 0) return best;
    const GrammarTableData& data = tables_.Data();
    if (a >= data.semanticCodes.size()) return best;
    const uint16_t depthIndex = data.semanticCodes[a].depthIndex;
    const float depth = depthIndex < data.depths.size() ? float(data.depths[depthIndex]) : 0.0f;
    const bool distance = distanceFactor > 0;
    auto la = tables_.Ancestors(a), lb = tables_.Ancestors(b);
    size_t i = 0, j = 0;
    while (i < la.size() && j < lb.size()) {
        if (la[i].code < lb[j].code) {
            ++i;
            continue;
        }
        if (lb[j].code < la[i].code) {
            ++j;
            continue;
        }
        const AncestorEntry& ea = la[i++];
        const AncestorEntry& eb = lb[j++];
        // A relation other than 0 on either side rules the ancestor out for distance, though
        // selection still accepts it.
        if (distance && (ea.relation != 0 || eb.relation != 0)) continue;
        const float e = std::min(ea.weight, eb.weight);
        float value;
        // In selection a score of 0 or more comes from a itself being the shared ancestor, or from
        // "dospeak" close in depth: depth 4 and weight 2 give 2 x -0.0425 + 0.45 = 0.365. Any
        // other ancestor costs at least 1: a difference of 10 gives -0.35, lowered to -1, while 40
        // gives -1.4.
        if (distance)
            value = e * distanceFactor;
        else if (ea.code == kCodeDoSpeak)
            value = (depth - e) * -0.0425f + 0.45f;
        else if (ea.code == a)
            value = std::max(0.1f, e * 0.005f);
        else
            value = std::min(-1.0f, (depth - e) * -0.035f);
        // The strict comparison keeps the lowest ancestor code when scores tie.
        if (value > best.value) best = {value, ea.code};
    }
    return best;
}

// The order of the heads matters, because CodeSimilarity takes its depth from the first. If either
// head has no codes, the result keeps kNoSimilarity.
SemanticMatcher::Similarity SemanticMatcher::BestSimilarity(const HeadRecord& first,
                                                            const HeadRecord& second,
                                                            float distanceFactor) const {
    Similarity best;
    const int n = HeadCodeCount(first), m = HeadCodeCount(second);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < m; ++k) {
            Similarity s = CodeSimilarity(HeadCode(first, i), HeadCode(second, k), distanceFactor);
            if (s.value > best.value) best = s;
        }
    return best;
}

// True for a code inside the table that is not marked generic, is not "dospeak" and has ancestors.
// Match uses it to decide whether "nonhuman" may cancel a penalty.
bool SemanticMatcher::Specific(uint16_t code) const {
    const GrammarTableData& data = tables_.Data();
    if (code == 0 || code == kCodeDoSpeak || code >= data.semanticCodes.size()) return false;
    const SemanticCodeRow& row = data.semanticCodes[code];
    return !(row.flags & kSemanticGeneric) && row.ancestorCount > 0;
}

bool SemanticMatcher::Compatible(uint16_t a, uint16_t b) const {
    return tables_.CodeHolds(a, b) || tables_.CodeHolds(b, a);
}

// First settles which head is the constraint and whether the code hierarchy counts, then sums
// names, the reflexive code and negated names, and adds the hierarchy last. Several exits return a
// plain 0 and so drop the sum gathered up to then.
float SemanticMatcher::Match(const HeadRecord& left, const HeadRecord& right, bool limited) const {
    const HeadRecord* constraint;
    const HeadRecord* other;
    bool hierarchy;
    // A head that also carries the noun pair bit is treated as a noun, not as a slot.
    const bool rightIsSlot = (right.flags & kHeadRole) && !(right.flags & kHeadNounPair);
    if (left.flags & kHeadNounPair) {
        if (!rightIsSlot) return 0;
        constraint = &right, other = &left, hierarchy = true;
    } else if (left.flags & kHeadRole) {
        constraint = &left, other = &right;
        hierarchy = (right.flags & (kHeadNounPair | kHeadRole)) != 0;
    } else {
        if (!rightIsSlot) return 0;
        constraint = &right, other = &left, hierarchy = false;
    }
    const int names = limited ? 1 : 2;

    // Names: a plain name scores for every equal name of the other head; a
    // negated one ("!name") is satisfied by an equal name.
    float result = 0;
    // Both flags cover all names together: two negated names still give a single +7 or -40, and
    // one equal name is enough to satisfy them. One plain hit plus a satisfied negation gives 1.5
    // + 7 = 8.5.
    bool negated = false, satisfied = false;
    for (int i = 0; i < names; ++i) {
        std::string_view name = HeadName(*constraint, i);
        if (name.empty()) break;
        const bool negative = name.front() == '!';
        if (negative) {
            name.remove_prefix(1);
            negated = true;
        }
        for (int k = 0; k < names; ++k) {
            std::string_view o = HeadName(*other, k);
            if (o.empty() || o != name) continue;
            if (negative)
                satisfied = true;
            else
                result += 1.5f;
        }
    }
    // Without the hierarchy a reflexive constraint costs 40 even if the other head is reflexive
    // too.
    if (HeadHasCode(*constraint, kCodeReflex)) {
        if (!hierarchy)
            result -= 40;
        else
            result += HeadHasCode(*other, kCodeReflex) ? 1.0f : -40.0f;
    }
    if (negated) result += satisfied ? 7.0f : -40.0f;
    if (!hierarchy) return result;

    // With "xdummy" as a first name the second names decide; if they differ or are empty, even a
    // penalty already summed is dropped.
    if (HeadName(left, 0) == "xdummy" || HeadName(right, 0) == "xdummy") {
        if (!NamesEqual(left, right, 1)) return 0;
    }
    // The constraint goes first, so its codes supply the depth and can count as the ancestor of
    // the other head's codes.
    const Similarity v = BestSimilarity(*constraint, *other);
    // Unrelated codes cancel the name points and penalties as well.
    if (v.value <= kNotFound) return 0;
    if (v.value >= 0) return result + v.value;
    bool specific = false;
    for (int i = 0, n = HeadCodeCount(*constraint); i < n; ++i)
        if (Specific(HeadCode(*constraint, i))) specific = true;
    // The negative hierarchy score is waived here, but the name and reflexive sums stay. "any" is
    // enough alone; "nonhuman" also needs a specific code in the constraint.
    if (HeadHasCode(*other, kCodeAny) || (specific && HeadHasCode(*other, kCodeNonhuman))) return result;
    return result + v.value;
}

// Clears the result first, so it must not be the same object as either input.
bool SemanticMatcher::CommonPart(const HeadRecord& left, const HeadRecord& right, HeadRecord& result) {
    result = HeadRecord{};
    result.flags = uint8_t(left.flags & right.flags & 7);
    int names = 0;
    for (int i = 0; i < 2; ++i) {
        std::string_view name = HeadName(left, i);
        if (name.empty()) break;
        if (name == HeadName(right, 0) || name == HeadName(right, 1)) SetHeadName(result, names++, name);
    }
    const bool leftAll = HeadHasCode(left, kCodeAll), rightAll = HeadHasCode(right, kCodeAll);
    // If only the left head has "all", the right one is walked: left {44} and right {12, 30} give
    // {12, 30}. The base therefore contains "all" only when both heads do.
    const HeadRecord& base = leftAll && !rightAll ? right : left;
    const HeadRecord& test = leftAll && !rightAll ? left : right;
    for (int i = 0, n = HeadCodeCount(base); i < n; ++i) {
        const uint16_t code = HeadCode(base, i);
        if (code == 0) continue;
        if ((leftAll || rightAll) && code != kCodeAll)
            AddHeadCode(result, code);
        else if (HeadHasCode(test, code))
            AddHeadCode(result, code);
    }
    // Shared flags alone do not make a common part.
    return result.codes[0] != 0 || !HeadName(result, 0).empty();
}

// The result is written only on success; after Conflict or Undecided it still holds what the
// caller had in it.
SemanticMatcher::Unification SemanticMatcher::Unify(const HeadRecord& left, const HeadRecord& right,
                                                    HeadRecord& result) const {
    auto placeholder = [](std::string_view n) { return n == "xdummy" || n == "zdummy"; };
    std::string_view l0 = HeadName(left, 0), r0 = HeadName(right, 0);
    // A missing or placeholder first name on either side prevents a clash. Otherwise one equal
    // pair among the four combinations of names is enough.
    if (!l0.empty() && !r0.empty() && !placeholder(l0) && !placeholder(r0)) {
        bool shared = false;
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k) {
                std::string_view a = HeadName(left, i), b = HeadName(right, k);
                if (!a.empty() && a == b) shared = true;
            }
        if (!shared) return Unification::Conflict;
    }
    const int n = HeadCodeCount(left), m = HeadCodeCount(right);
    if (n == 0 || m == 0) return Unification::Undecided;
    // Every code of one head must be compatible with some code of the other.
    auto covered = [&](const HeadRecord& a, int na, const HeadRecord& b, int nb, bool below) {
        for (int i = 0; i < na; ++i) {
            const uint16_t ca = HeadCode(a, i);
            // Zero and excluded codes are skipped, so a head made up only of those counts as
            // covered.
            if (ca == 0) continue;
            bool found = false;
            for (int k = 0; k < nb && !found; ++k) {
                const uint16_t cb = HeadCode(b, k);
                if (cb == 0) continue;
                found = below ? tables_.CodeHolds(ca, cb) : Compatible(ca, cb);
            }
            if (!found) return false;
        }
        return true;
    };
    // Both directions are needed: a code on either side without a partner leaves the pair
    // undecided.
    if (!covered(left, n, right, m, false) || !covered(right, m, left, n, false))
        return Unification::Undecided;
    // The more specific head wins; it takes the other's names when it has none.
    const bool leftBelow = covered(left, n, right, m, true);
    const HeadRecord& winner = leftBelow ? left : right;
    const HeadRecord& loser = leftBelow ? right : left;
    result = winner;
    result.flags = uint8_t((left.flags | right.flags) & 7);
    // Both names move together, so a second name of the loser never joins a first name of the
    // winner.
    if (HeadName(result, 0).empty()) {
        SetHeadName(result, 0, HeadName(loser, 0));
        SetHeadName(result, 1, HeadName(loser, 1));
    }
    return Unification::Succeeded;
}

// The working head is cleared before the inputs are read, so it must be a separate object. A
// conflict leaves it empty.
void SemanticMatcher::UnifyInto(HeadRecord& working, const HeadRecord& left, const HeadRecord& right) const {
    HeadRecord result;
    working = HeadRecord{};
    switch (Unify(left, right, result)) {
        case Unification::Succeeded: working = result; break;
        case Unification::Conflict: break;
        case Unification::Undecided:
            // Equal heads can be undecided, for instance when they have no codes; they are then
            // copied whole, flags included.
            if (left == right)
                working = left;
            else if (CommonPart(left, right, result))
                working = result;
            break;
    }
}

// Sums the weighted ancestor depth with bonuses and penalties, and sets the working head on the
// way. Only pairs with the lexical factor reach the unification below; the rest return after the
// name bonus. The working head must not be one of the inputs, because it is cleared first.
float SemanticMatcher::Distance(HeadRecord& working, const HeadRecord& left, const HeadRecord& right) const {
    working = HeadRecord{};
    const bool leftBare = HeadCodeCount(left) == 0 && HeadName(left, 0).empty() && (left.flags & 7) == 0;
    // The phrasal factor weighs an ancestor ten times as much: weight 20 gives 1.0 against 0.1.
    // The lexical one needs a role flag on at least one side.
    const float factor = ((left.flags & kHeadRole) && ((right.flags & kHeadRole) || HeadIsEmpty(right))) ||
                                 ((right.flags & kHeadRole) && leftBare)
                             ? kLexicalFactor
                             : kPhrasalFactor;

    const Similarity best = BestSimilarity(left, right, factor);
    float d = best.value <= kNotFound ? 0.0f : best.value;
    // "coord_any" takes over the whole other head instead of the shared ancestor. This is a first
    // choice that the steps below may replace.
    if (HeadHasCode(left, kCodeCoordAny))
        working = right;
    else if (HeadHasCode(right, kCodeCoordAny))
        working = left;
    else if (best.value > kNotFound)
        AddHeadCode(working, best.ancestor);

    // The lexical factor implies a role flag, so this bonus of 10 for each equal pair of names
    // reaches phrasal pairs only.
    if (!(left.flags & kHeadRole) && !(right.flags & kHeadRole)) {
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k) {
                std::string_view a = HeadName(left, i), b = HeadName(right, k);
                if (!a.empty() && a == b) d += 10;
            }
    }
    if (factor != kLexicalFactor) return d;

    if (HeadName(left, 0) == "xdummy" || HeadName(right, 0) == "xdummy") {
        if (!NamesEqual(left, right, 1)) return d;
    }
    // An empty side costs nothing: the sum so far is dropped and the other head passes through
    // unchanged.
    if (HeadIsEmpty(left)) {
        working = right;
        return 0;
    }
    if (HeadIsEmpty(right)) {
        working = left;
        return 0;
    }
    for (int i = 0, n = HeadCodeCount(left); i < n; ++i) {
        const uint16_t code = HeadCode(left, i);
        if (code != 0 && IsGroupedCode(code) && HeadHasCode(right, code)) d += 1.25f;
    }
    HeadRecord result;
    switch (Unify(left, right, result)) {
        case Unification::Succeeded:
            // With an ancestor weight of 40 and one shared "asf_" code, success gives 0.2 + 1.25 +
            // 7 = 8.45.
            d += 7.0f;
            working = result;
            break;
        // The working head keeps the ancestor or the "coord_any" choice made above.
        case Unification::Conflict: d -= 40.0f; break;
        case Unification::Undecided:
            if (left == right) break;
            if (CommonPart(left, right, result)) {
                working = result;
            } else {
                // These calls use the selection variant, whose negative score counts three times:
                // -1.4 takes off 4.2. The reversed call only confirms that an ancestor is found
                // that way too.
                const Similarity f = BestSimilarity(left, right), g = BestSimilarity(right, left);
                if (f.value > kNotFound && g.value > kNotFound && f.value < 0) d += 3 * f.value;
            }
            break;
    }
    return d;
}

}  // namespace pennaro
