#include "tools/ejlex/EdictImport.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <tuple>

#include "tools/ejlex/InflectionForms.h"
#include "tools/ejlex/TargetText.h"

namespace pennaro {

namespace {

struct Candidate {
    std::string headword;
    std::string category;
    std::string target;
    int targetPOS = 0;
    std::string source;
    std::string slots;
    bool derived = false;  // reached through the noun the verb nominalises
    // Ranking, smaller first: a sense of a marked register (honorific,
    // archaic, slang, an abbreviation, a counter or an affix ...), not
    // common, not the first sense, a verb made with suru (嫌う, glossed
    // "to dislike", before 嫌気する, glossed with the noun "dislike"), a
    // verb reached through the noun it nominalises, not the first gloss of
    // its sense, a gloss with remarks besides the word, a loanword in
    // katakana (赤ん坊 before ベビー when both are equally apt), then how
    // common the word is (CommonnessCost), the spelling in more familiar
    // characters (飛ぶ before 跳ぶ), then where it was met.
    std::tuple<int, int, int, int, int, int, int, int, int, std::size_t, std::size_t, std::size_t> rank;
};

// How rare a translation is: the Japanese word's cost, and for a noun made a
// verb with suru (勉強する) a surcharge, as IPAdic costs nouns lower than
// verbs and a verb of its own (叩く) is the everyday word more often than
// not.
constexpr int kSuruVerbSurcharge = 2000;

int CommonnessCost(int cost, bool suru) {
    return cost + (suru ? kSuruVerbSurcharge : 0);
}

// A verb made with suru: a noun with suru (勉強する) or a word whose
// entry is a suru verb (愛する, 察する).
bool SuruVerb(const EdictPosMapping& mapping) {
    return mapping.addSu || std::string_view(mapping.japanese).starts_with("Vsu");
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Senses whose words are not the plain everyday choice. The notes on the
// kanji of the headword do not hold when the word is written from its
// reading (珈琲, ateji, written コーヒー).
bool IsMarkedSense(const EdictSense& sense, bool writtenFromReading) {
    static constexpr std::string_view kMarked[] = {
        "hon",   "hum",  "pol",   "arch",   "obs",     "obsc",   "rare",    "sl",   "col", "vulg",
        "derog", "X",    "joc",   "poet",   "male-sl", "fem-sl", "m-sl",    "ok",   "oK",  "ik",
        "iK",    "io",   "dated", "euph",   "litf",    "id",     "proverb", "yoji", "chn", "fam",
        "form",  "male", "fem",   "net-sl", "sens",    "ateji",  "gikun",   "rK",   "rk",  "oik", "abbr"};
    static constexpr std::string_view kKanjiNotes[] = {"oK", "iK", "ateji", "gikun", "rK"};
    // An abbreviation (日 for Sunday), a counter or an affix is never the
    // word a gloss names when it stands alone.
    // A noun that also counts (山 (n,ctr)) is not marked: only a sense that
    // is first of all a counter or an affix (日 (ctr,n)) is.
    static constexpr std::string_view kMarkedPartsOfSpeech[] = {"ctr", "suf", "pref"};
    if (!sense.partsOfSpeech.empty())
        for (auto m : kMarkedPartsOfSpeech)
            if (sense.partsOfSpeech.front() == m) return true;
    for (const auto& note : sense.notes) {
        if (writtenFromReading &&
            std::find(std::begin(kKanjiNotes), std::end(kKanjiNotes), note) != std::end(kKanjiNotes))
            continue;
        for (auto m : kMarked)
            if (note == m) return true;
    }
    return false;
}

// The double-byte characters of a code page 932 text, each once.
std::vector<std::string_view> DoubleByteCharacters(std::string_view cp932) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < cp932.size();) {
        auto b = static_cast<unsigned char>(cp932[i]);
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead && i + 1 < cp932.size()) {
            std::string_view c = cp932.substr(i, 2);
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

// How familiar the characters of a word are: the fewest common entries that
// any of its characters is written in. Of two spellings with the same
// meaning (飛ぶ, 跳ぶ) the one in familiar characters is the everyday one.
std::size_t Familiarity(std::string_view source,
                        const std::map<std::string, std::size_t, std::less<>>& characterUse) {
    std::size_t least = SIZE_MAX;
    for (std::string_view c : DoubleByteCharacters(source)) {
        auto it = characterUse.find(c);
        least = std::min<std::size_t>(least, it == characterUse.end() ? 0 : it->second);
    }
    return least == SIZE_MAX ? 0 : least;
}

// A word with its British spellings made American (harbour harbor,
// organise organize, centre center, catalogue catalog, defence defense), so
// that two glosses of one sense that differ only in spelling are found to be
// the same word.
std::string AmericanSpelling(std::string_view word) {
    std::string out = Lower(word);
    auto replaceEnd = [&](std::string_view from, std::string_view to) {
        if (out.size() > from.size() + 1 && out.ends_with(from))
            out.replace(out.size() - from.size(), from.size(), to);
    };
    for (std::size_t at = 1; (at = out.find("our", at)) != std::string::npos; at += 2)
        out.replace(at, 3, "or");
    for (std::string_view stem : {"isation", "ise", "ised", "ises", "ising", "yse"}) {
        std::string american(stem);
        american[american[0] == 'y' ? 2 : 1] = 'z';
        replaceEnd(stem, american);
    }
    replaceEnd("tre", "ter");
    replaceEnd("ogue", "og");
    replaceEnd("ence", "ense");
    return out;
}

// Where each gloss of a sense first occurs as a word, counting a spelling
// variant at the place of the first of its spellings: "harbour; harbor"
// glosses harbor first, as much as "harbor; harbour" would.
std::vector<std::size_t> GlossPlaces(const std::vector<std::string>& glosses, EnglishKind kind) {
    std::vector<std::string> keys;
    std::vector<std::size_t> places;
    for (std::size_t g = 0; g < glosses.size(); ++g) {
        auto cleaned = CleanGloss(glosses[g], kind);
        keys.push_back(cleaned ? AmericanSpelling(cleaned->headword) : std::string());
        std::size_t place = g;
        if (!keys.back().empty())
            place = static_cast<std::size_t>(std::find(keys.begin(), keys.end(), keys.back()) - keys.begin());
        places.push_back(place);
    }
    return places;
}

WordNetPos WordNetPosOf(EnglishKind kind) {
    switch (kind) {
        case EnglishKind::Noun:
            return WordNetPos::Noun;
        case EnglishKind::Verb:
            return WordNetPos::Verb;
        case EnglishKind::Adjective:
            return WordNetPos::Adjective;
        case EnglishKind::Adverb:
            return WordNetPos::Adverb;
    }
    return WordNetPos::Noun;
}

}  // namespace

std::optional<EdictPosMapping> MapEdictPos(std::string_view tag) {
    struct Row {
        std::string_view tag;
        EdictPosMapping mapping;
    };
    static const Row kRows[] = {
        {"v5k", {EnglishKind::Verb, "VCk"}},
        {"v5k-s", {EnglishKind::Verb, "VCik"}},
        {"v5g", {EnglishKind::Verb, "VCg"}},
        {"v5s", {EnglishKind::Verb, "VCs"}},
        {"v5t", {EnglishKind::Verb, "VCt"}},
        {"v5n", {EnglishKind::Verb, "VCn"}},
        {"v5b", {EnglishKind::Verb, "VCb"}},
        {"v5m", {EnglishKind::Verb, "VCm"}},
        {"v5r", {EnglishKind::Verb, "VCr"}},
        {"v5r-i", {EnglishKind::Verb, "VCr"}},
        {"v5u", {EnglishKind::Verb, "VCw"}},
        {"v5u-s", {EnglishKind::Verb, "VCww"}},
        {"v1", {EnglishKind::Verb, "VV"}},
        {"v1-s", {EnglishKind::Verb, "VV"}},
        {"vs-s", {EnglishKind::Verb, "Vsus"}},
        {"vs-i", {EnglishKind::Verb, "Vsu"}},
        {"vz", {EnglishKind::Verb, "Vzu"}},
        {"vk", {EnglishKind::Verb, "Vku", false, true}},
        {"vs", {EnglishKind::Verb, "Vsu", true}},
        {"adj-i", {EnglishKind::Adjective, "ADJ"}},
        {"adj-ix", {EnglishKind::Adjective, "ADJ"}},
        {"adj-na", {EnglishKind::Adjective, "NAna"}},
        {"adj-no", {EnglishKind::Adjective, "NAno"}},
        {"n", {EnglishKind::Noun, "N"}},
        {"n-adv", {EnglishKind::Noun, "N"}},
        {"n-t", {EnglishKind::Noun, "N"}},
        {"adv", {EnglishKind::Adverb, "ADV"}},
        {"adv-to", {EnglishKind::Adverb, "ADV"}},
    };
    for (const auto& row : kRows)
        if (row.tag == tag) return row.mapping;
    return std::nullopt;
}

std::optional<CleanedGloss> CleanGloss(std::string_view gloss, EnglishKind kind) {
    CleanedGloss out;
    out.exact = true;
    std::string text;
    int depth = 0;
    for (char c : gloss) {
        if (c == '(') {
            ++depth;
            out.exact = false;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            text += c;
        }
    }
    std::string_view word = Trim(text);
    if (kind == EnglishKind::Verb) {
        if (word.substr(0, 3) != "to ") return std::nullopt;
        word = Trim(word.substr(3));
    } else {
        for (std::string_view article : {"the ", "a ", "an "})
            if (word.substr(0, article.size()) == article) {
                word = Trim(word.substr(article.size()));
                out.exact = false;
                break;
            }
    }
    if (word.empty() || !IsLetter(word.front()) || !IsLetter(word.back())) return std::nullopt;
    for (char c : word)
        if (!IsLetter(c) && c != '-' && c != '\'' && c != '.') return std::nullopt;
    out.headword = kind == EnglishKind::Verb ? Lower(word) : std::string(word);
    return out;
}

std::map<std::string, std::string> ReadLexFileAtoms(std::istream& in) {
    std::map<std::string, std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file, atom;
        if (fields >> file >> atom) out[file] = atom;
    }
    return out;
}

std::string_view LexFileName(int number) {
    static constexpr std::string_view kNames[] = {
        "adj.all",          "adj.pert",           "adv.all",
        "noun.Tops",        "noun.act",           "noun.animal",
        "noun.artifact",    "noun.attribute",     "noun.body",
        "noun.cognition",   "noun.communication", "noun.event",
        "noun.feeling",     "noun.food",          "noun.group",
        "noun.location",    "noun.motive",        "noun.object",
        "noun.person",      "noun.phenomenon",    "noun.plant",
        "noun.possession",  "noun.process",       "noun.quantity",
        "noun.relation",    "noun.shape",         "noun.state",
        "noun.substance",   "noun.time",          "verb.body",
        "verb.change",      "verb.cognition",     "verb.communication",
        "verb.competition", "verb.consumption",   "verb.contact",
        "verb.creation",    "verb.emotion",       "verb.motion",
        "verb.perception",  "verb.possession",    "verb.social",
        "verb.stative",     "verb.weather",       "adj.ppl"};
    if (number < 0 || number >= static_cast<int>(std::size(kNames))) return {};
    return kNames[number];
}

void EdictImport::Import(const std::vector<EdictEntry>& entries, Lexicon& lexicon) {
    std::map<std::string, std::size_t, std::less<>> characterUse;  // in common entries
    for (const EdictEntry& entry : entries)
        if (entry.common)
            for (std::string_view c : DoubleByteCharacters(entry.headword)) ++characterUse[std::string(c)];
    std::vector<Candidate> candidates;
    for (const EdictEntry& entry : entries) {
        for (std::size_t s = 0; s < entry.senses.size(); ++s) {
            const EdictSense& sense = entry.senses[s];
            bool vt = std::find(sense.partsOfSpeech.begin(), sense.partsOfSpeech.end(), "vt") !=
                      sense.partsOfSpeech.end();
            bool vi = std::find(sense.partsOfSpeech.begin(), sense.partsOfSpeech.end(), "vi") !=
                      sense.partsOfSpeech.end();
            for (const std::string& tag : sense.partsOfSpeech) {
                auto mapping = MapEdictPos(tag);
                if (!mapping) continue;
                auto cls = JapaneseWordClassOf(mapping->japanese);
                if (!cls) continue;
                bool kana = (mapping->inKana || sense.usuallyKana) && !entry.reading.empty();
                std::string source = kana ? entry.reading : entry.headword;
                std::optional<std::string> target;
                if (mapping->addSu) {
                    auto noun = JapaneseWordClassOf("N");
                    if (auto t = TargetTextOf(source, *noun)) target = *t + "su";
                    if (target && WordOfTargetText(*target, *cls) != source + "\x82\xb7\x82\xe9")
                        target.reset();
                    if (target) source += "\x82\xb7\x82\xe9";  // する
                } else {
                    target = TargetTextOf(source, *cls);
                }
                if (!target) {
                    ++stats_.notConvertible;
                    continue;
                }
                // Ranked smaller first: the more familiar, the smaller.
                const std::size_t familiarity = SIZE_MAX - Familiarity(source, characterUse);
                EnglishKind glossKind = mapping->addSu ? EnglishKind::Noun : mapping->kind;
                const std::vector<std::size_t> places = GlossPlaces(sense.glosses, glossKind);
                for (std::size_t g = 0; g < sense.glosses.size(); ++g) {
                    auto cleaned = CleanGloss(sense.glosses[g], glossKind);
                    // A single letter names the letter (Ａ, the letter a):
                    // never what the article a or the pronoun I mean.
                    if (!cleaned || cleaned->headword.size() < 2) continue;
                    ++stats_.candidates;
                    // The glossed word itself, and for a noun made a verb
                    // with suru the verbs the gloss nominalises (評価する
                    // for evaluate, glossed "evaluation").
                    std::vector<std::pair<std::string, bool>> headwords;  // word, derived
                    if (wordnet_.Find(WordNetPosOf(mapping->kind), cleaned->headword))
                        headwords.emplace_back(mapping->kind == EnglishKind::Verb ? Lower(cleaned->headword)
                                                                                  : cleaned->headword,
                                               false);
                    if (mapping->addSu)
                        for (const std::string& verb : wordnet_.VerbsNominalisedAs(cleaned->headword))
                            if (verb != Lower(cleaned->headword)) headwords.emplace_back(verb, true);
                    if (headwords.empty()) {
                        ++stats_.notInWordNet;
                        continue;
                    }
                    for (const auto& [headword, derived] : headwords) {
                        const WordNetLemma* lemma = wordnet_.Find(WordNetPosOf(mapping->kind), headword);
                        Candidate c;
                        c.headword = headword;
                        c.derived = derived;
                        c.target = *target;
                        c.targetPOS = cls->targetPOS;
                        c.source = source;
                        // The cost of the word itself: 勉強 for 勉強する.
                        std::string_view word = mapping->addSu
                                                    ? std::string_view(source).substr(0, source.size() - 4)
                                                    : std::string_view(source);
                        c.rank = {IsMarkedSense(sense, kana) ? 1 : 0,
                                  entry.common ? 0 : 1,
                                  s == 0 ? 0 : 1,
                                  SuruVerb(*mapping) ? 1 : 0,
                                  derived ? 1 : 0,
                                  places[g] == 0 ? 0 : 1,
                                  cleaned->exact ? 0 : 1,
                                  IsKatakanaWord(word) ? 1 : 0,
                                  CommonnessCost(costs_->CostOf(word), mapping->addSu),
                                  familiarity,
                                  places[g],
                                  entry.line};
                        switch (mapping->kind) {
                            case EnglishKind::Noun: {
                                c.category = "N";
                                if (!lemma->lexFiles.empty()) {
                                    auto atom =
                                        atoms_.find(std::string(LexFileName(lemma->lexFiles.front())));
                                    if (atom != atoms_.end()) c.slots = "N " + atom->second;
                                }
                                candidates.push_back(c);
                                break;
                            }
                            case EnglishKind::Adjective:
                                c.category = "ADJ";
                                candidates.push_back(c);
                                break;
                            case EnglishKind::Adverb:
                                c.category = "ADV";
                                candidates.push_back(c);
                                break;
                            case EnglishKind::Verb: {
                                bool canT = false, canI = false;
                                for (int f : lemma->frames) (IsTransitiveFrame(f) ? canT : canI) = true;
                                if (!canT && !canI) (vi && !vt ? canI : canT) = true;
                                bool toT = canT && vt, toI = canI && vi;
                                // A verb reached through its noun keeps the
                                // noun's marked transitivity or is left out
                                // (落胆する, vi, never translates the transitive
                                // discourage).
                                if (!toT && !toI && (!derived || (!vt && !vi))) toT = canT, toI = canI;
                                if (toT) {
                                    c.category = "VT01";
                                    candidates.push_back(c);
                                }
                                if (toI) {
                                    c.category = "VI01";
                                    candidates.push_back(c);
                                }
                                break;
                            }
                        }
                    }
                }
            }
        }
    }

    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         return std::tie(a.headword, a.category, a.rank) <
                                std::tie(b.headword, b.category, b.rank);
                     });
    for (std::size_t i = 0; i < candidates.size();) {
        std::size_t j = i;
        while (j < candidates.size() && candidates[j].headword == candidates[i].headword &&
               candidates[j].category == candidates[i].category)
            ++j;
        // A word met mostly as another part of speech gets no verb from
        // nominalisations alone (long, never 切望する from longing); one that
        // has verbs of its own gains theirs (park: 駐車する from parking).
        const bool onlyDerived = std::all_of(candidates.begin() + static_cast<std::ptrdiff_t>(i),
                                             candidates.begin() + static_cast<std::ptrdiff_t>(j),
                                             [](const Candidate& c) { return c.derived; });
        if (onlyDerived && !MostlyAVerb(candidates[i].headword)) {
            i = j;
            continue;
        }
        LexEntry& entry = lexicon.Entry(candidates[i].headword);
        LexFinePOS fp;
        fp.category = candidates[i].category;
        if (fp.category == "N")
            fp.features = {form_features::kNoun, form_features::kNoun2, form_features::kNoun3};
        else if (fp.category == "ADJ")
            fp.features = {form_features::kAdjective, "", ""};
        else if (fp.category == "ADV")
            fp.features = {form_features::kAdverb, "", ""};
        else
            fp.features = {form_features::kVerbBase, "", ""};
        for (std::size_t k = i; k < j; ++k) {
            const Candidate& c = candidates[k];
            bool seen = std::any_of(fp.paraphrases.begin(), fp.paraphrases.end(),
                                    [&](const LexParaphrase& p) { return p.target == c.target; });
            if (seen) continue;
            if (fp.paraphrases.size() >= options_.maxParaphrases) {
                ++stats_.capped;
                continue;
            }
            LexParaphrase p;
            p.target = c.target;
            p.targetPOS = c.targetPOS;
            p.weight = -2048 * static_cast<int>(fp.paraphrases.size());
            p.slots = c.slots;
            p.source = c.source;
            fp.paraphrases.push_back(std::move(p));
        }
        entry.finePOSes.push_back(std::move(fp));
        i = j;
    }
    for (auto& [headword, entry] : lexicon.entries) WeighCategories(headword, entry);
}

