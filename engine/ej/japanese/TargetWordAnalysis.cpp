#include "engine/ej/japanese/TargetWordAnalysis.h"

#include <algorithm>
#include <array>

#include "engine/common/KanaToRomaji.h"
#include "engine/ej/japanese/ConjugationTable.h"
#include "engine/ej/japanese/Cp932Text.h"
#include "engine/ej/japanese/JapanesePOSClass.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"

namespace pennaro {
namespace {

// Classes of the w row: their dictionary form ends in w, which the kana of
// most forms do not show (買う reads kau, 買おう kaou).
constexpr std::array<std::int32_t, 7> kWRowClassCodes = {40, 41, 115, 122, 130, 139, 155};

bool IsVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

// The best form record found so far.
struct FormMatchState {
    int bestLength = -1;         // suffix length
    int bestEndingLength = -1;   // ending length when the stem ends with it, else 0
    bool bestIsSpecial = false;  // the best record carries form features
    bool stemEndingTaken = false;
};

// Offers one record for the inflection text `s` after `stem`; true when it
// becomes the best. Longer suffixes win; on equal length a record with form
// features beats one without, and a record whose ending the stem shows beats
// one whose ending it does not. A bank-B spelling that needs the stem to end
// with its ending wins outright when the stem does.
bool MatchFormRecord(const ConjugationRecord& record, std::uint16_t targetPOS, std::string_view s,
                     std::string_view stem, FormMatchState& state) {
    using namespace conjugation_flags;
    if (record.suffix.empty()) return false;
    const std::uint16_t features = record.flags & kFormFeatures;
    if ((targetPOS & features) != features) return false;
    if (record.flags & kMayContinue) {
        if (!s.starts_with(record.suffix)) return false;
    } else if (s != record.suffix) {
        return false;
    }
    const int length = static_cast<int>(record.suffix.size());
    const bool needsStemEnding = (record.flags & kNeedsStemEnding) != 0;
    if (length < state.bestLength && !(needsStemEnding && !state.stemEndingTaken)) return false;
    const int d =
        EndsWithCharacters(stem, record.ending) ? static_cast<int>(record.ending.size()) : 0;
    const bool special = features != 0;
    const bool stemShowsEnding = needsStemEnding && d > 0;
    bool accepted;
    if (stemShowsEnding && !state.stemEndingTaken) {
        accepted = true;
    } else if (state.stemEndingTaken && !stemShowsEnding) {
        accepted = false;
    } else if (length < state.bestLength) {
        accepted = false;
    } else if (length == state.bestLength) {
        accepted = special ? (!state.bestIsSpecial || state.bestEndingLength < d)
                           : (!state.bestIsSpecial && state.bestEndingLength < d);
    } else {
        accepted = true;
    }
    if (accepted) state = {length, d, special, stemShowsEnding};
    return accepted;
}

// The first byte at which the two texts differ, moved back to the start of
// the character it falls in.
std::size_t CommonCharacterPrefix(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < a.size() && pos < b.size();) {
        const std::size_t length = CharacterLengthAt(a, pos);
        if (pos + length > b.size() || a.substr(pos, length) != b.substr(pos, length)) break;
        pos += length;
        n = pos;
    }
    return n;
}

std::int16_t NotAnalysed(std::string& base, std::string_view word) {
    base.assign(word);
    return -1;
}

}  // namespace

bool EndsWithCharacters(std::string_view text, std::string_view ending) {
    std::size_t endingCharacters = 0;
    for (std::size_t pos = 0; pos < ending.size(); pos += CharacterLengthAt(ending, pos))
        ++endingCharacters;
    std::size_t start = text.size();
    for (std::size_t i = 0; i < endingCharacters; ++i) {
        if (start == 0) return false;
        start = StartOfLastCharacter(text, start);
    }
    return text.substr(start) == ending;
}

