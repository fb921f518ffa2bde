/*
 * Finds which conjugation classes a typed Japanese word may belong to, by matching its ending
 * against the pattern table of its translation class. AnalyseTranslation does the work and the
 * other public functions interpret its kind, forms and candidates. It gets the pattern from a
 * one-entry cache that all threads share, and FindEndingPattern fills that entry when the class or
 * word changes. Form i is always built from candidate i, and the callers rely on that to get from
 * a chosen form back to its candidate.
 */
#include "engine/ej/japanese/TranslationAnalysis.h"

#include <mutex>
#include <optional>

#include "engine/ej/japanese/Cp932Text.h"
#include "engine/common/KanaToRomaji.h"
#include "engine/ej/japanese/TranslationForms.h"
#include "engine/common/DbcsSuffix.h"

namespace pennaro {

namespace {

// Offset where `suffix` starts at the end of `text` on a character boundary.
std::optional<std::size_t> SuffixStart(const std::string& text, std::string_view suffix) {
    // The suffix is copied to give the search a null-terminated string. The pointer found lies
    // inside text, so the difference is a byte offset.
    const char* found = FindSuffixDbcs(text.c_str(), std::string(suffix).c_str());
    if (!found) return std::nullopt;
    return static_cast<std::size_t>(found - text.c_str());
}

bool FitsWord(const std::string& word, std::string_view ending) {
    // An empty ending fits any word and needs no search.
    return ending.empty() || SuffixStart(word, ending).has_value();
}

const EndingPattern* FindEndingPattern(int translationClass, const std::string& word) {
    // Malformed text is refused before the romaji conversion and the suffix searches, which work
    // character by character.
    if (FindMalformedCharacter(word) != word.size()) return nullptr;
    RomajiConversion romaji = KanaToRomaji(word);
    // The first pattern that fits wins, so the order of the table matters: a more general ending
    // placed earlier would hide a later, more specific one.
    for (const auto& pattern : WordClassPatterns(translationClass)) {
        if (!pattern.ending.empty()) {
            // The pattern's ending is romaji, unlike the candidates' endings below, which are
            // compared with the word itself. In the boundary test an offset of 0 marks a byte
            // inside a kana's romaji; position 0 is exempt because the first kana really has
            // offset 0.
            auto start = SuffixStart(romaji.romaji, pattern.ending);
            if (!start) continue;
            // The ending must begin a converted kana, not the middle of one's romaji.
            if (pattern.boundary && *start != 0 && romaji.offsets[*start] == 0) continue;
        }
        // One candidate that does not fit rejects the whole pattern, so later code can count on
        // the endings of all candidates being present in the word.
        bool fits = true;
        for (const auto& candidate : pattern.candidates)
            fits = fits && FitsWord(word, candidate.candidateEnding) &&
                   FitsWord(word, candidate.baseEnding);
        if (fits) return &pattern;
    }
    return nullptr;
}

// The last analysis, shared by all threads: the candidate menu, the check of
// the chosen candidate and the stem notation ask about the same word in turn.
class TranslationAnalysisCache {
  public:
    const EndingPattern* Lookup(int translationClass, std::string_view word) {
        // The lock is held through the search as well, so other threads wait for it and never see
        // a half-written entry.
        std::lock_guard lock(mutex_);
        if (valid_ && class_ == translationClass && word_ == word) return pattern_;
        // Cleared first, so that if an assignment or the search throws, the old pattern is not
        // returned for the new word.
        valid_ = false;
        word_.assign(word);
        // A null result is kept too, so asking again about a word that fits nothing costs no
        // search. The pointer outlives this call, so the pattern tables must last as long as the
        // cache.
        pattern_ = FindEndingPattern(translationClass, word_);
        class_ = translationClass;
        valid_ = true;
        return pattern_;
    }

