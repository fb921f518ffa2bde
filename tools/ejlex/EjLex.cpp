// ejlex: builds the system dictionary's text lexicon from the core, EDICT
// and WordNet.
//   ejlex --core FILE [--words FILE]... [--names FILE] --edict FILE --wordnet DIR --ipadic DIR
//         --atoms FILE --irregular FILE --out FILE
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ej/lexsource/LexiconEncoding.h"
#include "platform/text/CodePage.h"
#include "tools/ejlex/CoreWordList.h"
#include "tools/ejlex/EdictImport.h"
#include "tools/edict/EdictReader.h"
#include "tools/ejlex/InflectionForms.h"
#include "tools/ejlex/LexiconBuilder.h"
#include "tools/common/ToolUsage.h"
#include "tools/ejlex/WordNetReader.h"

using namespace pennaro;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A word met this often in WordNet's tagged text is common (about the
// 2,000 most frequent lemmas).
constexpr long kCommonWordTagCount = 20;

}  // namespace

constexpr char kUsage[] =
    "usage: ejlex --core FILE [--words FILE]... [--names FILE] --edict FILE --wordnet DIR\n"
    "             --ipadic DIR --atoms FILE --irregular FILE --out FILE\n"
    "Builds the system dictionary's text lexicon (UTF-8) from the hand-written\n"
    "core and its word lists, a names list, EDICT and WordNet; IPAdic's word\n"
    "costs rank the translations.\n";

int main(int argc, char** argv) {
    if (tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    const std::set<std::string> known = {"--core",    "--edict",     "--wordnet",
                                          "--ipadic",  "--atoms",   "--irregular", "--out"};
    std::map<std::string, std::string> args;
    std::vector<std::string> wordLists;
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        bool optional = name == "--words" || name == "--names";
        if ((!known.count(name) && !optional) || i + 1 >= argc || (name != "--words" && args.count(name)))
            return tools::UsageError(kUsage, ("ejlex: bad argument " + name).c_str());
        if (name == "--words")
            wordLists.push_back(argv[i + 1]);
        else
            args[name] = argv[i + 1];
    }
    for (const std::string& required : known)
        if (!args.count(required)) return tools::UsageError(kUsage, ("ejlex: " + required + " is missing").c_str());
    try {
        Lexicon core = ParseCoreLexicon(LexiconTextToCp932(ReadFile(args["--core"]), LexiconEncoding::kUtf8));
        auto readCp932 = [](const std::string& path) {
            return LexiconTextToCp932(ReadFile(path), LexiconEncoding::kUtf8);
        };

        WordNet wordnet;
        if (!wordnet.ReadFolder(args["--wordnet"]))
            throw std::runtime_error("no WordNet in " + args["--wordnet"]);
        std::ifstream atomsFile(args["--atoms"]);
        auto atoms = ReadLexFileAtoms(atomsFile);
        for (const std::string& path : wordLists) ReadCoreWordList(readCp932(path), path, wordnet, atoms, core);

        std::ifstream edictFile(args["--edict"], std::ios::binary);
        if (!edictFile) throw std::runtime_error("cannot read " + args["--edict"]);
        EdictReadResult edict = ReadEdict(edictFile);
        if (!edict.error.empty())
            throw std::runtime_error(args["--edict"] + ": " + edict.error);

        JapaneseWordCosts costs;
        if (!costs.ReadFolder(args["--ipadic"]))
            throw std::runtime_error("no IPAdic source files in " + args["--ipadic"]);

        Lexicon imported;
        EdictImport import(wordnet, atoms, costs);
        import.Import(edict.entries, imported);

        InflectionForms forms;
        std::ifstream irregular(args["--irregular"]);
        forms.ReadIrregularVerbs(irregular);
        forms.SetVerbExceptions(wordnet.Part(WordNetPos::Verb).exceptions);
        forms.SetAdjectiveExceptions(wordnet.Part(WordNetPos::Adjective).exceptions);
        forms.SetNounExceptions(wordnet.Part(WordNetPos::Noun).exceptions);

        // Capitalised imports that hide a common word's form, then the names,
        // which join the imports: they replace no small-letter word.
        const std::size_t droppedForms = DropFormsOfCommonWords(imported, forms, [&](const std::string& w) {
            return wordnet.Frequency(WordNetPos::Noun, w) + wordnet.Frequency(WordNetPos::Verb, w) >=
                   kCommonWordTagCount;
        });
        if (args.count("--names")) {
            Lexicon names;
            ReadNamesList(readCp932(args["--names"]), args["--names"], names);
            for (auto& [name, entry] : names.entries) {
                LexEntry& e = imported.Entry(name);
                std::erase_if(e.finePOSes, [](const LexFinePOS& fp) { return fp.category == "N"; });
                for (auto& fp : entry.finePOSes) e.finePOSes.push_back(std::move(fp));
            }
        }

        BuildCounts counts;
        Lexicon lexicon = MergeLexicons(core, imported, forms, counts);
        const std::size_t adverbs = DeriveAdverbsFromAdjectives(lexicon, core, [&](const std::string& w) {
            return wordnet.Find(WordNetPos::Adverb, w) != nullptr;
        });
        AssignSerials(lexicon);
        CheckLexicon(lexicon);

        // The lexicon file is UTF-8, like every lexicon text of the project.
        std::string text = LexiconTextFromCp932(WriteLexiconText(lexicon), LexiconEncoding::kUtf8);
        std::string out = args["--out"];
        std::string temp = out + ".tmp";
        {
            std::ofstream file(temp, std::ios::binary);
            file << text;
            if (!file.flush()) throw std::runtime_error("cannot write " + temp);
        }
        if (std::rename(temp.c_str(), out.c_str()) != 0)
            throw std::runtime_error("cannot write " + out);

        const ImportStats& s = import.Stats();
        std::cerr << "ejlex: EDICT " << edict.entries.size() << " entries read, " << edict.notCp932
                  << " dropped (not in code page 932), " << edict.malformed << " malformed; "
                  << s.candidates << " glosses, " << s.notInWordNet << " not in WordNet, "
                  << s.notConvertible << " translations not convertible, " << s.capped
                  << " beyond the cap; " << droppedForms
                  << " forms of common words dropped; " << adverbs
                  << " adverbs from their adjectives; the core replaced " << counts.overridden
                  << " imported fine parts of speech; " << counts.forms << " inflected forms; "
                  << lexicon.entries.size() << " entries written\n";
    } catch (const std::exception& e) {
        std::cerr << "ejlex: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
