// pennaro-je-analyse: prints what the Japanese analysis sees in each
// sentence of the UTF-8 text read from standard input.
#include <iostream>
#include <iterator>
#include <string>

#include "engine/je/vendor/analysis/AnalysisReport.h"
#include "engine/je/vendor/analysis/SentenceSplitter.h"
#include "platform/text/CodePage.h"

int main() {
    using namespace pennaro;
    using namespace pennaro::je;
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const auto wide = DecodeCodePage(input, kCodePageUtf8);
    // When either conversion has no value the source is empty; the loop then ends at once and the
    // program still returns 0.
    const std::string source = wide ? EncodeCodePage(*wide, kCodePageShiftJis).value_or("") : "";
    JapaneseAnalyzer analyzer;
    // An empty sentence is the only way out of this loop, and setting at to sentence.end is what
    // moves it on to the next one.
    for (std::size_t at = 0;;) {
        const SourceSentence sentence = NextSentence(source, at);
        if (sentence.normalised.empty()) break;
        const auto text = DecodeCodePage(sentence.normalised, kCodePageShiftJis);
        std::cout << "sentence: " << EncodeCodePage(text.value_or(u""), kCodePageUtf8).value_or("") << '\n';
        const std::vector<JapaneseWord> words = analyzer.Words(sentence.normalised);
        std::cout << DescribeAnalysis(words, ChunkWords(words, &analyzer)) << '\n';
        at = sentence.end;
    }
    return 0;
}
