#pragma once
// The constant linguistic tables of the English morphology: derivation
// templates and the three affix rule tables. They are authored as text in
// engine/ej/data, compiled at build time into the morphology table file and
// loaded into one read-only object that is passed to whatever needs it.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace pennaro {

class FeatureTable;

class MorphologyTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a derivation changes the fine-POS weight.
enum class WeightRule : std::uint8_t {
    kKeep = 0,      // unchanged
    kAdd = 1,       // the value added (then clamped to 16 bits)
    kReplace = 2,   // replaced by the value
};

// How an entry for an affixed word is made from the entry of its stem.
struct DerivationTemplate {
    static constexpr int kSemanticBlockCount = 3;
    static constexpr int kSemanticNamesPerBlock = 10;

    std::string name;        // the source's label, for reports
    bool makeEntry = false;  // serves only the unknown-word entry builder
    std::string stemPOS;     // category names as written; a trailing
    std::string derivedPOS;  // apostrophe is ignored (derived: a mark)
    std::array<std::string, 3> required;  // patterns the stem's strings must match
    std::array<std::string, 3> output;    // patterns that make the derived strings
    std::array<std::vector<std::string>, kSemanticBlockCount> semantics;  // atom names
    std::string note;    // "@" stands for the stem paraphrase's note
    std::string target;  // how a derived translation is made
    std::int32_t targetPOS = 0;  // 0 keeps the stem paraphrase's code
    WeightRule weightRule = WeightRule::kKeep;
    std::int16_t weightValue = 0;

    // Resolved when the tables are built.
    int stemPOSCode = -1;
    int derivedPOSCode = -1;
    bool derivedMarked = false;
    std::array<std::vector<std::int16_t>, kSemanticBlockCount> semanticCodes;
};

// One rule of an affix table. A group is a group-start rule and the rules
// after it up to the next group start; all name the same template.
struct AffixRule {
    std::uint16_t templateIndex = 0;
    bool groupStart = false;
    bool prefix = false;
    std::string replacement;  // at most 10 bytes
    std::string affix;        // the prefix, or the suffix pattern; at most 10 bytes
};

// One named pattern of the grammar of a kind of word (a guessed noun in
// -s, a year number, a user dictionary's transitive verb...).
struct WordTemplate {
    std::string label;     // at most 31 bytes; the key
    std::string category;  // category name as written
    int pos = -1;          // resolved category code
    bool markA0 = false;
    std::array<std::string, 3> features;  // "#": a placeholder
    std::int32_t targetPOS = 0;
    std::string suffix;     // appended to the translation after one space
    std::int16_t weight = 0;  // twice the fine-POS weight it gives
};

// A rule of the part-of-speech guess: the ending rewritten by the suffix
// matcher, the parts of speech it suggests (1 adjective, 2 adverb, 4 noun, 8
// verb) and whether the candidate must pass the suffix list.
struct GuessEnding {
    std::string ending, replacement;
    int mask = 0;
    bool checkSuffix = false;
};

struct GuessSuffix {
    std::string suffix;
    int mask = 0;
};

// Spelling variants: an infix replaced where it stands, or a suffix pattern.
struct InfixVariant {
    std::string pattern, replacement;
    std::uint16_t minimumRest = 0;  // characters the word has beyond the pattern
    bool stop = false;              // no further rows where the pattern stands
};

struct SuffixVariant {
    std::string pattern, replacement;
    std::uint16_t minimumStem = 0;
};

struct PunctuationToken {
    std::string token, replacement;
};

// Remembers the one spelling variant of recently rewritten words (101
// direct-mapped slots by byte sum); shared by every user of the tables.
class VariantCache {
public:
    static constexpr int kSlotCount = 101;
    static constexpr std::size_t kMaxWord = 24;

    struct Slot {
        std::string word;  // empty: free
        int count = 0;     // 0 or 1 variant
        std::string variant;
    };

    std::mutex& Lock() { return lock_; }
    Slot& SlotOf(const std::string& word);

private:
    std::mutex lock_;
    Slot slots_[kSlotCount];
};

class MorphologyTables {
public:
    std::vector<DerivationTemplate> templates;
    std::vector<AffixRule> prefixRules;
    std::vector<AffixRule> suffixRules;
    std::vector<AffixRule> firstWordRules;
    std::vector<WordTemplate> wordTemplates;
    std::vector<GuessEnding> guessEndings;
    std::vector<GuessSuffix> guessSuffixes;
    std::vector<InfixVariant> spellingInfixes;
    std::vector<SuffixVariant> spellingSuffixes;
    std::vector<PunctuationToken> punctuationTokens;

    mutable VariantCache variantCache;

    // Checks the tables and resolves the names (category names, atom names,
    // template references); throws MorphologyTableError naming the fault.
    void Resolve();

    const DerivationTemplate& TemplateOf(const AffixRule& rule) const {
        return templates[rule.templateIndex];
    }
};

// The tables a dictionary stack needs: the feature design (for completing
// feature strings) and the morphology tables. Both are shared and read-only;
// every rewriting dictionary keeps the set it was made with.
struct MorphologyTableSet {
    std::shared_ptr<const FeatureTable> features;
    std::shared_ptr<const MorphologyTables> morphology;
};

}  // namespace pennaro
