#include "engine/je/vendor/structure/ClauseBuilder.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace pennaro::je {

namespace {

bool IsNumber(const JapaneseWord& w) { return w.partOfSpeech == "名詞" && w.subclass == "数"; }
bool IsCounter(const JapaneseWord& w) { return w.detail == "助数詞"; }
bool IsFunction(const JapaneseWord& w) {
    return w.partOfSpeech == "助詞" || w.partOfSpeech == "助動詞" || w.partOfSpeech == "記号" ||
           w.partOfSpeech.empty();
}
bool IsPluralSuffix(const JapaneseWord& w) {
    return w.subclass == "接尾" && (w.baseForm == "たち" || w.baseForm == "達" || w.baseForm == "ら" ||
                                    w.baseForm == "ども");
}

// An adjective's adverb (quick: quickly); the flat adverbs stay.
std::string AdverbOf(const std::string& adjective) {
    if (adjective.empty() || adjective.find(' ') != std::string::npos) return adjective;
    static constexpr std::string_view kFlat[] = {"fast", "early", "hard", "late", "long", "high",
                                                 "low", "far", "near", "much", "little"};
    for (auto flat : kFlat)
        if (adjective == flat) return adjective;
    if (adjective == "good") return "well";
    if (adjective.size() > 2 && adjective.ends_with("ly")) return adjective;
    if (adjective.back() == 'y' && adjective.size() > 2) return adjective.substr(0, adjective.size() - 1) + "ily";
    if (adjective.ends_with("le") && adjective.size() > 3) return adjective.substr(0, adjective.size() - 1) + "y";
    if (adjective.ends_with("ic")) return adjective + "ally";
    return adjective + "ly";
}

class Builder {
public:
    Builder(const std::vector<JapaneseWord>& words, const std::vector<Chunk>& chunks,
            const SentenceTransfer& transfer, const ClauseRules& rules)
        : words_(words), chunks_(chunks), transfer_(transfer), rules_(rules) {
        transferOf_.assign(words.size(), kAddedWord);
        for (std::size_t t = 0; t < transfer.words.size(); ++t) {
            const auto& tw = transfer.words[t];
            for (std::size_t i = tw.firstWord; i < tw.firstWord + tw.wordCount && i < words.size(); ++i)
                transferOf_[i] = t;
        }
    }

