#include "tools/ejlex/LexiconBuilder.h"

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

#include "engine/ej/data/JapaneseCategoryNames.h"
#include "tools/ejlex/TargetText.h"

namespace pennaro {

namespace {

std::string Fold(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto b = static_cast<unsigned char>(out[i]);
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
            ++i;
            continue;
        }
        if (b >= 'A' && b <= 'Z') out[i] = static_cast<char>(b - 'A' + 'a');
    }
    return out;
}

// A group's label: headword/category, with /particle for a phrasal verb
// (get/VI01/up beside get/VI01).
std::string LabelOf(const std::string& headword, const std::string& category, const std::string& key) {
    return key.empty() ? headword + "/" + category : headword + "/" + category + "/" + key;
}

bool IsVerbCategory(const std::string& category) {
    return category == "VT01" || category == "VI01" || category == kPhrasalTransitiveCategory;
}

// A group: the leader's headword, category and key.
using GroupKey = std::tuple<std::string, std::string, std::string>;

GroupKey LeaderOf(const std::string& headword, const LexFinePOS& fp) {
    return fp.IsLeader() ? GroupKey{headword, fp.category, fp.key}
                         : GroupKey{fp.leaderHeadword, fp.leaderCategory, fp.leaderKey};
}

bool AllLetters(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

Lexicon ParseCoreLexicon(std::string_view text) {
    Lexicon lexicon;
    // label -> the leader's (headword, category); its index in the entry
    std::map<std::string, std::pair<std::string, std::size_t>> labels;
    struct PendingLeader {
        std::string headword;
        std::size_t index;
        std::string label;
        int line;
    };
    std::vector<PendingLeader> pending;
    LexEntry* entry = nullptr;
    LexFinePOS* fp = nullptr;
    LexParaphrase* pp = nullptr;
    int lineNo = 0;
    std::size_t pos = 0;
    auto fail = [&](const std::string& message) {
        throw LexiconBuildError("core line " + std::to_string(lineNo) + ": " + message);
    };
    while (pos <= text.size()) {
        auto nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() == '#') continue;
        auto blank = line.find(' ');
        std::string keyword(line.substr(0, blank));
        std::string value(blank == std::string_view::npos ? std::string_view()
                                                          : line.substr(blank + 1));
        if (keyword == "dictionary-id") {
            lexicon.dictionaryId = std::stoi(value);
        } else if (keyword == "form") {
            // The grammatical-form words follow from the entries when written.
        } else if (keyword == "entry") {
            entry = &lexicon.Entry(value);
            fp = nullptr;
            pp = nullptr;
        } else if (keyword == "finepos") {
            if (!entry) fail("finepos outside an entry");
            entry->finePOSes.emplace_back();
            fp = &entry->finePOSes.back();
            fp->category = value;
            pp = nullptr;
        } else if (keyword == "label") {
            if (!fp) fail("label outside a fine part of speech");
            if (!labels.emplace(value, std::make_pair(entry->headword, entry->finePOSes.size() - 1)).second)
                fail("label " + value + " used twice");
        } else if (keyword == "leader") {
            if (!fp) fail("leader outside a fine part of speech");
            pending.push_back({entry->headword, entry->finePOSes.size() - 1, value, lineNo});
        } else if (keyword == "feature1" || keyword == "feature2" || keyword == "feature3") {
            if (!fp) fail(keyword + " outside a fine part of speech");
            fp->features[keyword[7] - '1'] = value;
        } else if (keyword == "cannot-end") {
            if (!fp) fail("cannot-end outside a fine part of speech");
            fp->cannotEnd = true;
        } else if (keyword == "weight") {
            if (pp)
                pp->weight = std::stoi(value);
            else if (fp)
                fp->weight = std::stoi(value);
            else
                fail("weight outside a fine part of speech");
        } else if (keyword == "paraphrase") {
            if (!fp) fail("paraphrase outside a fine part of speech");
            fp->paraphrases.emplace_back();
            pp = &fp->paraphrases.back();
            pp->target = value;
        } else if (keyword == "target-pos") {
            if (!pp) fail("target-pos outside a paraphrase");
            pp->targetPOS = JapaneseCategoryIndexOfName(value);
            if (pp->targetPOS == 0) fail("unknown Japanese part of speech " + value);
        } else if (keyword == "serial") {
            if (!pp) fail("serial outside a paraphrase");
            pp->serial = static_cast<std::uint32_t>(std::stoul(value));
        } else if (keyword == "category") {
            if (!pp) fail("category outside a paraphrase");
            pp->slots = value;
        } else if (keyword == "note") {
            if (!pp) fail("note outside a paraphrase");
            pp->note = value;
        } else if (keyword == "drop-imported") {
            if (!entry || value.empty()) fail("drop-imported needs an entry and a category");
            entry->droppedImports.insert(value);
        } else {
            fail("unknown keyword " + keyword);
        }
    }
    // A phrasal verb's leader (the particle mark, its particle in string 1)
    // is keyed by its particle, as the builder made it.
    for (auto& [headword, e] : lexicon.entries)
        for (auto& leader : e.finePOSes)
            if (leader.IsLeader() && IsVerbCategory(leader.category) &&
                leader.features[0].size() > form_features::kVerbParticlePlace &&
                leader.features[0][form_features::kVerbParticlePlace] == '1')
                leader.key = leader.features[1];
    for (const auto& p : pending) {
        auto it = labels.find(p.label);
        if (it == labels.end()) {
            lineNo = p.line;
            fail("no fine part of speech is labelled " + p.label);
        }
        const LexFinePOS& leader = lexicon.entries[it->second.first].finePOSes[it->second.second];
        LexFinePOS& member = lexicon.entries[p.headword].finePOSes[p.index];
        member.leaderHeadword = it->second.first;
        member.leaderCategory = leader.category;
        member.leaderKey = leader.key;
    }
    return lexicon;
}

