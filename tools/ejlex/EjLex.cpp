// ejlex: builds the system dictionary's text lexicon from the core, EDICT
// and WordNet.
//   ejlex --core FILE --edict FILE --wordnet DIR --atoms FILE --irregular FILE --out FILE
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "engine/ej/lexsource/LexiconEncoding.h"
#include "platform/text/CodePage.h"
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

}  // namespace

constexpr char kUsage[] =
    "usage: ejlex --core FILE --edict FILE --wordnet DIR --atoms FILE --irregular FILE --out FILE\n"
    "Builds the system dictionary's text lexicon (UTF-8) from the hand-written\n"
    "core, EDICT and WordNet.\n";

int main(int argc, char** argv) {
    if (tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    const std::set<std::string> known = {"--core",    "--edict",     "--wordnet",
                                          "--atoms",   "--irregular", "--out"};
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; i += 2) {
        if (!known.count(argv[i]) || i + 1 >= argc)
            return tools::UsageError(kUsage, (std::string("ejlex: bad argument ") + argv[i]).c_str());
        args[argv[i]] = argv[i + 1];
    }
    for (const std::string& required : known)
        if (!args.count(required)) return tools::UsageError(kUsage, ("ejlex: " + required + " is missing").c_str());
    try {
        Lexicon core = ParseCoreLexicon(LexiconTextToCp932(ReadFile(args["--core"]), LexiconEncoding::kUtf8));

        WordNet wordnet;
        if (!wordnet.ReadFolder(args["--wordnet"]))
            throw std::runtime_error("no WordNet in " + args["--wordnet"]);
        std::ifstream atomsFile(args["--atoms"]);
        auto atoms = ReadLexFileAtoms(atomsFile);

        std::ifstream edictFile(args["--edict"], std::ios::binary);
        if (!edictFile) throw std::runtime_error("cannot read " + args["--edict"]);
        EdictReadResult edict = ReadEdict(edictFile);
        if (!edict.error.empty())
            throw std::runtime_error(args["--edict"] + ": " + edict.error);

        Lexicon imported;
        EdictImport import(wordnet, atoms);
        import.Import(edict.entries, imported);

        InflectionForms forms;
        std::ifstream irregular(args["--irregular"]);
        forms.ReadIrregularVerbs(irregular);
        forms.SetVerbExceptions(wordnet.Part(WordNetPos::Verb).exceptions);
        forms.SetAdjectiveExceptions(wordnet.Part(WordNetPos::Adjective).exceptions);
        forms.SetNounExceptions(wordnet.Part(WordNetPos::Noun).exceptions);

        BuildCounts counts;
        Lexicon lexicon = MergeLexicons(core, imported, forms, counts);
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
                  << " beyond the cap; the core replaced " << counts.overridden
                  << " imported fine parts of speech; " << counts.forms << " inflected forms; "
                  << lexicon.entries.size() << " entries written\n";
    } catch (const std::exception& e) {
        std::cerr << "ejlex: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