    Clause Build() {
        std::vector<Pending> pending;     // waiting for a predicate
        std::vector<Argument> topics;     // waiting for the last predicate
        NounMods mods;                    // waiting for a noun
        std::optional<NounPhrase> conjunct;  // X と, waiting for Y
        std::shared_ptr<Clause> joined;
        Connective connective = Connective::kNone;
        TreeWord connectiveWord;
        std::optional<NounPhrase> lastNoun;  // a chunk without a particle at the end

        for (std::size_t c = 0; c < chunks_.size(); ++c) {
            const Chunk& chunk = chunks_[c];
            const JapaneseWord& head = words_[chunk.head];
            const bool last = c + 1 == chunks_.size();
            if (head.partOfSpeech == "記号" || head.partOfSpeech.empty()) {
                continue;  // punctuation alone
            }
            if (chunk.isPredicate && !IsAdverbialAdjective(chunk)) {
                Clause clause = PredicateClause(chunk, mods);
                // The dependents waiting for it.
                for (auto& p : pending) Attach(clause, std::move(p));
                pending.clear();
                if (last || chunk.modifies == Attachment::None) {
                    for (auto& t : topics) clause.arguments.insert(clause.arguments.begin(), std::move(t));
                    topics.clear();
                    if (joined) {
                        clause.joined = joined;
                        clause.connective = connective;
                        clause.connectiveWord = connectiveWord;
                        joined.reset();
                    }
                    if (!last) {
                        // A sentence that goes on after a final form: join it with "and".
                        Finish(clause);
                        joined = std::make_shared<Clause>(std::move(clause));
                        connective = Connective::kAnd;
                        connectiveWord = {};
                        continue;
                    }
                    Finish(clause);
                    SetEnd(clause);
                    return clause;
                }
                if (chunk.modifies == Attachment::Noun) {
                    Finish(clause);
                    if (clause.arguments.empty() && clause.kind == PredicateKind::kAdjective && !clause.features.negative &&
                        !clause.features.past) {
                        mods.adjectives.push_back(clause.predicate);
                    } else {
                        mods.relatives.push_back(std::make_shared<Clause>(std::move(clause)));
                    }
                    continue;
                }
                // A clause joined to the next one (て, ば, ので ...).
                Finish(clause);
                if (joined) {
                    clause.joined = joined;
                    clause.connective = connective;
                    clause.connectiveWord = connectiveWord;
                }
                connective = ConnectiveOf(chunk, connectiveWord);
                joined = std::make_shared<Clause>(std::move(clause));
                continue;
            }
            if (head.partOfSpeech == "連体詞") {
                // この, その, あの, どの determine; 大きな, 小さな describe.
                const TreeWord word = Word(chunk.head);
                static constexpr std::string_view kDeterminers[] = {"this", "that", "these", "those",
                                                                    "the", "which", "what"};
                if (std::find(std::begin(kDeterminers), std::end(kDeterminers), word.english) !=
                    std::end(kDeterminers))
                    mods.determiner = word;
                else
                    mods.adjectives.push_back(word);
                continue;
            }
            if (head.partOfSpeech == "副詞" || IsAdverbialAdjective(chunk) ||
                (head.subclass == "形容動詞語幹" && chunk.particle == "に")) {
                pending.push_back(AdverbOf(chunk));
                continue;
            }
            if (head.partOfSpeech == "接続詞" || head.partOfSpeech == "感動詞") {
                pending.push_back(Pending{Pending::kLeading, {}, Word(chunk.head)});
                continue;
            }
            // A noun chunk.
            NounPhrase np = NounOf(chunk, mods);
            mods = NounMods{};
            if (conjunct) {
                NounPhrase first = std::move(*conjunct);
                conjunct.reset();
                first.conjuncts.push_back(std::move(np));
                np = std::move(first);
            }
            if (chunk.particle == "の") {
                if (IsCounter(words_[chunk.head]) || np.quantity.size() == chunk.end - chunk.begin) {
                    mods.quantity = np.quantity;
                    mods.quantityPlural = np.plural || CountAboveOne(chunk);
                    if (!np.head.Empty() && np.head.english != np.quantity.back().english)
                        mods.adjectives.push_back(np.head);
                } else {
                    mods.possessor = std::make_shared<NounPhrase>(std::move(np));
                }
                continue;
            }
            if ((chunk.particle == "と" || chunk.particle == "や") && !last && !chunks_[c + 1].isPredicate &&
                words_[chunks_[c + 1].head].partOfSpeech == "名詞" && JoinsInCoordination(chunks_[c + 1].particle)) {
                conjunct = std::move(np);
                conjunct->conjunction = ParticleWord(chunk);
                continue;
            }
            if (chunk.particle.empty()) {
                // 猫が二匹いる: a count after its noun counts it.
                if (!np.quantity.empty() && np.noArticle && !pending.empty() &&
                    pending.back().kind == Pending::kArgument && pending.back().argument.noun.quantity.empty() &&
                    !IsTimeWord(words_[chunk.head])) {
                    NounPhrase& counted = pending.back().argument.noun;
                    counted.quantity = np.quantity;
                    const std::string& count = np.quantity.back().english;
                    counted.plural = count != "one" && count != "1";
                    continue;
                }
                if (IsTimeWord(words_[chunk.head])) {
                    np.noArticle = true;
                    pending.push_back(Pending{Pending::kTime, Argument{CaseRole::kTheme, std::move(np), {}}, {}});
                } else if (last) {
                    lastNoun = std::move(np);
                } else {
                    pending.push_back(Pending{Pending::kArgument, Argument{CaseRole::kTopic, std::move(np), {}}, {}});
                }
                continue;
            }
            Argument a = ArgumentOf(chunk, std::move(np));
            if (a.role == CaseRole::kTopic || a.role == CaseRole::kAlso)
                topics.push_back(std::move(a));
            else
                pending.push_back(Pending{Pending::kArgument, std::move(a), {}});
        }
        // No predicate at the end: a title or a noun sentence.
        Clause clause;
        clause.nounOnly = true;
        if (lastNoun) {
            clause.complement = std::move(*lastNoun);
            if (!pending.empty() && pending.back().kind == Pending::kArgument &&
                pending.back().argument.role == CaseRole::kSubject && !clause.complement.quantity.empty() &&
                clause.complement.noArticle) {
                // 学生が５人: "five students".
                NounPhrase counted = std::move(pending.back().argument.noun);
                counted.quantity = clause.complement.quantity;
                const std::string& count = counted.quantity.back().english;
                counted.plural = count != "one" && count != "1";
                clause.complement = std::move(counted);
            }
        } else if (!topics.empty()) {
            clause.complement = std::move(topics.front().noun);
        } else if (!pending.empty() && pending.back().kind == Pending::kArgument) {
            clause.complement = std::move(pending.back().argument.noun);
        }
        for (auto& p : pending)
            if (p.kind == Pending::kLeading) clause.questionAdverbs.push_back(p.word);
        if (joined) return *joined;  // a clause before the noun: keep it whole
        // A title or a noun alone takes no article.
        clause.complement.noArticle = clause.complement.noArticle || !clause.complement.definite;
        if (clause.complement.possessor) clause.complement.possessor->noArticle = true;
        for (auto& other : clause.complement.conjuncts) other.noArticle = other.noArticle || !other.definite;
        SetEnd(clause);
        return clause;
    }

private:
    struct NounMods {
        std::optional<TreeWord> determiner;
        std::vector<TreeWord> adjectives;
        std::shared_ptr<NounPhrase> possessor;
        std::vector<std::shared_ptr<Clause>> relatives;
        std::vector<TreeWord> quantity;
        bool quantityPlural = false;
    };

