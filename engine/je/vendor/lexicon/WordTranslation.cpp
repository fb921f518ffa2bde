/*
 * Chooses English for the words of an analysed Japanese sentence and joins it into text. A
 * Transfer walks the words from left to right; each step takes one or more of them as a unit,
 * tries numbers, compounds, words with English of their own, names and then the dictionaries, and
 * records the unit in source order and, if it has English, in target order. SensesOfWord uses the
 * key left in a unit to list its other translations, so it needs the same words again. TargetTexts
 * spaces the chosen English. Word texts and dictionary keys are code page 932, mecab's other
 * fields UTF-8, hence the conversions in between.
 */
#include "engine/je/vendor/lexicon/WordTranslation.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <optional>
#include <tuple>

#include "engine/je/vendor/lexicon/LatinSpelling.h"
#include "engine/je/vendor/lexicon/NumberWords.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro::je {

namespace {

constexpr std::size_t kLongestCompound = 6;  // analysed words joined at most

// A text shorter than the prefix gives a shorter piece, which compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

bool IsNumber(const JapaneseWord& w) { return w.partOfSpeech == "名詞" && w.subclass == "数"; }

// Numbers are kept out because TakeNumber handles them with their counter; dependent nouns,
// pronouns, blanks and marker spans never start or join a compound.
bool IsCompoundPart(const JapaneseWord& w) {
    if (w.markerSpan || w.label.empty() || IsNumber(w)) return false;
    return (w.partOfSpeech == "名詞" && w.subclass != "非自立" && w.subclass != "代名詞") ||
           w.partOfSpeech == "接頭詞";
}

bool IsLinkingNo(const JapaneseWord& w) {
    return w.partOfSpeech == "助詞" && w.subclass == "連体化" && w.text == Cp932Literal("の");
}

// ASCII or full-width digits (code page 932 ０..９) in a number's text.
bool WrittenInDigits(std::string_view cp932) {
    for (std::size_t k = 0; k < cp932.size(); ++k) {
        const auto c = static_cast<unsigned char>(cp932[k]);
        if (c >= '0' && c <= '9') return true;
        if (c == 0x82 && k + 1 < cp932.size()) {
            const auto t = static_cast<unsigned char>(cp932[k + 1]);
            if (t >= 0x4F && t <= 0x58) return true;
        }
        // Without the skip a trail byte of 0x82 would be taken for the lead byte of a full-width
        // digit.
        if (c >= 0x81 && c <= 0x9F) ++k;  // a lead byte: skip its trail
        else if (c >= 0xE0 && c <= 0xFC) ++k;
    }
    return false;
}

bool IsFunctionWord(const JapaneseWord& w) {
    return w.partOfSpeech == "助詞" || w.partOfSpeech == "助動詞";
}

bool IsTitle(const JapaneseWord& w) {
    return w.text == Cp932Literal("さん") || w.text == Cp932Literal("様") || w.text == Cp932Literal("氏");
}

bool IsProperNoun(const JapaneseWord& w) {
    return w.partOfSpeech == "名詞" && w.subclass == "固有名詞";
}

// Takes a plain function pointer, so the lambdas given to it cannot capture anything.
bool AnyTag(const std::vector<std::string>& tags, bool (*test)(std::string_view)) {
    return std::any_of(tags.begin(), tags.end(), [&](const std::string& t) { return test(t); });
}

// Whether a sense's EDICT tags agree with mecab's part of speech of the word.
bool Agrees(const JapaneseWord& w, const std::vector<std::string>& tags) {
    // The first matching test decides. The nouns run from the special kinds to the general one, so
    // a counter is compared with "ctr" before its subclass is looked at.
    const std::string& pos = w.partOfSpeech;
    if (pos == "動詞")
        return AnyTag(tags, [](std::string_view t) {
            // "vt" and "vi" only say whether a verb takes an object, so they do not prove a verb
            // sense; the length test leaves out the bare "v" of the English forms.
            return t.size() >= 2 && t[0] == 'v' && t != "vt" && t != "vi";
        });
    if (pos == "形容詞")
        return AnyTag(tags, [](std::string_view t) { return t == "adj-i" || t == "adj-ix"; });
    if (pos == "副詞") return AnyTag(tags, [](std::string_view t) { return StartsWith(t, "adv"); });
    if (pos == "連体詞") return AnyTag(tags, [](std::string_view t) { return t == "adj-pn"; });
    if (pos == "接続詞") return AnyTag(tags, [](std::string_view t) { return t == "conj"; });
    if (pos == "感動詞") return AnyTag(tags, [](std::string_view t) { return t == "int"; });
    if (pos == "接頭詞") return AnyTag(tags, [](std::string_view t) { return t == "pref"; });
    if (pos == "助詞") return AnyTag(tags, [](std::string_view t) { return t == "prt"; });
    if (pos == "助動詞")
        return AnyTag(tags, [](std::string_view t) { return StartsWith(t, "aux") || t == "cop"; });
    if (pos != "名詞") return false;
    if (w.subclass == "形容動詞語幹")
        return AnyTag(tags, [](std::string_view t) { return t == "adj-na"; });
    if (w.detail == "助数詞") return AnyTag(tags, [](std::string_view t) { return t == "ctr"; });
    if (w.subclass == "代名詞") return AnyTag(tags, [](std::string_view t) { return t == "pn"; });
    if (w.subclass == "固有名詞") return AnyTag(tags, [](std::string_view t) { return t == "n-pr"; });
    if (w.subclass == "接尾")
        return AnyTag(tags, [](std::string_view t) { return t == "suf" || t == "n-suf" || t == "ctr"; });
    // Accepts "n" and the tags that begin with "n-", but not "num", which merely starts with the
    // same letter.
    return AnyTag(tags, [](std::string_view t) { return t == "n" || StartsWith(t, "n-"); });
}

// Both pointers lead into the vector of entries that was ranked, so that vector must outlive the
// choice. Both are null when nothing was chosen.
struct Choice {
    const FoundEntry* found = nullptr;
    const LexiconSense* sense = nullptr;
};

// The best sense among the entries found (see the ranking in the header).
Choice Rank(const std::vector<FoundEntry>& found, const JapaneseWord& w, bool coreOnly) {
    using Key = std::tuple<int, int, int, std::uint32_t, std::size_t>;
    Choice best;
    std::optional<Key> bestKey;
    for (const auto& f : found) {
        // Skipped before the dictionary test below, so a dictionary with no core entry for the
        // word does not shut out the later ones.
        if (coreOnly && !f.entry.core) continue;
        for (std::size_t s = 0; s < f.entry.senses.size(); ++s) {
            const LexiconSense& sense = f.entry.senses[s];
            // The smallest key wins, field by field: core, common, agreement with the part of
            // speech, index order, sense order. Agreement only ranks and does not exclude: a
            // common entry that disagrees still beats an uncommon one that agrees.
            const Key key{f.entry.core ? 0 : 1, f.entry.common ? 0 : 1,
                          Agrees(w, sense.tags) ? 0 : 1, f.entry.order, s};
            // Dictionaries come in search order: an earlier one wins over all later ones.
            if (bestKey && best.found->dictionary != f.dictionary) continue;
            if (!bestKey || key < *bestKey) {
                bestKey = key;
                best = {&f, &sense};
            }
        }
    }
    return best;
}

// The wide text of full-width ASCII, half width; nothing when some character
// is not ASCII in either width.
std::optional<std::string> AsciiOfFullWidth(std::string_view cp932) {
    auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    // An empty text is refused here, as it would otherwise pass as ASCII.
    if (!wide || wide->empty()) return std::nullopt;
    std::string out;
    for (char16_t c : *wide) {
        // The full-width forms lie 0xFEE0 above ASCII: Ａ is U+FF21 and becomes 0x41. The
        // ideographic space lies outside that block and has its own case.
        if (c >= 0xFF01 && c <= 0xFF5E)
            out += static_cast<char>(c - 0xFEE0);
        else if (c == 0x3000)
            out += ' ';
        else if (c < 0x80)
            out += static_cast<char>(c);
        else
            return std::nullopt;
    }
    return out;
}

// TargetTexts puts no space before a closing mark and none after an opening one. An empty English
// text, as for ・, keeps the mark out of the target.
struct Punctuation {
    const char* japanese;
    const char* english;
    TransferredWord::Spacing spacing;
};
using Spacing = TransferredWord::Spacing;
constexpr Punctuation kPunctuation[] = {
    {"。", ".", Spacing::kClosing}, {"．", ".", Spacing::kClosing}, {"、", ",", Spacing::kClosing},
    {"，", ",", Spacing::kClosing}, {"！", "!", Spacing::kClosing}, {"？", "?", Spacing::kClosing},
    {"：", ":", Spacing::kClosing}, {"；", ";", Spacing::kClosing}, {"）", ")", Spacing::kClosing},
    {"」", "\"", Spacing::kClosing}, {"』", "\"", Spacing::kClosing}, {"（", "(", Spacing::kOpening},
    {"「", "\"", Spacing::kOpening}, {"『", "\"", Spacing::kOpening}, {"・", "", Spacing::kWord},
};

// A word with English of its own: punctuation, Latin letters, digits.
bool CarryAsWritten(const JapaneseWord& w, TransferredWord& out) {
    // The table comes before the ASCII test because it knows the opening marks: （ would also
    // convert to "(" below, but without its spacing.
    for (const auto& p : kPunctuation)
        if (w.text == Cp932Literal(p.japanese)) {
            out.english = p.english;
            out.spacing = p.spacing;
            return true;
        }
    if (auto ascii = AsciiOfFullWidth(w.text)) {
        // Still reports success, so the blank is not looked up; with no English it stays among the
        // source words only.
        if (ascii->find_first_not_of(' ') == std::string::npos) return true;  // a blank
        out.english = *ascii;
        const bool closing = ascii->size() == 1 && std::string_view(".,!?:;)").find((*ascii)[0]) !=
                                                       std::string_view::npos;
        if (closing) out.spacing = Spacing::kClosing;
        return true;
    }
    return false;
}

// The five-row verb of a one-row potential form the dictionaries lack
// (泳げる: 泳ぐ), code page 932; empty when the word is no such form.
std::string FiveRowKeyOfPotential(const JapaneseWord& w) {
    // Only one-row verbs can be potential forms of this kind; the prefix test also accepts the
    // subtypes of 一段.
    if (w.partOfSpeech != "動詞" || w.conjugationType.rfind("一段", 0) != 0) return {};
    auto base = DecodeCodePage(w.baseForm, kCodePageUtf8).value_or(u"");
    if (base.size() < 2 || base.back() != u'る') return {};
    // The two rows must stay parallel, as the place of a kana in one selects its partner in the
    // other. In 泳げる the げ stands at index 2, where the second row has ぐ, and 泳 + ぐ gives 泳ぐ.
    static const std::u16string eRow = u"えけげせてねべめれ";
    static const std::u16string uRow = u"うくぐすつぬぶむる";
    const std::size_t row = eRow.find(base[base.size() - 2]);
    // A verb such as 見る has no e-row kana before る and is given up here.
    if (row == std::u16string::npos) return {};
    std::u16string fiveRow = base.substr(0, base.size() - 2);
    fiveRow += uRow[row];
    return EncodeCodePage(fiveRow, kCodePageShiftJis).value_or("");
}

std::string BaseFormKey(const JapaneseWord& w) {
    // mecab writes "*" for a field it has no value for, as with words it does not know.
    if (w.baseForm.empty() || w.baseForm == "*") return w.text;
    return Cp932OfUtf8(w.baseForm);
}

std::string ReadingKey(const JapaneseWord& w) {
    // An empty result tells the callers that there is no reading; they test for it before using
    // the key.
    if (w.reading.empty() || w.reading == "*") return {};
    // mecab gives readings in katakana; they are turned into hiragana before they serve as a
    // dictionary key.
    return HiraganaOfKatakana(Cp932OfUtf8(w.reading));
}

std::string FirstGloss(const LexiconSense& sense) {
    return sense.glosses.empty() ? std::string() : sense.glosses.front().text;
}

// The Latin form of a name: the dictionary's, else its kana spelt out.
std::string NameInLatin(const std::vector<JapaneseWord>& words, std::size_t first, std::size_t count,
                        const std::string& key, const JeDictionaries& dictionaries,
                        const TaggedDictionary*& dictionary) {
    auto found = dictionaries.Find(key);
    // Only the first word's part of speech guides the ranking, even when the name is made of
    // several words.
    Choice choice = Rank(found, words[first], false);
    if (choice.sense && !choice.sense->glosses.empty()) {
        dictionary = choice.found->dictionary;
        return FirstGloss(*choice.sense);
    }
    // Null marks English that came from no dictionary.
    dictionary = nullptr;
    std::string kana;
    for (std::size_t i = first; i < first + count; ++i) {
        const std::string reading = ReadingKey(words[i]);
        // A word without a reading adds its written text, of which the spelling keeps only the
        // kana. When no letter comes out at all, the key itself is returned in Japanese.
        kana += reading.empty() ? words[i].text : reading;
    }
    std::string latin = NameSpellingOfKana(kana);
    return latin.empty() ? key : latin;
}

// Good for one run, since Run moves the result out. It keeps references to the words and the
// dictionaries, which must outlive it.
class Transfer {
public:
    Transfer(const std::vector<JapaneseWord>& words, const JeDictionaries& dictionaries,
             const TransferOptions& options)
        : words_(words), dictionaries_(dictionaries), options_(options) {}