bool EdictImport::MostlyAVerb(const std::string& word) const {
    const long verb = wordnet_.Frequency(WordNetPos::Verb, word);
    for (WordNetPos other : {WordNetPos::Noun, WordNetPos::Adjective, WordNetPos::Adverb})
        if (wordnet_.Frequency(other, word) > verb) return false;
    return true;
}

void EdictImport::WeighCategories(const std::string& headword, LexEntry& entry) const {
    // A word is first read as the part of speech it is most often met as in
    // tagged text (book a noun, fly a verb); the rarer parts of speech are
    // weighed down, less so when they are met almost as often.
    auto frequency = [&](const LexFinePOS& fp) {
        if (fp.category == "N") return wordnet_.Frequency(WordNetPos::Noun, headword);
        if (fp.category == "ADJ") return wordnet_.Frequency(WordNetPos::Adjective, headword);
        if (fp.category == "ADV") return wordnet_.Frequency(WordNetPos::Adverb, headword);
        return wordnet_.Frequency(WordNetPos::Verb, headword);
    };
    long most = 0;
    for (const auto& fp : entry.finePOSes)
        if (fp.IsLeader()) most = std::max(most, frequency(fp));
    if (most == 0) return;
    for (auto& fp : entry.finePOSes) {
        if (!fp.IsLeader()) continue;
        long f = frequency(fp);
        if (f == most) continue;
        fp.weight = 2 * f >= most ? kCloseCategoryWeight : kRareCategoryWeight;
    }
}

}  // namespace pennaro
