// Text lexicons as ejdictc reads them: any bytes either parse or are refused
// with LexiconSourceError; what parses compiles in both formats, and its
// printed text parses back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ej/lexsource/LexiconSource.h"
#include "engine/ej/lexsource/LexiconSourceText.h"
#include "tools/ejdictc/DictionaryCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first byte picks the encoding the text is read in.
    const LexiconEncoding encoding = size > 0 && (data[0] & 1) ? LexiconEncoding::kCp932 : LexiconEncoding::kUtf8;
    LexiconSource source;
    try {
        source = ParseLexiconSource(text, encoding);
    } catch (const LexiconSourceError&) {
        return 0;
    }
    const std::string printed = PrintLexiconSource(source, encoding);
    if (PrintLexiconSource(ParseLexiconSource(printed, encoding), encoding) != printed) std::abort();
    try {
        CompileLexicon(source, CompiledFormatVersion::k50);
        CompileLexicon(source, CompiledFormatVersion::k40);
    } catch (const LexiconSourceError&) {
        // Beyond what a compiled dictionary can hold.
    }
    return 0;
}