    SentenceTransfer Run() {
        std::size_t i = 0;
        while (i < words_.size()) {
            // Each call takes at least one word, which is what ends this loop.
            const std::size_t used = TakeUnit(i);
            i += used;
        }
        return std::move(result_);
    }

private:
    // One source word from words_[i] on; the count of analysed words it took.
    std::size_t TakeUnit(std::size_t i) {
        const JapaneseWord& w = words_[i];
        if (IsNumber(w)) return TakeNumber(i);
        std::size_t count = 1;
        std::string key = w.text;
        if (IsCompoundPart(w)) {
            // Tries the longest join first, so a long compound wins over a shorter one that begins
            // the same way. The limit also keeps the range inside the sentence.
            for (std::size_t n = std::min(kLongestCompound, words_.size() - i); n >= 2; --n) {
                if (!std::all_of(words_.begin() + i, words_.begin() + i + n, IsCompoundPart)) continue;
                std::string joined;
                for (std::size_t k = i; k < i + n; ++k) joined += words_[k].text;
                if (dictionaries_.Contains(joined)) {
                    count = n;
                    key = joined;
                    break;
                }
            }
            // アイコ|ン: katakana pieces of a word the dictionary knows whole (アイコン).
            for (std::size_t n = std::min(kLongestCompound, words_.size() - i); count == 1 && n >= 2; --n) {
                std::string joined;
                bool katakana = true;
                // Ends at the first piece that does not fit; `joined` is incomplete then, but it
                // is not used when `katakana` is false.
                for (std::size_t k = i; k < i + n && katakana; ++k) {
                    katakana = words_[k].partOfSpeech == "名詞" && IsKatakanaText(words_[k].text);
                    joined += words_[k].text;
                }
                if (katakana && dictionaries_.Contains(joined)) {
                    count = n;
                    key = joined;
                }
            }
            // 女の人, 男の子: a noun, の and a noun the dictionary knows as one word.
            if (count == 1 && i + 2 < words_.size() && IsLinkingNo(words_[i + 1]) && IsCompoundPart(words_[i + 2])) {
                const std::string joined = w.text + words_[i + 1].text + words_[i + 2].text;
                if (dictionaries_.Contains(joined)) {
                    count = 3;
                    key = joined;
                }
            }
        }
        TransferredWord out = Unit(i, count);
        // Tried before names and dictionaries, so that punctuation, Latin text and words such as
        // 一人 are not looked up. A joined compound is a dictionary word already and skips this.
        if (count == 1 && (CarryAsWritten(w, out) || CountInOneWord(w, out))) {
            Add(std::move(out));
            return 1;
        }
        // The word before さん is treated as a name whatever its noun class, unless it is a blank, a
        // particle or auxiliary, or a title itself.
        const bool beforeTitle = i + count < words_.size() && IsTitle(words_[i + count]) &&
                                 !w.label.empty() && !IsFunctionWord(w) && !IsTitle(w);
        // A proper noun that mecab only guessed goes through the ordinary lookup instead, unless a
        // title follows it.
        if (beforeTitle || (count == 1 && IsProperNoun(w) && !w.unknown)) {
            out.english = NameInLatin(words_, i, count, count == 1 ? BaseFormKey(w) : key,
                                      dictionaries_, out.dictionary);
            if (beforeTitle) {
                // The source keeps its order; the title's English goes first.
                TransferredWord title = Unit(i + count, 1);
                title.english = "Mr.";
                Add(std::move(out));
                Add(std::move(title));
                // 田中さん was added as name, then title; swapping the last two places gives "Mr." and
                // then the name. This counts on both having English, since Add gives a word
                // without it no place in the target order.
                std::swap(result_.targetOrder[result_.targetOrder.size() - 1],
                          result_.targetOrder[result_.targetOrder.size() - 2]);
                // The title was used up too, so the walk must step over it.
                return count + 1;
            }
            Add(std::move(out));
            return count;
        }
        if (count > 1) {
            // The joined text is the key, while the first word supplies the part of speech for the
            // ranking.
            ChooseByKey(key, dictionaries_.Find(key), w, out);
        } else {
            TranslateWord(w, out);
        }
        Add(std::move(out));
        return count;
    }

