/*
 * Answers two questions about a word from the dictionaries in use: which translation rows to show
 * for it, and which conjugation classes it may take. Both read the tags on the senses that
 * JeDictionaries::Find returns; ShowEntries groups glosses into rows through AddRows, while
 * ConjugationCandidates gathers flags and turns them into names at the end. Both can also reach a
 * する verb through its stem. Texts are code page 932, so Japanese literals are converted before
 * being compared or returned.
 */
#include "engine/je/vendor/lexicon/DictionaryQueries.h"

#include <algorithm>
#include <array>

#include "engine/je/vendor/lexicon/WordTranslation.h"

namespace pennaro::je {

namespace {

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::string_view s, std::string_view e) {
    return s.size() >= e.size() && s.substr(s.size() - e.size()) == e;
}
bool Has(const std::vector<std::string>& tags, std::string_view tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}
bool HasPrefix(const std::vector<std::string>& tags, std::string_view prefix) {
    return std::any_of(tags.begin(), tags.end(),
                       [&](const std::string& t) { return StartsWith(t, prefix); });
}

// The seven conjugation class names, in their order, by what selects them.
enum Class { kGodan, kIchidan, kSahen, kKahen, kAdjective, kNominalAdjective, kAdverb, kClasses };
// Indexed by Class, so names and enumerators must keep the same order. A new enumerator goes
// before kClasses, which serves as the count, and needs a name here or its slot stays null.
constexpr std::array<const char*, kClasses> kClassNames = {
    "五段活用動詞", "一段活用動詞", "さ行変格活用動詞", "か行変格活用動詞",
    "形容詞",       "形容動詞",     "副詞"};

// Sets flags but never clears them, so calls for several senses add up, and one sense tagged both
// adj-na and adv selects two classes.
void ClassesOfTags(const std::vector<std::string>& tags, std::array<bool, kClasses>& classes) {
    if (HasPrefix(tags, "v5")) classes[kGodan] = true;
    if (HasPrefix(tags, "v1")) classes[kIchidan] = true;
    if (HasPrefix(tags, "vs") || Has(tags, "vz")) classes[kSahen] = true;
    if (Has(tags, "vk")) classes[kKahen] = true;
    if (Has(tags, "adj-i") || Has(tags, "adj-ix")) classes[kAdjective] = true;
    if (Has(tags, "adj-na")) classes[kNominalAdjective] = true;
    if (HasPrefix(tags, "adv")) classes[kAdverb] = true;
}

// The vowel row of the kana before the final る of a one-row verb's reading:
// e-row verbs are 下一段, i-row verbs 上一段.
bool IsUpperIchidan(const LexiconEntry& entry) {
    const std::string kana = HiraganaOfKatakana(entry.reading.empty() ? entry.headword : entry.reading);
    // Two double-byte characters are the least needed. おきる takes six bytes and the kana before the
    // last is き, which is in the row below, so 上一段; たべる gives べ and so 下一段.
    if (kana.size() < 4) return false;
    const std::string before = kana.substr(kana.size() - 4, 2);
    static const std::string kIRow = Cp932OfUtf8("いきしちにひみりぎじぢびぴ");
    for (std::size_t i = 0; i + 1 < kIRow.size(); i += 2)
        if (kIRow.compare(i, 2, before) == 0) return true;
    return false;
}

void AddRows(const FoundEntry& found, std::string_view headword, std::vector<DictionaryRow>& rows,
             const char* forcedPartOfSpeech = nullptr) {
    // Rows are merged within this entry alone, so two entries with the same headword and part of
    // speech keep separate rows.
    std::vector<DictionaryRow> ofEntry;
    for (const auto& sense : found.entry.senses) {
        if (sense.glosses.empty()) continue;
        const std::string pos =
            forcedPartOfSpeech ? Cp932Literal(forcedPartOfSpeech) : RowPartOfSpeech(found.entry, sense);
        auto row = std::find_if(ofEntry.begin(), ofEntry.end(),
                                [&](const DictionaryRow& r) { return r.partOfSpeech == pos; });
        if (row == ofEntry.end()) {
            ofEntry.push_back({std::string(headword), pos, {}});
            // push_back may have moved the vector's storage, so the iterator is taken afresh.
            row = ofEntry.end() - 1;
        }
        for (const auto& gloss : sense.glosses) {
            const bool seen = std::any_of(row->translations.begin(), row->translations.end(),
                                          [&](const DictionaryTranslation& t) { return t.text == gloss.text; });
            if (!seen) row->translations.push_back({gloss.text, found.dictionary->code});
        }
    }
    rows.insert(rows.end(), ofEntry.begin(), ofEntry.end());
}

}  // namespace

