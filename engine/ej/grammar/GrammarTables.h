#pragma once
// The read-only tables compiled from the English grammar: everything the
// parser, the scorer, the graph builder, the tree builder and the tree
// shaping read. One table set is loaded from a table file and passed
// explicitly to whatever needs it, so a fixture grammar and the shipped one
// can be used side by side.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/features/ConstraintTable.h"
#include "engine/ej/features/FeatureTable.h"

namespace pennaro {

class GrammarTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Flag bits of a grammar rule.
inline constexpr uint8_t kRulePrimedMother = 0x01;
inline constexpr uint8_t kRuleRestricted = 0x20;
inline constexpr uint8_t kRuleOverride = 0x80;

inline constexpr uint16_t kRightCategoryEnd = 0xFFFF;
inline constexpr uint16_t kNoRuleNumber = 0xFFFF;

struct GrammarRule {
    uint8_t flags = 0;
    uint8_t lowestStart = 0;  // binary rules: lowest first word of the span; 0 anywhere
    int16_t mother = 0;
    ConstraintTriple motherConstraints{};
    ConstraintTriple firstConstraints{};
    ConstraintTriple secondConstraints{};
    uint16_t scoreRow = 0;  // also the rule's identity in the tree
    uint16_t instructionCount = 0;
    uint16_t firstInstruction = 0;  // in units of four words of the program table
    float balanceWeight = 0;

    bool PrimedMother() const { return flags & kRulePrimedMother; }
    bool Restricted() const { return flags & kRuleRestricted; }
    bool Overridable() const { return flags & kRuleOverride; }
    uint16_t MotherKey() const { return uint16_t(mother * 2 + (flags & 1)); }
};

// The rules whose first daughter is one category: one contiguous block of
// rows (unary plain, binary plain, unary primed, binary primed).
struct RuleIndexEntry {
    uint16_t firstRule = 0;
    uint16_t unaryPlain = 0;
    uint16_t binaryPlain = 0;
    uint16_t unaryPrimed = 0;
    uint16_t binaryPrimed = 0;
    uint16_t rightPlain = 0;   // start of the plain key's right-category list
    uint16_t rightPrimed = 0;  // start of the primed key's right-category list
};

// One entry of a right-category list: the second daughter's key and the
// number of consecutive binary rules of the block that take it.
struct RightCategoryEntry {
    uint16_t key = 0;
    uint16_t count = 0;
};

inline constexpr int kScoreRowValues = 11;
struct ScoreRow {
    std::array<int16_t, kScoreRowValues> values{};
    int16_t OverrideKey() const { return values[1]; }
    int16_t ScaledScore() const { return values[2]; }  // score x 2048
    float Score() const { return float(values[2]) / 2048.0f; }
};

inline constexpr size_t kOverrideNameBytes = 20;
struct ScoreOverride {
    uint16_t key = 0;
    int16_t scaledScore = 0;
    std::string name;  // "dialog", "paren_at_end"
};

// Semantic codes: one row per atom code; its ancestors (itself included, with
// their relation kind and weight) are a run of the ancestor table sorted by
// ancestor code.
inline constexpr uint8_t kSemanticGeneric = 0x01;
struct SemanticCodeRow {
    uint16_t depthIndex = 0;
    uint16_t firstAncestor = 0;
    uint16_t ancestorCount = 0;
    uint8_t flags = 0;
};
inline constexpr uint16_t kRelationIsA = 0;
struct AncestorEntry {
    uint16_t code = 0;
    uint16_t relation = 0;  // 0: reached through is-a links
    float weight = 0;       // the ancestor's depth
};

struct FragmentRank {
    uint16_t category = 0;
    uint16_t rank = 0;
    bool primedOnly = false;
};

// Outer category, mother category when the mother is primed, mother category.
using PenaltyTriple = std::array<uint16_t, 3>;

// Per score row: where the rule's source line, its elements and its
// conversion steps are.
struct GrammarRuleInfo {
    uint16_t grammarLine = 0;
    uint16_t elementCount = 0;  // the closing record included
    uint32_t firstElement = 0;
    uint16_t stepCount = 0;
    uint16_t firstStep = 0;
};

// Element kinds: ordinary daughters (22 primed) and the empty elements that
// become marker nodes; 0 closes a rule's list.
inline constexpr uint8_t kElementClose = 0;
inline constexpr uint8_t kElementPlain = 21;
inline constexpr uint8_t kElementPrimed = 22;
inline constexpr uint8_t kElementFirstEmpty = 24;
inline constexpr uint8_t kElementLastEmpty = 29;
struct RuleElement {
    uint16_t label = 0;
    uint8_t kind = 0;
    uint8_t templateCount = 0;
    uint16_t firstTemplate = 0;
};

inline constexpr uint8_t kTemplatePlain = 21;
inline constexpr uint8_t kTemplatePrimed = 22;
struct TemplateNode {
    uint16_t label = 0;
    uint8_t kind = 0;
    uint8_t childCount = 0;
};

inline constexpr uint16_t kConversionPassSeparator = 0xFFFF;
struct ConversionStep {
    uint16_t code = 0;
    uint16_t pathLabel = 0;  // 0: the rule's own node
};

inline constexpr uint16_t kConversionSourceText = 99;
inline constexpr uint16_t kConversionNewNode = 0xFFFF;
inline constexpr size_t kConversionTextBytes = 25;
inline constexpr size_t kConversionMaxItems = 20;
struct ConversionCode {
    uint16_t code = 0;
    uint16_t termCount = 0;
    bool extraTerms = false;
    bool wrap = false;
    int16_t nestCount = 0;
    uint16_t firstGroup = 0;
    std::string text;
    std::vector<uint16_t> items;  // 1..9 a term, kConversionNewNode a new node