    // English, key and dictionary are left for the caller to fill. firstWord and wordCount refer
    // to the analysed words, and SensesOfWord finds its word through firstWord.
    TransferredWord Unit(std::size_t first, std::size_t count) const {
        TransferredWord out;
        for (std::size_t k = first; k < first + count; ++k) out.text += words_[k].text;
        out.label = words_[first].label;
        out.firstWord = first;
        out.wordCount = count;
        return out;
    }

    // Each unit stays in source order, with or without English; the target order holds indexes
    // into that list, so words must not be inserted or removed before them later.
    void Add(TransferredWord word) {
        result_.words.push_back(std::move(word));
        if (!result_.words.back().english.empty())
            result_.targetOrder.push_back(result_.words.size() - 1);
    }

    void Choose(const std::vector<FoundEntry>& found, const JapaneseWord& w, bool coreOnly,
                TransferredWord& out) {
        Choice choice = Rank(found, w, coreOnly);
        if (!choice.sense) return;
        out.english = FirstGloss(*choice.sense);
        // The dictionary is only named when it really supplied English; a sense without glosses
        // leaves both empty.
        out.dictionary = out.english.empty() ? nullptr : choice.found->dictionary;
    }

    // Choose for a content word: the key is kept, for the word's other senses.
    void ChooseByKey(const std::string& key, const std::vector<FoundEntry>& found, const JapaneseWord& w,
                     TransferredWord& out) {
        Choose(found, w, false, out);
        // Names, numbers and function words do not pass through here, so they carry no key and
        // SensesOfWord returns nothing for them.
        if (!out.english.empty()) out.key = key;
    }

