// ejdict-dump: prints a compiled dictionary (all of it, or the entries of
// one headword) in the text lexicon format.
//   ejdict-dump DICTIONARY [HEADWORD]
#include <fcntl.h>

#include <cstdio>
#include <optional>
#include <string>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/lexsource/LexiconSourceText.h"
#include "tools/ejdictdump/DictionaryDump.h"

using namespace pennaro;

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: ejdict-dump DICTIONARY [HEADWORD]\n");
        return 2;
    }
    const int descriptor = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        std::perror(argv[1]);
        return 1;
    }
    try {
        std::optional<std::string> headword;
        if (argc == 3) headword = argv[2];
        const std::string text =
            PrintLexiconSource(DumpCompiledDictionary(ReadCompiledDictionary(descriptor), headword));
        std::fwrite(text.data(), 1, text.size(), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ejdict-dump: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
