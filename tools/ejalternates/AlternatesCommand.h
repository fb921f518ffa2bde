#pragma once
// ejalternates: shows the alternate words of one word of a translated
// sentence before any client can ask for them. The sentence is translated
// with the engine's bundled data; the Japanese word is found among the
// words of the translation; its English word's alternates are listed
// (target text, source text, enabled); with --choose N the sentence is
// printed again with alternate N put into the word's form and its case
// particle adjusted.
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/SentenceAlignment.h"

namespace pennaro {

inline constexpr const char kAlternatesUsage[] =
    "usage: ejalternates [--data DIR] [--choose N] \"SENTENCE\" WORD\n"
    "  Translates SENTENCE (English) and lists the alternate translations of\n"
    "  the English word that the translation's Japanese word WORD stands for:\n"
    "  one line per alternate, number, target text, source text and enabled.\n"
    "  --choose N  also prints the sentence with alternate N (from 1) in the\n"
    "              form of WORD, its case particle adjusted.\n"
    "  --data DIR  the engine's data folder (default: the one beside the program).\n";

struct AlternatesArguments {
    std::string sentence;  // UTF-8
    std::string word;      // UTF-8
    std::optional<std::size_t> choose;
    std::optional<std::string> dataFolder;
    bool help = false;
};

// Throws std::invalid_argument naming the fault: a switch without its
// value, an unknown switch, a choice that is not a number from 1, or not
// exactly two operands.
AlternatesArguments ParseAlternatesArguments(const std::vector<std::string>& arguments);

// A translated sentence: its English, its Japanese and the words' alignment
// (offsets in UTF-16 units of each text).
struct TranslatedSentence {
    std::u16string source;
    std::u16string text;
    SentenceAlignment alignment;
};

// The entry whose first target span holds exactly `word` and that has a
// source span inside the source; the first such entry.
std::optional<std::size_t> FindTranslatedWord(const TranslatedSentence& sentence,
                                              std::u16string_view word);

// The English text of the entry's first source span, empty when it lies
// outside the source.
std::u16string SourceWordOf(const TranslatedSentence& sentence, std::size_t entry);

// Runs the command: 0 on success, 1 when the sentence cannot be translated,
// the word is not in its translation or the choice is out of range (told on
// `err`).
int RunAlternates(const AlternatesArguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace pennaro