Lexicon MergeLexicons(const Lexicon& core, const Lexicon& imported, const InflectionForms& forms,
                      BuildCounts& counts) {
    Lexicon out = core;
    // Folded core headword -> its categories. A core word of the copula or
    // of perfect have takes the whole headword; otherwise the core replaces
    // the imported senses of its own categories only (like the preposition
    // leaves like the verb).
    std::map<std::string, std::set<std::string>> coreCategories;
    // Folded core headwords that keep no imported sense at all: the copula,
    // perfect have, and the negative words (never, nobody), whose imported
    // senses would make a clause without its negation.
    std::set<std::string> coreOnly;
    for (const auto& [headword, entry] : core.entries) {
        // A phrasal verb's sense (get up) and a particle reading (up) stand
        // beside the word's own senses: they neither replace nor weigh down
        // the imported ones.
        const bool own = std::any_of(entry.finePOSes.begin(), entry.finePOSes.end(), [](const LexFinePOS& fp) {
            return fp.key.empty() && fp.leaderKey.empty() && fp.category != kParticleCategory;
        });
        if (!own && entry.droppedImports.empty()) continue;
        auto& categories = coreCategories[Fold(headword)];
        for (const auto& fp : entry.finePOSes) {
            if (!fp.key.empty() || !fp.leaderKey.empty()) continue;
            categories.insert(fp.category);
            if (fp.category == "BE" || fp.category == "HAVE" || fp.category.rfind("NEG-", 0) == 0)
                coreOnly.insert(Fold(headword));
        }
        categories.insert(entry.droppedImports.begin(), entry.droppedImports.end());
    }
    auto isCore = [&](const std::string& headword) {
        return coreCategories.count(Fold(headword)) != 0;
    };
    auto replaced = [&](const std::string& headword, const std::string& category) {
        auto it = coreCategories.find(Fold(headword));
        if (it == coreCategories.end()) return false;
        return it->second.count(category) || coreOnly.count(it->first);
    };
    std::vector<GroupKey> leaders;  // imported leaders, then core ones without forms
    for (const auto& [headword, entry] : imported.entries) {
        for (const auto& fp : entry.finePOSes) {
            if (replaced(headword, fp.category)) {
                ++counts.overridden;
                continue;
            }
            LexFinePOS& added = out.Entry(headword).finePOSes.emplace_back(fp);
            // The core lists the everyday parts of speech of its words: the
            // imported others (a as a noun, will as a verb) come after them.
            if (isCore(headword)) added.weight += kCoreOtherCategoryWeight;
            if (fp.IsLeader()) leaders.emplace_back(headword, fp.category, fp.key);
        }
    }

    // Core leaders of the open categories that the core gives no forms of
    // get theirs made as the imported ones do.
    {
        std::set<GroupKey> coreGroups;
        for (const auto& [headword, entry] : core.entries)
            for (const auto& fp : entry.finePOSes)
                if (!fp.IsLeader()) coreGroups.insert(LeaderOf(headword, fp));
        for (const auto& [headword, entry] : core.entries)
            for (const auto& fp : entry.finePOSes) {
                const bool open = fp.category == "N" || fp.category == "ADJ" || IsVerbCategory(fp.category);
                if (fp.IsLeader() && open && !coreGroups.count(LeaderOf(headword, fp)))
                    leaders.emplace_back(headword, fp.category, fp.key);
            }
    }

    // A form the core holds as a word of its own gets no member, except a
    // verb's -ing form and its past and participle where the core gives
    // the word no sense of that verb category: the core's noun (building,
    // feeling) must not hide the progressive (she is building a house), nor
    // its participle adjective (closed, tired) the past (he closed the
    // door); and except a form spelt as its own headword (the past of read,
    // put and cut, the participle of come), which is that very word's
    // reading, not another word's.
    auto addMember = [&](const std::string& form, const std::string& headword, const std::string& category,
                         const std::string& key, std::array<std::string, 3> features) {
        const bool verbForm = features[0] == form_features::kVerbGerund ||
                              features[0] == form_features::kVerbPast ||
                              features[0] == form_features::kVerbPastParticiple;
        const bool pastAsBase = form == headword && features[0] == form_features::kVerbPast;
        const bool participle = features[0] == form_features::kVerbPastParticiple;
        const bool participleAsBase = form == headword && participle;
        if (form.empty()) return;
        if (form != headword && isCore(form) && !(verbForm && !replaced(form, category))) return;
        const LexFinePOS* leader = out.FindLeader(headword, category, key);
        // A verb's form takes what its leader takes (gave, like give, two
        // objects; got, like get up, its particle).
        if (leader && IsVerbCategory(category)) {
            if (features[0].size() < leader->features[0].size())
                features[0].resize(leader->features[0].size(), '_');
            for (std::size_t i = form_features::kVerbLexicalPlaces; i < leader->features[0].size(); ++i)
                features[0][i] = leader->features[0][i];
            if (!key.empty()) features[1] = leader->features[1];
        }
        LexEntry& e = out.Entry(form);
        for (const auto& fp : e.finePOSes)
            if (fp.leaderHeadword == headword && fp.leaderCategory == category && fp.leaderKey == key &&
                fp.features == features)
                return;
        LexFinePOS member;
        // A form is weighed as its leader is, so book and books agree.
        if (leader) member.weight = leader->weight;
        if (pastAsBase) member.weight += kPastAsBaseWeight;
        // A participle spelt as its base (come, become, run) is no finite
        // verb: it weighs less than the base, which is the present (they
        // come here: kimasu), and wins only where a clause needs it (have
        // come, was run).
        if (participleAsBase) member.weight += kParticipleAsBaseWeight;
        // A participle the core holds as a word of another category (closed,
        // tired: adjectives of a state) weighs less, so that after be the
        // core's word wins over the passive (the shop is closed).
        if (form != headword && isCore(form) && participle) member.weight += kCoreOtherCategoryWeight;
        member.category = category;
        member.features = std::move(features);
        member.leaderHeadword = headword;
        member.leaderCategory = category;
        member.leaderKey = key;
        e.finePOSes.push_back(std::move(member));
        ++counts.forms;
    };

    using namespace form_features;
    for (const auto& [headword, category, key] : leaders) {
        if (!AllLetters(headword)) continue;
        if (IsVerbCategory(category)) {
            VerbForms v = forms.Verb(headword);
            for (const auto& f : v.third) addMember(f, headword, category, key, {kVerbThird, "", ""});
            for (const auto& f : v.past) addMember(f, headword, category, key, {kVerbPast, "", ""});
            for (const auto& f : v.pastParticiple)
                addMember(f, headword, category, key, {kVerbPastParticiple, "", ""});
            for (const auto& f : v.gerund) addMember(f, headword, category, key, {kVerbGerund, "", ""});
        } else if (category == "ADJ") {
            AdjectiveForms a = forms.Adjective(headword);
            for (const auto& f : a.comparative)
                addMember(f, headword, category, key, {kAdjectiveComparative, "", ""});
            for (const auto& f : a.superlative)
                addMember(f, headword, category, key, {kAdjectiveSuperlative, "", ""});
        } else if (category == "N") {
            for (const auto& f : forms.IrregularPlurals(headword))
                addMember(f, headword, category, key, {kNounPlural, kNoun2, kNoun3});
        }
    }
    // Every regular plural is listed with its noun: lookup prefers a word's
    // own entry to affix analysis (books, the verb form, would hide the
    // noun), and a capitalised word (the sentence-initial Birds) gets no
    // derivation from a small-letter stem.
    for (const auto& [headword, category, key] : leaders) {
        if (category != "N" || !AllLetters(headword)) continue;
        if (!forms.IrregularPlurals(headword).empty()) continue;
        addMember(RegularPlural(headword), headword, category, key, {kNounPlural, kNoun2, kNoun3});
    }
    return out;
}

