#pragma once
// The scorer of chart derivations and graph nodes: a weighted sum of seven
// named terms (rule, balance, dictionary choice, capitalisation, semantic
// selection, semantic distance, learning). Higher is better. A scorer is
// made per parse step or graph build and keeps no state across sentences.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/ej/core/DomainCounts.h"
#include "engine/ej/grammar/GrammarTables.h"
#include "engine/ej/parse/ScoreGraph.h"

namespace pennaro {

class SentenceAnalysis;

struct ScoreTerm {
    std::string_view name;
    float weight;
};

// The terms in their fixed order. The learning term's weight is the
// sentence's userWeight instead of the one listed.
inline constexpr std::array<ScoreTerm, 7> kScoreTerms{{
    {"rulep", 0.178f},
    {"sbal", 0.0123f},
    {"dictp", 0.18f},
    {"caps", 0.034f},
    {"selres", 0.16f},
    {"dist", 0.021f},
    {"usertot", 0.11f},
}};
inline constexpr float kRuleWeight = kScoreTerms[0].weight;
inline constexpr float kBalanceWeight = kScoreTerms[1].weight;
inline constexpr float kDictionaryWeight = kScoreTerms[2].weight;
inline constexpr float kCapitalisationWeight = kScoreTerms[3].weight;
inline constexpr float kSelectionWeight = kScoreTerms[4].weight;
inline constexpr float kDistanceWeight = kScoreTerms[5].weight;

class ParseScorer {
public:
    ParseScorer(const SentenceAnalysis& sentence, const GrammarTables& grammar);

    // The score of a graph node over its children (either may be null) by a
    // rule row (kNoRuleNumber for leaves). Fills the key's balance fields,
    // heads and learned flag.
    float NodeScore(ScoreKey& key, const ScoreGraphNode* left, const ScoreGraphNode* right,
                    std::uint16_t ruleRow);
    // The score of a chart item: dictionary choice and capitalisation.
    float LexicalItemScore(const FinePOS_EX& choice, std::uint16_t lengthMinusOne,
                           std::uint16_t last) const;
    // The rule term of every chart derivation. One key shared by all threads,
    // under its own lock.
    float RuleScore(std::uint16_t motherCategory, std::uint16_t ruleRow) const;

    // The terms, unweighted.
    float Rulep(const ScoreKey& key, std::uint16_t ruleRow) const;
    // The entry part of the dictionary term (the chart item's part).
    float DictpEntry(const FinePOS_EX& choice, std::uint16_t lengthMinusOne) const;
    // The node part: the entry part plus the paraphrase's weight and domains.
    float Dictp(const ScoreKey& key) const;
    float Caps(const FinePOS_EX& choice, std::uint16_t lengthMinusOne, std::uint16_t last) const;

    // The balance term; sets the key's balance fields.
    float Sbal(ScoreKey& key, const ScoreGraphNode* left, const ScoreGraphNode* right,
               std::uint16_t ruleRow);
    // The semantic computation: sets the key's heads and leaves the
    // selection and distance sums for Selres and Dist.
    void ComputeSemantics(ScoreKey& key, const ScoreGraphNode* left,
                          const ScoreGraphNode* right, std::uint16_t ruleRow);
    float Selres() const { return selection_; }
    float Dist() const { return distance_; }
    // The learning term; may set the key's learned flag.
    float Usertot(ScoreKey& key);

    const SentenceAnalysis& Sentence() const { return sentence_; }
    const GrammarTables& Grammar() const { return grammar_; }

private:
    static float DomainTerm(DomainMatch match);
    // The balance weight of a rule row; 1 for rows of no rule.
    float BalanceWeightOf(std::uint16_t ruleRow) const;

    const SentenceAnalysis& sentence_;
    const GrammarTables& grammar_;

    // Semantic accumulators of the node being scored.
    bool semanticFlag_ = false;
    float selection_ = 0.0f;
    float distance_ = 0.0f;
    float distanceFactor_ = 0.0f;
    std::uint16_t leftCode_ = 0;
    std::uint16_t leftDepth_ = 0;
};

}  // namespace pennaro
