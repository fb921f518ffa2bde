#include "apps/translate/TranslateArguments.h"

#include <charconv>
#include <stdexcept>

#include "engine/ej/entry/DefaultOptions.h"
#include "platform/version/SuiteVersion.h"

namespace pennaro {

const char kTranslateUsage[] =
    "usage: pennaro-translate [SWITCHES] [TEXT...] [--file FILE]... [--] [TEXT...]\n"
    "Translates English into Japanese through the E-to-J engine and Japanese into\n"
    "English through the J-to-E engine: each TEXT, then each FILE (\"-\" is\n"
    "standard input), in the order given; with no TEXT and no --file, standard\n"
    "input. Input and output are UTF-8. Sentence ends are found inside each line\n"
    "(two sentences on a line are two sentences) and, by default, every line end\n"
    "also ends a sentence: one output line for each input line. Blank lines are\n"
    "kept.\n"
    "Direction (--from): by default each paragraph (lines up to a blank line) is\n"
    "Japanese when its kana and ideographs outnumber its Latin letters (text in\n"
    "tags, comments and character references not counted; at most its first\n"
    "64 KB looked at), else English; auto-line decides each line alone.\n"
    "Switches may follow a text, written\n"
    "--switch VALUE or --switch=VALUE; after --, every argument is a text.\n"
    "  --from auto|auto-line|ja|en the input's language (default auto, above)\n"
    "  --prose                     wrapped text: line ends do not end sentences\n"
    "                              (blank lines still do, and are kept)\n"
    "  --html                      each input is an English HTML page: its text\n"
    "                              translated, its markup kept; line ends end no\n"
    "                              sentence\n"
    "  --base-url URL              with --html, the page's address, put into its\n"
    "                              head as a BASE element\n"
    "  --sgml DOCTYPE              each input is an SGML page of the public\n"
    "                              document type, read by the catalog's scheme\n"
    "  --politeness da|desu|dearu  plain, polite (the default) or written style\n"
    "  --proper-nouns english|japanese|both  how known names are written\n"
    "                              (Japanese by default)\n"
    "  --pref TAG=VALUE            any preference of the engine's set (repeatable)\n"
    "  --data DIR                  the engine's data folder: its system dictionary,\n"
    "                              grammar, rule tables and list files\n"
    "  --user-dictionary FILE      a user dictionary to translate with, before the\n"
    "                              system dictionary (repeatable; the first given\n"
    "                              comes first)\n"
    "  --alternatives K            up to K (2 to 20) translations of each line, the\n"
    "                              best first, separated by tabs: each line is one\n"
    "                              sentence (with --html, of a page)\n"
    "  --select TEXT               with --alternatives, vary the translation of the\n"
    "                              first TEXT in each line (a line without it gets\n"
    "                              alternates of the whole sentence)\n"
    "  --align                     each sentence's word alignment on standard error\n"
    "  --report                    what became of each sentence, with its input\n"
    "                              line, and the number of jobs, on standard error\n"
    "  --job-threshold BYTES       start a new translation job once this much input\n"
    "                              went into one, at the next line end (with\n"
    "                              --prose, the next blank line); default 1048576\n"
    "  --job-cap BYTES             never more input than this in one job, a line\n"
    "                              cut between words if need be; default 8388608\n"
    "                              (a page is one job: a larger page is refused)\n"
    "  --version, --help\n"
    "Switches with Japanese text:\n"
    "  --data --align --from --file -- --version   as with English (--data DIR:\n"
    "                              the J-to-E engine's files are in DIR/je)\n"
    "  --html --sgml --base-url    the whole input is one unit, its direction\n"
    "                              decided once (from its text outside tags in the\n"
    "                              first 64 KB, or by --from); a Japanese page is\n"
    "                              refused (no J-to-E markup chain yet)\n"
    "  --politeness --proper-nouns --pref --prose --report --user-dictionary\n"
    "  --alternatives --select\n"
    "                              English text only; refused with --from ja\n"
    "Each Japanese line is translated with the J-to-E engine's default\n"
    "preferences, its sentences joined by one space; a line that cannot be\n"
    "translated is written unchanged, with a message on standard error, and the\n"
    "exit status is 1.\n"
    "When a session bus is reachable and the E-to-J engine server is registered\n"
    "(by running EjEngineServer -RegServer), English goes to that server's engine,\n"
    "shared by every program of the session, with its own data folder; each line\n"
    "is then a job of its own. If the server cannot be started, a notice says so\n"
    "and the engine runs in this process, as it always does without a bus or a\n"
    "registered server. --data and --report always ask for the engine in this\n"
    "process (the data folder and the report exist only there).\n"
    "Reports of the engine go to standard error as \"severity, code: text\"; the\n"
    "exit status is 1 after an error (severity 3), 130 after Ctrl-C.\n";

std::string TranslateVersionText() {
    return std::string("pennaro-translate ") + kSuiteVersionText + "\n";
}

namespace {

std::size_t ByteCount(const std::string& name, const std::string& text) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0)
        throw std::invalid_argument(name + " takes a positive number of bytes, not " + text);
    return value;
}

}  // namespace

