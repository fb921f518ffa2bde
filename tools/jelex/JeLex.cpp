// jelex: writes the J-to-E dictionary index (the system dictionary, or a
// technical dictionary) from an EDICT-format file and an optional core list.
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "engine/je/vendor/lexicon/LexiconIndex.h"
#include "tools/common/ToolUsage.h"
#include "tools/ejlex/WordNetReader.h"
#include "tools/jelex/JeLexiconSource.h"

namespace {

constexpr char kUsage[] =
    "usage: jelex --edict FILE [--core FILE] [--irregular FILE --wordnet DIR] --out FILE\n"
    "Writes the J-to-E dictionary index of an EDICT-format file (EUC-JP), with the\n"
    "entries of the core list (UTF-8) first when one is given, and the English\n"
    "inflected forms of the irregular-verb table and WordNet's exception lists\n"
    "(verb.exc, noun.exc, adj.exc in DIR) when both are given.\n";

// The English-forms entries from the irregular-verb table and the WordNet
// folder's exception lists.
std::vector<pennaro::je::LexiconEntry> EnglishForms(const std::string& irregularPath, const std::string& wordnetDir) {
    using namespace pennaro;
    // Opened once but read twice: for the forms themselves, and again for the list of base verbs.
    std::ifstream irregular(irregularPath);
    if (!irregular) throw std::runtime_error("cannot read " + irregularPath);
    InflectionForms forms;
    forms.ReadIrregularVerbs(irregular);
    // Reading to the end leaves the stream's state flags set, and seekg does nothing on a failed
    // stream, so they are cleared before going back to the start.
    irregular.clear();
    irregular.seekg(0);
    std::vector<std::string> verbs = je::BasesOfIrregularVerbs(irregular);
    WordNet wordnet;
    // Loads one list into `wordnet` and returns a copy of it, as a lambda with no stated return
    // type returns by value.
    auto exceptions = [&](WordNetPos pos, const char* file) {
        std::ifstream in(wordnetDir + "/" + file);
        if (!in) throw std::runtime_error("cannot read " + wordnetDir + "/" + file);
        wordnet.ReadExceptions(pos, in);
        return wordnet.Part(pos).exceptions;
    };
    const auto verbExceptions = exceptions(WordNetPos::Verb, "verb.exc");
    const auto nounExceptions = exceptions(WordNetPos::Noun, "noun.exc");
    const auto adjectiveExceptions = exceptions(WordNetPos::Adjective, "adj.exc");
    // The exceptions must be in `forms` before EnglishFormEntries below asks it for the forms of
    // each word.
    forms.SetVerbExceptions(verbExceptions);
    forms.SetNounExceptions(nounExceptions);
    forms.SetAdjectiveExceptions(adjectiveExceptions);
    // A verb may now be listed twice, from the table and from WordNet; EnglishFormEntries uses it
    // once.
    for (auto& v : je::BasesOfExceptions(verbExceptions)) verbs.push_back(std::move(v));
    return je::EnglishFormEntries(forms, verbs, je::BasesOfExceptions(nounExceptions),
                                  je::BasesOfExceptions(adjectiveExceptions));
}

}  // namespace

// Reads all inputs before it writes: core list, EDICT file, then English forms. Any failure in
// them ends in the handler with status 1, before SaveLexiconIndex is called.
int main(int argc, char** argv) {
    using namespace pennaro;
    using namespace pennaro::je;
    if (tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    // Keyed by option name, so when an option is repeated the last value wins.
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option standing last, with no value after it, fails this test and is reported as
        // unexpected.
        if ((arg == "--edict" || arg == "--core" || arg == "--out" || arg == "--irregular" ||
             arg == "--wordnet") &&
            i + 1 < argc)
            args[arg] = argv[++i];
        else
            return tools::UsageError(kUsage, ("jelex: unexpected argument " + arg).c_str());
    }
    if (!args.count("--edict") || !args.count("--out"))
        return tools::UsageError(kUsage, "jelex: --edict and --out are needed");
    // count gives 0 or 1 for a map, so the two differ exactly when one option is given without the
    // other.
    if (args.count("--irregular") != args.count("--wordnet"))
        return tools::UsageError(kUsage, "jelex: --irregular and --wordnet go together");
    try {
        std::vector<LexiconEntry> core;
        if (args.count("--core")) {
            std::ifstream coreFile(args["--core"]);
            if (!coreFile) throw std::runtime_error("cannot read " + args["--core"]);
            CoreListResult read = ReadCoreList(coreFile);
            // ReadCoreList does not throw on a bad line but returns a message, so an empty message
            // is the sign of success; ReadEdict's result is tested the same way.
            if (!read.error.empty()) throw std::runtime_error(args["--core"] + ": " + read.error);
            core = std::move(read.entries);
        }
        std::ifstream edictFile(args["--edict"], std::ios::binary);
        if (!edictFile) throw std::runtime_error("cannot read " + args["--edict"]);
        EdictReadResult edict = ReadEdict(edictFile);
        if (!edict.error.empty()) throw std::runtime_error(args["--edict"] + ": " + edict.error);
        if (edict.entries.empty()) throw std::runtime_error(args["--edict"] + ": no entries");
        // Taken now because the next line moves the core entries away.
        const std::size_t coreCount = core.size();
        auto entries = IndexEntries(std::move(core), edict.entries);
        std::size_t formCount = 0;
        if (args.count("--irregular")) {
            auto forms = EnglishForms(args["--irregular"], args["--wordnet"]);
            formCount = forms.size();
            // Added after IndexEntries has numbered the dictionary entries, so these get no order
            // number from it and do not shift the others.
            for (auto& e : forms) entries.push_back(std::move(e));
        }
        SaveLexiconIndex(args["--out"], entries);
        // The EDICT figure counts the entries read. IndexEntries drops those left with no gloss,
        // so the total written can be lower than the core, EDICT and form counts added up.
        std::cerr << "jelex: " << coreCount << " core entries, EDICT " << edict.entries.size()
                  << " entries read (" << edict.notCp932 << " not in code page 932, "
                  << edict.malformed << " malformed, " << edict.undecodable
                  << " not EUC-JP); " << formCount << " English form entries; " << entries.size()
                  << " entries written\n";
    } catch (const std::exception& e) {
        std::cerr << "jelex: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
