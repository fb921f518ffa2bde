// ejdictc: compiles a text lexicon into a compiled dictionary file.
//   ejdictc [--format 5.0|4.0] [--encoding utf-8|cp932] LEXICON OUTPUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/ej/lexsource/LexiconSourceText.h"
#include "platform/files/AtomicFileWriter.h"
#include "tools/common/ToolUsage.h"
#include "tools/ejdictc/DictionaryCompiler.h"

using namespace pennaro;

namespace {

constexpr char kUsage[] =
    "usage: ejdictc [--format 5.0|4.0] [--encoding utf-8|cp932] LEXICON OUTPUT\n"
    "Compiles a text lexicon (UTF-8 unless --encoding cp932) into a compiled\n"
    "dictionary (format 5.0 unless --format 4.0).\n";

int Usage(const std::string& message = "") {
    return tools::UsageError(kUsage, message.empty() ? nullptr : message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    CompiledFormatVersion version = CompiledFormatVersion::k50;
    LexiconEncoding encoding = LexiconEncoding::kUtf8;
    int first = 1;
    // Switches are taken in pairs while more than two arguments remain, so argv[first + 1] exists
    // and the last two arguments are taken as paths. With "--format 4.0 LEXICON", the pair is
    // consumed, one argument is left, and the check after the loop prints the usage.
    while (argc - first > 2) {
        const std::string option = argv[first];
        const std::string value = argv[first + 1];
        if (option == "--format") {
            if (value == "4.0") version = CompiledFormatVersion::k40;
            else if (value != "5.0") return Usage("ejdictc: unknown format " + value);
        } else if (option == "--encoding") {
            const auto named = LexiconEncodingNamed(value);
            if (!named) return Usage("ejdictc: unknown encoding " + value);
            encoding = *named;
        } else {
            return Usage("ejdictc: unknown switch " + option);
        }
        first += 2;
    }
    if (argc - first != 2) return Usage();
    const std::string input = argv[first], output = argv[first + 1];
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "ejdictc: cannot read %s\n", input.c_str());
        return 1;
    }
    // Read in binary mode, so the parser gets the bytes as they are in the file.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        // The whole image is built before the output is touched, so a refused lexicon leaves an
        // existing output file as it was.
        const std::string bytes = CompileLexicon(ParseLexiconSource(text, encoding), version);
        WriteFileAtomically(output, bytes);
        std::printf("%s: %zu bytes, %.1f%% of the %zu bytes a compiled dictionary can address\n",
                    output.c_str(), bytes.size(), 100.0 * bytes.size() / kCompiledOffsetLimit,
                    kCompiledOffsetLimit);
    } catch (const LexiconSourceError& e) {
        // Lexicon errors are shown with the input path, since their line refers to that file;
        // other failures are shown with the output path. Either way the exit status is 1.
        std::fprintf(stderr, "%s: %s\n", input.c_str(), e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ejdictc: %s: %s\n", output.c_str(), e.what());
        return 1;
    }
    return 0;
}