    bool SameEffect(const ConversionCode& other) const {
        return termCount == other.termCount && extraTerms == other.extraTerms &&
               wrap == other.wrap && nestCount == other.nestCount &&
               firstGroup == other.firstGroup && text == other.text && items == other.items;
    }
};

// The categories the engine gives fixed roles, as this grammar names them.
struct GrammarSpecials {
    uint16_t root = 0;
    uint16_t capitalSequence = 0;
    uint16_t fragment = 0;
    uint16_t fragmentTop = 0;
    uint16_t rawWords = 0;
};

// Everything the compiler produces. Row 0 of the rule table, of the score
// rows, of the rule information and of the rule property bytes is unused.
struct GrammarTableData {
    GrammarSpecials specials;
    std::vector<GrammarRule> rules;
    std::vector<RuleIndexEntry> ruleIndex;  // one per category of the feature design
    std::vector<RightCategoryEntry> rightCategories;
    std::vector<uint16_t> constraintWords;
    std::vector<uint16_t> programWords;
    std::vector<ScoreRow> scoreRows;
    std::vector<ScoreOverride> overrides;
    std::vector<uint16_t> functionCategories;  // sorted
    std::vector<SemanticCodeRow> semanticCodes;
    std::vector<AncestorEntry> ancestors;
    std::vector<uint16_t> depths;
    std::vector<std::string> headTexts;
    std::vector<uint8_t> ruleProperties;  // per rule row: 1 the comma penalty applies
    ConstraintTriple penaltyConstraint{};
    std::vector<PenaltyTriple> penaltyTriples;
    std::vector<FragmentRank> fragmentRanks;
    std::vector<GrammarRuleInfo> ruleInfo;  // per score row
    std::vector<RuleElement> elements;
    std::vector<TemplateNode> templates;
    std::vector<ConversionStep> steps;
    std::vector<ConversionCode> conversionCodes;
};

class GrammarTables {
public:
    // Checks every cross-reference of the data against itself and the
    // feature table; throws GrammarTableError naming the first fault.
    GrammarTables(std::shared_ptr<const FeatureTable> features, GrammarTableData data);
    GrammarTables(const GrammarTables&) = delete;
    GrammarTables& operator=(const GrammarTables&) = delete;

    const FeatureTable& Features() const { return *features_; }
    const std::shared_ptr<const FeatureTable>& SharedFeatures() const { return features_; }
    const ConstraintTable& Constraints() const { return constraints_; }
    const GrammarTableData& Data() const { return data_; }
    const GrammarSpecials& Specials() const { return data_.specials; }

    size_t RuleRowCount() const { return data_.rules.size(); }
    const GrammarRule& Rule(uint16_t row) const;
    const RuleIndexEntry& IndexOf(uint16_t category) const;
    // The right-category list from an index entry's start to its end mark.
    const RightCategoryEntry* RightCategories(uint16_t start) const {
        return &data_.rightCategories[start];
    }
    std::span<const uint16_t> Program(const GrammarRule& rule) const;
    const ScoreRow& Score(uint16_t row) const;
    const GrammarRuleInfo& Info(uint16_t scoreRow) const;
    // A rule's elements, the closing record included.
    std::span<const RuleElement> Elements(const GrammarRuleInfo& info) const;
    std::span<const TemplateNode> Templates(const RuleElement& element) const;
    std::span<const ConversionStep> Steps(const GrammarRuleInfo& info) const;
    // The conversion code with that number, or null.
    const ConversionCode* FindConversionCode(uint16_t code) const;
    // The override of that key and name, or null.
    const ScoreOverride* FindOverride(uint16_t key, std::string_view name) const;
    bool IsFunctionCategory(uint16_t category) const;
    std::span<const AncestorEntry> Ancestors(uint16_t code) const;
    // Whether `code` holds for a record listing `listed`: equal, or `code` an
    // is-a ancestor of it.
    bool CodeHolds(uint16_t listed, uint16_t code) const;

private:
    std::shared_ptr<const FeatureTable> features_;
    GrammarTableData data_;
    ConstraintTable constraints_;
};

}  // namespace pennaro