std::size_t DropFormsOfCommonWords(Lexicon& imported, const InflectionForms& forms,
                                   const std::function<bool(const std::string&)>& isCommon) {
    std::set<std::string> formsOfCommon, pluralsOfCommon;
    for (const auto& [headword, entry] : imported.entries) {
        if (!AllLetters(headword) || !isCommon(headword)) continue;
        for (const auto& fp : entry.finePOSes) {
            if (!fp.IsLeader()) continue;
            if (fp.category == "N") {
                pluralsOfCommon.insert(RegularPlural(headword));
                for (const auto& f : forms.IrregularPlurals(headword)) pluralsOfCommon.insert(f);
            } else if (fp.category == "VT01" || fp.category == "VI01") {
                VerbForms v = forms.Verb(headword);
                for (const auto* list : {&v.third, &v.past, &v.pastParticiple, &v.gerund})
                    formsOfCommon.insert(list->begin(), list->end());
            }
        }
    }
    formsOfCommon.insert(pluralsOfCommon.begin(), pluralsOfCommon.end());
    std::size_t dropped = 0;
    for (auto it = imported.entries.begin(); it != imported.entries.end();) {
        const std::string& headword = it->first;
        bool capitalised = !headword.empty() && headword[0] >= 'A' && headword[0] <= 'Z';
        if (!capitalised && pluralsOfCommon.count(headword)) {
            // The plural's own noun keeps its senses (times 度, 時代) but not
            // a transliteration of itself (タイムズ, a newspaper's name).
            for (auto& fp : it->second.finePOSes)
                if (fp.IsLeader() && fp.category == "N")
                    dropped += std::erase_if(fp.paraphrases, [](const LexParaphrase& p) {
                        return IsKatakanaWord(p.source);
                    });
            std::erase_if(it->second.finePOSes, [](const LexFinePOS& fp) {
                return fp.IsLeader() && fp.category == "N" && fp.paraphrases.empty();
            });
            for (std::size_t k = 0; auto& fp : it->second.finePOSes)
                if (fp.IsLeader() && fp.category == "N")
                    for (auto& p : fp.paraphrases) p.weight = -2048 * static_cast<int>(k++);
        }
        if (capitalised && formsOfCommon.count(Fold(headword))) {
            it = imported.entries.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

std::string AdverbOfAdjective(const std::string& adjective) {
    auto ends = [&](std::string_view tail) { return adjective.ends_with(tail); };
    if (adjective.size() < 3) return {};
    if (ends("ly")) return {};  // friendly, lovely: no adverb in -ly
    if (ends("le")) return adjective.substr(0, adjective.size() - 1) + "y";  // simply
    if (ends("ll")) return adjective + "y";                                  // fully
    if (ends("y")) return adjective.substr(0, adjective.size() - 1) + "ily"; // easily
    if (ends("ic")) return adjective + "ally";                               // automatically
    return adjective + "ly";
}

std::size_t DeriveAdverbsFromAdjectives(Lexicon& lexicon, const Lexicon& core,
                                        const std::function<bool(const std::string&)>& isAdverb) {
    const int adjective = JapaneseCategoryIndexOfName("ADJ");
    const int naAdjective = JapaneseCategoryIndexOfName("NAna");
    const int adverbPOS = JapaneseCategoryIndexOfName("ADV");
    std::vector<std::pair<std::string, LexParaphrase>> derived;
    for (const auto& [headword, entry] : lexicon.entries) {
        if (!AllLetters(headword)) continue;
        const LexFinePOS* adj = lexicon.FindLeader(headword, "ADJ");
        if (!adj || adj->paraphrases.empty()) continue;
        const LexParaphrase* first = &adj->paraphrases.front();
        for (const auto& p : adj->paraphrases)
            if (p.weight > first->weight) first = &p;
        std::string adverb = AdverbOfAdjective(headword);
        if (adverb.empty() || core.entries.count(adverb) || !isAdverb(adverb)) continue;
        LexParaphrase p;
        if (first->targetPOS == adjective)
            p.target = first->target + "ku";  // 深い: 深く
        else if (first->targetPOS == naAdjective)
            p.target = first->target + "ni";  // 静か: 静かに
        else
            continue;
        p.targetPOS = adverbPOS;
        p.source = first->source;
        derived.emplace_back(adverb, std::move(p));
    }
    for (auto& [adverb, p] : derived) {
        LexFinePOS* adv = lexicon.FindLeader(adverb, "ADV");
        if (!adv) {
            LexFinePOS fp;
            fp.category = "ADV";
            fp.features = {form_features::kAdverb, "", ""};
            lexicon.Entry(adverb).finePOSes.push_back(std::move(fp));
            adv = lexicon.FindLeader(adverb, "ADV");
        }
        const std::string& target = p.target;  // a lambda may not name a structured binding in every compiler
        std::erase_if(adv->paraphrases, [&target](const LexParaphrase& q) { return q.target == target; });
        adv->paraphrases.insert(adv->paraphrases.begin(), std::move(p));
        for (std::size_t k = 0; k < adv->paraphrases.size(); ++k)
            adv->paraphrases[k].weight = -2048 * static_cast<int>(k);
    }
    return derived.size();
}

std::uint32_t ParaphraseSerialOf(std::string_view headword, std::string_view category,
                                 std::string_view target) {
    std::uint32_t h = 2166136261u;
    auto mix = [&](std::string_view s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 16777619u;
        }
        h ^= 0xFFu;  // separator
        h *= 16777619u;
    };
    mix(headword);
    mix(category);
    mix(target);
    h &= 0x7FFFFFFFu;
    return h == 0 ? 1 : h;
}

void AssignSerials(Lexicon& lexicon) {
    std::vector<std::tuple<std::string, std::string, std::string, LexParaphrase*>> all;
    for (auto& [headword, entry] : lexicon.entries)
        for (auto& fp : entry.finePOSes)
            for (auto& p : fp.paraphrases)
                // A phrasal verb's serials are those of its whole phrase (get up).
                all.emplace_back(fp.key.empty() ? headword : headword + " " + fp.key, fp.category, p.target, &p);
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
               std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
    });
    std::set<std::uint32_t> used;
    for (auto& [headword, category, target, p] : all) {
        std::uint32_t serial = ParaphraseSerialOf(headword, category, target);
        while (!used.insert(serial).second) serial = serial == 0x7FFFFFFFu ? 1 : serial + 1;
        p->serial = serial;
    }
}