  private:
    std::mutex mutex_;
    bool valid_ = false;
    int class_ = 0;
    std::string word_;
    const EndingPattern* pattern_ = nullptr;
};

TranslationAnalysisCache& Cache() {
    static TranslationAnalysisCache cache;
    return cache;
}

std::string MakeCandidateForm(const std::string& word, const EndingCandidate& candidate) {
    // With candidate ending く and replacement いた, 書く is cut to 書 and becomes 書いた.
    std::string form = word;
    if (auto start = SuffixStart(word, candidate.candidateEnding)) form.resize(*start);
    form += candidate.replacement;
    return form;
}

// A kanji (with the repetition mark), a katakana or the long vowel mark.
bool IsKanjiOrKatakana(std::string_view character) {
    // Half-width katakana take one byte and do not count. Under lead byte 0x83, the trail bytes
    // above 0x96 belong to Greek letters.
    if (character.size() != 2) return false;
    const auto lead = static_cast<unsigned char>(character[0]);
    const auto trail = static_cast<unsigned char>(character[1]);
    if (lead == 0x81) return trail == 0x58 || trail == 0x5B;  // 々 ー
    if (lead == 0x83) return trail >= 0x40 && trail <= 0x96;
    return (lead >= 0x88 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA);
}

bool IsSuruOrZuruClass(std::string_view codeName) {
    return codeName == "Vsu" || codeName == "Vzu" || codeName == "VADJsu" || codeName == "VADJzu";
}

}  // namespace

int AnalyseTranslation(int* kind, CandidateForms* forms,
                       std::span<const EndingCandidate>* candidates, int translationClass,
                       std::string_view word) {
    const EndingPattern* pattern = Cache().Lookup(translationClass, word);
    if (!pattern) return kNoEndingPatternFits;
    if (candidates) *candidates = pattern->candidates;
    if (pattern->candidates.size() == 1) {
        if (kind) *kind = kSingleCandidate;
        return kTranslationFormOk;
    }
    // Several candidates in a class other than 0 and 3 still report kSingleCandidate.
    // IsTranslationFormCandidate then accepts only an empty text, and StemNotationOfTranslation
    // takes the first candidate.
    if (kind)
        *kind = translationClass == 0   ? kAdjectivalCandidates
                : translationClass == 3 ? kVerbCandidates
                                        : kSingleCandidate;
    if (forms) {
        std::string text(word);
        std::size_t i = 0;
        for (; i < pattern->candidates.size() && i < forms->size(); ++i)
            (*forms)[i] = MakeCandidateForm(text, pattern->candidates[i]);
        for (; i < forms->size(); ++i) (*forms)[i].clear();
    }
    return kTranslationFormOk;
}

int GetTranslationFormCandidates(int& kind, CandidateForms& forms, int translationClass,
                                 std::string_view word) {
    return AnalyseTranslation(&kind, &forms, nullptr, translationClass, word);
}

bool CanAnalyseTranslation(int* kind, int translationClass, std::string_view word) {
    return AnalyseTranslation(kind, nullptr, nullptr, translationClass, word) == kTranslationFormOk;
}

bool IsTranslationFormCandidate(int translationClass, std::string_view word,
                                std::string_view candidate) {
    int kind = kSingleCandidate;
    CandidateForms forms;
    if (AnalyseTranslation(&kind, &forms, nullptr, translationClass, word) != kTranslationFormOk)
        return false;
    if (kind == kSingleCandidate) return candidate.empty();
    // The test for an empty form keeps an empty candidate text from matching an unused slot.
    for (const auto& form : forms)
        if (!form.empty() && form == candidate) return true;
    return false;
}

std::optional<std::string> EvidentTranslationFormCandidate(int translationClass,
                                                           std::string_view word) {
    int kind = kSingleCandidate;
    CandidateForms forms;
    std::span<const EndingCandidate> candidates;
    if (AnalyseTranslation(&kind, &forms, &candidates, translationClass, word) !=
            kTranslationFormOk ||
        candidates.size() < 2)
        return std::nullopt;
    const std::string text(word);
    for (std::size_t i = 0; i < candidates.size() && i < forms.size(); ++i) {
        // The first suru or zuru candidate settles the answer either way; the candidates after it
        // are not tried.
        if (!IsSuruOrZuruClass(candidates[i].codeName) || forms[i].empty()) continue;
        const auto ending = SuffixStart(text, candidates[i].baseEnding);
        // With base ending する, 研究する has its ending at byte 4 and the character before it, 究, at
        // byte 2, so the form is returned. する alone has nothing before it and stays open, as does
        // こする, where こ is hiragana.
        if (!ending || *ending == 0) return std::nullopt;
        const std::size_t before = StartOfLastCharacter(text, *ending);
        if (!IsKanjiOrKatakana(std::string_view(text).substr(before, *ending - before)))
            return std::nullopt;
        return forms[i];
    }
    return std::nullopt;
}

int StemNotationOfTranslation(std::string* notation, int* classCode, int translationClass,
                              std::string_view word, std::string_view chosen) {
    int kind = kSingleCandidate;
    CandidateForms forms;
    std::span<const EndingCandidate> candidates;
    if (AnalyseTranslation(&kind, &forms, &candidates, translationClass, word) !=
        kTranslationFormOk)
        return kNoEndingPatternFits;
    // The default when the choice matches no form, so a pattern must have at least one candidate.
    const EndingCandidate* use = &candidates[0];
    if (kind != kSingleCandidate) {
        for (std::size_t i = 0; i < forms.size() && i < candidates.size() && !forms[i].empty();
             ++i) {
            if (forms[i] == chosen) {
                use = &candidates[i];
                break;
            }
        }
    }
    std::string text(word);
    // For 書く with base ending く the stem ends at byte 2, which with marker k- gives {書}k-. If no
    // ending is found, the whole word is the stem.
    std::size_t stemEnd = SuffixStart(text, use->baseEnding).value_or(text.size());
    if (notation) *notation = "{" + text.substr(0, stemEnd) + "}" + std::string(use->marker);
    if (classCode) *classCode = use->code;
    return kTranslationFormOk;
}

}  // namespace pennaro