    void TranslateWord(const JapaneseWord& w, TransferredWord& out) {
        // TakeUnit has tried this already for single words, but TakeNumber comes here directly
        // with the parts of a number it could not read.
        if (CarryAsWritten(w, out)) return;
        if (w.label.empty() && !w.markerSpan) return;  // a blank
        if (w.markerSpan) {
            out.english = w.text;
            return;
        }
        // Dependent verbs and adjectives, such as the いる of 食べている, are left without English.
        // Dependent nouns go on to the lookup.
        if (w.subclass == "非自立" && w.partOfSpeech != "名詞") return;
        if (IsFunctionWord(w)) {
            // Particles and auxiliaries take English from core entries alone; without one they
            // stay empty.
            Choose(dictionaries_.Find(BaseFormKey(w)), w, true, out);
            return;
        }
        // The keys are tried in the order base form, written text, reading, five-row verb, each
        // only when the one before found no entry. `key` follows along, so that ChooseByKey stores
        // the one that matched.
        std::string key = BaseFormKey(w);
        auto found = dictionaries_.Find(key);
        if (found.empty() && !w.text.empty()) found = dictionaries_.Find(key = w.text);
        if (found.empty()) {
            key = ReadingKey(w);
            if (!key.empty()) found = dictionaries_.Find(key);
        }
        if (found.empty()) {
            // 泳げる: can swim; the clause reads the potential, the word is 泳ぐ.
            key = FiveRowKeyOfPotential(w);
            if (!key.empty()) found = dictionaries_.Find(key);
        }
        if (!found.empty()) {
            // An entry ends the search even if its best sense has no gloss; the word then stays
            // without English.
            ChooseByKey(key, found, w, out);
            return;
        }
        // A dependent noun that no dictionary has is left out of the target rather than shown in
        // Japanese.
        if (w.subclass == "非自立") return;
        if (IsKatakanaText(w.text) && options_.katakanaInLatin) {
            out.english = LatinSpellingOfKana(w.text);
            return;
        }
        out.english = w.text;  // unknown: kept as written
    }

