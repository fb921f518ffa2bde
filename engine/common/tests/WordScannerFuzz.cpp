// Feeds arbitrary 16-bit text, cut into pieces, through the word tokenizer
// and the front of the chain with each piece a chunk that ends a sentence
// (line mode). The tokenizer must give back every character exactly once, in
// order, whatever the pieces; the chain must end every sentence with an
// EndOfSentence token.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SentenceChainFront.h"
#include "TokenizeInPieces.h"
#include "engine/common/FlexLexer.h"
#include "engine/common/StandardTokenTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    if (size < 1) return 0;
    const std::size_t piece = 1 + data[0] % 16;
    std::u16string text;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }

    std::u16string expected = text;
    for (auto& c : expected) {
        if (c == 0x0001) c = u' ';
    }
    // Pieces that are empty or hold a zero end early in the text table.
    for (std::size_t at = 0; at < text.size(); at += piece) {
        if (std::u16string_view(text).substr(at, piece).find(u'\0') != std::u16string_view::npos) {
            return 0;
        }
    }
    std::u16string joined;
    try {
        for (const auto& token : TokenizeInPieces(text, piece)) joined += token.second;
    } catch (const ScannerError&) {
        return 0;  // a single match beyond the scanner's buffer
    }
    if (joined != expected) std::abort();

    std::vector<std::u16string> chunks;
    for (std::size_t at = 0; at < text.size(); at += piece) chunks.push_back(text.substr(at, piece));
    testing::SentenceChainFront chain(chunks);
    std::vector<TokenId> ids;
    try {
        while (chain.NextSentence(ids)) {
            if (ids.empty() || TokenTypeOf(ids.back()) != TokenType::EndOfSentence) std::abort();
        }
    } catch (const ScannerError&) {
    }
    return 0;
}
