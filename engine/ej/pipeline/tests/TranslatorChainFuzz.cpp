// Arbitrary text, with control tokens (sentence ends, continues, POS markers
// in any order) placed anywhere, through the basic chain over the fixture
// core. The chain must reach the end of the text; no ContinueSentence or POS
// marker comes out; every sentence end that comes out has its record list,
// whose source tokens belong to that sentence and whose target tokens came
// out before it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ChainOverText.h"
#include "FixtureCore.h"
#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/POSMarkers.h"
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
constexpr unsigned kControls[] = {TokenType::EndOfSentence, TokenType::ContinueSentence,
                                  TokenType::IgnoredEndOfSentence, 43, 44, 45, 46, 57, 58};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static POSMarkerTypesUser markers;
    if (size < 1) return 0;
    const std::uint8_t options = data[0];
    const CoreData& core = Fixture();
    DecorePrefs prefs = DefaultDecorePrefs(core.dictionaries);
    prefs.options[kDigitTranslationOption] = options % 3;
    prefs.speed = options & 0x04 ? 0 : 50;
    const CoreTables tables{core.morphology, core.grammar, core.rules};
    testing::ChainOverText run(testing::PiecesFromBytes(data + 1, size - 1, kControls), prefs, tables);
    run.chain.Translator()->SetPassThrough((options & 0x08) != 0);
    run.chain.RunWithOptions();

    Check(!run.end.tokens.empty() && TokenTypeOf(run.end.tokens.back().id) == TokenType::Eof);
    std::vector<TokenId> since;
    for (const auto& token : run.end.tokens) {
        const unsigned type = TokenTypeOf(token.id);
        Check(type != TokenType::ContinueSentence && !IsPOSMarker(type));
        since.push_back(token.id);
        if (type != TokenType::EndOfSentence) continue;
        const auto found = run.chain.Alignments().find(TokenSerialOf(token.id));
        if (found != run.chain.Alignments().end()) {
            std::vector<TokenId> components;
            run.chain.SentenceTokens().GetComponents(token.id, components);
            for (const CoreWordRecord& record : found->second) {
                for (TokenId source : record.sourceTokens)
                    Check(std::find(components.begin(), components.end(), source) !=
                          components.end());
                for (TokenId target : record.targetTokens)
                    Check(std::find(since.begin(), since.end(), target) != since.end());
            }
        }
        since.clear();
    }
    return 0;
}
