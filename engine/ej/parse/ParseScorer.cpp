/*
 * Scores graph nodes, chart items and chart derivations as weighted sums of separate terms. For a
 * node, NodeScore passes one key through the terms: some only read it, while balance, semantics
 * and learning also write their results into it. Chart items take just the entry part of the
 * dictionary term and capitalisation, and derivations take just the rule term, through a shared
 * key under a mutex. Dictionary priorities, active domains, cell flags and the override switches
 * are read from the sentence, which the scorer holds by const reference.
 */
#include "engine/ej/parse/ParseScorer.h"

#include <mutex>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/morphology/DictionaryIds.h"

namespace pennaro {

namespace {

// The rule score of every chart derivation goes through one shared key.
std::mutex& RuleScoreLock() {
    static std::mutex lock;
    return lock;
}
ScoreKey& RuleScoreKey() {
    // Outlives each call, so it holds whatever the last caller wrote. RuleScore sets just the
    // category and flags, the two fields Rulep reads; a Rulep that read another field would need
    // it set there too.
    static ScoreKey key;
    return key;
}

// Indexed by the result of DictionaryIdClass, so a new class needs an entry here. DictpEntry
// multiplies the penalty by the number of words.
constexpr float kDictionaryKindPenalty[] = {0.0f, 0.0f, 0.0f, -0.5f, -3.0f};

// "left - right": two words joined by a spaced dash and nothing after.
bool IsDashedPair(const std::string& headword) {
    // The first space has to open the " - ", so "a - b" matches, while "a b - c" and "a - b c" do
    // not.
    const std::size_t space = headword.find(' ');
    return space != std::string::npos && headword.compare(space, 3, " - ") == 0 &&
           headword.find(' ', space + 3) == std::string::npos;
}

// The capitalisation value of a one-word cell's bits 0x02, 0x04 and 0x08.
float CapitalisationValue(std::uint16_t bits) {
    // The default is reached only when none of the three bits is set. The sign decides whom Caps
    // penalises: 0x08 gives 40, which costs a capitalised headword 40 and others nothing; 0x02
    // gives -10, which costs only the others.
    switch (bits & 0x0E) {
        case 0x0E: return -10.0f;
        case 0x06: return -10.0f;
        case 0x0A: return 8.0f;
        case 0x02: return -10.0f;
        case 0x0C: return -1.5f;
        case 0x04: return 0.0f;
        case 0x08: return 40.0f;
        default: return -5.0f;
    }
}

}  // namespace

ParseScorer::ParseScorer(const SentenceAnalysis& sentence, const GrammarTables& grammar)
    : sentence_(sentence), grammar_(grammar) {}

float ParseScorer::NodeScore(ScoreKey& key, const ScoreGraphNode* left,
                             const ScoreGraphNode* right, std::uint16_t ruleRow) {
    float score = kRuleWeight * Rulep(key, ruleRow);
    // Words count for balance from the leaves up, so the term runs for
    // every node; it weighs only where a node has children.
    const float balance = Sbal(key, left, right, ruleRow);
    if (left) score += kBalanceWeight * balance;
    if (key.IsLexical() && key.hasChoice)
        score += kDictionaryWeight * Dictp(key) +
                 kCapitalisationWeight * Caps(key.choice.finePOS, key.lengthMinusOne, key.last);
    // Has to run before Selres and Dist are read, as they return the sums this call leaves in the
    // scorer.
    ComputeSemantics(key, left, right, ruleRow);
    score += kSelectionWeight * Selres() + kDistanceWeight * Dist();
    // With a weight of practically zero the lookup is skipped, and the key's learned flag is then
    // not set here.
    if (key.IsLexical() && sentence_.userWeight > 1e-7f) score += sentence_.userWeight * Usertot(key);
    return score;
}

float ParseScorer::LexicalItemScore(const FinePOS_EX& choice, std::uint16_t lengthMinusOne,
                                    std::uint16_t last) const {
    // The learning term is not applied to chart items.
    return kDictionaryWeight * DictpEntry(choice, lengthMinusOne) +
           kCapitalisationWeight * Caps(choice, lengthMinusOne, last);
}

float ParseScorer::RuleScore(std::uint16_t motherCategory, std::uint16_t ruleRow) const {
    // Held until Rulep has returned, because Rulep reads the shared key by reference.
    std::lock_guard<std::mutex> hold(RuleScoreLock());
    ScoreKey& key = RuleScoreKey();
    key.category = motherCategory;
    // Overwrites all flags, so no penalty from an earlier call remains. The pseudo flag makes
    // Rulep return 0 for these categories.
    key.flags = (motherCategory == 0 || motherCategory >= kFirstPseudoCategory) ? kNodePseudo : 0;
    return kRuleWeight * Rulep(key, ruleRow);
}

float ParseScorer::Rulep(const ScoreKey& key, std::uint16_t ruleRow) const {
    // Tested before the table lookup, so that kNoRuleNumber is not used as a row index.
    if ((key.flags & (kNodeLexical | kNodePseudo | kNodeNoUsableItem)) || ruleRow == kNoRuleNumber)
        return 0.0f;
    const GrammarRule& rule = grammar_.Rule(ruleRow);
    const ScoreRow& row = grammar_.Score(rule.scoreRow);
    int scaled = row.ScaledScore();
    if (rule.Overridable()) {
        const std::uint16_t overrideKey = std::uint16_t(row.OverrideKey());
        // The later option's search replaces the earlier one's result, even
        // when it finds nothing.
        const ScoreOverride* found = nullptr;
        if (sentence_.dialogScores) found = grammar_.FindOverride(overrideKey, "dialog");
        if (sentence_.parenAtEndScores) found = grammar_.FindOverride(overrideKey, "paren_at_end");
        if (found) scaled = found->scaledScore;
    }
    // Rule scores are fixed point with 2048 as 1.0: 3072 becomes 1.5, or 3.5 for a capital
    // sequence. The two penalties below add up, so a key with both flags loses 10.
    float value = float(scaled) / 2048.0f;
    if (key.category == grammar_.Specials().capitalSequence) value += 2.0f;
    if (key.flags & kNodePenalised) value -= 5.0f;
    if (key.flags & kNodePenalisedCell) value -= 5.0f;
    return value;
}

float ParseScorer::DomainTerm(DomainMatch match) {
    if (match.firstDomain) return 0.33f;
    if (match.active) return 0.32f;
    return 0.0f;
}

float ParseScorer::DictpEntry(const FinePOS_EX& choice, std::uint16_t lengthMinusOne) const {
    const Entry_EX& entry = choice.GetEntry();
    const std::int16_t id = entry.GetDictionary().GetDictionaryId();
    const int kind = DictionaryIdClass(id);
    const float length = float(lengthMinusOne) + 1.0f;
    // Priority and kind count once per word: priority 2, kind 3 and three words give (-0.2 - 0.5)
    // * 3 = -2.1.
    const float base =
        (float(sentence_.DictionaryPriority(std::uint16_t(id))) * -0.1f + kDictionaryKindPenalty[kind]) *
        length;
    float value = float(choice.GetFinePOSWeight()) / 2048.0f;
    if (kind == 1 && IsDashedPair(entry.GetHeadword())) value += 0.001f;
    value += float(lengthMinusOne) * 0.007f;
    if (!sentence_.domains.NoneActive()) value += DomainTerm(sentence_.domains.MatchFinePOS(choice));
    return base + value;
}

float ParseScorer::Dictp(const ScoreKey& key) const {
    float value = DictpEntry(key.choice.finePOS, key.lengthMinusOne);
    if (!key.choice.paraphrase) return value;
    value += float(key.choice.paraphrase.GetParaphraseWeight()) / 2048.0f;
    // Comes on top of the entry's own domain bonus, so a choice can earn up to 0.66 from domains.
    if (!sentence_.domains.NoneActive())
        value += DomainTerm(sentence_.domains.MatchParaphrase(key.choice.paraphrase));
    return value;
}

float ParseScorer::Caps(const FinePOS_EX& choice, std::uint16_t lengthMinusOne,
                        std::uint16_t last) const {
    // The bounds test also protects the cell lookup below.
    if (lengthMinusOne != 0 || last >= sentence_.chart.TokenCount()) return 0.0f;
    const std::uint16_t bits = sentence_.chart.Cell(last, last).flags;
    if (!(bits & ChartCell::kFirstCapital)) return 0.0f;
    const float x = CapitalisationValue(bits);
    const std::string headword = choice.GetEntry().GetHeadword();
    // The result is zero or negative: a mismatch costs, a match earns nothing. Only ASCII capitals
    // count, so a headword starting with an accented capital is treated like a lower-case one.
    if (!headword.empty() && headword[0] >= 'A' && headword[0] <= 'Z') return x > 0.0f ? -x : 0.0f;
    return x < 0.0f ? x : 0.0f;
}

}  // namespace pennaro
