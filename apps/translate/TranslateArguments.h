#pragma once
// The command line's arguments: texts and files in order, the switches, the
// usage and the version text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pennaro {

// One input in the order given: a text operand, or a file ("-" standard input).
struct TranslateInput {
    enum class Kind { Text, File };
    Kind kind = Kind::Text;
    std::string value;
    bool operator==(const TranslateInput&) const = default;
};

// Where the command line cuts its input into translation jobs (bytes of
// UTF-8 input): a new job starts at the next place it may once `threshold`
// has gone into the current one, and no job takes more than `cap`.
struct JobLimits {
    std::size_t threshold = std::size_t{1} << 20;
    std::size_t cap = std::size_t{8} << 20;
};

// Which language the input is in: `Auto` decides each paragraph (a run of
// lines up to a blank line), `AutoLine` each line, by its script.
enum class SourceLanguage { Auto, AutoLine, Japanese, English };

struct TranslateArguments {
    // Texts and files in order; none means standard input.
    std::vector<TranslateInput> inputs;
    // Preferences set on the engine's set, in order: the switches that name
    // one (--politeness, --proper-nouns) and every --pref.
    std::vector<std::pair<std::string, std::string>> preferences;
    // The engine's program folder (dictionaries, tables, list files).
    std::optional<std::string> dataFolder;
    // User dictionary files, the first with the highest priority; listed
    // before the system dictionary and opened at the path given.
    std::vector<std::string> userDictionaries;
    // Wrapped text: line ends do not end sentences.
    bool prose = false;
    // HTML or SGML pages (--html, --sgml): each input is one page and one
    // job, its line ends end no sentence and its markup is kept.
    bool pages = false;
    JobLimits jobs;
    bool align = false;
    bool report = false;
    // Alternate translations: up to this many for each input line (0: none,
    // else 2 to 20), varying the first occurrence of `select` in the line
    // when given.
    std::size_t alternatives = 0;
    std::optional<std::string> select;
    SourceLanguage from = SourceLanguage::Auto;
    // The switches given that apply to English text only, in order.
    std::vector<std::string> englishOnlySwitches;
    // Where this run's input begins in the whole input, when the command line
    // hands the engine one part of it: input lines and UTF-16 units before it.
    std::size_t linesBefore = 0;
    std::size_t unitsBefore = 0;
    bool help = false;
    bool version = false;
};

// Operands are texts; switches may come before or after them, as
// "--switch value" or "--switch=value"; "--" ends the switches, so a text may
// begin with "-". Throws std::invalid_argument with the message to show.
TranslateArguments ParseTranslateArguments(const std::vector<std::string>& args);
extern const char kTranslateUsage[];
// "pennaro-translate" and the suite's version.
std::string TranslateVersionText();

}  // namespace pennaro
