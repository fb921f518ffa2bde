#include "apps/translate/TranslateFilter.h"

#include <unistd.h>

#include <climits>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "apps/translate/TranslateReport.h"
#include "engine/ej/entry/DefaultOptions.h"
#include "engine/ej/entry/LineTranslator.h"
#include "engine/ej/output/OutputString.h"
#include "platform/text/CodePage.h"
#include "platform/version/SuiteVersion.h"

namespace pennaro {

const char kTranslateUsage[] =
    "usage: pennaro-translate [SWITCHES] [TEXT...] [--file FILE]... [--] [TEXT...]\n"
    "Translates English into Japanese, one line of Japanese for each line of English:\n"
    "each TEXT, then each FILE (\"-\" is standard input), in the order given; with no\n"
    "TEXT and no --file, standard input. Input and output are UTF-8. A line is read\n"
    "as one sentence; a line of several sentences comes back partly glossed, a line\n"
    "of more than 120 words (or 400 words and signs, or 256 KiB) unchanged.\n"
    "Switches may follow a text, written\n"
    "--switch VALUE or --switch=VALUE; after --, every argument is a text.\n"
    "  --politeness da|desu|dearu  plain, polite (the default) or written style\n"
    "  --proper-nouns english|japanese|both  how known names are written\n"
    "                              (Japanese by default)\n"
    "  --dictionary FILE           a dictionary in place of the default list\n"
    "                              (repeatable)\n"
    "  --user-dictionary FILE      a user dictionary before the list (repeatable)\n"
    "  --grammar FILE, --rules FILE  other grammar and transfer rule tables\n"
    "  --align                     each sentence's word alignment on standard error\n"
    "  --report                    each sentence's parse result on standard error\n"
    "  --version, --help\n";

std::string TranslateVersionText() { return std::string("pennaro-translate ") + kSuiteVersionText + "\n"; }

TranslateArguments ParseTranslateArguments(const std::vector<std::string>& args) {
    TranslateArguments parsed;
    bool switches = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (!switches || arg == "-" || arg.empty() || arg[0] != '-') {
            parsed.inputs.push_back({TranslateInput::Kind::Text, arg});
            continue;
        }
        if (arg == "--") {
            switches = false;
            continue;
        }
        // --switch=value: the value is attached; it must be taken.
        std::optional<std::string> attached;
        if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
            attached = arg.substr(equals + 1);
            arg.resize(equals);
        }
        bool taken = false;
        auto value = [&]() -> std::string {
            taken = true;
            if (attached) return *attached;
            if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--politeness") {
            const std::string& keyword = value();
            parsed.politeness = PolitenessCodeOf(keyword);
            if (!parsed.politeness)
                throw std::invalid_argument("--politeness takes da, desu or dearu, not " + keyword);
        } else if (arg == "--proper-nouns") {
            const std::string& keyword = value();
            if (keyword == "english")
                parsed.properNouns = kProperNounsEnglish;
            else if (keyword == "japanese")
                parsed.properNouns = kProperNounsJapanese;
            else if (keyword == "both")
                parsed.properNouns = kProperNounsBoth;
            else
                throw std::invalid_argument("--proper-nouns takes english, japanese or both, not " + keyword);
        } else if (arg == "--file") {
            parsed.inputs.push_back({TranslateInput::Kind::File, value()});
        } else if (arg == "--dictionary") {
            parsed.dictionaries.push_back(value());
        } else if (arg == "--user-dictionary") {
            parsed.userDictionaries.push_back(value());
        } else if (arg == "--grammar") {
            parsed.grammar = value();
        } else if (arg == "--rules") {
            parsed.rules = value();
        } else if (arg == "--align") {
            parsed.align = true;
        } else if (arg == "--report") {
            parsed.report = true;
        } else if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--version") {
            parsed.version = true;
        } else {
            throw std::invalid_argument("unknown switch " + arg + " (after --, a text may begin with -)");
        }
        if (attached && !taken) throw std::invalid_argument(arg + " takes no value");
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

std::string OutputLine(const std::string& line, const std::vector<SentenceTranslation>& sentences,
                       std::ostream* alignment, TranslateReport* report) {
    std::u16string text;
    bool translated = false;
    for (const SentenceTranslation& sentence : sentences) {
        text += sentence.text;
        if (report) report->Sentence(sentence);
        if (sentence.outcome == SentenceTranslation::Outcome::Translated) {
            translated = true;
            if (alignment) WriteAlignment(*alignment, sentence);
        }
    }
    // Untranslated lines come back exactly as they came in.
    return OneLine(translated ? ToUtf8(text) : line);
}

std::string TranslateOneLine(const std::string& line, LineTranslator& translator,
                             std::ostream* alignment, TranslateReport* report) {
    if (report) report->NextLine();
    if (line.empty()) return line;
    try {
        // Invalid UTF-8 decodes to U+FFFD, which the translator keeps.
        const std::u16string wide = DecodeCodePage(line, kCodePageUtf8).value_or(std::u16string());
        return OutputLine(line, translator.TranslateLine(wide), alignment, report);
    } catch (...) {
        // Whatever went wrong, the line still has its one line out.
        return OneLine(line);
    }
}

namespace {

// Reads one line into line, at most kMaxFilterLineBytes of it. A longer line
// is not held: what was read and the rest of the line go to out unchanged,
// with its line end, and the result is false. At the end of the input, with
// nothing read, the stream fails.
bool ReadBoundedLine(std::istream& in, std::ostream& out, std::string& line, TranslateReport* report) {
    line.clear();
    std::streambuf& buffer = *in.rdbuf();
    for (;;) {
        const int c = buffer.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            if (line.empty()) in.setstate(std::ios::eofbit | std::ios::failbit);
            return true;
        }
        if (c == '\n') return true;
        if (line.size() == kMaxFilterLineBytes) {
            // Over the bound: the rest of the line streams through.
            out << line;
            out.put(char(c));
            break;
        }
        line.push_back(char(c));
    }
    line.clear();
    if (report) {
        report->NextLine();
        report->UnreadLine();
    }
    for (int c; (c = buffer.sbumpc()) != std::char_traits<char>::eof() && c != '\n';) out.put(char(c));
    out << '\n';
    out.flush();
    return false;
}

}  // namespace

void RunTranslateFilter(std::istream& in, std::ostream& out, std::ostream& err,
                        LineTranslator& translator, bool align, TranslateReport* report) {
    std::string line;
    while (in) {
        if (!ReadBoundedLine(in, out, line, report)) continue;
        if (!in) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out << TranslateOneLine(line, translator, align ? &err : nullptr, report) << '\n';
        out.flush();
    }
}

}  // namespace pennaro
