// The outside files ejlex reads: the first byte picks the reader, 'E' an
// EDICT file (EUC-JP) and its one-line parser, 'I' 'D' 'X' 'C' a WordNet
// index, data, exception or sense-count file, 'U' the usage examples of a
// data file, 'J' an IPAdic word-cost file (EUC-JP CSV). None may crash or hang on any bytes; what they read is then
// looked up as ejlex does.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tools/edict/EdictReader.h"
#include "tools/ejlex/JapaneseWordCosts.h"
#include "tools/ejlex/WordNetReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const WordNetPos pos = static_cast<WordNetPos>(data[1] % 4);
    std::istringstream in(text);
    switch (data[0]) {
        case 'E': {
            const EdictReadResult result = ReadEdict(in);
            for (const EdictEntry& entry : result.entries) (void)entry.senses.size();
            std::string headword, reading;
            EdictEntry entry;
            ParseEdictLine(text, headword, reading, entry);
            break;
        }
        case 'J': {
            JapaneseWordCosts costs;
            costs.ReadCsv(in);
            // Every prefix of the text as a word, as the ranking asks.
            for (std::size_t n = 0; n <= text.size() && n < 64; ++n) (void)costs.CostOf(text.substr(0, n));
            break;
        }
        case 'I':
        case 'D':
        case 'X':
        case 'C': {
            WordNet wordnet;
            if (data[0] == 'I') wordnet.ReadIndex(pos, in);
            if (data[0] == 'D') wordnet.ReadData(pos, in);
            if (data[0] == 'X') wordnet.ReadExceptions(pos, in);
            if (data[0] == 'C') wordnet.ReadSenseCounts(in);
            wordnet.Finish();
            for (const auto& [lemma, entry] : wordnet.Part(pos).lemmas) {
                (void)wordnet.Find(pos, lemma);
                (void)wordnet.Frequency(pos, lemma);
            }
            break;
        }
        case 'U':
            ReadUsageExamples(in);
            break;
        default:
            break;
    }
    return 0;
}
