// Entries made up for tokens no dictionary holds.
#include <string>

#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/data/EnglishWords.h"
#include "engine/ej/data/SemanticSlots.h"
#include "engine/ej/japanese/Cp932Text.h"
#include "engine/ej/lookup/HyphenSpans.h"
#include "engine/ej/lookup/LexicalLookup.h"
#include "engine/ej/lookup/SpecialTokens.h"
#include "engine/ej/morphology/EntryCopying.h"
#include "engine/ej/morphology/WordTemplates.h"

namespace pennaro {

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Parsed once and shared by all initial sequences; only as many working slots are copied as the
// stored form holds.
const SemanticSlots& InitialSequenceSlots() {
    static const SemanticSlots slots = [] {
        const WorkingSemanticSlots working = ParseSemanticSlots("N human product organization all");
        SemanticSlots result;
        for (std::size_t i = 0; i < result.size(); ++i) result[i] = working[i];
        return result;
    }();
    return slots;
}

}  // namespace

// Creates the whole path from entry to sense to paraphrase before the template runs, as the
// template fills in the last two. Without a template service the label and translation go unused.
// The result is not yet in the chart; callers pass it to Add.
FinePOS_EX LexicalLookup::MakePseudoEntry(const Dictionary_EX& dictionary,
                                          const std::string& headword,
                                          const std::string& translation,
                                          const std::string& label) {
    const Entry_EX entry = FindOrAddEntry(dictionary, headword);
    const FinePOS_EX finePOS = entry.AddFinePOS();
    const Paraphrase_EX paraphrase = finePOS.AddParaphrase();
    if (services_.applyWordTemplate)
        services_.applyWordTemplate(finePOS, paraphrase, headword, translation, label);
    return finePOS;
}

// A snapshot of the tokens that lie under any cell with items: one item over tokens 2 to 4 covers
// all three, even if none has an entry of its own. Entries added later do not change it.
std::vector<bool> LexicalLookup::CoveredTokens() const {
    std::vector<bool> covered(sentence_.tokens.size(), false);
    for (std::size_t c = 0; c < chart_.CellCount(); ++c) {
        const ChartCell& cell = chart_.CellAt(c);
        if (!cell.HasItems()) continue;
        for (std::size_t k = cell.first; k <= cell.last; ++k) covered[k] = true;
    }
    return covered;
}

// The callback gets a pointer into the token's own text, which is valid only while that text stays
// unchanged.
void LexicalLookup::CallUnknownWord(const AnalysisToken& token) const {
    if (sentence_.unknownWordCallback)
        sentence_.unknownWordCallback(token.text.c_str(), token.start, sentence_.unknownWordData);
}

void LexicalLookup::AddGuesses(const std::string& word, bool skipCommon,
                               const Dictionary_EX& dictionary, std::size_t token) {
    if (!services_.addGuessedEntries) return;
    for (const FinePOS_EX& finePOS : services_.addGuessedEntries(word, skipCommon, dictionary))
        Add(finePOS, token, 1, false);
}

// Must run before AddSpecialEntries, which leaves out covered tokens that carry the flag set here.
void LexicalLookup::AddAllCapitalEntries() {
    auto& tokens = sentence_.tokens;
    const std::vector<bool> entries = AllCapitalEntryTokens(tokens);
    const std::vector<bool> covered = CoveredTokens();
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!entries[k]) continue;
        AnalysisToken& token = tokens[k];
        const FinePOS_EX finePOS = MakePseudoEntry(
            sentence_.specialDictionary, token.text, BracedSourceTextCp932(sentence_, k, k),
            "N_ALLCAPWORD");
        // The callback is for words the chart did not know before this pass, so a capital word
        // that was already covered is not reported.
        if (!covered[k]) CallUnknownWord(token);
        Add(finePOS, k, 1, false);
        token.flags |= AnalysisToken::kAllCapitalsEntry;
    }
}

// Gives each uncovered token the first reading that fits, from the most specific form down to
// guesses, and adds proper-noun readings to some covered capitalised ones. The result counts only
// the tokens that came down to guessing.
std::uint16_t LexicalLookup::AddSpecialEntries() {
    auto& tokens = sentence_.tokens;
    const std::size_t n = tokens.size();
    // Taken before the loop, so an entry made for one token cannot change how a later one is
    // treated.
    const std::vector<bool> covered = CoveredTokens();
    const Dictionary_EX& special = sentence_.specialDictionary;
    const Dictionary_EX& properNoun = sentence_.properNounDictionary;
    std::uint16_t unknown = 0;
    auto addEntries = [&](const std::vector<PseudoEntryRequest>& requests, std::size_t k) {
        for (const PseudoEntryRequest& request : requests)
            Add(MakePseudoEntry(special, tokens[k].text, request.translation, request.label), k, 1,
                false);
        return !requests.empty();
    };
    for (std::size_t k = 0; k < n; ++k) {
        const AnalysisToken& token = tokens[k];
        const std::string& text = token.text;
        if (!covered[k]) {
            // The tokenizer may split off the last period of an initial sequence: "J.R" directly
            // followed by "." still counts as one.
            const bool trailing = k + 1 < n && !token.spaceAfter && tokens[k + 1].text == ".";
            if (IsInitialSequence(text, trailing)) {
                const FinePOS_EX finePOS =
                    MakePseudoEntry(properNoun, text, kUseSurfaceForm, "INITIALSEQUENCE");
                // Replaces whatever slots the template gave with the fixed set for names of
                // people, products and organizations.
                for (auto it = finePOS.GetParaphrases(); !it.AtEnd(); it.Advance())
                    it.Current().SetSemanticSlots(InitialSequenceSlots());
                Add(finePOS, k, 1, false);
                continue;
            }
            // Numbers come before the identifier test below, which would otherwise take any text
            // with a digit in it.
            if (addEntries(NumberEntries(token), k)) continue;
            const std::uint8_t type = TokenTypeOf(token.id);
            if (type == TokenType::InternetName) {
                addEntries({{"N_INTERNET_ADDRESS", kUseSurfaceForm}}, k);
                continue;
            }
            if (type == TokenType::PhoneNumber) {
                addEntries({{"N_PHONENUM", ToFullWidthDigits(text)}}, k);
                continue;
            }
            // From here on the word is reported as unknown, including identifiers such as "B2",
            // which are not counted in the result.
            CallUnknownWord(token);
            if (ContainsDecimalDigit(text)) {
                addEntries({{"N_IDENTIFIER", kUseSurfaceForm}}, k);
                continue;
            }
            AddGuesses(text, false, special, k);
            ++unknown;
            continue;
        }
        // Leaves covered tokens alone unless they start with a capital that no headword matched
        // and are not common English words. The empty test must come before text[0] is read.
        if (token.Has(AnalysisToken::kAllCapitalsEntry) || text.empty() || !IsUpper(text[0]) ||
            token.Has(AnalysisToken::kMatchedCapital) || IsCommonEnglishWord(text))
            continue;
        if (ContainsDecimalDigit(text)) {
            Add(MakePseudoEntry(properNoun, text, kUseSurfaceForm, "N_IDENTIFIER"), k, 1, false);
        } else {
            // A capital in mid-sentence that no headword holds marks a name:
            // the small-letter words it matched (bill, apple) go, and it
            // keeps its proper-noun guesses only.
            if (token.Has(AnalysisToken::kMidSentenceCapital)) chart_.Cell(k, k).Empty();
            AddGuesses(text, true, properNoun, k);
        }
    }
    return unknown;
}

}  // namespace pennaro
