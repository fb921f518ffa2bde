/*
 * Finds an inflected form by looking the word up, going to the CF groups its fine parts of speech
 * lead, and picking the member whose first feature string carries the letter of the wanted kind.
 * The group with the highest weight wins, and the word's initial case is put on the result. When
 * this gives nothing usable, the regular form is made by rule.
 */
#include "engine/ej/morphology/InflectedForms.h"

#include <cctype>
#include <vector>

#include "engine/ej/data/CategoryNames.h"
#include "engine/common/RegularInflection.h"

namespace pennaro {
namespace {

// The position and letter in feature string 0 that mark a member as the wanted form.
struct KindLetter {
    char wordClass;  // 'N' or 'V'; 0: no dictionary form
    std::size_t position;
    char letter;
};

KindLetter LetterOf(int kind) {
    switch (kind) {
    case 3: return {'N', 0, 'P'};
    case 5: case 10: case 15: return {'V', 1, '2'};
    case 6: case 11: case 16: return {'V', 0, 'S'};
    case 7: case 12: case 17: return {'V', 2, 'G'};
    case 8: case 13: case 18: return {'V', 3, 'D'};
    default: return {0, 0, 0};
    }
}

bool InWordClass(const FinePOS_EX& fp, char wordClass) {
    const int pos = fp.GetPOS();
    // The range test comes first so that the category name is consulted only for listed
    // categories.
    return pos < kFirstUnlistedCategory && CategoryNameStartsWith(pos, std::string_view(&wordClass, 1));
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::string FormFromCFGroup(const FinePOS_EX& leader, int kind, const std::string& word, int* carriers) {
    const KindLetter k = LetterOf(kind);
    std::vector<std::string> headwords;
    if (k.wordClass) {
        for (auto group = leader.GetCFGroup(); !group.AtEnd(); group.Advance()) {
            const FinePOS_EX member = group.Current();
            const FeatureStrings strings = member.GetFeatureStrings();
            const std::string first = strings.Field(0);
            if (first.size() > k.position && first[k.position] == k.letter)
                headwords.push_back(member.GetEntry().GetHeadword());
        }
    }
    // Set before the early returns, so the caller learns the count even when no form is chosen.
    if (carriers) *carriers = static_cast<int>(headwords.size());
    if (headwords.empty()) return {};
    if (headwords.size() == 1) return headwords[0];
    const std::string* longest = &headwords[0];
    for (const std::string& h : headwords)
        if (h.size() > longest->size()) longest = &h;
    // For "hang", carriers "hanged" and "hung" give "hanged" (6 bytes against 4). For "sing",
    // "sang" and "sung" are no longer than the word, so the result is empty.
    return longest->size() > word.size() ? *longest : std::string();
}

std::string FindDictionaryInflection(const std::string& word, int kind, const Dictionary_EX& dictionary) {
    if (word.empty()) return word;
    const KindLetter k = LetterOf(kind);
    if (!k.wordClass) return {};
    std::string best;
    int bestWeight = -32768;
    for (auto entries = dictionary.Lookup(word); !entries.AtEnd(); entries.Advance()) {
        const Entry_EX entry = entries.Current();
        for (auto finePOSes = entry.GetFinePOSes(); !finePOSes.AtEnd(); finePOSes.Advance()) {
            const FinePOS_EX fp = finePOSes.Current();
            // Only a group's leader is followed; a fine part of speech that is merely a member is
            // skipped.
            if (!fp.GetCFLeader().IsSame(fp) || !InWordClass(fp, k.wordClass)) continue;
            int carriers = 0;
            std::string candidate = FormFromCFGroup(fp, kind, word, &carriers);
            // The strict comparison keeps the first of equally weighted forms.
            if (candidate.empty() || fp.GetFinePOSWeight() <= bestWeight) continue;
            // A form under another first letter (go, went) is taken only when
            // it is the group's one form of this kind.
            if (Lower(candidate[0]) != Lower(word[0]) && carriers != 1) continue;
            const bool capital = word[0] >= 'A' && word[0] <= 'Z';
            // Only the first letter follows the word's case: both "Go" and "GO" give "Went".
            candidate[0] = capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(candidate[0])))
                                   : Lower(candidate[0]);
            best = std::move(candidate);
            bestWeight = fp.GetFinePOSWeight();
        }
    }
    return best;
}

std::string MakeInflection(const std::string& word, int kind, const Dictionary_EX& dictionary) {
    const std::string form = FindDictionaryInflection(word, kind, dictionary);
    const bool wordSpace = word.find(' ') != std::string::npos;
    const bool formSpace = form.find(' ') != std::string::npos;
    // A form that has a space where the word has none, or the reverse, is dropped for the regular
    // one: "looked" is not accepted for "look up".
    if (form.empty() || wordSpace != formSpace) return MakeRegularInflection(word, kind);
    return form;
}

}  // namespace pennaro