void CheckLexicon(const Lexicon& lexicon) {
    std::set<std::uint32_t> serials;
    std::set<GroupKey> leaders;
    for (const auto& [headword, entry] : lexicon.entries)
        for (const auto& fp : entry.finePOSes) {
            if (!fp.IsLeader()) continue;
            if (!leaders.insert(LeaderOf(headword, fp)).second)
                throw LexiconBuildError("two leaders of " + LabelOf(headword, fp.category, fp.key));
            // A phrasal verb's particle must be a particle word, or lookup
            // never keeps its sense (nothing in the sentence names it).
            if (!fp.key.empty() && !lexicon.FindLeader(fp.key, kParticleCategory))
                throw LexiconBuildError(LabelOf(headword, fp.category, fp.key) + ": " + fp.key +
                                        " is no particle word (" + kParticleCategory + ")");
            for (const auto& p : fp.paraphrases)
                if (!serials.insert(p.serial).second)
                    throw LexiconBuildError("serial " + std::to_string(p.serial) + " used twice (" +
                                            headword + ")");
        }
    for (const auto& [headword, entry] : lexicon.entries)
        for (const auto& fp : entry.finePOSes) {
            if (fp.IsLeader()) continue;
            if (!leaders.count(LeaderOf(headword, fp)))
                throw LexiconBuildError(headword + ": no leader " +
                                        LabelOf(fp.leaderHeadword, fp.leaderCategory, fp.leaderKey));
            if (!fp.paraphrases.empty())
                throw LexiconBuildError(headword + ": a member with paraphrases");
        }
}

