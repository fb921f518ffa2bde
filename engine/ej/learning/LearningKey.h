#pragma once
// The key a learned value is filed under: text derived from the dictionary
// entry, so that a value survives a rebuilt dictionary.
//
// Keys are ordered by their joined text SourceText "/" SourceFeatures "/"
// TranslationKey, compared unit by unit as unsigned 16-bit numbers, a prefix
// first. Two keys with equal joined texts are the same key, however the
// three parts split.
#include <compare>
#include <cstdint>
#include <map>
#include <string>

namespace pennaro {

class FinePOS_EX;
class Paraphrase_EX;

struct LearningKey {
    std::u16string sourceText;      // headword with its lower-case feature strings
    std::u16string sourceFeatures;  // category name "/" first feature string, offset
    std::u16string translationKey;  // the paraphrase serial in decimal

    std::u16string JoinedText() const;
};

// Compares joined texts without building them: negative, zero or positive.
int CompareLearningKeys(const LearningKey& a, const LearningKey& b);

struct LearningKeyOrder {
    bool operator()(const LearningKey& a, const LearningKey& b) const {
        return CompareLearningKeys(a, b) < 0;
    }
};

using LearnedValues = std::map<LearningKey, float, LearningKeyOrder>;

// The offset added (modulo 65536) to every unit of SourceFeatures. It is 0:
// any other value could turn a character into one that XML cannot carry, and
// the reader must accept whatever the writer writes.
inline constexpr std::uint16_t kSourceFeaturesOffset = 0;

// The key of a fine part of speech and one of its paraphrases:
// - SourceText: the entry's headword followed directly by those of the fine
//   part of speech's three feature strings that begin with "a" to "z",
//   joined by "/";
// - SourceFeatures: the category name, "/", the first feature string in full,
//   every unit offset by kSourceFeaturesOffset;
// - TranslationKey: the paraphrase serial as signed decimal text.
// Narrow text is converted from code page 932.
LearningKey MakeLearningKey(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase);

}  // namespace pennaro