    // A number and counter that mecab knows as one word (５月, 一人).
    bool CountInOneWord(const JapaneseWord& w, TransferredWord& out) {
        // The counter takes the last two bytes, so at least two must be left for the number.
        if (w.text.size() < 4 || IsNumber(w)) return false;
        // One two-byte character, so longer counters such as 年間 cannot match in this path.
        const std::string counter = w.text.substr(w.text.size() - 2);
        auto number = ReadJapaneseNumber(std::string_view(w.text).substr(0, w.text.size() - 2));
        if (!number) return false;
        TransferredWord numberWord, counterWord;
        if (!Count(*number, counter, numberWord, counterWord)) return false;
        // Count leaves the number's English empty where the plain digits are wanted, as in a
        // four-digit year. 一人 becomes "one person", and ５月 just "May", as its counter has no
        // English.
        out.english = numberWord.english.empty() ? number->digits : numberWord.english;
        if (!counterWord.english.empty()) out.english += " " + counterWord.english;
        return true;
    }

    // A run of number words, and the counter after it.
    std::size_t TakeNumber(std::size_t i) {
        std::size_t n = i;
        std::string text;
        while (n < words_.size() && IsNumber(words_[n])) text += words_[n++].text;
        // mecab splits 二十五 into three number words, so the run is joined before it is read as 25.
        auto number = ReadJapaneseNumber(text);
        if (!number) {
            // Each part is then translated by itself, and the whole run still counts as taken.
            for (std::size_t k = i; k < n; ++k) {
                TransferredWord out = Unit(k, 1);
                TranslateWord(words_[k], out);
                Add(std::move(out));
            }
            return n - i;
        }
        TransferredWord numberWord = Unit(i, n - i);
        // The default when no known counter follows, and the text that stays when Count leaves the
        // number alone.
        numberWord.english = number->digits;
        if (n < words_.size() && words_[n].detail == "助数詞") {
            TransferredWord counter = Unit(n, 1);
            // On failure the number is added alone and the counter is not taken, so the next step
            // looks it up like any other word.
            if (Count(*number, words_[n].text, numberWord, counter)) {
                Add(std::move(numberWord));
                Add(std::move(counter));
                return n + 1 - i;
            }
        }
        Add(std::move(numberWord));
        return n - i;
    }

