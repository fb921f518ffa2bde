#pragma once
// Semantic match and distance between two head records over the grammar's
// semantic hierarchy: how well a word fits what another word selects (a
// verb's subject slot against a noun's meaning), and how close two words
// are in meaning (for coordination and similar pairs).
#include <cstdint>

#include "engine/ej/grammar/GrammarTables.h"
#include "engine/ej/tree/HeadRecord.h"

namespace pennaro {

// The value of a pair of codes without a common ancestor.
inline constexpr float kNoSimilarity = -1e30f;

class SemanticMatcher {
public:
    explicit SemanticMatcher(const GrammarTables& tables) : tables_(tables) {}

    struct Similarity {
        float value = kNoSimilarity;
        uint16_t ancestor = 0;
    };

    // Code a (of the first head) against code b (of the second). The
    // selection variant scores the shared ancestors by depth; the distance
    // variant (`distanceFactor` above 0) takes only ancestors reached through
    // is-a links and weighs their depth by the factor.
    Similarity CodeSimilarity(uint16_t a, uint16_t b, float distanceFactor = 0) const;
    // The best similarity over every pair of codes of the two heads.
    Similarity BestSimilarity(const HeadRecord& first, const HeadRecord& second,
                              float distanceFactor = 0) const;

    // How well the right head fits the left one: names, the reflexive code,
    // negated names and, where one of them is a selection slot, the
    // hierarchy. With `limited` only the first name of each head counts.
    float Match(const HeadRecord& left, const HeadRecord& right, bool limited) const;

    // The semantic distance of two heads; the working head becomes their
    // shared meaning.
    float Distance(HeadRecord& working, const HeadRecord& left, const HeadRecord& right) const;

    enum class Unification { Succeeded, Conflict, Undecided };
    // Succeeded: every code of each head is compatible (equal, above or below)
    // with a code of the other and no two first names clash; the result is
    // the more specific head. Conflict: both have names and share none.
    Unification Unify(const HeadRecord& left, const HeadRecord& right, HeadRecord& result) const;
    // Flags, names and codes both heads have ("all" in one head standing for
    // every code of the other). False when no name and no code is common.
    static bool CommonPart(const HeadRecord& left, const HeadRecord& right, HeadRecord& result);
    // The working head of a unification without the sums of the distance.
    void UnifyInto(HeadRecord& working, const HeadRecord& left, const HeadRecord& right) const;

private:
    bool Specific(uint16_t code) const;
    bool Compatible(uint16_t a, uint16_t b) const;

    const GrammarTables& tables_;
};

}  // namespace pennaro