TranslateArguments ParseTranslateArguments(const std::vector<std::string>& args) {
    TranslateArguments parsed;
    bool switches = true;
    bool html = false;
    std::optional<std::string> baseUrl;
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
        if (const std::size_t equals = arg.find('=');
            arg.starts_with("--") && equals != std::string::npos) {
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
        if (arg == "--politeness" || arg == "--proper-nouns" || arg == "--pref" || arg == "--prose" ||
            arg == "--report" || arg == "--user-dictionary" || arg == "--alternatives" || arg == "--select") {
            parsed.englishOnlySwitches.push_back(arg);
        }
        if (arg == "--from") {
            const std::string language = value();
            if (language == "auto") parsed.from = SourceLanguage::Auto;
            else if (language == "auto-line") parsed.from = SourceLanguage::AutoLine;
            else if (language == "ja") parsed.from = SourceLanguage::Japanese;
            else if (language == "en") parsed.from = SourceLanguage::English;
            else throw std::invalid_argument("--from takes auto, auto-line, ja or en, not " + language);
        } else if (arg == "--politeness") {
            const std::string keyword = value();
            if (!PolitenessCodeOf(keyword))
                throw std::invalid_argument("--politeness takes da, desu or dearu, not " + keyword);
            parsed.preferences.emplace_back("Politeness", keyword);
        } else if (arg == "--proper-nouns") {
            const std::string keyword = value();
            const char* mode = keyword == "english"    ? "English"
                               : keyword == "japanese" ? "Japanese"
                               : keyword == "both"     ? "JapEng"
                                                       : nullptr;
            if (mode == nullptr)
                throw std::invalid_argument("--proper-nouns takes english, japanese or both, not " +
                                            keyword);
            parsed.preferences.emplace_back("ProperNouns", mode);
        } else if (arg == "--pref") {
            const std::string setting = value();
            const std::size_t equals = setting.find('=');
            if (equals == std::string::npos || equals == 0)
                throw std::invalid_argument("--pref takes TAG=VALUE, not " + setting);
            parsed.preferences.emplace_back(setting.substr(0, equals), setting.substr(equals + 1));
        } else if (arg == "--data") {
            parsed.dataFolder = value();
            if (parsed.dataFolder->empty()) throw std::invalid_argument("--data needs a folder");
        } else if (arg == "--user-dictionary") {
            parsed.userDictionaries.push_back(value());
            if (parsed.userDictionaries.back().empty())
                throw std::invalid_argument("--user-dictionary needs a file");
        } else if (arg == "--file") {
            parsed.inputs.push_back({TranslateInput::Kind::File, value()});
        } else if (arg == "--prose") {
            parsed.prose = true;
        } else if (arg == "--html") {
            parsed.pages = true;
            html = true;
            parsed.preferences.emplace_back("HTML", "1");
        } else if (arg == "--base-url") {
            baseUrl = value();
        } else if (arg == "--sgml") {
            const std::string docType = value();
            if (docType.empty()) throw std::invalid_argument("--sgml needs a document type");
            parsed.pages = true;
            parsed.preferences.emplace_back("SGML", "1");
            parsed.preferences.emplace_back("SGMLPublicDocTypeID", docType);
        } else if (arg == "--job-threshold") {
            parsed.jobs.threshold = ByteCount(arg, value());
        } else if (arg == "--job-cap") {
            parsed.jobs.cap = ByteCount(arg, value());
        } else if (arg == "--alternatives") {
            const std::string count = value();
            std::size_t k = 0;
            const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), k);
            if (error != std::errc() || end != count.data() + count.size() || k < 2 || k > 20)
                throw std::invalid_argument("--alternatives takes a number from 2 to 20, not " + count);
            parsed.alternatives = k;
        } else if (arg == "--select") {
            parsed.select = value();
            if (parsed.select->empty()) throw std::invalid_argument("--select needs a text");
        } else if (arg == "--align") {
            parsed.align = true;
        } else if (arg == "--report") {
            parsed.report = true;
        } else if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--version") {
            parsed.version = true;
        } else {
            throw std::invalid_argument("unknown switch " + arg +
                                        " (after --, a text may begin with -)");
        }
        if (attached && !taken) throw std::invalid_argument(arg + " takes no value");
    }
    if (baseUrl) {
        if (!html) throw std::invalid_argument("--base-url is for HTML pages: it needs --html");
        parsed.preferences.emplace_back("HTMLBaseURL", *baseUrl);
    }
    if (parsed.select && parsed.alternatives == 0)
        throw std::invalid_argument("--select chooses what --alternatives varies: it needs --alternatives");
    if (parsed.alternatives != 0 && (parsed.align || parsed.report || parsed.prose))
        throw std::invalid_argument("--alternatives translates line by line: not with --align, --report or --prose");
    if (parsed.from == SourceLanguage::Japanese && !parsed.englishOnlySwitches.empty())
        throw std::invalid_argument(parsed.englishOnlySwitches.front() +
                                    " applies to English text only, not with --from ja");
    if (parsed.jobs.threshold > parsed.jobs.cap)
        throw std::invalid_argument("--job-threshold is larger than --job-cap");
    return parsed;
}

}  // namespace pennaro
