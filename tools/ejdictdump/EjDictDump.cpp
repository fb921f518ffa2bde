// ejdict-dump: prints a compiled dictionary (all of it, or the entries of
// one headword) in the text lexicon format.
//   ejdict-dump [--encoding utf-8|cp932] DICTIONARY [HEADWORD]
#include <fcntl.h>

#include <cstdio>
#include <optional>
#include <string>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/lexsource/LexiconSourceText.h"
#include "tools/common/ToolUsage.h"
#include "tools/ejdictdump/DictionaryDump.h"

using namespace pennaro;

namespace {

constexpr char kUsage[] =
    "usage: ejdict-dump [--encoding utf-8|cp932] DICTIONARY [HEADWORD]\n"
    "Prints a compiled dictionary, or the entries of one headword, as a text\n"
    "lexicon (UTF-8 unless --encoding cp932). Exits 1 when the headword has no\n"
    "entry.\n";

}  // namespace

int main(int argc, char** argv) {
    if (tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    LexiconEncoding encoding = LexiconEncoding::kUtf8;
    int first = 1;
    // The option is known only as the first argument. A missing name is refused like an unknown
    // one.
    if (argc > 1 && std::string(argv[1]) == "--encoding") {
        const auto named = argc > 2 ? LexiconEncodingNamed(argv[2]) : std::nullopt;
        if (!named) return tools::UsageError(kUsage, "ejdict-dump: --encoding takes utf-8 or cp932");
        encoding = *named;
        first = 3;
    }
    // After "--" a path may begin with dashes, even one spelled "--encoding".
    if (argc > first && std::string(argv[first]) == "--") ++first;
    if (argc - first != 1 && argc - first != 2) return tools::UsageError(kUsage);
    const char* path = argv[first];
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        std::perror(path);
        return 1;
    }
    try {
        std::optional<std::string> headword;
        // An empty HEADWORD argument still counts as one and does not ask for the whole
        // dictionary.
        if (argc - first == 2) headword = argv[first + 1];
        const LexiconSource dumped = DumpCompiledDictionary(ReadCompiledDictionary(descriptor), headword);
        // Without a headword an empty dictionary is no error and prints what it has.
        if (headword && dumped.entries.empty()) {
            std::fprintf(stderr, "ejdict-dump: %s: no entry for \"%s\"\n", path, headword->c_str());
            return 1;
        }
        // The whole text is made before any of it is written, so a dictionary that fails to read
        // or print leaves standard output empty and only the message and exit status 1 tell of it.
        const std::string text = PrintLexiconSource(dumped, encoding);
        std::fwrite(text.data(), 1, text.size(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ejdict-dump: %s: %s\n", path, e.what());
        return 1;
    }
    return 0;
}