    // The English of a number and one of the counters the translator knows.
    bool Count(const JapaneseNumber& number, const std::string& counter, TransferredWord& numberWord,
               TransferredWord& counterWord) {
        // Only a known value of 1 is singular; decimals have no whole value and take the plural.
        const bool one = number.whole && *number.whole == 1;
        const std::string count = CountInEnglish(number);
        auto counted = [&](const char* singular, const char* plural) {
            numberWord.english = count;
            counterWord.english = one ? singular : plural;
        };
        if (counter == Cp932Literal("人")) {
            counted("person", "people");
        } else if (counter == Cp932Literal("本")) {
            // The counter stays empty, so the number stands directly before its noun.
            numberWord.english = count;
        } else if (counter == Cp932Literal("枚")) {
            counted("sheet", "sheets");
        } else if (counter == Cp932Literal("時")) {
            // "at 3 o'clock"; a time written in words reads as said, "at seven".
            counterWord.english = WrittenInDigits(numberWord.text) ? "o'clock" : "";
        } else if (counter == Cp932Literal("年")) {
            // A year of four digits is a date: the digits alone.
            if (!number.whole || *number.whole < 1000 || *number.whole > 9999)
                counted("year", "years");
        } else if (counter == Cp932Literal("月")) {
            const auto month = number.whole ? MonthName(*number.whole) : std::string_view();
            // A value outside 1 to 12 cannot be a calendar month, so 13 turns into "13 months".
            if (!month.empty()) {
                numberWord.english = month;
                // The caller adds the number word after this call, so the current size is the
                // index it will get.
                lastMonth_ = result_.words.size();
            } else {
                counted("month", "months");
            }
        } else if (counter == Cp932Literal("年間")) {
            counted("year", "years");
        } else if (counter == Cp932Literal("か月") || counter == Cp932Literal("ヶ月") ||
                   counter == Cp932Literal("カ月") || counter == Cp932Literal("ヵ月")) {
            counted("month", "months");
        } else if (counter == Cp932Literal("時間")) {
            counted("hour", "hours");
        } else if (counter == Cp932Literal("週間")) {
            counted("week", "weeks");
        } else if (counter == Cp932Literal("日間")) {
            counted("day", "days");
        } else if (counter == Cp932Literal("分間")) {
            counted("minute", "minutes");
        } else if (counter == Cp932Literal("日")) {
            // After a month (its number and counter, or one word of both).
            const std::size_t here = result_.words.size();
            // With the month at index m, the day's number is at m + 2 if 月 was a word of its own
            // and at m + 1 if it was not. In 五月三日 this gives "May" and "3", without "days".
            const bool date = lastMonth_ && (*lastMonth_ + 2 == here || *lastMonth_ + 1 == here);
            if (!date) counted("day", "days");
        } else {
            // Nothing has been changed at this point, so the caller can go on as if it had not
            // asked.
            return false;
        }
        return true;
    }

