// Arbitrary text (characters of one and two bytes in code page 932, and
// characters it lacks) with selection markers and sentence ends in any order
// and number, through the alternate translator in the basic chain over the
// fixture core. The chain must reach the end of the text, no marker comes
// out, and the bounds given to the core's Restrict are the whole-sentence
// pair or lie inside the byte length of the collected sentence's code page
// 932 form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ChainOverText.h"
#include "FixtureCore.h"
#include "engine/ej/pipeline/EtoJAltTranslator.h"
#include "engine/ej/service/TranslationOptions.h"

namespace {

using namespace pennaro;

void Check(bool condition) {
    if (!condition) std::abort();
}

const CoreData& Fixture() {
    static const CoreData data = testing::MakeFixtureCore();
    return data;
}

// Units 0xF800 + k are control tokens; every other pair of bytes is text.
std::vector<testing::SourcePiece> Pieces(const std::uint8_t* data, std::size_t size) {
    static constexpr unsigned kControls[] = {TokenType::StartSelectionRegion, TokenType::EndSelectionRegion,
                                             TokenType::EndOfSentence, TokenType::ContinueSentence};
    std::vector<testing::SourcePiece> pieces;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if ((unit & 0xFF00) == 0xF800) {
            if (!text.empty()) pieces.push_back({0, std::move(text)});
            text.clear();
            pieces.push_back({kControls[(unit & 0xFF) % std::size(kControls)], u""});
        } else {
            text += unit;
        }
    }
    if (!text.empty()) pieces.push_back({0, std::move(text)});
    return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CoreData& core = Fixture();
    const DecorePrefs prefs = DefaultDecorePrefs(core.dictionaries);
    const CoreTables tables{core.morphology, core.grammar, core.rules};
    testing::ChainOverText run(Pieces(data, size), prefs, tables);
    EtoJAltTranslator translator(tables);
    run.chain.SetTranslator(&translator);
    run.chain.RunWithOptions();

    Check(!run.end.tokens.empty() && TokenTypeOf(run.end.tokens.back().id) == TokenType::Eof);
    for (const auto& token : run.end.tokens) {
        const unsigned type = TokenTypeOf(token.id);
        Check(type != TokenType::StartSelectionRegion && type != TokenType::EndSelectionRegion);
    }
    const RestrictBounds bounds = translator.Bounds();
    if (!bounds.Whole()) {
        Check(bounds.start <= bounds.end && bounds.end <= Cp932ByteLength(translator.CoreText()));
    }
    return 0;
}
