#pragma once
// Category classes: 43 fixed sets of grammatical categories (clause-like,
// noun-like, auxiliary, ...) that the parser, transfer, generation and the
// part-of-speech setting tests ask about, and the reduction of a category to
// a high-level part of speech. A few classes are widened by rules on the
// category's name so that numbered verb and adjective categories need not be
// listed one by one.
#include <cstdint>

namespace pennaro {

inline constexpr int kCategoryClassCount = 43;

// High-level parts of speech (the classes that stand for them).
enum CoarseCategory : std::int16_t {
    kCoarseNone = -1,
    kCoarseNoun = 27,
    kCoarseVerb = 28,
    kCoarseAdjective = 29,
    kCoarseAuxiliary = 30,
    kCoarsePrepositionalPhrase = 31,
    kCoarseAdverb = 32,
    kCoarsePreposition = 33,
    kCoarseConjunction = 34,
    kCoarseInterjection = 35,
};

// Whether a category belongs to a class. Without matchFlag any entry of the
// category answers; with it, the entry's flag must be 0 when wantedFlag is 0
// and non-zero otherwise. When no entry answers, the class's name rule (if
// any) decides. Categories from kFirstUnlistedCategory on, negative ones and
// class numbers outside 0 to 42 give false.
bool IsInCategory(int categoryClass, int category, bool matchFlag = false, int wantedFlag = 0);

// The high-level part of speech of a category, or kCoarseNone.
std::int16_t CoarseCategoryOfPOS(int category);

}  // namespace pennaro
