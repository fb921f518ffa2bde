// Any source text: the splitter always moves forward and the analysis of
// each sentence gives back exactly its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/je/vendor/analysis/JapaneseWords.h"
#include "engine/je/vendor/analysis/SentenceSplitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro::je;
    static JapaneseAnalyzer analyzer;
    const std::string source(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0;;) {
        const SourceSentence sentence = NextSentence(source, at);
        if (sentence.normalised.empty()) break;
        if (sentence.end <= at) std::abort();
        std::string joined;
        for (const JapaneseWord& word : analyzer.Words(sentence.normalised)) joined += word.text;
        if (joined != sentence.normalised) std::abort();
        at = sentence.end;
    }
    return 0;
}
