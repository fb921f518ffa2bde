#include "apps/translate/TranslateFilter.h"

#include <unistd.h>

#include <climits>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "engine/ej/entry/DefaultOptions.h"
#include "engine/ej/entry/LineTranslator.h"
#include "platform/text/CodePage.h"

namespace pennaro {

const char kTranslateUsage[] =
    "usage: pennaro-translate [--politeness da|desu|dearu] [--dictionary FILE]...\n"
    "                         [--grammar FILE] [--rules FILE] [--align] < english.txt\n"
    "Translates English read from standard input, one sentence per line, and writes\n"
    "one line of Japanese for each line read. --dictionary (repeatable) replaces the\n"
    "system dictionary, --grammar and --rules the grammar and transfer rule tables;\n"
    "--align writes each sentence's word alignment to standard error.\n";

TranslateArguments ParseTranslateArguments(const std::vector<std::string>& args) {
    TranslateArguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--politeness") {
            const std::string& keyword = value();
            parsed.politeness = PolitenessCodeOf(keyword);
            if (!parsed.politeness)
                throw std::invalid_argument("--politeness takes da, desu or dearu, not " + keyword);
        } else if (arg == "--dictionary") {
            parsed.dictionaries.push_back(value());
        } else if (arg == "--grammar") {
            parsed.grammar = value();
        } else if (arg == "--rules") {
            parsed.rules = value();
        } else if (arg == "--align") {
            parsed.align = true;
        } else if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else {
            throw std::invalid_argument("unknown argument " + arg);
        }
    }
    return parsed;
}

CoreDataPaths PathsFor(const TranslateArguments& arguments, const std::string& dataFolder) {
    CoreDataPaths paths = CoreDataPaths::InDataFolder(dataFolder);
    if (!arguments.dictionaries.empty()) paths.dictionaries = arguments.dictionaries;
    if (arguments.grammar) paths.grammar = *arguments.grammar;
    if (arguments.rules) paths.rules = *arguments.rules;
    return paths;
}

namespace {

std::string ToUtf8(const std::u16string& text) {
    return EncodeCodePage(text, kCodePageUtf8).value_or(std::string());
}

// One line out whatever the text holds.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

void WriteAlignment(std::ostream& out, const SentenceTranslation& sentence) {
    auto piece = [](const std::u16string& text, unsigned start, unsigned length) {
        if (start > text.size()) return std::string();
        return ToUtf8(text.substr(start, length));
    };
    for (const AlignmentRecord& r : sentence.alignment) {
        out << "align: target " << r.targetStart << '+' << r.targetLength << " \""
            << piece(sentence.text, r.targetStart, r.targetLength) << "\" source " << r.sourceStart
            << '+' << r.sourceLength << " \"" << piece(sentence.source, r.sourceStart, r.sourceLength)
            << "\" dictionary " << r.dictionaryId << " target-pos " << r.targetPOS
            << " word-length " << r.dictionaryWordLength << " source-pos " << r.sourcePOS
            << " flags " << r.flags << '\n';
    }
}

}  // namespace

std::string TranslateOneLine(const std::string& line, LineTranslator& translator,
                             std::ostream* alignment) {
    if (line.empty()) return line;
    try {
        const auto wide = DecodeCodePage(line, kCodePageUtf8);
        if (!wide) return OneLine(line);
        const std::vector<SentenceTranslation> sentences = translator.TranslateLine(*wide);
        std::u16string text;
        bool translated = false;
        for (const SentenceTranslation& sentence : sentences) {
            text += sentence.text;
            if (sentence.outcome == SentenceTranslation::Outcome::Translated) {
                translated = true;
                if (alignment) WriteAlignment(*alignment, sentence);
            }
        }
        // Untranslated lines come back exactly as they came in.
        return OneLine(translated ? ToUtf8(text) : line);
    } catch (...) {
        // Whatever went wrong, the line still has its one line out.
        return OneLine(line);
    }
}

void RunTranslateFilter(std::istream& in, std::ostream& out, std::ostream& err,
                        LineTranslator& translator, bool align) {
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out << TranslateOneLine(line, translator, align ? &err : nullptr) << '\n';
        out.flush();
    }
}

}  // namespace pennaro
