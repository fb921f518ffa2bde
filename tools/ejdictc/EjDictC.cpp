// ejdictc: compiles a text lexicon into a compiled dictionary file.
//   ejdictc [--format 5.0|4.0] LEXICON OUTPUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/ej/lexsource/LexiconSourceText.h"
#include "platform/files/AtomicFileWriter.h"
#include "tools/ejdictc/DictionaryCompiler.h"

using namespace pennaro;

int main(int argc, char** argv) {
    CompiledFormatVersion version = CompiledFormatVersion::k50;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--format") {
        const std::string format = argv[2];
        if (format == "4.0") version = CompiledFormatVersion::k40;
        else if (format != "5.0") {
            std::fprintf(stderr, "ejdictc: unknown format %s (5.0 or 4.0)\n", format.c_str());
            return 2;
        }
        first = 3;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: ejdictc [--format 5.0|4.0] LEXICON OUTPUT\n");
        return 2;
    }
    const std::string input = argv[first], output = argv[first + 1];
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ejdictc: cannot read %s\n", input.c_str());
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        const std::string bytes = CompileLexicon(ParseLexiconSource(text), version);
        WriteFileAtomically(output, bytes);
        std::printf("%s: %zu bytes, %.1f%% of the %zu bytes a compiled dictionary can address\n",
                    output.c_str(), bytes.size(), 100.0 * bytes.size() / kCompiledOffsetLimit,
                    kCompiledOffsetLimit);
    } catch (const LexiconSourceError& e) {
        std::fprintf(stderr, "%s: %s\n", input.c_str(), e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ejdictc: %s: %s\n", output.c_str(), e.what());
        return 1;
    }
    return 0;
}