    const std::vector<JapaneseWord>& words_;
    const JeDictionaries& dictionaries_;
    TransferOptions options_;
    SentenceTransfer result_;
    std::optional<std::size_t> lastMonth_;  // index of the number word of a month name
};

}  // namespace

std::string Cp932OfUtf8(std::string_view utf8) {
    auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    // A text that cannot be decoded becomes an empty string, not an error.
    return wide ? ConvertWideToCp932String(wide->c_str()) : std::string();
}

// Pass string literals only: a buffer that is reused with other text at the same address would get
// the earlier conversion back.
const std::string& Cp932Literal(const char* utf8) {
    // Keyed by the literal's address; the code has a few dozen of them. A
    // deque keeps the texts handed out in place as it grows; a plain static
    // (not per thread) is freed when a library holding this code is unloaded.
    static std::mutex mutex;
    static std::deque<std::pair<const char*, std::string>> cache;
    // Held during the search and the conversion. The reference returned may be used after it is
    // released, since stored texts are neither changed nor removed.
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [key, value] : cache)
        if (key == utf8) return value;
    cache.emplace_back(utf8, Cp932OfUtf8(utf8));
    return cache.back().second;
}

std::string HiraganaOfKatakana(std::string_view cp932) {
    auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    // A text that cannot be decoded comes back unchanged.
    if (!wide) return std::string(cp932);
    for (auto& c : *wide)
        if (c >= 0x30A1 && c <= 0x30F6) c = static_cast<char16_t>(c - 0x60);
    return ConvertWideToCp932String(wide->c_str());
}