    struct Pending {
        enum Kind { kArgument, kTime, kAdverb, kLeading } kind;
        Argument argument;
        TreeWord word;
    };

    // X と Y is "X and Y" when Y is a subject, object, topic or owner; before
    // a place (友達と海へ) と is "with".
    static bool JoinsInCoordination(const std::string& nextParticle) {
        return nextParticle.empty() || nextParticle == "が" || nextParticle == "を" || nextParticle == "は" ||
               nextParticle == "の" || nextParticle == "も" || nextParticle == "と" || nextParticle == "や";
    }

    TreeWord Word(std::size_t analysed) const {
        const std::size_t t = transferOf_[analysed];
        if (t == kAddedWord) return {};
        return {t, transfer_.words[t].english};
    }

    std::string Cp932Base(const JapaneseWord& w) const {
        if (w.baseForm.empty() || w.baseForm == "*") return w.text;
        return Cp932OfUtf8(w.baseForm);
    }

    bool IsAdverbialAdjective(const Chunk& chunk) const {
        const JapaneseWord& head = words_[chunk.head];
        return head.partOfSpeech == "形容詞" && head.conjugationForm.rfind("連用", 0) == 0 &&
               !chunk.predicate.teForm && chunk.modifies == Attachment::Predicate && !chunk.predicate.negative &&
               chunk.end == chunk.head + 1;
    }

    Pending AdverbOf(const Chunk& chunk) const {
        TreeWord w = Word(chunk.head);
        const JapaneseWord& head = words_[chunk.head];
        if (head.partOfSpeech != "副詞") w.english = je::AdverbOf(w.english);
        auto wh = rules_.whWords.find(Cp932Base(head));
        if (wh != rules_.whWords.end()) {
            w.english = wh->second;
            return Pending{Pending::kLeading, {}, w};
        }
        return Pending{Pending::kAdverb, {}, w};
    }

    bool IsTimeWord(const JapaneseWord& w) const {
        if (w.subclass == "副詞可能") return true;
        if (IsCounter(w)) {
            static constexpr std::string_view kTime[] = {"時", "分", "日", "月", "年", "曜日", "時間"};
            for (auto t : kTime)
                if (w.baseForm == t) return true;
        }
        return false;
    }

    bool CountAboveOne(const Chunk& chunk) const {
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
            if (!IsNumber(words_[i])) continue;
            const std::string& e = Word(i).english;
            return !(e == "one" || e == "1");
        }
        return false;
    }

    TreeWord ParticleWord(const Chunk& chunk) const {
        for (std::size_t i = chunk.end; i-- > chunk.head + 1;)
            if (words_[i].partOfSpeech == "助詞" && words_[i].baseForm == chunk.particle) {
                TreeWord w = Word(i);
                w.english.clear();
                return w;
            }
        return {};
    }

