/*
 * Adds -s, -ed, -ing, -er and -est to English words by their spelling alone, with no list of
 * irregular forms. MakeRegularInflection decides how much of the text is inflected,
 * InflectWholeString picks the ending by kind, and CountSyllables guides consonant doubling and
 * the choice between -er and "more". A text with anything but a to z in it neither doubles a
 * consonant nor takes -er or -est.
 */
#include "engine/ej/morphology/RegularInflection.h"

#include <cstring>

#include "engine/ej/strings/DbcsSuffix.h"

namespace pennaro {
namespace {

bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// strchr also finds the terminating null, so without the test of c a null byte would count as a
// vowel.
bool IsVowelY(char c) { return c && std::strchr("AEIOUYaeiouy", c); }
bool IsPlainVowel(char c) { return c && std::strchr("aeiou", c); }
bool IsSmallLetter(char c) { return c >= 'a' && c <= 'z'; }

bool EndsIn(const std::string& text, const char* suffix) { return EndsWith(text.c_str(), suffix); }

// Ends in y after a letter that is no vowel.
bool EndsInConsonantY(const std::string& text) {
    return text.size() > 1 && text.back() == 'y' && !IsVowelY(text[text.size() - 2]);
}

// stop, plan, big: one syllable ending consonant-vowel-consonant, the last
// not w, x or y, double their final consonant before -ed, -ing, -er, -est.
bool DoublesFinalConsonant(const std::string& word) {
    if (word.size() < 3) return false;
    for (char c : word)
        if (!IsSmallLetter(c)) return false;
    const char c1 = word[word.size() - 3], v = word[word.size() - 2], c2 = word.back();
    // "stop" passes with t, o, p; "rain" fails on the a before its i, and "play" on its final y.
    if (IsPlainVowel(c1) || !IsPlainVowel(v) || IsPlainVowel(c2) || std::strchr("wxy", c2)) return false;
    // Keeps "visit" (two syllables) from doubling, although it ends in s, i, t.
    return CountSyllables(word) == 1;
}

// Comparative or superlative: -er/-est for one-syllable words and for
// two-syllable words ending in y (happy, happier); "more"/"most" otherwise.
std::string Compare(const std::string& text, const char* ending, const char* adverb) {
    bool plain = !text.empty();
    for (char c : text)
        if (!IsSmallLetter(c)) plain = false;
    const int syllables = plain ? CountSyllables(text) : 0;
    if (plain && (syllables == 1 || (syllables == 2 && EndsInConsonantY(text)))) {
        if (EndsInConsonantY(text)) return text.substr(0, text.size() - 1) + "i" + ending;
        // ending + 1 skips the ending's own e: "large" and "r" make "larger".
        if (text.back() == 'e') return text + (ending + 1);
        if (DoublesFinalConsonant(text)) return text + text.back() + ending;
        return text + ending;
    }
    return std::string(adverb) + " " + text;
}

}  // namespace

// Counts runs of vowels, with y as a vowel except at the start, then takes one off for a silent
// final e: "make" has 2 - 1 = 1. The e still counts after another vowel ("agree", 2), in -le
// ("table", 2) and as the only run ("the", 1).
int CountSyllables(const std::string& word) {
    int groups = 0;
    bool inVowels = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const bool vowel = IsPlainVowel(c) || (c == 'y' && i > 0);
        if (vowel && !inVowels) ++groups;
        inVowels = vowel;
    }
    if (groups > 1 && word.size() > 2 && word.back() == 'e' && !IsPlainVowel(word[word.size() - 2]) &&
        !EndsIn(word, "le"))
        --groups;
    return groups;
}

// Trailing blanks are dropped for every kind, and a kind without a case returns the text otherwise
// unchanged.
std::string InflectWholeString(const std::string& text, int kind) {
    std::string t = text;
    while (!t.empty() && IsAsciiSpace(t.back())) t.pop_back();
    const bool longer = t.size() > 1;
    switch (kind) {
    case 3:
    case 6:
        if (longer && (EndsIn(t, "s") || EndsIn(t, "sh") || EndsIn(t, "ch") || EndsIn(t, "o") ||
                       EndsIn(t, "x") || EndsIn(t, "z")))
            return t + "es";
        if (longer && EndsInConsonantY(t)) return t.substr(0, t.size() - 1) + "ies";
        return t + "s";
    case 5:
    case 8:
        if (longer && EndsIn(t, "e")) return t + "d";
        if (longer && EndsInConsonantY(t)) return t.substr(0, t.size() - 1) + "ied";
        if (DoublesFinalConsonant(t)) return t + t.back() + "ed";
        return t + "ed";
    case 7:
        // A single final e is dropped but a double one stays: "make" gives "making", "see" gives
        // "seeing".
        if (longer && EndsIn(t, "e") && !EndsIn(t, "ee")) return t.substr(0, t.size() - 1) + "ing";
        if (DoublesFinalConsonant(t)) return t + t.back() + "ing";
        return t + "ing";
    case 23:
        return Compare(t, "er", "more");
    case 24:
        return Compare(t, "est", "most");
    default:
        return t;
    }
}

// Kinds 4 to 18 inflect the first word and keep the rest, blanks included: "look after" with kind
// 7 gives "looking after". Other kinds change the end of the whole text, so kind 3 makes "traffic
// lights" from "traffic light". The word should not start with a blank, or the part to inflect is
// empty.
std::string MakeRegularInflection(const std::string& word, int kind) {
    if (kind >= 4 && kind <= 18) {
        std::size_t split = 0;
        while (split < word.size() && !IsAsciiSpace(word[split])) ++split;
        return InflectWholeString(word.substr(0, split), kind) + word.substr(split);
    }
    return InflectWholeString(word, kind);
}

}  // namespace pennaro
