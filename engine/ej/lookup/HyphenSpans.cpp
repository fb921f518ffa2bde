/*
 * Walks the tokens once, from a chain's start mark to its end mark, and turns the stretch into a
 * span with its braced source text and a kind. The digits counted on the way help to tell numbers
 * from words.
 */
#include "engine/ej/lookup/HyphenSpans.h"

#include <optional>

#include "engine/ej/core/SentenceAnalysis.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool BeginsWithAlnum(const std::string& text) { return !text.empty() && IsAlnum(text.front()); }

}  // namespace

std::string BracedSourceTextCp932(const SentenceAnalysis& sentence, std::size_t first,
                                  std::size_t last) {
    const std::u16string text = sentence.BracedSourceText(sentence.tokens[first], sentence.tokens[last]);
    return ConvertWideToCp932String(text.c_str());
}

void FindHyphenSpans(SentenceAnalysis& sentence) {
    const auto& tokens = sentence.tokens;
    std::optional<std::size_t> chainStart;
    int digits = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const AnalysisToken& token = tokens[k];
        // This test comes before the end test, so one token may open and close a chain. A second
        // start mark drops the open chain and its digit count.
        if (token.hyphenChainStart != 0) {
            chainStart = k;
            digits = 0;
        }
        if (!chainStart) continue;
        for (char c : token.text) digits += IsDigit(c) ? 1 : 0;
        if (token.hyphenChainEnd == 0) continue;
        const AnalysisToken& start = tokens[*chainStart];
        if (BeginsWithAlnum(start.text) && BeginsWithAlnum(token.text)) {
            TokenSpan span;
            span.first = static_cast<std::int16_t>(*chainStart);
            span.last = static_cast<std::int16_t>(k);
            span.text = BracedSourceTextCp932(sentence, *chainStart, k);
            // F and 16 hold two digits and make a number. So do 3 and D, as the first begins with
            // a digit and the last is shorter than three characters; 4 and door make a word.
            const bool number =
                digits > 1 || (IsDigit(start.text.front()) && token.text.size() < 3);
            span.kind = number ? TokenSpan::kDigitHyphenChain : TokenSpan::kHyphenChain;
            sentence.spans.push_back(std::move(span));
        }
        chainStart.reset();
    }
}

}  // namespace pennaro
