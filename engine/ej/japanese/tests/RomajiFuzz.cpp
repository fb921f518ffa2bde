// Arbitrary bytes through the romaji and kana conversions and the translation
// forms: nothing may read outside the text, and the stated invariants hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ej/japanese/CopulaEndings.h"
#include "engine/ej/japanese/Cp932Text.h"
#include "engine/common/KanaToRomaji.h"
#include "engine/ej/japanese/RomajiMarkup.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"
#include "engine/ej/japanese/TranslationAnalysis.h"
#include "engine/ej/japanese/TranslationForms.h"

namespace {

// A trap ends the process at the broken invariant, so the fuzzer keeps the input; unlike assert,
// it does not depend on NDEBUG.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

// The first two bytes choose indexes and modes, and the rest is the text given to each function.
// Calls whose results are ignored are there to expose bad memory access or a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    // Two bytes are enough: the text is then empty, which is a case worth running.
    if (size < 2) return 0;
    const int japaneseIndex = data[0];  // the Japanese part-of-speech list has 269 names
    // Spreads one byte over a wider range in steps of 9, up to 255 * 9 = 2295.
    const int englishIndex = data[1] * 9;
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    for (auto conversion : {KanaToRomaji(text), KanaToRomajiWithDigraphs(text)}) {
        Check(conversion.romaji.size() <= text.size());
        // One offset for each romaji byte and at least one more for the end.
        Check(conversion.offsets.size() >= conversion.romaji.size() + 1);
        for (auto offset : conversion.offsets) Check(offset == 0 || offset < text.size());
    }

    RomajiToKanaConverter converter;
    converter.Reset(data[0] & 1);
    // Convert and Append run on the same converter, so a syllable left pending by the first meets
    // the second.
    converter.Convert(text);
    converter.Append(text.substr(0, text.size() / 2));
    Check(converter.OutputCount() == static_cast<int>(converter.Output().size()));
    Check(converter.PendingTail().size() <= 1);
    RomajiToKana(text, true);

    std::size_t count = 0;
    for (std::size_t n : {std::size_t{0}, text.size() / 3, text.size()}) {
        Check(StartOfLastCharacter(text, n) <= n);
        Check(ByteLengthOfCharacters(text, n) <= text.size());
        IsCharacterBoundary(text, n, &count);
    }
    Check(FindMalformedCharacter(text) <= text.size());
    FindSubstring(text, text.substr(text.size() / 2));
    TrimSpaces(text);
    IsAllSpace(text);
    IsLiteralGroup(text);
    EndsWithLiteralGroup(text);
    RomajiToKana(ToFullWidthDigits(text), false);

    std::string copula(text);
    RememberedCopulaRow row;
    // The row filled in by normalising is what lets the reverse call restore the exact original
    // bytes.
    if (NormaliseCopulaEnding(copula, kCopulaClassCode, row)) {
        Check(DenormaliseCopulaEnding(copula, kCopulaClassCode, row));
        Check(copula == text);
    }

    StripTargetMarkers(text);
    TranslationFormForCategories(text, japaneseIndex, englishIndex);
    // The class runs from -1 to 6: a byte of 0 gives -1 and 15 gives 7 - 1 = 6.
    ConjugateJapanese(text, japaneseIndex, data[1] % 8 - 1, text.substr(0, 4));
    std::string base;
    BaseFormOfStemNotation(base, data[1] % 8 - 1, japaneseIndex, text);

    int kind = -1;
    CandidateForms forms;
    if (GetTranslationFormCandidates(kind, forms, data[1] % 8 - 1, text) == kTranslationFormOk) {
        std::string notation;
        int code = 0;
        // A text that yielded candidates must also yield a stem notation, here with the second
        // candidate as the chosen form.
        Check(StemNotationOfTranslation(&notation, &code, data[1] % 8 - 1, text, forms[1]) ==
              kTranslationFormOk);
        Check(code >= 1 && code <= 63);
    }
    return 0;
}