    NounPhrase NounOf(const Chunk& chunk, NounMods& mods) const {
        NounPhrase np;
        // The chunk's content words, each source word once: numbers count
        // the noun, a counter is the noun when there is no other, the last
        // other noun is the head and the ones before it modify it.
        std::vector<std::size_t> numbers, counters, others;
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
            const JapaneseWord& w = words_[i];
            if (IsFunction(w)) continue;
            const std::size_t t = transferOf_[i];
            if (t == kAddedWord || (i > chunk.begin && transferOf_[i - 1] == t)) continue;
            if (IsPluralSuffix(w)) {
                np.plural = true;
                np.definite = true;  // たち: a group the speaker has in mind
                continue;
            }
            if (Word(i).Empty()) continue;
            if (Word(i).english == "Mr.") {
                np.proper = true;
                np.adjectives.push_back(Word(i));
                continue;
            }
            if (IsNumber(w))
                numbers.push_back(i);
            else if (IsCounter(w))
                counters.push_back(i);
            else
                others.push_back(i);
        }
        for (std::size_t i : numbers) {
            // Counts up to ten are spelt out: "two cats".
            TreeWord count = Word(i);
            static constexpr const char* kSmall[] = {"zero", "one", "two", "three", "four", "five",
                                                     "six",  "seven", "eight", "nine", "ten"};
            if (!count.english.empty() && count.english.size() <= 2 &&
                std::all_of(count.english.begin(), count.english.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
                const int n = std::stoi(count.english);
                if (n >= 1 && n <= 10) count.english = kSmall[n];
            }
            np.quantity.push_back(count);
        }
        const bool timeCounter = !counters.empty() && IsTimeWord(words_[counters.back()]);
        std::size_t head = chunk.head;
        if (!others.empty() && !timeCounter) {
            head = others.back();
            others.pop_back();
            if (!np.quantity.empty()) np.plural = CountAboveOne(chunk);
        } else if (!counters.empty()) {
            head = counters.back();
            np.noArticle = true;  // "five people", "May 3": the counter has its form
        } else if (!np.quantity.empty()) {
            np.head = np.quantity.back();
            np.quantity.pop_back();
            np.noArticle = true;
            head = kAddedWord;
        }
        if (head != kAddedWord) np.head = Word(head);
        if (head != kAddedWord && transferOf_[head] != kAddedWord && transfer_.words[transferOf_[head]].wordCount > 1) {
            // 子供たち known as one word: plural all the same.
            const std::string& text = transfer_.words[transferOf_[head]].text;
            for (const char* suffix : {"たち", "達"})
                if (text.size() > Cp932Literal(suffix).size() && text.ends_with(Cp932Literal(suffix)))
                    np.plural = np.definite = true;
        }
        if (timeCounter && np.quantity.size() && np.head.english.empty()) np.noArticle = true;
        for (std::size_t i : others) np.adjectives.push_back(Word(i));
        const JapaneseWord& headWord = words_[head == kAddedWord ? chunk.head : head];
        np.proper = np.proper || headWord.subclass == "固有名詞";
        // A date or time reads as written: no article, no plural.
        if (timeCounter || np.noArticle) np.plural = false;
        if (rules_.PronounOf(np.head.english) && np.quantity.empty())
            np.pronoun = headWord.subclass == "代名詞" || headWord.partOfSpeech == "名詞";
        auto wh = rules_.whWords.find(Cp932Base(headWord));
        if (wh != rules_.whWords.end()) {
            np.question = true;
            np.pronoun = false;
            np.head.english = wh->second;
        }
        if (IsTimeWord(headWord)) np.noArticle = true;
        if (mods.determiner) {
            if (mods.determiner->english == "the")
                np.definite = true;
            else
                np.determiner = mods.determiner;
            const std::size_t s = mods.determiner->source;
            auto wh2 = s < transfer_.words.size() ? rules_.whWords.find(transfer_.words[s].text) : rules_.whWords.end();
            if (wh2 != rules_.whWords.end() && np.determiner) {
                np.determiner->english = wh2->second;
                np.question = true;
            }
        }
        for (auto& a : mods.adjectives) np.adjectives.insert(np.adjectives.begin(), a);
        np.possessor = mods.possessor;
        if (!np.possessor && !mods.determiner && rules_.ownFamily.count(Cp932Base(headWord))) {
            np.possessor = std::make_shared<NounPhrase>();
            np.possessor->head = {kAddedWord, "I"};
            np.possessor->pronoun = true;
        }
        if (np.possessor && !np.possessor->proper && !np.possessor->pronoun) np.possessor->definite = true;
        np.relatives = mods.relatives;
        if (!mods.quantity.empty()) {
            np.quantity = mods.quantity;
            np.plural = mods.quantityPlural;
        }
        return np;
    }

    Argument ArgumentOf(const Chunk& chunk, NounPhrase np) const {
        Argument a;
        const std::string particle = Cp932OfUtf8(chunk.particle);
        auto rule = rules_.particles.find(particle);
        a.role = rule == rules_.particles.end() ? CaseRole::kTheme : rule->second.role;
        a.preposition = ParticleWord(chunk);
        if (rule != rules_.particles.end()) a.preposition.english = rule->second.preposition;
        if (a.preposition.english.empty()) a.preposition.source = kAddedWord;
        // Xの上に: "on X".
        auto relational = rules_.relationalNouns.find(Cp932Base(words_[chunk.head]));
        if (relational != rules_.relationalNouns.end() && np.possessor &&
            (a.role == CaseRole::kGoal || a.role == CaseRole::kPlace || a.role == CaseRole::kObject ||
             a.role == CaseRole::kSource)) {
            NounPhrase owner = *np.possessor;
            owner.definite = true;
            const bool object = a.role == CaseRole::kObject;
            a.role = CaseRole::kPlace;
            a.preposition = {np.head.source, relational->second};
            if (object) a.preposition.english = relational->second;
            a.noun = std::move(owner);
            return a;
        }
        a.noun = std::move(np);
        return a;
    }

