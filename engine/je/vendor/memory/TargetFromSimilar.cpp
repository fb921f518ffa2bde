#include "engine/je/vendor/memory/TargetFromSimilar.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace pennaro::je {

namespace {

// Longer sentences are not compared word by word (the table is their product).
constexpr std::size_t kMaxComparedCells = 250000;

// The forms a word may take in the target, each made the same way for the
// word that replaces it.
using FormOf = std::function<std::string(const EnglishForms&, const std::string&)>;

const std::vector<FormOf>& Forms() {
    static const std::vector<FormOf> forms = {
        [](const EnglishForms&, const std::string& w) { return w; },
        [](const EnglishForms& f, const std::string& w) { return f.Plural(w); },
        [](const EnglishForms& f, const std::string& w) { return f.Third(w); },
        [](const EnglishForms& f, const std::string& w) { return f.Past(w); },
        [](const EnglishForms& f, const std::string& w) { return f.PastParticiple(w); },
        [](const EnglishForms& f, const std::string& w) { return f.Gerund(w); },
        [](const EnglishForms& f, const std::string& w) { return f.Comparative(w); },
        [](const EnglishForms& f, const std::string& w) { return f.Superlative(w); },
    };
    return forms;
}

bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The start of `what` in `text` as whole words, ASCII case aside, from `from`.
std::size_t FindWords(std::string_view text, std::string_view what, std::size_t from) {
    if (what.empty()) return std::string_view::npos;
    for (std::size_t at = from; at + what.size() <= text.size(); ++at) {
        if (at > 0 && IsWordByte(text[at - 1])) continue;
        const std::size_t end = at + what.size();
        if (end < text.size() && IsWordByte(text[end])) continue;
        bool same = true;
        for (std::size_t i = 0; same && i < what.size(); ++i) same = Lower(text[at + i]) == Lower(what[i]);
        if (same) return at;
    }
    return std::string_view::npos;
}

struct Replacement {
    std::size_t start = 0;
    std::size_t length = 0;
    std::string text;
};

bool Overlaps(const std::vector<Replacement>& made, std::size_t start, std::size_t length) {
    for (const Replacement& r : made)
        if (start < r.start + r.length && r.start < start + length) return true;
    return false;
}

// The English texts the old word may show in the target: the one translation
// chose first, then every gloss of the word's entries.
std::vector<std::string> EnglishOf(const TransferredWord& word, const std::vector<JapaneseWord>& words,
                                   const JeDictionaries& dictionaries) {
    std::vector<std::string> texts = {word.english};
    std::vector<std::string> keys = {word.text};
    if (word.wordCount == 1 && word.firstWord < words.size()) {
        const JapaneseWord& w = words[word.firstWord];
        if (!w.baseForm.empty() && w.baseForm != "*") keys.push_back(Cp932OfUtf8(w.baseForm));
    }
    for (const std::string& key : keys)
        for (const FoundEntry& found : dictionaries.Find(key))
            for (const LexiconSense& sense : found.entry.senses)
                for (const LexiconGloss& gloss : sense.glosses)
                    if (!gloss.text.empty() && std::find(texts.begin(), texts.end(), gloss.text) == texts.end())
                        texts.push_back(gloss.text);
    return texts;
}

// Finds the old word's English in the target and plans its replacement by
// the new word's; false when the target does not show it.
bool PlanReplacement(const TransferredWord& oldWord, const TransferredWord& newWord,
                     const std::vector<JapaneseWord>& oldWords, std::string_view target,
                     const JeDictionaries& dictionaries, const EnglishForms& forms, std::vector<Replacement>& made) {
    for (const std::string& english : EnglishOf(oldWord, oldWords, dictionaries)) {
        for (const FormOf& form : Forms()) {
            const std::string shown = form(forms, english);
            for (std::size_t at = FindWords(target, shown, 0); at != std::string_view::npos;
                 at = FindWords(target, shown, at + 1)) {
                if (Overlaps(made, at, shown.size())) continue;
                std::string text = form(forms, newWord.english);
                if (!text.empty() && std::isupper(static_cast<unsigned char>(target[at])) &&
                    !std::isupper(static_cast<unsigned char>(shown[0])))
                    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
                made.push_back({at, shown.size(), std::move(text)});
                return true;
            }
        }
    }
    return false;
}

// "a" or "an" right before a replaced word follows its new first letter.
void MendArticles(std::string& target, std::vector<Replacement>& made) {
    for (Replacement& r : made) {
        if (r.text.empty() || r.start < 2 || target[r.start - 1] != ' ') continue;
        std::size_t begin = r.start - 1;
        while (begin > 0 && IsWordByte(target[begin - 1])) --begin;
        const std::string article = target.substr(begin, r.start - 1 - begin);
        std::string lower;
        for (char c : article) lower += Lower(c);
        if (lower != "a" && lower != "an") continue;
        const bool vowel = std::string_view("aeiou").find(Lower(r.text[0])) != std::string_view::npos;
        std::string mended = vowel ? "an" : "a";
        if (std::isupper(static_cast<unsigned char>(article[0]))) mended[0] = 'A';
        if (mended == article) continue;
        // Taken into the replacement so the offsets stay those of the target.
        r.text = mended + " " + r.text;
        r.length += r.start - begin;
        r.start = begin;
    }
}

}  // namespace

std::optional<std::string> TargetFromSimilar(const TransferredSentence& sentence,
                                             const TransferredSentence& similarSource,
                                             std::string_view similarTarget, const JeDictionaries& dictionaries,
                                             const EnglishForms& forms) {
    const auto& a = similarSource.transfer.words;
    const auto& b = sentence.transfer.words;
    if ((a.size() + 1) * (b.size() + 1) > kMaxComparedCells) return std::nullopt;
    // Longest common subsequence of the word texts, from the ends.
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i].text == b[j].text ? common[i + 1][j + 1] + 1
                                                  : std::max(common[i + 1][j], common[i][j + 1]);

    std::vector<Replacement> made;
    std::vector<const TransferredWord*> olds, news;
    auto settle = [&]() {
        const bool ok = olds.size() == news.size() &&
                        [&] {
                            for (std::size_t k = 0; k < olds.size(); ++k) {
                                if (olds[k]->english == news[k]->english) continue;
                                if (!PlanReplacement(*olds[k], *news[k], similarSource.words, similarTarget,
                                                     dictionaries, forms, made))
                                    return false;
                            }
                            return true;
                        }();
        olds.clear();
        news.clear();
        return ok;
    };
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i].text == b[j].text) {
            if (!settle()) return std::nullopt;
            ++i;
            ++j;
        } else if (j >= b.size() || (i < a.size() && common[i + 1][j] >= common[i][j + 1])) {
            if (!a[i].english.empty()) olds.push_back(&a[i]);
            ++i;
        } else {
            if (!b[j].english.empty()) news.push_back(&b[j]);
            ++j;
        }
    }
    if (!settle()) return std::nullopt;

    std::string target(similarTarget);
    MendArticles(target, made);
    std::sort(made.begin(), made.end(), [](const Replacement& x, const Replacement& y) { return x.start > y.start; });
    for (const Replacement& r : made) target.replace(r.start, r.length, r.text);
    return target;
}

}  // namespace pennaro::je
