#pragma once
// Phrase chunks (bunsetsu) of a sentence's words and the analysis of their
// predicates, as values the later stages read.
//
// A chunk is a run of content words (a prefix binds to the word after it,
// suffixes and counters to the word before, nouns in a row make one
// compound) with the function words, punctuation and blanks that follow. An
// auxiliary ある or いる after で or て (ではありません, ている) belongs to the
// chunk before it.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/je/vendor/analysis/JapaneseWords.h"

namespace pennaro::je {

enum class Conditional { None, Ba, Tara, Nara, To };
enum class Hearsay { None, Sou, You, Rashii };  // そうだ, ようだ, らしい
// Giving and receiving after て: くれる (for me), あげる (for someone), もらう
// (have someone do).
enum class Benefactive { kNone, kForMe, kGive, kHave };
// られる after a one-row verb can be either; the structure stage decides.
enum class Voice { Active, Passive, Potential, PassiveOrPotential };

struct PredicateFeatures {
    bool past = false;
    bool negative = false;
    bool polite = false;
    Voice voice = Voice::Active;
    bool causative = false;
    bool desire = false;        // たい
    bool progressive = false;   // ている
    bool resultative = false;   // てある
    bool completive = false;    // てしまう
    bool preparatory = false;   // ておく
    bool teForm = false;        // ends in て/で (a chain goes on)
    bool request = false;       // てください, ないでください (with negative)
    Conditional conditional = Conditional::None;
    bool volitional = false;    // う, よう
    bool conjecture = false;    // でしょう, だろう
    bool obligation = false;    // なければならない, なくてはいけない
    bool should = false;        // べき
    Hearsay hearsay = Hearsay::None;
    bool question = false;      // か
    bool permission = false;    // てもいい
    bool prohibition = false;   // てはいけない
    bool possibility = false;   // かもしれない
    Benefactive benefactive = Benefactive::kNone;  // てくれる, てあげる, てもらう
};

enum class Attachment { None, Noun, Predicate };

struct Chunk {
    std::size_t begin = 0;  // words [begin, end)
    std::size_t end = 0;
    std::size_t head = 0;   // the last content word
    std::string particle;   // UTF-8 base form of its case or topic particle; empty when none
    Attachment modifies = Attachment::None;
    bool isPredicate = false;  // its head is a verb, an adjective or a noun with a copula
    PredicateFeatures predicate;
};

// With an analyzer, a one-row verb that is the potential form of a
// five-row verb (読める of 読む) reads as potential.
std::vector<Chunk> ChunkWords(const std::vector<JapaneseWord>& words, JapaneseAnalyzer* analyzer = nullptr);

// The features of the function words after a predicate's head, words [head, end).
PredicateFeatures AnalysePredicate(const std::vector<JapaneseWord>& words, std::size_t head, std::size_t end);

}  // namespace pennaro::je
