/*
 * Turns grammar patterns from the tables into entries, and guesses grammar from the shape of a
 * word. AddGuessedEntries walks the affix matches first, falls back on the word's ending, and then
 * looks at the capital. The last two steps go through AddEntryFromTemplate, which picks a
 * template, creates the entry and lets ApplyWordTemplate fill it. A list of used templates,
 * indexed like the table, keeps one run from adding the same grammar twice. GuessPOS stands apart:
 * it reads the ending rules and creates nothing.
 */
#include "engine/ej/morphology/WordTemplates.h"

#include "engine/ej/data/SemanticSlots.h"
#include "engine/ej/morphology/AffixRules.h"
#include "engine/ej/morphology/DerivationTemplates.h"
#include "engine/ej/morphology/EntryCopying.h"
#include "engine/common/DbcsSuffix.h"
#include "engine/ej/strings/NarrowStringHelpers.h"

namespace pennaro {
namespace {

constexpr int kNounCategory = 22;
constexpr std::size_t kGuessBuffer = 81;

// Tests ASCII letters only, so a word starting with any other character, or an empty one, counts
// as having no capital.
bool BeginsWithCapital(const std::string& word) { return !word.empty() && word[0] >= 'A' && word[0] <= 'Z'; }

FeatureStrings StringsOf(const WordTemplate& t) {
    FeatureStrings strings;
    for (int k = 0; k < FeatureStrings::kFieldCount; ++k) CopyFeatureString(strings.fields[k], t.features[k].c_str());
    return strings;
}

// Label, weight, mark and suffix are left out of the comparison, so templates differing only in
// those count as equivalent.
bool SameGrammar(const WordTemplate& a, const WordTemplate& b) {
    return a.pos == b.pos && a.targetPOS == b.targetPOS && a.features == b.features;
}

// Applies the first not yet used template of the label, unless an
// equivalent one was applied already.
void AddEntryFromTemplate(const MorphologyTables& tables, std::vector<Paraphrase_EX>& guesses,
                          const std::string& word, const std::string& translation, const std::string& label,
                          std::vector<bool>& used, const Dictionary_EX& dictionary) {
    // `used` must have one element per template, because both loops index it alongside the table.
    const auto& all = tables.wordTemplates;
    std::size_t found = all.size();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!used[i] && all[i].label == label) {
            found = i;
            break;
        }
    if (found == all.size()) return;
    // With equal grammar already applied the call ends without an entry, and the template found
    // stays unmarked.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (used[i] && SameGrammar(all[i], all[found])) return;
    // Marking it makes a second call with the same label move on to the next template that carries
    // it.
    used[found] = true;
    Entry_EX entry = FindOrAddEntry(dictionary, word);
    FinePOS_EX fp = entry.AddFinePOS();
    Paraphrase_EX pp = fp.AddParaphrase();
    ApplyWordTemplate(fp, pp, word, translation, all[found]);
    guesses.push_back(pp);
}

// Looks at the first atom and the first name of each slot and ignores the flags, so a slot that
// carries nothing but flags still counts as empty.
bool SlotsEmpty(const SemanticSlots& slots) {
    for (const SemanticSlot& s : slots)
        if (s.atoms[0] != 0 || s.names[0][0] != '\0') return false;
    return true;
}

}  // namespace

const WordTemplate* FindWordTemplate(const MorphologyTables& tables, const std::string& label) {
    for (const WordTemplate& t : tables.wordTemplates)
        if (t.label == label) return &t;
    return nullptr;
}

bool FindWordTemplate(const MorphologyTables& tables, const std::string& label, int* pos,
                      FeatureStrings* features, int* targetPOS, int* weight) {
    const WordTemplate* t = FindWordTemplate(tables, label);
    if (!t) return false;
    if (pos) *pos = t->pos;
    if (features) *features = StringsOf(*t);
    if (targetPOS) *targetPOS = t->targetPOS;
    if (weight) *weight = t->weight;
    return true;
}

void ApplyWordTemplate(const FinePOS_EX& fp, const Paraphrase_EX& pp, const std::string& word,
                       const std::string& translation, const WordTemplate& t) {
    fp.SetPOS(t.pos);
    fp.SetMarkA0(t.markA0);
    // FindWordTemplate hands out the undivided weight, so a caller that sets the weight itself has
    // to halve it too.
    fp.SetFinePOSWeight(t.weight / 2);
    FeatureStrings strings = StringsOf(t);
    // The first string must be exactly "#"; a "#" inside a longer string or in another field is
    // copied as it stands.
    if (t.features[0] == "#") CopyFeatureString(strings.fields[0], word.c_str());
    fp.SetFeatureStrings(strings);
    pp.SetTargetPOS(t.targetPOS);
    // The joining blank is added even for an empty suffix, and the trim then removes it.
    pp.SetTargetText(TrimRight(translation + " " + t.suffix));
    // For other categories the paraphrase keeps the slots it had. The capital is read from `word`
    // as passed, so a lower-cased guess gets the common noun's slots.
    if (t.pos == kNounCategory)
        pp.SetSemanticSlots(BeginsWithCapital(word) ? ProperNounSemanticSlots() : NounSemanticSlots());
}

void ApplyWordTemplateByLabel(const MorphologyTables& tables, const FinePOS_EX& fp, const Paraphrase_EX& pp,
                              const std::string& word, const std::string& translation,
                              const std::string& label) {
    if (const WordTemplate* t = FindWordTemplate(tables, label)) ApplyWordTemplate(fp, pp, word, translation, *t);
}

