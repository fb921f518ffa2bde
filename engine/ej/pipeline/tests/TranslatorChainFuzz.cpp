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

// Units 0xF800 + k are control tokens; every other pair of bytes is text.
std::vector<testing::SourcePiece> Pieces(const std::uint8_t* data, std::size_t size) {
    static constexpr unsigned kControls[] = {TokenType::EndOfSentence, TokenType::ContinueSentence,
                                             TokenType::IgnoredEndOfSentence, 43, 44, 45, 46, 57, 58};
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
    static POSMarkerTypesUser markers;
    if (size < 1) return 0;
    const std::uint8_t options = data[0];
    const CoreData& core = Fixture();
    DecorePrefs prefs = DefaultDecorePrefs(core.dictionaries);
    prefs.options[kDigitTranslationOption] = options % 3;
    prefs.speed = options & 0x04 ? 0 : 50;
    const CoreTables tables{core.morphology, core.grammar, core.rules};
    testing::ChainOverText run(Pieces(data + 1, size - 1), prefs, tables);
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
                    Check(std::find(components.begin(), components.end(), source) != components.end());
                for (TokenId target : record.targetTokens)
                    Check(std::find(since.begin(), since.end(), target) != since.end());
            }
        }
        since.clear();
    }
    return 0;
}
