/*
 * Makes candidate keys from an English source key and judges the entries found for respelled ones.
 * The rule sets' Apply methods turn placeholder tokens into text, try hyphenated words solid and
 * spaced, replace single words by spelling variants, and attach a case check. Rewrite finds the
 * variants from infix rows, suffix rows and stretched letters, and passes each to an Output, which
 * here builds a whole key with a weight-lowering acceptor. That acceptor runs only once an entry
 * is found, and builds a lowered copy in the scratch area. The variant cache belongs to the tables
 * and is guarded by its lock.
 */
#include "engine/ej/morphology/SourceMorphology.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <list>
#include <map>

#include "engine/ej/morphology/AffixRules.h"
#include "engine/ej/morphology/DictionaryIds.h"
#include "engine/ej/morphology/EntryCopying.h"
#include "engine/ej/morphology/ScratchArea.h"
#include "engine/ej/strings/NarrowCompare.h"

namespace pennaro {
namespace {

constexpr std::size_t kVariantBuffer = 91;
constexpr int kVariantWeightLowering = 4096;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Searches from the start again after each replacement, so a token formed by joining the
// neighbours is replaced too: with token "ab" and an empty replacement, "aabb" becomes "ab" and
// then nothing. A replacement must not contain its token, or the loop would not end.
void ReplaceAll(std::string& text, const std::string& token, const std::string& replacement) {
    // An empty token would be found at position 0 for ever.
    if (token.empty()) return;
    for (std::size_t at; (at = text.find(token)) != std::string::npos;)
        text.replace(at, token.size(), replacement);
}

// Builds the keys with one word replaced by each of its variants.
class xxCompositeWordOutputter final : public E_Source_Morphology_Rewriter::Output {
public:
    xxCompositeWordOutputter(std::list<RuleApplicationResult>& results, const std::string& key,
                             std::size_t start, std::size_t end)
        : results_(results), key_(key), start_(start), end_(end) {}

