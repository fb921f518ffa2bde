#include "engine/common/RegularInflection.h"

#include <cstring>

#include "engine/common/DbcsSuffix.h"

namespace pennaro {
namespace {

bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsVowelY(char c) {
    return c && std::strchr("AEIOUYaeiouy", c);
}
bool IsPlainVowel(char c) {
    return c && std::strchr("aeiou", c);
}
bool IsSmallLetter(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsCapital(char c) {
    return c >= 'A' && c <= 'Z';
}
char ToSmall(char c) {
    return IsCapital(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
char ToCapital(char c) {
    return IsSmallLetter(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EndsIn(const std::string& text, const char* suffix) {
    return EndsWith(text.c_str(), suffix);
}

bool AllSmallLetters(const std::string& word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!IsSmallLetter(c)) return false;
    return true;
}

// Ends in y after a letter that is no vowel.
bool EndsInConsonantY(const std::string& text) {
    return text.size() > 1 && text.back() == 'y' && !IsVowelY(text[text.size() - 2]);
}

// The vowel letter at i, where the u of qu counts as a consonant (quit, quiz).
bool IsVowelAt(const std::string& word, std::size_t i) {
    return IsPlainVowel(word[i]) && !(word[i] == 'u' && i > 0 && word[i - 1] == 'q');
}

// Prefixes before which a one-syllable root keeps its stress (admit, occur).
constexpr const char* kUnstressedPrefixes[] = {"ad",  "be",  "com", "con",   "de",  "dis",  "e",
                                               "ex",  "for", "in",  "inter", "o",   "oc",   "pa",
                                               "per", "pre", "pro", "re",    "sub", "trans"};
// Roots that carry the stress of the word they end (prefer, control).
constexpr const char* kStressedRoots[] = {"cur", "fer", "get", "gin", "gret", "mit", "pel", "trol"};

// A word of a prefix and a stressed root: its last syllable is stressed.
bool HasStressedRoot(const std::string& word) {
    for (const char* root : kStressedRoots) {
        const std::size_t rootSize = std::strlen(root);
        if (word.size() <= rootSize || word.compare(word.size() - rootSize, rootSize, root) != 0)
            continue;
        const std::string prefix = word.substr(0, word.size() - rootSize);
        for (const char* p : kUnstressedPrefixes)
            if (prefix == p) return true;
    }
    return false;
}

// stop, plan, big, quit: a stressed last syllable ending consonant-vowel-
// consonant, the last not w, x or y, doubles its final consonant before -ed,
// -ing, -er, -est (and a z before -es: quizzes). The word is in small letters.
bool DoublesFinalConsonant(const std::string& word) {
    if (word.size() < 3 || !AllSmallLetters(word)) return false;
    const std::size_t n = word.size();
    const char last = word.back();
    if (IsVowelAt(word, n - 3) || !IsVowelAt(word, n - 2) || IsPlainVowel(last) ||
        std::strchr("wxy", last))
        return false;
    return CountSyllables(word) == 1 || HasStressedRoot(word);
}

// A regular form of a word in small letters: how many of its bytes stay and
// what follows them.
struct Inflected {
    std::size_t kept;
    std::string ending;
    std::string adverb;  // "more" or "most" before the word, for long adjectives
};

// Comparative or superlative: -er/-est for one-syllable words and for
// two-syllable words ending in y (happy, happier); "more"/"most" otherwise.
Inflected Compare(const std::string& text, const char* ending, const char* adverb) {
    const bool plain = AllSmallLetters(text);
    const int syllables = plain ? CountSyllables(text) : 0;
    if (plain && (syllables == 1 || (syllables == 2 && EndsInConsonantY(text)))) {
        if (EndsInConsonantY(text)) return {text.size() - 1, std::string("i") + ending, ""};
        if (text.back() == 'e') return {text.size(), ending + 1, ""};
        if (DoublesFinalConsonant(text))
            return {text.size(), text.back() + std::string(ending), ""};
        return {text.size(), ending, ""};
    }
    return {text.size(), "", adverb};
}

// Ends in a single vowel and c: panic, picnic, mimic take a k before -ed and -ing.
bool EndsInVowelC(const std::string& t) {
    return t.size() > 2 && t.back() == 'c' && IsPlainVowel(t[t.size() - 2]) &&
           !IsPlainVowel(t[t.size() - 3]);
}

Inflected InflectSmall(const std::string& t, int kind) {
    const bool longer = t.size() > 1;
    switch (kind) {
        case 3:
        case 6:
            if (longer && EndsIn(t, "z") && DoublesFinalConsonant(t)) return {t.size(), "zes", ""};
            if (longer && EndsIn(t, "o") && IsPlainVowel(t[t.size() - 2]))
                return {t.size(), "s", ""};
            if (longer && (EndsIn(t, "s") || EndsIn(t, "sh") || EndsIn(t, "ch") || EndsIn(t, "o") ||
                           EndsIn(t, "x") || EndsIn(t, "z")))
                return {t.size(), "es", ""};
            if (longer && EndsInConsonantY(t)) return {t.size() - 1, "ies", ""};
            return {t.size(), "s", ""};
        case 5:
        case 8:
            if (longer && EndsIn(t, "e")) return {t.size(), "d", ""};
            if (longer && EndsInConsonantY(t)) return {t.size() - 1, "ied", ""};
            if (EndsInVowelC(t)) return {t.size(), "ked", ""};
            if (DoublesFinalConsonant(t)) return {t.size(), t.back() + std::string("ed"), ""};
            return {t.size(), "ed", ""};
        case 7:
            if (longer && EndsIn(t, "ie")) return {t.size() - 2, "ying", ""};
            if (longer && EndsIn(t, "e") && !EndsIn(t, "ee") && !EndsIn(t, "ye") &&
                !EndsIn(t, "oe"))
                return {t.size() - 1, "ing", ""};
            if (EndsInVowelC(t)) return {t.size(), "king", ""};
            if (DoublesFinalConsonant(t)) return {t.size(), t.back() + std::string("ing"), ""};
            return {t.size(), "ing", ""};
        case 23:
            return Compare(t, "er", "more");
        case 24:
            return Compare(t, "est", "most");
        default:
            return {t.size(), "", ""};
    }
}

bool IsAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Has letters and all of them are capitals (STOP, BOX, I/O).
bool AllCapitals(const std::string& text) {
    bool letters = false;
    for (char c : text) {
        if (IsSmallLetter(c)) return false;
        if (IsCapital(c)) letters = true;
    }
    return letters;
}

}  // namespace

int CountSyllables(const std::string& word) {
    int groups = 0;
    bool inVowels = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const bool vowel = IsPlainVowel(c) || (c == 'y' && i > 0);
        if (vowel && !inVowels) ++groups;
        inVowels = vowel;
    }
    if (groups > 1 && word.size() > 2 && word.back() == 'e' &&
        !IsPlainVowel(word[word.size() - 2]) && !EndsIn(word, "le"))
        --groups;
    return groups;
}

std::string InflectWholeString(const std::string& text, int kind) {
    std::string t = text;
    while (!t.empty() && IsAsciiSpace(t.back())) t.pop_back();
    // The spelling rules read small letters; the word keeps its own letters
    // and an all-capital word takes a capital ending (STOP, STOPPED). Code
    // page 932 text is read as it stands: its trail bytes may look like
    // capitals.
    std::string small = t;
    const bool ascii = IsAscii(t);
    if (ascii)
        for (char& c : small) c = ToSmall(c);
    const Inflected form = InflectSmall(small, kind);
    const bool capitals = ascii && AllCapitals(t);
    std::string ending = form.ending;
    std::string adverb = form.adverb;
    if (capitals) {
        for (char& c : ending) c = ToCapital(c);
        for (char& c : adverb) c = ToCapital(c);
    }
    std::string result = t.substr(0, form.kept) + ending;
    return adverb.empty() ? result : adverb + " " + result;
}

std::string MakeRegularInflection(const std::string& word, int kind) {
    if (kind >= 4 && kind <= 18) {
        std::size_t split = 0;
        while (split < word.size() && !IsAsciiSpace(word[split])) ++split;
        return InflectWholeString(word.substr(0, split), kind) + word.substr(split);
    }
    return InflectWholeString(word, kind);
}

}  // namespace pennaro