    Clause PredicateClause(const Chunk& chunk, NounMods& mods) const {
        Clause clause;
        clause.features = chunk.predicate;
        const JapaneseWord& head = words_[chunk.head];
        clause.predicate = Word(chunk.head);
        std::string base = Cp932Base(head);
        // する after a verbal noun: the noun is the verb (勉強する: study).
        bool sahen = false;
        for (std::size_t i = chunk.head + 1; i < chunk.end; ++i)
            if (words_[i].partOfSpeech == "動詞" && words_[i].baseForm == "する" && head.partOfSpeech == "名詞")
                sahen = true;
        if (sahen) {
            auto verb = rules_.verbalNouns.find(base);
            if (verb != rules_.verbalNouns.end()) clause.predicate.english = verb->second;
            base += Cp932Literal("する");
        }
        for (std::size_t i = chunk.head + 1; i < chunk.end; ++i) {
            const JapaneseWord& w = words_[i];
            if (w.partOfSpeech == "助動詞" && (w.baseForm == "ない" || w.baseForm == "ぬ" || w.baseForm == "ん") &&
                clause.negation.Empty()) {
                clause.negation = Word(i);
            } else if (w.partOfSpeech == "形容詞" && w.baseForm == "ない" && clause.negation.Empty()) {
                clause.negation = Word(i);
            } else if (w.partOfSpeech == "助動詞" && (w.baseForm == "だ" || w.baseForm == "です") &&
                       clause.copula.Empty()) {
                clause.copula = Word(i);
            } else if (w.baseForm == "なさる" || w.conjugationForm.rfind("命令", 0) == 0) {
                clause.imperative = true;
            }
        }
        if (head.conjugationForm.rfind("命令", 0) == 0 || chunk.predicate.request) clause.imperative = true;
        if (!clause.negation.Empty()) clause.negation.english = "not";
        if (!clause.copula.Empty()) clause.copula.english = "be";
        if (head.partOfSpeech == "動詞") {
            clause.kind = PredicateKind::kVerb;
            if (head.baseForm == "ある" || head.baseForm == "いる") clause.kind = PredicateKind::kExistence;
        } else if (head.partOfSpeech == "形容詞") {
            clause.kind = PredicateKind::kAdjective;
            if (head.baseForm == "ない" && clause.negation.Empty()) {
                // ない alone: "there is no ..." reads as not existing.
                clause.kind = PredicateKind::kExistence;
                clause.features.negative = true;
                clause.negation = {clause.predicate.source, "not"};
            }
        } else if (head.subclass == "形容動詞語幹") {
            clause.kind = PredicateKind::kAdjective;
        } else if (sahen) {
            clause.kind = PredicateKind::kVerb;
        } else {
            clause.kind = PredicateKind::kCopula;
            clause.complement = NounOf(chunk, mods);
            mods = NounMods{};
        }
        auto gaObject = rules_.gaObjectPredicates.find(base);
        if (gaObject != rules_.gaObjectPredicates.end()) {
            clause.kind = PredicateKind::kVerb;
            clause.predicate.english = gaObject->second;
            if (head.baseForm == "できる") clause.features.voice = Voice::Active;
            gaObjectBases_.push_back(clause.predicate.source);
        }
        clause.teiru = rules_.TeiruOf(base);
        predicateBase_ = base;
        return clause;
    }

    Connective ConnectiveOf(const Chunk& chunk, TreeWord& word) const {
        word = {};
        for (std::size_t i = chunk.head + 1; i < chunk.end; ++i) {
            const JapaneseWord& w = words_[i];
            if (w.partOfSpeech != "助詞" && !(w.partOfSpeech == "助動詞" && w.conjugationForm == "仮定形")) continue;
            word = Word(i);
            word.english.clear();
            if (w.baseForm == "ので" || (w.baseForm == "から" && w.subclass == "接続助詞")) return Connective::kBecause;
            if (w.subclass == "接続助詞" &&
                (w.baseForm == "が" || w.baseForm == "けど" || w.baseForm == "けれど" || w.baseForm == "けれども" ||
                 w.baseForm == "のに"))
                return Connective::kBut;
        }
        switch (chunk.predicate.conditional) {
        case Conditional::Ba:
        case Conditional::Tara:
        case Conditional::Nara: return Connective::kIf;
        case Conditional::To: return Connective::kWhen;
        case Conditional::None: break;
        }
        return Connective::kAnd;
    }

