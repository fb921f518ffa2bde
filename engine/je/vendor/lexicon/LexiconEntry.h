#pragma once
// One headword of the J-to-E dictionary index as the builder writes it and
// a lookup gives it back. Japanese is code page 932; English is code page
// 932 too (ASCII, with best-fit forms of any other letters).
#include <cstdint>
#include <string>
#include <vector>

namespace pennaro::je {

// The English part of speech of one gloss, from its sense's EDICT tags.
enum class EnglishPartOfSpeech : std::uint8_t {
    kOther = 0,
    kNoun = 1,
    kVerb = 2,
    kAdjective = 3,
    kAdverb = 4,
    kPronoun = 5,
    kConjunction = 6,
    kInterjection = 7,
    kFunction = 8,  // particles, auxiliaries, the copula
    kCounter = 9,
    kNumber = 10,
    kPrefix = 11,
    kSuffix = 12,
    kExpression = 13,
};
inline constexpr std::uint8_t kLastEnglishPartOfSpeech = 13;

struct LexiconGloss {
    std::string text;  // the English word or phrase itself ("eat", not "to eat")
    std::string note;  // what the entry had in parentheses ("spatially or temporally")
    EnglishPartOfSpeech partOfSpeech = EnglishPartOfSpeech::kOther;
};

struct LexiconSense {
    std::vector<std::string> tags;  // EDICT's part-of-speech tags (v5k, n, adj-na ...)
    std::vector<LexiconGloss> glosses;  // empty: a function word without English
};

struct LexiconEntry {
    std::string headword;  // written form
    std::string reading;   // kana; empty when the headword is kana
    bool common = false;   // EDICT's (P)
    bool core = false;     // from the project's core list: ranks before EDICT
    // The English inflected forms of the headword (an English word), never
    // given to Japanese lookups: one sense per part of speech, tagged "v",
    // "n" or "adj", whose glosses are the forms in a fixed order (verb:
    // third person, past, past participle, gerund; noun: plural;
    // adjective: comparative, superlative).
    bool englishForms = false;
    std::vector<LexiconSense> senses;
    std::uint32_t order = 0;  // position in the index (core entries first); lower wins ties
};

}  // namespace pennaro::je
