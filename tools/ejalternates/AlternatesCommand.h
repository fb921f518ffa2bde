#pragma once
// ejalternates: a client of the engine's alternate words. It makes the
// engine as pennaro-translate does (the engine server's under a session bus
// with the server registered, else one in this process), translates the
// sentence through its own fancy sink, finds WORD in the alignment (a
// Japanese word of the translation or an English word of the sentence), and
// asks the engine for that entry's alternate words: each listed with its
// number (from 1), target text, source text, enabled (1 or 0) and
// dictionary id. --choose N prints the sentence with alternate N put into
// it in place (its form and case particle as the engine makes them);
// --learn N, --enable N and --disable N record the choice or switch it on or
// off, a failure told on standard error.
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/SentenceAlignment.h"

namespace pennaro {

inline constexpr const char kAlternatesUsage[] =
    "usage: ejalternates [--data DIR] [--choose N | --learn N | --enable N | --disable N]\n"
    "                    \"SENTENCE\" WORD\n"
    "  Translates SENTENCE (English) and lists the alternate translations of\n"
    "  WORD: a Japanese word of the translation or an English word of the\n"
    "  sentence. One line per alternate: number, target text, source text,\n"
    "  enabled and dictionary id.\n"
    "  --choose N   also prints the sentence with alternate N (from 1) in the\n"
    "               form of the word, its case particle adjusted.\n"
    "  --learn N    records alternate N as the user's choice (when the\n"
    "               preferences learn from user actions).\n"
    "  --enable N, --disable N  switches alternate N on or off for later lists.\n"
    "  --data DIR   the engine's data folder (the engine then runs in this\n"
    "               process; default: the one beside the program).\n"
    "  Exit status 1 when the word is not found or a call fails, 2 for bad use.\n";

struct AlternatesArguments {
    enum class Action { List, Choose, Learn, Enable, Disable };
    std::string sentence;  // UTF-8
    std::string word;      // UTF-8
    Action action = Action::List;
    std::optional<std::size_t> number;  // the alternate of the action, from 1
    std::optional<std::string> dataFolder;
    bool help = false;
};

// Throws std::invalid_argument naming the fault: a switch without its
// value, an unknown switch, a number that is not a number from 1, two
// actions, or not exactly two operands.
AlternatesArguments ParseAlternatesArguments(const std::vector<std::string>& arguments);

// A translated sentence: its English, its Japanese and the words' alignment
// (offsets in UTF-16 units of each text).
struct TranslatedSentence {
    std::u16string source;
    std::u16string text;
    SentenceAlignment alignment;
};

// The entry whose first target span holds exactly `word` and that has a
// source span inside the source; else the entry whose first source span
// holds exactly `word` and that has a target span inside the translation;
// the first such entry.
std::optional<std::size_t> FindTranslatedWord(const TranslatedSentence& sentence,
                                              std::u16string_view word);

// The English text of the entry's first source span, empty when it lies
// outside the source.
std::u16string SourceWordOf(const TranslatedSentence& sentence, std::size_t entry);

// Runs the command: 0 on success, 1 when the sentence cannot be translated,
// the word is not in it, the number is out of range or a call fails (told
// on `err`).
int RunAlternates(const AlternatesArguments& arguments, std::ostream& out, std::ostream& err);

}  // namespace pennaro
