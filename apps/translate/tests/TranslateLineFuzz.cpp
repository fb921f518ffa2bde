// The whole translation path with the bundled data: any bytes as one line of
// input give exactly one line of output, and each sentence stays within its
// effort budget. Run it with -timeout and -rss_limit_mb: an input that passes
// either bound is a finding too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "apps/translate/TranslateFilter.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/entry/LineTranslator.h"
#include "engine/ej/service/TranslationOptions.h"
#include "platform/text/CodePage.h"

namespace {

using namespace pennaro;

LineTranslator& Translator() {
    static const CoreData data = CoreData::Load(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    static LineTranslator translator(data, DefaultTranslationFor(data.dictionaries));
    return translator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    // The filter splits its input at line ends; one line is what reaches it.
    for (char& c : line)
        if (c == '\n') c = ' ';
    if (line.empty()) return 0;
    // The filter's path, translating once: the line's sentences, then its
    // output line.
    LineTranslator& translator = Translator();
    const std::u16string wide = DecodeCodePage(line, kCodePageUtf8).value_or(std::u16string());
    const std::vector<SentenceTranslation> sentences = translator.TranslateLine(wide);
    const std::string out = OutputLine(line, sentences, nullptr);
    if (out.find('\n') != std::string::npos || out.empty()) std::abort();

    const EffortBudget::Limits limits = EffortBudget::kSentenceLimits;
    for (const SentenceTranslation& sentence : sentences) {
        if (sentence.effort.CellPairs() > limits.cellPairs || sentence.effort.ChartBytes() > limits.chartBytes ||
            sentence.effort.FallbackSteps() > limits.fallbackSteps ||
            sentence.effort.LookupBytes() > limits.lookupBytes || sentence.attempts > 2)
            std::abort();
    }
    return 0;
}