    void Put(const std::string& variant) override {
        // In "big colour tv" with start 4 and end 10, the variant "color" gives "big color tv".
        std::string key = key_.substr(0, start_) + variant + key_.substr(end_);
        if (key.size() > RuleApplicationResult::kMaxWordLength) return;
        results_.push_back({std::move(key), EntryAcceptor(new PValueLoweringEntryAcceptorRep)});
    }

private:
    std::list<RuleApplicationResult>& results_;
    const std::string& key_;
    std::size_t start_, end_;
};

class CollectingOutput final : public E_Source_Morphology_Rewriter::Output {
public:
    void Put(const std::string& variant) override { variants.push_back(variant); }
    std::vector<std::string> variants;
};

// Where a spelling variant's CF leader copies are kept apart from the
// entries reached by lookups.
const char kLeaderCopyRule = 0;
// Only the addresses of these two constants count: they are the rule part of the derivation key,
// so their equal values do no harm.
const char kVariantRule = 0;

}  // namespace

// Tokens are replaced in table order, so a token that is part of a longer one must come after it.
// A key without "zxj" skips the table altogether.
std::string ReplaceZxjTokens(const MorphologyTables& tables, const std::string& key) {
    if (key.find("zxj") == std::string::npos) return key;
    std::string text = key;
    for (const PunctuationToken& t : tables.punctuationTokens) ReplaceAll(text, t.token, t.replacement);
    return text;
}

std::string ReplaceHyphenTokens(const std::string& text) {
    std::string result = text;
    ReplaceAll(result, "zxqHYPHEN", "-");
    return result;
}

bool KeyCaseMatches(const std::string& key, const std::string& headword) {
    return CaseMatches(key.c_str(), headword);
}

// Undoes stretched spelling by reducing runs of a repeated letter to one or two. "goood" has the
// runs g, ooo, d and gives "god" and "good". The result is empty unless some counted run has at
// least three letters, and for words without a vowel or with other characters than letters and
// spaces.
std::vector<std::string> FindElongationVariants(const std::string& word) {
    struct Run {
        char letter;
        std::size_t count;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (!IsAsciiLetter(c) && c != ' ') return {};
        // A capital is accepted only as the first character, so "Sooo" goes on and "SOOO" gives
        // nothing.
        if (i > 0 && !(c >= 'a' && c <= 'z') && c != ' ') return {};
        if (!runs.empty() && runs.back().letter == c) ++runs.back().count;
        else runs.push_back({c, 1});
        if (runs.size() > 32) return {};
    }
    if (runs.size() < 2) return {};
    if (runs.size() == 2 && std::tolower(static_cast<unsigned char>(runs[0].letter)) ==
                                std::tolower(static_cast<unsigned char>(runs[1].letter)))
        return {};
    auto isVowel = [](char c) { return c && std::strchr("AEIOUYaeiouy", c); };
    if (std::none_of(runs.begin(), runs.end(), [&](const Run& r) { return isVowel(r.letter); })) return {};
    auto neverDoubled = [](char c) {
        return std::strchr("ahijkquvwxy", std::tolower(static_cast<unsigned char>(c))) != nullptr;
    };
    // A final short run of i (hiii) is kept as it stands.
    std::size_t counted = runs.size();
    // In "hiii" only the h is then counted, so no long run is left and there are no variants;
    // "hiiiii" has five and gives "hi" and "hii".
    if (runs.back().letter == 'i' && runs.back().count <= 4) --counted;
    int b = 0, c = 0;
    bool long3 = false;
    for (std::size_t i = 0; i < counted; ++i) {
        if (runs[i].count > 1) {
            ++c;
            if (!neverDoubled(runs[i].letter)) ++b;
        }
        if (runs[i].count >= 3) long3 = true;
    }
    if (!long3 || b > 6) return {};
    // Keeps the branching runs to six at most. With c up to 6, every repeated run may branch;
    // above that, only the runs counted in b do, and b is at most 6 here. Six branches give 2^6 =
    // 64 variants, which is just the cap in walk.
    const bool reduceNeverDoubled = c > 6;
    std::vector<std::string> out;
    std::string built;
    auto walk = [&](auto&& self, std::size_t i) -> void {
        if (out.size() >= 64) return;
        if (i == runs.size()) {
            out.push_back(built);
            return;
        }
        const Run& r = runs[i];
        const std::size_t mark = built.size();
        if (i >= counted) {
            built.append(r.count, r.letter);
            self(self, i + 1);
        } else if (r.count == 1 || (reduceNeverDoubled && neverDoubled(r.letter))) {
            built.push_back(r.letter);
            self(self, i + 1);
        } else {
            built.push_back(r.letter);
            self(self, i + 1);
            // Takes back the single letter and all that the recursion added, before trying the
            // double one.
            built.resize(mark);
            built.append(2, r.letter);
            self(self, i + 1);
        }
        built.resize(mark);
    };
    walk(walk, 0);
    return out;
}

// The lock is held while output.Put runs, so an Output must not call Rewrite with the same tables:
// the mutex is not recursive.
void E_Source_Morphology_Rewriter::Rewrite(const MorphologyTables& tables, const std::string& word,
                                           Output& output) {
    VariantCache& cache = tables.variantCache;
    std::lock_guard<std::mutex> hold(cache.Lock());
    const bool cacheable = word.size() <= VariantCache::kMaxWord;
    VariantCache::Slot* slot = cacheable ? &cache.SlotOf(word) : nullptr;
    // A hit with count 0 means the word is known to have no variants, so nothing is put out.
    if (slot && slot->word == word) {
        if (slot->count == 1) output.Put(slot->variant);
        return;
    }
    // The slot is claimed before the search, so that a word for which nothing is produced stays
    // remembered as having no variants.
    if (slot) {
        slot->word = word;
        slot->count = 0;
        slot->variant.clear();
    }
    auto produce = [&](const std::string& variant) {
        if (slot) {
            if (slot->word == word && slot->count == 0 && variant.size() <= VariantCache::kMaxWord) {
                slot->variant = variant;
                slot->count = 1;
            } else {
                // Several variants, or a long one: this word is not remembered.
                slot->word.clear();
                // From here on, variants go straight to the output; the cleared word makes the
                // next call search again.
                slot = nullptr;
            }
        }
        output.Put(variant);
    };
    if (word.size() > 4) {
        for (std::size_t at = 0; at < word.size(); ++at) {
            for (const InfixVariant& row : tables.spellingInfixes) {
                if (word.size() < row.pattern.size() + row.minimumRest) continue;
                if (word.compare(at, row.pattern.size(), row.pattern) != 0) continue;
                // A matching stop row shields this position from the rows after it, so row order
                // matters; the scan goes on at the next position.
                if (row.stop) break;
                // Each variant carries one change to the original word: a pattern matching at two
                // places gives two variants, not one with both changed.
                produce(word.substr(0, at) + row.replacement + word.substr(at + row.pattern.size()));
            }
        }
    }
    // Suffix rows have no general length limit like the one above. Variants from the three sources
    // are not compared, so the same one may be put out twice.
    for (const SuffixVariant& row : tables.spellingSuffixes) {
        std::string variant;
        if (MatchSuffixPattern(variant, kVariantBuffer, word, row.replacement, row.pattern, row.minimumStem))
            produce(variant);
    }
    for (const std::string& variant : FindElongationVariants(word)) produce(variant);
}

std::vector<std::string> SpellingVariants(const MorphologyTables& tables, const std::string& word) {
    CollectingOutput output;
    E_Source_Morphology_Rewriter::Rewrite(tables, word, output);
    return output.variants;
}

ResultIterator ZXJRewriter_EX_RewriterRuleSetRep::Apply(const RuleApplicationResult& input,
                                                        MaybeAnyLongerCallback*) const {
    return MakeSingleResultIterator({ReplaceZxjTokens(*tables_.morphology, input.word), MakeTrivialAcceptor()});
}

// Tries the key as written first, then solid, then spaced: "x-ray", "xray", "x ray". Only real
// hyphens split the key. A hyphen token inside a part becomes a hyphen that stays in all forms, as
// splitting works on the key before replacement.
ResultIterator HyphenRewriter_EX_RewriterRuleSetRep::Apply(const RuleApplicationResult& input,
                                                           MaybeAnyLongerCallback* callback) const {
    const std::string& key = input.word;
    std::list<RuleApplicationResult> results;
    results.push_back({ReplaceHyphenTokens(key), MakeTrivialAcceptor()});
    const std::size_t first = key.find('-');
    if (first == std::string::npos) return MakeResultListIterator(std::move(results));
    // The key breaks off at its first hyphen, so a longer key might still match. The loop then
    // finds an empty right part and returns the first candidate alone.
    if (first + 1 == key.size() && callback) callback->MaybeAnyLonger();
    std::string solid, spaced;
    std::size_t partStart = 0;
    for (std::size_t hyphen = first; hyphen != std::string::npos; hyphen = key.find('-', hyphen + 1)) {
        const std::size_t next = key.find('-', hyphen + 1);
        const std::string left = ReplaceHyphenTokens(key.substr(partStart, hyphen - partStart));
        const std::string right = ReplaceHyphenTokens(
            key.substr(hyphen + 1, (next == std::string::npos ? key.size() : next) - hyphen - 1));
        // Every hyphen must stand between two letters. One that does not, as in "mp-3", drops both
        // joined forms, even if earlier hyphens passed.
        if (left.empty() || right.empty() || !IsAsciiLetter(left.back()) || !IsAsciiLetter(right.front()))
            return MakeResultListIterator(std::move(results));
        // Only the first hyphen adds its left part; at later ones that part is already there as
        // the previous right part.
        if (solid.empty()) {
            solid = left;
            spaced = left;
        }
        solid += right;
        spaced += " " + right;
        partStart = hyphen + 1;
    }
    results.push_back({solid, MakeTrivialAcceptor()});
    results.push_back({spaced, MakeTrivialAcceptor()});
    return MakeResultListIterator(std::move(results));
}

// The key as written comes first, with its entries unchanged. Then one word at a time is varied,
// so no candidate has two words respelled.
ResultIterator Morphology_E_Source_RewriterRuleSetRep::Apply(const RuleApplicationResult& input,
                                                             MaybeAnyLongerCallback*) const {
    const std::string& key = input.word;
    std::list<RuleApplicationResult> results;
    results.push_back({key, MakeTrivialAcceptor()});
    for (std::size_t i = 0; i < key.size();) {
        while (i < key.size() && IsAsciiSpace(key[i])) ++i;
        const std::size_t start = i;
        while (i < key.size() && !IsAsciiSpace(key[i])) ++i;
        // Reached with no word left when the key ends in spaces or is empty.
        if (i == start) break;
        xxCompositeWordOutputter output(results, key, start, i);
        E_Source_Morphology_Rewriter::Rewrite(*tables_.morphology, key.substr(start, i - start), output);
    }
    return MakeResultListIterator(std::move(results));
}

ResultIterator CaseMatchingAcceptor_EX_RewriterRuleSetRep::Apply(const RuleApplicationResult& input,
                                                                 MaybeAnyLongerCallback*) const {
    // The case is judged against the word as the rule sets applied before this one left it, not
    // against the caller's key.
    return MakeSingleResultIterator({input.word, EntryAcceptor(new CaseMatchingAcceptor_EXRep(input.word))});
}

bool PValueLoweringEntryAcceptorRep::Accept(Entry_EX& entry, ScratchArea& scratch) {
    // User dictionary entries are thus reached by the key as written but not through a spelling
    // variant.
    if (IsUserDictionaryId(entry.GetDictionary())) return false;
    const std::string headword = entry.GetHeadword();
    if (const auto* earlier = scratch.FindDerivation(headword, &kVariantRule, entry)) {
        if (!earlier->derived) return false;
        entry = *earlier->derived;
        return true;
    }
    const Dictionary_EX& dictionary = scratch.Dictionary();
    Entry_EX copy = dictionary.AddEntry(headword);
    // Collected first and linked in a second pass, after all fine POSes of the entry have been
    // copied.
    std::vector<std::pair<FinePOS_EX, FinePOS_EX>> members;  // (copy, source leader)
    for (auto finePOSes = entry.GetFinePOSes(); !finePOSes.AtEnd(); finePOSes.Advance()) {
        const FinePOS_EX source = finePOSes.Current();
        FinePOS_EX lowered = CopyFinePOSInto(copy, source);
        // A weight of 100 becomes -3996, while -30000 would give -34096 and is held at -32768.
        lowered.SetFinePOSWeight(std::max(-32768, source.GetFinePOSWeight() - kVariantWeightLowering));
        lowered.SetVariantCode(0);
        const FinePOS_EX leader = source.GetCFLeader();
        if (leader.IsSame(source)) {
            for (auto paraphrases = source.GetParaphrases(); !paraphrases.AtEnd(); paraphrases.Advance())
                CopyParaphraseInto(lowered, paraphrases.Current());
        } else {
            members.emplace_back(lowered, leader);
        }
    }
    // Members join a copy of their leader, made once per leader and kept in
    // an entry of its own, so that the group's forms stay reachable.
    for (const auto& [member, leader] : members) {
        // Members with the same leader share one copy, also across entries and later lookups,
        // until the leader's dictionary changes.
        std::optional<FinePOS_EX> leaderCopy = scratch.FindLeaderCopy(leader);
        if (!leaderCopy) {
            Entry_EX holder = dictionary.AddEntry(leader.GetEntry().GetHeadword());
            leaderCopy = CopyFinePOSInto(holder, leader);
            for (auto paraphrases = leader.GetParaphrases(); !paraphrases.AtEnd(); paraphrases.Advance())
                CopyParaphraseInto(*leaderCopy, paraphrases.Current());
            scratch.RememberLeaderCopy(leader, *leaderCopy);
            scratch.RememberDerivation(holder.GetHeadword(), &kLeaderCopyRule, leader.GetEntry(), holder);
        }
        member.SetCFLeader(*leaderCopy);
    }
    // Must come before the assignment below: entry still names the source here, and later lookups
    // find the record by that source.
    scratch.RememberDerivation(headword, &kVariantRule, entry, copy);
    entry = copy;
    return true;
}

}  // namespace pennaro