void AddGuessedEntries(const MorphologyTables& tables, std::vector<Paraphrase_EX>& guesses,
                       const std::string& word, bool skipEndingGuesses, const Dictionary_EX& dictionary) {
    bool madeByAffix = false;
    // An empty stem ends the walk and is tested before the derivation is dereferenced; m.position
    // carries the search on from the last match.
    for (AffixMatch m = NextAffixMatch(tables, 0, word); !m.stem.empty();
         m = NextAffixMatch(tables, m.position, word)) {
        const DerivationTemplate& t = *m.derivation;
        // Ordinary derivations are passed over without setting madeByAffix, so they do not hold
        // back the guesses by ending.
        if (!t.makeEntry) continue;
        Entry_EX entry = FindOrAddEntry(dictionary, word);
        FinePOS_EX fp = entry.AddFinePOS();
        fp.SetPOS(t.derivedPOSCode);
        fp.SetMarkA0(t.derivedMarked);
        fp.SetFinePOSWeight(TemplateAdjustWeight(t, 0));
        FeatureStrings strings;
        for (int k = 0; k < FeatureStrings::kFieldCount; ++k)
            CopyFeatureString(strings.fields[k], TemplateOutputFeatures(t, "", k).c_str());
        fp.SetFeatureStrings(strings);
        Paraphrase_EX pp = fp.AddParaphrase();
        pp.SetTargetText(TemplateExpandTarget(t, "", word, ""));
        pp.SetParaphraseNote(TemplateExpandNote(t, ""));
        pp.SetTargetPOS(TemplateTargetPOS(t, 0));
        SemanticSlots given{};
        given[0].flags = kSemanticSlotNoun | kSemanticSlotNounPair;
        SemanticSlots slots = TemplateSemanticSlots(t, given);
        // Slots supplied by the template win; the proper noun's slots only fill the gap for a
        // capitalised noun.
        if (t.derivedPOSCode == kNounCategory && BeginsWithCapital(word) && SlotsEmpty(slots))
            slots = ProperNounSemanticSlots();
        pp.SetSemanticSlots(slots);
        guesses.push_back(pp);
        madeByAffix = true;
    }
    // One entry made by an affix is enough to drop the guesses by ending. Neither that nor
    // skipEndingGuesses affects the proper noun further down.
    if (!madeByAffix && !skipEndingGuesses) {
        std::string lower = word;
        LowerCaseStringFrom(lower, 0);
        const char* const* labels;
        static const char* const kS[] = {"N_S", "VI01_S", "VT01_S", "ADJ_S", "ADV_S", nullptr};
        static const char* const kEd[] = {"N_ED",      "VI01_ED_1", "VT01_ED_1", "VI01_ED_2",
                                          "VT01_ED_2", "ADJ_ED",    "ADV_ED",    nullptr};
        static const char* const kIng[] = {"N_ING",      "VI01_ING_1", "VT01_ING_1", "VI01_ING_2",
                                           "VT01_ING_2", "ADJ_ING",    "ADV_ING",    nullptr};
        static const char* const kLy[] = {"N_LY", "VI01_LY", "VT01_LY", "ADJ_LY", "ADV_LY", nullptr};
        static const char* const kGeneric[] = {"N_GENERIC", "VI01_GENERIC", "VT01_GENERIC", "ADJ_GENERIC",
                                               "ADV_GENERIC", nullptr};
        // The four endings close in different letters, so at most one fits and the order of the
        // tests does not matter.
        if (EndsWithIgnoringAsciiCase(lower.c_str(), "s")) labels = kS;
        else if (EndsWithIgnoringAsciiCase(lower.c_str(), "ed")) labels = kEd;
        else if (EndsWithIgnoringAsciiCase(lower.c_str(), "ing")) labels = kIng;
        else if (EndsWithIgnoringAsciiCase(lower.c_str(), "ly")) labels = kLy;
        else labels = kGeneric;
        // For "Blorps" with no affix entry, the S labels are tried under "blorps", and PN_PL
        // follows below under "Blorps". That step has its own list, so it is not compared with
        // these templates.
        std::vector<bool> used(tables.wordTemplates.size());
        for (; *labels; ++labels)
            AddEntryFromTemplate(tables, guesses, lower, kUseSurfaceForm, *labels, used, dictionary);
    }
    if (BeginsWithCapital(word)) {
        std::vector<bool> used(tables.wordTemplates.size());
        const char* label = EndsWithIgnoringAsciiCase(word.c_str(), "s") ? "PN_PL" : "PN_SING";
        AddEntryFromTemplate(tables, guesses, word, kUseSurfaceForm, label, used, dictionary);
    }
}

POSGuess GuessPOS(const MorphologyTables& tables, const std::string& word) {
    // The first rule that yields a mask decides, so the order of the table is significant.
    for (const GuessEnding& rule : tables.guessEndings) {
        std::string candidate;
        // The buffer size caps the candidate, closing zero included: at 81, a result of more than
        // 80 characters counts as no match.
        if (!MatchSuffixPattern(candidate, kGuessBuffer, word, rule.replacement, rule.ending, 0)) continue;
        int mask = rule.mask;
        if (rule.checkSuffix) {
            mask = 0;
            // Suffixes are compared with the rewritten candidate, not the word. The first that
            // fits and shares a bit with the rule decides: rule mask 12 and suffix mask 6 leave 4,
            // a noun.
            for (const GuessSuffix& s : tables.guessSuffixes)
                if ((s.mask & rule.mask) && EndsWithIgnoringAsciiCase(candidate.c_str(), s.suffix.c_str())) {
                    mask = s.mask & rule.mask;
                    break;
                }
            // Without a fitting suffix the rule is dropped and the next ending gets its chance.
            if (!mask) continue;
        }
        POSGuess guess;
        guess.mask = mask;
        if (candidate != word) guess.baseForm = candidate;
        return guess;
    }
    return {};
}

}  // namespace pennaro