SentenceTransfer TransferWords(const std::vector<JapaneseWord>& words,
                               const JeDictionaries& dictionaries, const TransferOptions& options) {
    return Transfer(words, dictionaries, options).Run();
}

std::vector<WordSense> SensesOfWord(const std::vector<JapaneseWord>& words, const TransferredWord& word,
                                    const JeDictionaries& dictionaries) {
    std::vector<WordSense> senses;
    // Without a key the English did not come from a content word's lookup, so there is nothing to
    // list.
    if (word.key.empty() || word.firstWord >= words.size()) return senses;
    const JapaneseWord& w = words[word.firstWord];
    const std::vector<FoundEntry> found = dictionaries.Find(word.key);
    const std::vector<const TaggedDictionary*> order = dictionaries.All();
    using Key = std::tuple<std::size_t, int, int, int, std::uint32_t, std::size_t, std::size_t>;
    std::vector<std::pair<Key, WordSense>> ranked;
    for (const auto& f : found) {
        const auto at = std::find(order.begin(), order.end(), f.dictionary);
        // A dictionary that is not in the list gets the position after the last one and so ranks
        // behind the rest.
        const auto position = static_cast<std::size_t>(at - order.begin());
        for (std::size_t s = 0; s < f.entry.senses.size(); ++s) {
            const LexiconSense& sense = f.entry.senses[s];
            for (std::size_t g = 0; g < sense.glosses.size(); ++g) {
                if (sense.glosses[g].text.empty()) continue;
                // After the dictionary's position come the same fields in the same order as in
                // Rank, then the gloss. Change the two together, or this list will be ordered by
                // another rule than the choice itself.
                const Key key{position, f.entry.core ? 0 : 1, f.entry.common ? 0 : 1, Agrees(w, sense.tags) ? 0 : 1,
                              f.entry.order, s, g};
                ranked.push_back({key, WordSense{sense.glosses[g].text, f.dictionary}});
            }
        }
    }
    // Compares the keys alone, as the senses have no order of their own.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : ranked) {
        const std::string& english = entry.second.english;
        // The list is sorted by now, so of several equal texts the best-ranked one stays, with its
        // dictionary.
        const bool seen = std::any_of(senses.begin(), senses.end(),
                                      [&](const WordSense& s) { return s.english == english; });
        if (!seen) senses.push_back(std::move(entry.second));
    }
    return senses;
}

// Gives one text per entry of targetOrder, in that order; a space belongs to the start of the text
// that follows it, so joining them without a separator makes the sentence.
std::vector<std::string> TargetTexts(const SentenceTransfer& transfer) {
    std::vector<std::string> texts;
    const TransferredWord* previous = nullptr;
    for (std::size_t index : transfer.targetOrder) {
        const TransferredWord& word = transfer.words[index];
        std::string text;
        if (previous && word.spacing != TransferredWord::Spacing::kClosing &&
            previous->spacing != TransferredWord::Spacing::kOpening)
            text = " ";
        text += word.english;
        // Only the first text is raised. The cast matters because toupper is undefined for
        // negative values, which a plain char can hold.
        if (texts.empty() && !text.empty())
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        texts.push_back(std::move(text));
        previous = &word;
    }
    return texts;
}

}  // namespace pennaro::je