    void Attach(Clause& clause, Pending p) const {
        switch (p.kind) {
        case Pending::kArgument: clause.arguments.push_back(std::move(p.argument)); break;
        case Pending::kTime: clause.times.push_back(std::move(p.argument)); break;
        case Pending::kAdverb: clause.adverbs.push_back(std::move(p.word)); break;
        case Pending::kLeading: clause.questionAdverbs.push_back(std::move(p.word)); break;
        }
    }

    bool IsTimeNoun(const NounPhrase& np) const {
        if (np.noArticle && !np.head.Empty() && np.head.source < transfer_.words.size()) {
            const auto& tw = transfer_.words[np.head.source];
            for (std::size_t i = tw.firstWord; i < tw.firstWord + tw.wordCount; ++i)
                if (IsTimeWord(words_[i])) return true;
        }
        const std::string& e = np.head.english;
        const std::size_t space = e.rfind(' ');
        return rules_.timePrepositions.count(space == std::string::npos ? e : e.substr(space + 1)) > 0;
    }

    std::string TimePreposition(const NounPhrase& np) const {
        const std::string& e = np.head.english;
        const std::size_t space = e.rfind(' ');
        auto it = rules_.timePrepositions.find(space == std::string::npos ? e : e.substr(space + 1));
        if (it != rules_.timePrepositions.end()) return it->second;
        if (!e.empty() && std::all_of(e.begin(), e.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return "in";  // a year
        return "at";
    }

    // Roles settled once the clause has all its arguments.
    void Finish(Clause& clause) const {
        // ここ, そこ: the adverbs here and there, whatever their particle.
        for (auto it = clause.arguments.begin(); it != clause.arguments.end();) {
            const std::string& e = it->noun.head.english;
            if ((e == "here" || e == "there") && it->noun.possessor == nullptr && it->role != CaseRole::kSubject) {
                clause.adverbs.push_back(it->noun.head);
                it = clause.arguments.erase(it);
            } else {
                ++it;
            }
        }
        // 雨が降る: "it rains".
        for (auto it = clause.arguments.begin(); it != clause.arguments.end(); ++it) {
            if (it->role != CaseRole::kSubject && it->role != CaseRole::kTopic) continue;
            const std::size_t s = it->noun.head.source;
            if (s >= transfer_.words.size()) continue;
            auto weather = rules_.weather.find({transfer_.words[s].text, predicateBaseOf(clause)});
            if (weather == rules_.weather.end()) continue;
            clause.predicate.english = weather->second;
            it->noun = NounPhrase{};
            it->noun.head = {kAddedWord, "it"};
            it->noun.pronoun = true;
            it->role = CaseRole::kSubject;
            break;
        }
        const bool gaObject = std::find(gaObjectBases_.begin(), gaObjectBases_.end(), clause.predicate.source) !=
                              gaObjectBases_.end();
        const bool placeVerb = rules_.niPlaceVerbs.count(predicateBaseOf(clause)) > 0 ||
                               clause.kind == PredicateKind::kExistence;
        // られる after a one-row verb: potential when a topic and a が phrase
        // stand together (私は漢字が読める), else passive. A potential read
        // from a one-row verb's own form (開ける of 開く) is no potential when
        // the verb takes an object with を or is a request.
        const bool hasTopic = std::any_of(clause.arguments.begin(), clause.arguments.end(),
                                          [](const Argument& a) { return a.role == CaseRole::kTopic; });
        const bool hasGa = std::any_of(clause.arguments.begin(), clause.arguments.end(),
                                       [](const Argument& a) { return a.role == CaseRole::kSubject; });
        const bool hasWo = std::any_of(clause.arguments.begin(), clause.arguments.end(),
                                       [](const Argument& a) { return a.role == CaseRole::kObject; });
        Voice& voice = clause.features.voice;
        if (voice == Voice::PassiveOrPotential) voice = hasTopic && hasGa ? Voice::Potential : Voice::Passive;
        if (voice == Voice::Potential && !gaObject && (hasWo || clause.imperative) &&
            clause.predicate.english != "can do")
            voice = Voice::Active;
        const bool potentialObject = voice == Voice::Potential && hasTopic && hasGa && !hasWo;
        const bool passive = voice == Voice::Passive;
        std::vector<Argument> arguments;
        for (auto& a : clause.arguments) {
            // Time words with に, は or no particle go last.
            if ((a.role == CaseRole::kGoal || a.role == CaseRole::kTopic || a.role == CaseRole::kTheme ||
                 a.role == CaseRole::kAlso) &&
                IsTimeNoun(a.noun) && a.noun.possessor == nullptr) {
                a.noun.noArticle = true;
                if (a.role == CaseRole::kGoal)
                    a.preposition.english = TimePreposition(a.noun);
                else
                    a.preposition = {};
                clause.times.push_back(std::move(a));
                continue;
            }
            if (a.role == CaseRole::kSubject && (gaObject || potentialObject)) a.role = CaseRole::kObject;
            if (a.role == CaseRole::kGoal && passive && !a.noun.question) {
                a.role = CaseRole::kAgent;
                clause.features.voice = Voice::Passive;
            }
            if (a.role == CaseRole::kGoal && placeVerb && a.preposition.english == "to") a.preposition.english = "in";
            if (a.role == CaseRole::kGoal && !passive && rules_.niObjectVerbs.count(predicateBaseOf(clause)) &&
                !hasWo) {
                a.role = CaseRole::kObject;
                a.preposition = {};
            }
            if ((a.role == CaseRole::kPlace || a.role == CaseRole::kGoal || a.role == CaseRole::kSource ||
                 a.role == CaseRole::kLimit) &&
                !a.noun.proper && !a.noun.pronoun)
                a.noun.definite = true;
            // What a request or a passive speaks of is at hand: "close the
            // door", "the window was opened".
            if ((a.role == CaseRole::kObject && clause.imperative) || (a.role == CaseRole::kSubject && passive))
                a.noun.definite = a.noun.definite || (!a.noun.proper && !a.noun.pronoun);
            if (rules_.bareNouns.count(a.noun.head.english) && !a.preposition.english.empty() &&
                !a.noun.possessor && !a.noun.determiner)
                a.noun.noArticle = true;
            arguments.push_back(std::move(a));
        }
        // Topics: the subject, unless there is one; then back to their role.
        const bool hasSubject = std::any_of(arguments.begin(), arguments.end(),
                                            [](const Argument& a) { return a.role == CaseRole::kSubject; });
        const bool hasObject = std::any_of(arguments.begin(), arguments.end(),
                                           [](const Argument& a) { return a.role == CaseRole::kObject; });
        bool subjectTaken = hasSubject;
        for (auto& a : arguments) {
            if (a.role != CaseRole::kTopic && a.role != CaseRole::kAlso) continue;
            if (a.role == CaseRole::kAlso) clause.adverbs.push_back({a.preposition.source, "too"});
            a.preposition = {};
            a.noun.definite = a.noun.definite || (!a.noun.proper && !a.noun.pronoun);
            if (!subjectTaken) {
                a.role = CaseRole::kSubject;
                subjectTaken = true;
            } else if (clause.kind == PredicateKind::kExistence) {
                // 私は車がある: "I have a car".
                for (auto& other : arguments)
                    if (other.role == CaseRole::kSubject) other.role = CaseRole::kObject;
                a.role = CaseRole::kSubject;
                clause.kind = PredicateKind::kVerb;
                clause.predicate.english = "have";
            } else if (!hasObject && clause.kind == PredicateKind::kVerb) {
                a.role = CaseRole::kObject;
            } else {
                a.role = CaseRole::kTheme;
                a.preposition.english = "as for";
            }
        }
        // The subject first, so generation and agreement find it.
        std::stable_sort(arguments.begin(), arguments.end(), [](const Argument& x, const Argument& y) {
            return (x.role == CaseRole::kSubject) > (y.role == CaseRole::kSubject);
        });
        clause.arguments = std::move(arguments);
        // Existence with a known thing: "the book is on the desk".
        if (clause.kind == PredicateKind::kExistence) {
            const Argument* subject = clause.Find(CaseRole::kSubject);
            if (subject && (subject->noun.definite || subject->noun.pronoun || subject->noun.proper ||
                            subject->noun.determiner || subject->noun.possessor)) {
                clause.kind = PredicateKind::kVerb;
                clause.predicate.english = "be";
            }
        }
        // 何も...ない: "nothing" carries the negation.
        if (clause.features.negative) {
            for (auto& a : clause.arguments) {
                if (!a.noun.question || a.noun.head.source >= transfer_.words.size()) continue;
                const auto& tw = transfer_.words[a.noun.head.source];
                if (tw.firstWord + tw.wordCount >= words_.size()) continue;
                const JapaneseWord& after = words_[tw.firstWord + tw.wordCount];
                auto negative = rules_.whNegative.find(tw.text);
                if (after.baseForm != "も" || negative == rules_.whNegative.end()) continue;
                a.noun.question = false;
                a.noun.pronoun = false;
                a.noun.noArticle = true;
                a.noun.head.english = negative->second;
                if (a.role == CaseRole::kAlso || a.role == CaseRole::kTheme) a.role = CaseRole::kSubject;
                clause.features.negative = false;
                std::erase_if(clause.adverbs, [](const TreeWord& w) { return w.english == "too"; });
                if (clause.kind == PredicateKind::kVerb && clause.predicate.english == "be") {
                    clause.kind = PredicateKind::kExistence;
                }
            }
        }
        // Question words: where and when lead the question.
        std::vector<Argument> kept;
        for (auto& a : clause.arguments) {
            if (a.noun.question && (a.noun.head.english == "where" || a.noun.head.english == "when") &&
                a.role != CaseRole::kSubject) {
                clause.questionAdverbs.push_back(a.noun.head);
                continue;
            }
            kept.push_back(std::move(a));
        }
        for (auto& t : clause.times)
            if (t.noun.question) {
                clause.questionAdverbs.push_back(t.noun.head);
                t.noun.head.english.clear();
            }
        std::erase_if(clause.times, [](const Argument& t) { return t.noun.head.english.empty(); });
        clause.arguments = std::move(kept);
        MergeAbility(clause);
        for (const auto& t : clause.times) {
            const std::size_t s = t.noun.head.source;
            if (s == kAddedWord || s >= transfer_.words.size()) continue;
            if (rules_.futureTimeWords.count(transfer_.words[s].text) && !clause.features.past) clause.future = true;
        }
        if (!clause.questionAdverbs.empty() || std::any_of(clause.arguments.begin(), clause.arguments.end(),
                                                           [](const Argument& a) { return a.noun.question; })) {
            const bool lead = std::any_of(clause.questionAdverbs.begin(), clause.questionAdverbs.end(),
                                          [&](const TreeWord& w) { return IsWh(w.english); });
            if (lead || std::any_of(clause.arguments.begin(), clause.arguments.end(),
                                    [](const Argument& a) { return a.noun.question; }))
                clause.features.question = true;
        }
    }

    // 写真を撮ることができる: the clause of こと, able to.
    void MergeAbility(Clause& clause) const {
        if (clause.predicate.source >= transfer_.words.size() ||
            Cp932Base(words_[transfer_.words[clause.predicate.source].firstWord]) != Cp932Literal("できる"))
            return;
        for (auto it = clause.arguments.begin(); it != clause.arguments.end(); ++it) {
            const std::size_t s = it->noun.head.source;
            if (s >= transfer_.words.size() || transfer_.words[s].text != Cp932Literal("こと") ||
                it->noun.relatives.size() != 1)
                continue;
            Clause able = *it->noun.relatives.front();
            clause.arguments.erase(it);
            able.features.voice = Voice::Potential;
            able.features.past = clause.features.past;
            able.features.negative = clause.features.negative;
            able.features.question = clause.features.question;
            able.negation = clause.negation;
            for (auto& a : clause.arguments) able.arguments.insert(able.arguments.begin(), std::move(a));
            for (auto& a : clause.adverbs) able.adverbs.push_back(std::move(a));
            for (auto& t : clause.times) able.times.push_back(std::move(t));
            for (auto& q : clause.questionAdverbs) able.questionAdverbs.push_back(std::move(q));
            able.end = clause.end;
            able.endMark = clause.endMark;
            able.joined = clause.joined;
            able.connective = clause.connective;
            able.connectiveWord = clause.connectiveWord;
            clause = std::move(able);
            return;
        }
    }

    bool IsWh(const std::string& english) const {
        for (const auto& [ja, en] : rules_.whWords)
            if (en == english) return true;
        return false;
    }

    std::string predicateBaseOf(const Clause& clause) const {
        if (clause.predicate.source == kAddedWord || clause.predicate.source >= transfer_.words.size()) return {};
        const auto& tw = transfer_.words[clause.predicate.source];
        return tw.wordCount ? Cp932Base(words_[tw.firstWord]) : std::string();
    }

    void SetEnd(Clause& clause) const {
        for (std::size_t i = words_.size(); i-- > 0;) {
            const JapaneseWord& w = words_[i];
            if (w.partOfSpeech.empty() && !w.markerSpan) continue;  // blanks
            if (w.partOfSpeech != "記号") break;
            const TreeWord word = Word(i);
            if (word.english == "." || word.english == "?" || word.english == "!") {
                clause.end = word;
                clause.endMark = word.english;
                if (word.english == "?" && !clause.nounOnly) clause.features.question = true;
            }
            break;
        }
    }

    const std::vector<JapaneseWord>& words_;
    const std::vector<Chunk>& chunks_;
    const SentenceTransfer& transfer_;
    const ClauseRules& rules_;
    std::vector<std::size_t> transferOf_;
    mutable std::vector<std::size_t> gaObjectBases_;
    mutable std::string predicateBase_;
};

}  // namespace

Clause BuildClauseTree(const std::vector<JapaneseWord>& words, const std::vector<Chunk>& chunks,
                       const SentenceTransfer& transfer, const ClauseRules& rules) {
    return Builder(words, chunks, transfer, rules).Build();
}

}  // namespace pennaro::je
