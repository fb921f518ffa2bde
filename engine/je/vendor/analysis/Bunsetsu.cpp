#include "engine/je/vendor/analysis/Bunsetsu.h"

#include <array>
#include <string_view>

namespace pennaro::je {

namespace {

bool IsFunctionWord(const JapaneseWord& w) {
    if (w.markerSpan) return false;
    const std::string& p = w.partOfSpeech;
    // The noun stems of auxiliaries (よう of ようだ, そう of そうだ) belong to
    // the predicate before them.
    if (p == "名詞" && w.detail == "助動詞語幹") return true;
    return p == "助詞" || p == "助動詞" || p == "記号" || p.empty() ||
           ((p == "動詞" || p == "形容詞") && (w.subclass == "非自立" || w.subclass == "接尾"));
}

bool IsOneRowVerb(const JapaneseWord& w) { return w.conjugationType.rfind("一段", 0) == 0; }

// A verbal noun (勉強), or a loanword noun, which する makes a verb as
// readily (クリックする); a word written in katakana reads as it is written.
bool TakesSuru(const JapaneseWord& w) {
    if (w.subclass == "サ変接続") return true;
    return w.partOfSpeech == "名詞" && w.subclass == "一般" && !w.reading.empty() && w.baseForm == w.reading;
}

bool IsSuffix(const JapaneseWord& w) { return w.partOfSpeech == "名詞" && w.subclass == "接尾"; }
// Nouns such as 毎朝 that also work as adverbs stand alone.
bool IsAdverbialNoun(const JapaneseWord& w) { return w.subclass == "副詞可能"; }
bool IsPrefix(const JapaneseWord& w) { return w.partOfSpeech == "接頭詞"; }
bool IsNoun(const JapaneseWord& w) { return w.partOfSpeech == "名詞" || w.markerSpan; }
bool IsParticle(const JapaneseWord& w, std::string_view base) {
    return w.partOfSpeech == "助詞" && w.baseForm == base;
}

// ある/いる used as auxiliaries after で or て, and ある/ない after the で of
// a copula (ではない) or an adjective's く form (寒くない, 寒くありません):
// they belong to the predicate before them.
bool IsAuxiliaryAfterTe(const std::vector<JapaneseWord>& words, std::size_t i) {
    if (i == 0) return false;
    const JapaneseWord& w = words[i];
    const std::string& base = w.baseForm;
    // かもしれない: しれる after かも.
    if (w.partOfSpeech == "動詞" && base == "しれる" && IsParticle(words[i - 1], "かも")) return true;
    const bool verb = w.partOfSpeech == "動詞" && (base == "ある" || base == "いる");
    const bool negative = w.partOfSpeech == "形容詞" && base == "ない";
    if (!verb && !negative) return false;
    std::size_t before = i - 1;
    if (IsParticle(words[before], "は") && before > 0) --before;
    const JapaneseWord& te = words[before];
    if (te.partOfSpeech == "形容詞" && te.conjugationForm.rfind("連用", 0) == 0) return base != "いる";
    if (negative) return te.baseForm == "で" || (te.partOfSpeech == "助動詞" && te.baseForm == "だ");
    return te.baseForm == "て" || te.baseForm == "で" || (te.partOfSpeech == "助動詞" && te.baseForm == "だ");
}

constexpr std::array<std::string_view, 17> kCaseParticles = {
    "は", "が", "を", "に", "で", "へ", "と", "から", "まで", "より", "の", "も", "や",
    "によって", "について", "にとって", "として"};

bool IsCaseParticle(const JapaneseWord& w) {
    if (w.partOfSpeech != "助詞" || w.subclass == "接続助詞") return false;
    for (std::string_view particle : kCaseParticles)
        if (w.baseForm == particle) return true;
    return false;
}

bool IsPredicateHead(const std::vector<JapaneseWord>& words, const Chunk& chunk) {
    const JapaneseWord& head = words[chunk.head];
    if (head.partOfSpeech == "動詞" || head.partOfSpeech == "形容詞") return true;
    for (std::size_t i = chunk.head + 1; i < chunk.end; ++i)
        if (words[i].partOfSpeech == "動詞" && words[i].subclass == "自立") return true;
    // A noun with a copula or です after it, or with ではない (the で a particle).
    for (std::size_t i = chunk.head + 1; i < chunk.end; ++i) {
        // 本当らしい: らしい after a noun judges it as a copula would.
        if (words[i].partOfSpeech == "助動詞" &&
            (words[i].baseForm == "だ" || words[i].baseForm == "です" || words[i].baseForm == "らしい"))
            return true;
        if (IsParticle(words[i], "かも") && i + 1 < chunk.end && words[i + 1].baseForm == "しれる") return true;
        if (IsParticle(words[i], "で") && i + 1 < chunk.end) {
            std::size_t next = i + 1;
            if (IsParticle(words[next], "は") || IsParticle(words[next], "も")) ++next;
            if (next < chunk.end && words[next].baseForm == "ない") return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Chunk> ChunkWords(const std::vector<JapaneseWord>& words, JapaneseAnalyzer* analyzer) {
    std::vector<Chunk> chunks;
    bool functionSeen = true;  // the current chunk already has function words
    bool afterPrefix = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const JapaneseWord& w = words[i];
        const bool content = !IsFunctionWord(w) && !IsAuxiliaryAfterTe(words, i);
        if (content) {
            const bool sahenVerb = !chunks.empty() && !functionSeen && w.partOfSpeech == "動詞" &&
                                   (w.conjugationType.rfind("サ変", 0) == 0 || w.baseForm == "できる") &&
                                   TakesSuru(words[chunks.back().head]);
            // A prefix right after a noun starts the next noun of the compound (昼ご飯).
            const bool prefixInCompound = IsPrefix(w) && !chunks.empty() && IsNoun(words[chunks.back().head]);
            // A count with its counter (２年間) ends before the next noun.
            const bool afterCounter = i > 0 && (words[i - 1].detail == "助数詞" ||
                                                (i > 1 && IsSuffix(words[i - 1]) && words[i - 2].detail == "助数詞"));
            const bool joins = !chunks.empty() && !functionSeen &&
                               (afterPrefix || IsSuffix(w) || sahenVerb || prefixInCompound ||
                                (IsNoun(w) && IsNoun(words[chunks.back().head]) && !IsAdverbialNoun(w) &&
                                 !IsAdverbialNoun(words[chunks.back().head]) && !afterCounter));
            if (!joins) {
                chunks.push_back({i, i, i, {}, Attachment::None, false, {}});
            }
            // する after a verbal noun keeps the noun as the head (勉強する), as
            // does a suffix (私たち) or a prefix inside a compound.
            if (!sahenVerb && !(joins && (IsSuffix(w) || prefixInCompound))) chunks.back().head = i;
            functionSeen = false;
            afterPrefix = IsPrefix(w);
        } else {
            if (chunks.empty()) chunks.push_back({i, i, i, {}, Attachment::None, false, {}});
            functionSeen = true;
            afterPrefix = false;
        }
        chunks.back().end = i + 1;
    }
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        Chunk& chunk = chunks[c];
        const JapaneseWord& head = words[chunk.head];
        // The case particle ends the chunk: one followed by more than other
        // particles and punctuation belongs to a construction (ではない, てもいい).
        for (std::size_t i = chunk.end; i-- > chunk.head + 1;) {
            const JapaneseWord& w = words[i];
            if (w.partOfSpeech == "記号" || w.partOfSpeech.empty()) continue;
            if (w.partOfSpeech != "助詞") break;
            if (IsCaseParticle(w)) {
                chunk.particle = w.baseForm;
                break;
            }
        }
        chunk.isPredicate = IsPredicateHead(words, chunk);
        if (chunk.isPredicate) chunk.predicate = AnalysePredicate(words, chunk.head, chunk.end);
        if (chunk.isPredicate && analyzer && chunk.predicate.voice == Voice::Active &&
            analyzer->IsPotentialForm(head))
            chunk.predicate.voice = Voice::Potential;
        // ことができる: the chunk of こと(が) before できる.
        if (chunk.isPredicate && head.baseForm == "できる" && c > 0 &&
            words[chunks[c - 1].head].baseForm == "こと")
            chunk.predicate.voice = Voice::Potential;
        // What it modifies: a noun through の, な, a prenominal word or a
        // predicate right before a noun; a predicate through a case particle,
        // a て-form, a conditional or an adverb.
        const bool last = c + 1 == chunks.size();
        const bool nextIsNoun = !last && IsNoun(words[chunks[c + 1].head]);
        bool lastIsFunction = chunk.end > chunk.head + 1;
        std::string lastBase;
        bool attributiveCopula = false;
        bool conjunctive = false;  // ends in a conjunctive particle (けれど, から, のに)
        std::string lastForm = head.conjugationForm;
        for (std::size_t i = chunk.end; i-- > chunk.head + 1;) {
            if (words[i].partOfSpeech == "記号" || words[i].partOfSpeech.empty()) continue;
            lastBase = words[i].baseForm;
            attributiveCopula = lastBase == "だ" && words[i].conjugationForm == "体言接続";
            conjunctive = words[i].partOfSpeech == "助詞" && words[i].subclass == "接続助詞";
            if (words[i].partOfSpeech == "助動詞" || words[i].partOfSpeech == "動詞" ||
                words[i].partOfSpeech == "形容詞")
                lastForm = words[i].conjugationForm;
            break;
        }
        if (last) {
            chunk.modifies = Attachment::None;
        } else if (chunk.particle == "の" && lastBase == "の") {
            chunk.modifies = Attachment::Noun;
        } else if (head.partOfSpeech == "連体詞" || lastBase == "な" || attributiveCopula) {
            chunk.modifies = Attachment::Noun;
        } else if (!chunk.particle.empty() || head.partOfSpeech == "副詞" || head.subclass == "副詞可能" ||
                   chunk.predicate.teForm || (chunk.isPredicate && conjunctive) ||
                   chunk.predicate.conditional != Conditional::None) {
            chunk.modifies = Attachment::Predicate;
        } else if (chunk.isPredicate && nextIsNoun && lastForm != "連用形") {
            chunk.modifies = Attachment::Noun;
        } else if (chunk.isPredicate || head.conjugationForm == "連用形") {
            chunk.modifies = Attachment::Predicate;
        } else {
            chunk.modifies = lastIsFunction ? Attachment::Predicate : Attachment::None;
        }
    }
    return chunks;
}

PredicateFeatures AnalysePredicate(const std::vector<JapaneseWord>& words, std::size_t head, std::size_t end) {
    PredicateFeatures f;
    const JapaneseWord& verb = words[head];
    if (verb.baseForm == "できる") f.voice = Voice::Potential;
    auto base = [&](std::size_t i) -> const std::string& { return words[i].baseForm; };
    auto is = [&](std::size_t i, std::string_view b) { return i < end && words[i].baseForm == b; };
    for (std::size_t i = head + 1; i < end; ++i) {
        const JapaneseWord& w = words[i];
        const std::string& b = base(i);
        if (w.partOfSpeech == "記号" || w.partOfSpeech.empty()) continue;
        // Obligation: なければならない, なければいけない, なくてはいけない.
        // (ない and なりません both end it.)
        auto negativeAt = [&](std::size_t k) { return is(k, "ない") || (is(k, "ます") && is(k + 1, "ん")); };
        if (b == "ない" && (w.conjugationForm == "仮定形" || w.conjugationForm == "連用テ接続") &&
            ((is(i + 1, "ば") && (is(i + 2, "なる") || is(i + 2, "いける")) && negativeAt(i + 3)) ||
             (is(i + 1, "て") && is(i + 2, "は") && (is(i + 3, "いける") || is(i + 3, "なる")) && negativeAt(i + 4)))) {
            f.obligation = true;
            i += is(i + 1, "ば") ? 3 : 4;
            if (is(i, "ます")) ++i;  // ませ ん
            continue;
        }
        // かもしれない: possibility.
        if (b == "かも" && is(i + 1, "しれる")) {
            f.possibility = true;
            ++i;
            while (i + 1 < end && (is(i + 1, "ない") || is(i + 1, "ます") || is(i + 1, "ん"))) ++i;
            continue;
        }
        if (b == "そう" && w.detail == "助動詞語幹") f.hearsay = Hearsay::Sou;
        else if (b == "よう" && w.detail == "助動詞語幹") f.hearsay = Hearsay::You;
        if (b == "た" || (b == "だ" && w.conjugationType == "特殊・タ")) f.past = true;
        else if (b == "ない" || b == "ぬ" || b == "ん") f.negative = true;
        else if (b == "ます") f.polite = true;
        else if (b == "です") { f.polite = true; }
        else if (b == "せる" || b == "させる") f.causative = true;
        else if (b == "れる") f.voice = Voice::Passive;
        else if (b == "られる") {
            const bool afterMainVerb = i == head + 1 && (IsOneRowVerb(verb) || verb.conjugationType.rfind("カ変", 0) == 0);
            f.voice = afterMainVerb ? Voice::PassiveOrPotential : Voice::Passive;
        }
        else if (b == "たい" || b == "たがる") f.desire = true;
        else if (b == "う" || b == "よう") f.volitional = true;
        else if (b == "べし") f.should = true;
        else if (b == "らしい") f.hearsay = Hearsay::Rashii;
        else if (b == "そうだ") f.hearsay = Hearsay::Sou;
        else if (b == "ようだ") f.hearsay = Hearsay::You;
        else if (b == "か" && w.partOfSpeech == "助詞") f.question = true;
        else if (b == "ば") f.conditional = Conditional::Ba;
        else if (b == "なら" || (b == "だ" && w.conjugationForm == "仮定形")) f.conditional = Conditional::Nara;
        else if (b == "と" && w.subclass == "接続助詞") f.conditional = Conditional::To;
        else if (b == "て" || b == "で") {
            if (w.partOfSpeech == "助詞") {
                const std::string next = i + 1 < end ? base(i + 1) : "";
                if (next == "いる") { f.progressive = true; ++i; }
                else if (next == "ある") { f.resultative = true; ++i; }
                else if (next == "しまう") { f.completive = true; ++i; }
                else if (next == "おく") { f.preparatory = true; ++i; }
                else if (next == "くださる") { f.request = true; ++i; }
                else if (next == "くれる") { f.benefactive = Benefactive::kForMe; ++i; }
                else if (next == "あげる" || next == "やる" || next == "差し上げる") { f.benefactive = Benefactive::kGive; ++i; }
                else if (next == "もらう" || next == "いただく") { f.benefactive = Benefactive::kHave; ++i; }
                // てもいい, てもよい, てもかまわない: permission.
                else if (next == "も" && (is(i + 2, "いい") || is(i + 2, "よい") || is(i + 2, "良い") ||
                                          is(i + 2, "かまう") || is(i + 2, "構う"))) {
                    f.permission = true;
                    i += 2;
                    if (is(i + 1, "ない")) ++i;  // かまわない
                }
                // てはいけない, てはならない, てはだめ: prohibition.
                else if (next == "は" && (is(i + 2, "いける") || is(i + 2, "なる") || is(i + 2, "だめ"))) {
                    f.prohibition = true;
                    i += 2;
                    while (i + 1 < end && (is(i + 1, "ない") || is(i + 1, "ます") || is(i + 1, "ん"))) ++i;
                }
                else f.teForm = true;
            }
        } else if (b == "だ" && w.conjugationForm == "連用タ接続") {
            f.past = true;  // だっ(た)
        }
        if (w.conjugationForm == "仮定縮約１" ||
            ((b == "た" || (b == "だ" && w.conjugationType == "特殊・タ")) && w.conjugationForm == "仮定形")) {
            f.conditional = Conditional::Tara;
            f.past = false;
        }
        // でしょう / だろう.
        if ((b == "です" || b == "だ") && w.conjugationForm.rfind("未然", 0) == 0 && is(i + 1, "う")) {
            f.conjecture = true;
            f.polite = b == "です";
            ++i;
        }
    }
    return f;
}

}  // namespace pennaro::je
