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

// Control tokens for the units 0xF800 + k; every other pair of bytes is text.
constexpr unsigned kControls[] = {TokenType::StartSelectionRegion, TokenType::EndSelectionRegion,
                                  TokenType::EndOfSentence, TokenType::ContinueSentence};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CoreData& core = Fixture();
    const DecorePrefs prefs = DefaultDecorePrefs(core.dictionaries);
    const CoreTables tables{core.morphology, core.grammar, core.rules};
    testing::ChainOverText run(testing::PiecesFromBytes(data, size, kControls), prefs, tables);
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