std::int16_t AnalyseTargetWord(std::string& base, std::string& trailing, std::string_view word,
                               const AltWordInfo& info, int posClass,
                               RememberedCopulaRow& copulaRow) {
    trailing.clear();
    copulaRow.reset();
    if (posClass != kJapaneseVerb && posClass != kJapaneseAdjectiveLike)
        return NotAnalysed(base, word);
    const ConjugationTable& table = GetConjugationTable(posClass == kJapaneseAdjectiveLike);
    const std::int32_t code = info.targetPOS & 0xFF;
    const std::optional<int> row = FindConjugationClass(table, code);
    if (!row || info.dictionaryWordLength == kUnknownDictionaryWordLength)
        return NotAnalysed(base, word);

    // The text analysed: the word itself, or the word with its colloquial
    // copula ending expanded (ではない read as であらない).
    std::string analysed(word);
    RomajiConversion conversion = KanaToRomajiWithDigraphs(analysed);
    if (ExpandCopulaNegation(conversion.romaji, code, copulaRow)) {
        analysed = RomajiToKanaString(conversion.romaji, true);
        conversion = KanaToRomajiWithDigraphs(analysed);
    }
    std::string& r = conversion.romaji;
    const std::vector<std::uint32_t>& offsets = conversion.offsets;

    const std::size_t L = info.dictionaryWordLength;
    if (r.size() < L) return NotAnalysed(base, word);
    // Bytes of the given word that belong to the stem. Past the point where
    // the expansion changed the text, the word and the analysed text no
    // longer agree, so no byte of the word is kept beyond it.
    std::size_t keep = L >= r.size() ? word.size() : SourceOffsetOf(offsets, L);
    keep = std::min(keep, CommonCharacterPrefix(word, analysed));

    std::size_t s = L;
    if (L > 0 && IsVowel(r[L - 1]) &&
        std::find(kWRowClassCodes.begin(), kWRowClassCodes.end(), code) != kWRowClassCodes.end()) {
        r.insert(L - 1, 1, 'w');  // kau becomes kaw + u
        keep = keep >= 2 ? keep - 2 : 0;
    }
    const std::string_view inflection = std::string_view(r).substr(s);
    const std::string_view stem = std::string_view(r).substr(0, L);

    FormMatchState state;
    int bestForm = -1;
    const ConjugationRecord* bestRecord = nullptr;
    for (int form = 0; form < table.FormCount(); ++form) {
        for (ConjugationBank bank : {ConjugationBank::A, ConjugationBank::B}) {
            const ConjugationRecord& record = table.Record(bank, *row, form);
            if (MatchFormRecord(record, info.targetPOS, inflection, stem, state)) {
                bestForm = form;
                bestRecord = &record;
            }
        }
    }
    if (bestForm < 0) return NotAnalysed(base, word);
    trailing.assign(inflection.substr(std::min(bestRecord->suffix.size(), inflection.size())));

    // The dictionary form: the stem with the form's ending turned back into
    // the class's dictionary-form ending, then the dictionary-form suffix.
    std::string b(stem);
    const std::string_view ending = table.Record(ConjugationBank::A, *row, bestForm).ending;
    const ConjugationRecord& dictionaryForm = table.DictionaryForm(*row);
    if (!ending.empty()) {
        if (EndsWithCharacters(b, ending) && dictionaryForm.ending.size() == ending.size())
            b.replace(b.size() - ending.size(), ending.size(), dictionaryForm.ending);
        if (L >= ending.size())
            keep = std::min<std::size_t>(keep, SourceOffsetOf(offsets, L - ending.size()));
    }
    b += '-';
    b += dictionaryForm.suffix;
    base = RomajiToKana(b, false);

    // The stem as the client wrote it.
    if (keep <= base.size() && keep <= word.size() && IsCharacterBoundary(base, keep) &&
        IsCharacterBoundary(word, keep))
        base.replace(0, keep, word.substr(0, keep));
    return static_cast<std::int16_t>(bestForm);
}

TargetWordAnalysis MakeTargetWordAnalysis(std::string& base, std::string_view word,
                                          const AltWordInfo& info, int posClass) {
    TargetWordAnalysis analysis;
    analysis.word.assign(word);
    analysis.targetPOS = info.targetPOS;
    analysis.dictionaryWordLength = info.dictionaryWordLength;
    analysis.formIndex =
        AnalyseTargetWord(base, analysis.trailing, word, info, posClass, analysis.copulaRow);
    return analysis;
}

const TargetWordAnalysis* FindAnalysis(std::span<const TargetWordAnalysis> analyses,
                                       std::string_view word, const AltWordInfo& info) {
    for (const TargetWordAnalysis& analysis : analyses)
        if (analysis.word == word && analysis.targetPOS == info.targetPOS &&
            analysis.dictionaryWordLength == info.dictionaryWordLength)
            return &analysis;
    return analyses.empty() ? nullptr : &analyses.front();
}

}  // namespace pennaro