std::string WriteLexiconText(const Lexicon& lexicon) {
    std::set<GroupKey> groupLeaders;
    for (const auto& [headword, entry] : lexicon.entries)
        for (const auto& fp : entry.finePOSes)
            if (!fp.IsLeader()) groupLeaders.insert(LeaderOf(headword, fp));

    std::string out;
    out += "dictionary-id " + std::to_string(lexicon.dictionaryId) + "\n";
    // The grammatical-form words: those with a preposition, article or
    // conjunction sense, as the lookup form of the word list answers.
    for (const auto& [headword, entry] : lexicon.entries)
        for (const auto& fp : entry.finePOSes)
            if (fp.category == "PREP" || fp.category == "ART" || fp.category == "CONJ") {
                out += "form " + headword + "\n";
                break;
            }
    for (const auto& [headword, entry] : lexicon.entries) {
        if (entry.finePOSes.empty()) continue;
        out += "\nentry " + headword + "\n";
        for (const auto& fp : entry.finePOSes) {
            out += "  finepos " + fp.category + "\n";
            if (fp.IsLeader() && groupLeaders.count(LeaderOf(headword, fp)))
                out += "  label " + LabelOf(headword, fp.category, fp.key) + "\n";
            if (!fp.IsLeader())
                out += "  leader " + LabelOf(fp.leaderHeadword, fp.leaderCategory, fp.leaderKey) + "\n";
            if (fp.weight != 0) out += "  weight " + std::to_string(fp.weight) + "\n";
            if (fp.cannotEnd) out += "  cannot-end\n";
            for (int i = 0; i < 3; ++i)
                if (!fp.features[i].empty())
                    out += "  feature" + std::to_string(i + 1) + " " + fp.features[i] + "\n";
            for (const auto& p : fp.paraphrases) {
                out += p.target.empty() ? std::string("    paraphrase\n")
                                        : "    paraphrase " + p.target + "\n";
                out += std::string("    target-pos ") + GetJapaneseCategoryName(p.targetPOS) + "\n";
                out += "    serial " + std::to_string(p.serial) + "\n";
                if (p.weight != 0) out += "    weight " + std::to_string(p.weight) + "\n";
                if (!p.slots.empty()) out += "    category " + p.slots + "\n";
                if (!p.note.empty()) out += "    note " + p.note + "\n";
            }
        }
    }
    return out;
}

}  // namespace pennaro
