#pragma once
// The command-line translator: English texts given as arguments, files or
// standard input, one sentence per line, and exactly one line of Japanese
// out for each line in.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/ej/entry/CoreData.h"

namespace pennaro {

class LineTranslator;
class TranslateReport;
struct SentenceTranslation;

// One input in the order given: a text operand, or a file ("-" standard input).
struct TranslateInput {
    enum class Kind { Text, File };
    Kind kind = Kind::Text;
    std::string value;
    bool operator==(const TranslateInput&) const = default;
};

struct TranslateArguments {
    // Texts and files in order; none means standard input.
    std::vector<TranslateInput> inputs;
    std::optional<std::int32_t> politeness;
    // How names the dictionary knows are written: in English, in Japanese or
    // both (the output's proper-noun modes); none: the preference set's.
    std::optional<std::int32_t> properNouns;
    // Replace the data folder's files when given; dictionaries replace the
    // default list of the preference set the translator decodes.
    std::vector<std::string> dictionaries;
    // Added before the dictionary list.
    std::vector<std::string> userDictionaries;
    std::optional<std::string> grammar;
    std::optional<std::string> rules;
    bool align = false;
    bool report = false;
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

CoreDataPaths PathsFor(const TranslateArguments& arguments, const std::string& dataFolder);

// A line longer than this many bytes is copied out unchanged, never held
// whole nor translated, so that no line can take the translator's memory.
inline constexpr std::size_t kMaxFilterLineBytes = 256 * 1024;

// Reads to the end of the input; every line, translated or not, gives one
// output line. With align, each translated sentence's alignment records go
// to err; with a report, each sentence's parse result.
void RunTranslateFilter(std::istream& in, std::ostream& out, std::ostream& err,
                        LineTranslator& translator, bool align, TranslateReport* report = nullptr);

// The output line for one input line (without line ends), UTF-8 both. The
// report, when given, is told of the line and of each of its sentences.
std::string TranslateOneLine(const std::string& line, LineTranslator& translator,
                             std::ostream* alignment, TranslateReport* report = nullptr);

// The output line made of the sentences the translator gave for the line:
// their texts when any was translated, otherwise the line as it came in.
std::string OutputLine(const std::string& line, const std::vector<SentenceTranslation>& sentences,
                       std::ostream* alignment, TranslateReport* report = nullptr);

}  // namespace pennaro