std::string RowPartOfSpeech(const LexiconEntry& entry, const LexiconSense& sense) {
    const auto& t = sense.tags;
    // The first match wins, so the order sets the priority: n with adj-na gives 形容動詞, and n with
    // vs gives サ変名詞 only if no earlier test matched. Tags that match nothing leave 名詞.
    const char* name = "名詞";
    if (HasPrefix(t, "v5") || Has(t, "v4r"))
        name = "五段動詞";
    else if (HasPrefix(t, "v1"))
        name = IsUpperIchidan(entry) ? "上一段動詞" : "下一段動詞";
    else if (Has(t, "vk"))
        name = "カ変動詞";
    else if (Has(t, "vs-i") || Has(t, "vs-s") || Has(t, "vz"))
        name = "サ変動詞";
    else if (Has(t, "adj-i") || Has(t, "adj-ix"))
        name = "形容詞";
    else if (Has(t, "adj-na"))
        name = "形容動詞";
    else if (HasPrefix(t, "adv"))
        name = "副詞";
    else if (Has(t, "vs") && (Has(t, "n") || HasPrefix(t, "n-")))
        name = "サ変名詞";
    else if (Has(t, "ctr"))
        name = "接尾助数詞";
    else if (Has(t, "adj-pn"))
        name = "連体詞";
    else if (Has(t, "prt") || Has(t, "cop") || HasPrefix(t, "aux"))
        name = "機能詞";
    else if (Has(t, "pref"))
        name = "接頭";
    else if (Has(t, "conj"))
        name = "接続詞";
    else if (Has(t, "n-pr"))
        name = "固有名詞";
    return Cp932Literal(name);
}

std::vector<DictionaryRow> ShowEntries(const JeDictionaries& dictionaries, std::string_view word) {
    std::vector<DictionaryRow> rows;
    if (word.empty()) return rows;
    for (const auto& found : dictionaries.Find(word)) AddRows(found, found.entry.headword, rows);
    const std::string& suru = Cp932Literal("する");
    // Tried only when the word itself gave no rows. For 勉強する the last four bytes come off and 勉強
    // is looked up; する alone is excluded, since its stem would be empty.
    if (rows.empty() && EndsWith(word, suru) && word.size() > suru.size()) {
        for (const auto& found : dictionaries.Find(word.substr(0, word.size() - suru.size()))) {
            FoundEntry verb{{}, found.dictionary};
            verb.entry = found.entry;
            // Only the senses tagged vs carry over to the verb; an entry without one adds no row.
            verb.entry.senses.clear();
            for (const auto& sense : found.entry.senses)
                if (Has(sense.tags, "vs")) verb.entry.senses.push_back(sense);
            AddRows(verb, word, rows, "サ変動詞");
        }
    }
    return rows;
}

std::vector<std::string> ConjugationCandidates(const JeDictionaries& dictionaries,
                                               std::string_view word) {
    std::array<bool, kClasses> classes{};
    for (const auto& found : dictionaries.Find(word))
        for (const auto& sense : found.entry.senses) ClassesOfTags(sense.tags, classes);
    const std::string& suru = Cp932Literal("する");
    const bool suruVerb = EndsWith(word, suru);
    // Unlike in ShowEntries, the stem is looked up even when the word itself was found.
    if (suruVerb && word.size() > suru.size())
        for (const auto& found : dictionaries.Find(word.substr(0, word.size() - suru.size())))
            for (const auto& sense : found.entry.senses)
                if (Has(sense.tags, "vs")) classes[kSahen] = true;
    // Also reached when the word was found but its tags select no class, as with a plain n.
    if (std::none_of(classes.begin(), classes.end(), [](bool b) { return b; })) {
        // By the ending: the word is unknown.
        auto ends = [&](const char* utf8) { return EndsWith(word, Cp932Literal(utf8)); };
        // する and 来る also end in る, so they must be tested before the general る case, which cannot
        // tell 帰る from 食べる and offers both classes.
        if (suruVerb) {
            classes[kSahen] = true;
        } else if (word == Cp932Literal("来る") || word == Cp932Literal("くる")) {
            classes[kKahen] = true;
        } else if (ends("る")) {
            classes[kIchidan] = classes[kGodan] = true;
        } else if (ends("う") || ends("く") || ends("ぐ") || ends("す") || ends("つ") || ends("ぬ") ||
                   ends("ぶ") || ends("む")) {
            classes[kGodan] = true;
        } else if (ends("い")) {
            classes[kAdjective] = true;
        } else if (ends("だ") || ends("な")) {
            classes[kNominalAdjective] = true;
        }
    }
    std::vector<std::string> names;
    for (int c = 0; c < kClasses; ++c)
        if (classes[c]) names.push_back(Cp932Literal(kClassNames[c]));
    return names;
}

}  // namespace pennaro::je
