/*
 * Turns an analysed Japanese sentence, cut into chunks and matched with English words, into a tree
 * of clauses for English generation. Build walks the chunks from left to right and holds back what
 * belongs to a later word: modifiers until their noun, arguments and adverbs until a predicate,
 * topics until a predicate that modifies nothing. Each predicate's clause then goes through
 * Finish, which settles roles, prepositions, articles and verb senses, and an earlier clause hangs
 * on the later one through its joined pointer. PredicateClause leaves notes in gaObjectBases_ that
 * Finish reads, so it has to run first.
 */
#include "engine/je/vendor/structure/ClauseBuilder.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace pennaro::je {

namespace {

bool IsNumber(const JapaneseWord& w) { return w.partOfSpeech == "名詞" && w.subclass == "数"; }
bool IsCounter(const JapaneseWord& w) { return w.detail == "助数詞"; }
// A word without a part of speech counts as a function word too, so blanks never become part of a
// noun phrase.
bool IsFunction(const JapaneseWord& w) {
    return w.partOfSpeech == "助詞" || w.partOfSpeech == "助動詞" || w.partOfSpeech == "記号" ||
           w.partOfSpeech.empty();
}
bool IsPluralSuffix(const JapaneseWord& w) {
    return w.subclass == "接尾" && (w.baseForm == "たち" || w.baseForm == "達" || w.baseForm == "ら" ||
                                    w.baseForm == "ども");
}

// A word written in katakana alone (a loanword).
bool IsKatakanaWord(const JapaneseWord& w) {
    const std::string& r = w.text;  // code page 932: katakana lead bytes 0x83
    // An odd length cannot be made of two-byte characters, and refusing it here keeps the read of
    // r[i + 1] in range. The empty string is no loanword either.
    if (r.size() < 2 || r.size() % 2) return false;
    for (std::size_t i = 0; i < r.size(); i += 2) {
        const auto lead = static_cast<unsigned char>(r[i]), trail = static_cast<unsigned char>(r[i + 1]);
        // The lead byte alone does not decide: under 0x83 the katakana end at trail byte 0x96 and
        // Greek letters follow.
        const bool katakana = lead == 0x83 && trail >= 0x40 && trail <= 0x96;
        const bool longMark = lead == 0x81 && trail == 0x5B;  // ー
        if (!katakana && !longMark) return false;
    }
    return true;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// An adjective's adverb (quick: quickly); the flat adverbs stay.
std::string AdverbOf(const std::string& adjective) {
    // An ending cannot be put on a gloss of several words, so a phrase comes back unchanged, as
    // does an empty gloss.
    if (adjective.empty() || adjective.find(' ') != std::string::npos) return adjective;
    static constexpr std::string_view kFlat[] = {"fast", "early", "hard", "late", "long", "high",
                                                 "low", "far", "near", "much", "little"};
    for (auto flat : kFlat)
        if (adjective == flat) return adjective;
    if (adjective == "good") return "well";
    // "friendly" already ends in "ly" and stays. The remaining tests go from special endings to
    // the general one, so their order matters: "happy" loses its y and gives "happily", "simple"
    // loses its e and gives "simply", "basic" gives "basically", and anything else takes a plain
    // "ly".
    if (adjective.size() > 2 && adjective.ends_with("ly")) return adjective;
    if (adjective.back() == 'y' && adjective.size() > 2) return adjective.substr(0, adjective.size() - 1) + "ily";
    if (adjective.ends_with("le") && adjective.size() > 3) return adjective.substr(0, adjective.size() - 1) + "y";
    if (adjective.ends_with("ic")) return adjective + "ally";
    return adjective + "ly";
}

// Keeps references to the caller's words, chunks, transfer and tables instead of copies, so it
// must not outlive them. The notes it collects belong to one sentence, which is why a new Builder
// is made for each call.
class Builder {
public:
    Builder(const std::vector<JapaneseWord>& words, const std::vector<Chunk>& chunks,
            const SentenceTransfer& transfer, const ClauseRules& rules, const StructureOptions& options)
        : words_(words), chunks_(chunks), transfer_(transfer), rules_(rules), options_(options) {
        // Maps each analysed word to the transfer word that covers it. A transfer word with
        // firstWord 2 and wordCount 2 sets entries 2 and 3 to its index; words that none covers
        // keep kAddedWord. Two neighbours with the same entry are therefore parts of one
        // dictionary word, a test used in many places below.
        transferOf_.assign(words.size(), kAddedWord);
        for (std::size_t t = 0; t < transfer.words.size(); ++t) {
            const auto& tw = transfer.words[t];
            for (std::size_t i = tw.firstWord; i < tw.firstWord + tw.wordCount && i < words.size(); ++i)
                transferOf_[i] = t;
        }
    }

    // Each chunk is handled by the first branch that fits, so the order of the branches is itself
    // a rule: predicates, determiners, adverbs, conjunctions, subordinate nouns and dates are
    // taken out before a chunk is read as a plain noun. A final predicate in the last chunk
    // returns from inside the loop; the code after the loop serves sentences where that did not
    // happen.
    Clause Build() {
        std::vector<Pending> pending;     // waiting for a predicate
        std::vector<std::pair<std::size_t, Argument>> topics;  // waiting for the last predicate, by chunk
        // The raw pointers stay good because each joined clause is held by a shared pointer, first
        // in the local variable and then in the joined field of the clause that follows it.
        std::vector<std::pair<std::size_t, Clause*>> chain;     // the clauses joined so far, by chunk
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
            // 早く in 早く起きる is marked as a predicate by its chunk, yet it only describes the verb
            // after it, so it is left for the adverb branch below.
            if (chunk.isPredicate && !IsAdverbialAdjective(chunk)) {
                // Only a noun predicate uses the waiting modifiers: 大きな犬だ puts "big" into the
                // complement and clears mods.
                Clause clause = PredicateClause(chunk, mods);
                // The dependents waiting for it.
                for (auto& p : pending) Attach(clause, std::move(p));
                // The entries were moved into the clause, so what is left in the list must not be
                // read again.
                pending.clear();
                if (last || chunk.modifies == Attachment::None) {
                    // Topics that belong to an earlier clause have to leave the list before the
                    // rest are given to this one.
                    ShareTopics(topics, chain);
                    // Each topic goes in at the front, so topics A and B end up as B, A. Finish
                    // hands out the subject in that order, which gives it to the later topic when
                    // no が phrase has it.
                    for (auto& t : topics) clause.arguments.insert(clause.arguments.begin(), std::move(t.second));
                    topics.clear();
                    // Set before Finish runs, because MergeAbility and MergeIntention may replace
                    // the whole clause there and copy joined and its connective across.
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
                        chain.emplace_back(c, joined.get());
                        connective = Connective::kAnd;
                        // No Japanese word stands behind this "and", so the word left from an
                        // earlier link must not be attached to it.
                        connectiveWord = {};
                        continue;
                    }
                    Finish(clause);
                    // Both steps read what Finish has just settled: ThinkerAndThought looks for a
                    // subject marked fromTopic, and that mark is set when Finish turns a topic
                    // into the subject.
                    if (clause.joined) {
                        WillAfterCondition(clause);
                        ThinkerAndThought(clause);
                    }
                    SetEnd(clause);
                    return clause;
                }
                if (chunk.modifies == Attachment::Noun) {
                    Finish(clause);
                    // The adjective in 忙しい時 has to stay a clause, since the branch for 時 further
                    // down looks for exactly one waiting relative clause to turn into "when ... is
                    // busy".
                    const bool beforeSubordinate =
                        !last && rules_.subordinateNouns.count(Cp932Base(words_[chunks_[c + 1].head]));
                    // A bare adjective becomes a plain modifier, "a big dog". With an argument, a
                    // negative or a past it needs a verb in English, so it goes on as a relative
                    // clause.
                    if (clause.arguments.empty() && clause.kind == PredicateKind::kAdjective && !clause.features.negative &&
                        !clause.features.past && !beforeSubordinate) {
                        // とても大きな, 最も大切な: the degree goes before the adjective
                        // (the noun takes its modifiers from the nearest out).
                        mods.adjectives.push_back(clause.predicate);
                        // NounOf puts each entry in front of the ones before it. とても大きな is stored
                        // as big, very and comes out as "very big"; walking the adverbs backwards
                        // keeps several of them in their own order.
                        for (auto adverb = clause.adverbs.rbegin(); adverb != clause.adverbs.rend(); ++adverb) {
                            if (adverb->english == "most") mods.superlative = true;
                            mods.adjectives.push_back(*adverb);
                        }
                    } else {
                        mods.relatives.push_back(std::make_shared<Clause>(std::move(clause)));
                    }
                    continue;
                }
                // A clause joined to the next one (て, ば, ので ...).
                Finish(clause);
                // connective still holds how the previous clause links to this one. It is stored
                // here first, and only then replaced by how this clause links to the next.
                if (joined) {
                    clause.joined = joined;
                    clause.connective = connective;
                    clause.connectiveWord = connectiveWord;
                }
                connective = ConnectiveOf(chunk, connectiveWord);
                // English uses the present after "if" or "when" even for what is to come, "when it
                // rains tomorrow", so a future that Finish took from a time word like 明日 is
                // withdrawn.
                if (Subordinate(connective)) clause.future = false;
                joined = std::make_shared<Clause>(std::move(clause));
                chain.emplace_back(c, joined.get());
                continue;
            }
            if (head.partOfSpeech == "連体詞") {
                // この, その, あの, どの determine; 大きな, 小さな describe.
                const TreeWord word = Word(chunk.head);
                // The class 連体詞 covers both kinds, so the English gloss decides. A gloss outside
                // this list is treated as an adjective.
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
                // Conjunctions share the leading slot with question words, and Attach puts both
                // into questionAdverbs. That is why Finish asks IsWh before it takes such a word
                // as a sign of a question.
                pending.push_back(Pending{Pending::kLeading, {}, Word(chunk.head)});
                continue;
            }
            // 一番, たぶん: nouns of the adverb table are adverbs.
            if (chunk.particle.empty() && rules_.adverbs.count(Cp932Base(head)) && chunk.end == chunk.head + 1) {
                // The chunk is the noun alone, with nothing after it, so 一番 with a particle still
                // reads as a noun. Finish may swap this first sense for another once the tense and
                // polarity of the clause are known.
                TreeWord adverb = Word(chunk.head);
                adverb.english = rules_.adverbs.at(Cp932Base(head)).english;
                pending.push_back(Pending{Pending::kAdverb, {}, adverb});
                continue;
            }
            // 朝|ご飯: two chunks the dictionary knows as one word (朝ご飯) are the later one.
            if (!last && transferOf_[chunk.head] != kAddedWord && !chunks_[c + 1].isPredicate &&
                transferOf_[chunks_[c + 1].head] == transferOf_[chunk.head])
                continue;
            // A clause before 時, 前, ため ...: a subordinate clause of the next predicate.
            auto subordinate = rules_.subordinateNouns.find(Cp932Base(head));
            // Exactly one relative clause and no owner must be waiting. A lone 時, or one that
            // something owns, falls through and is read as an ordinary noun.
            if (subordinate != rules_.subordinateNouns.end() && mods.relatives.size() == 1 && !mods.possessor &&
                (chunk.particle.empty() || chunk.particle == "に" || chunk.particle == "で" ||
                 chunk.particle == "は" || chunk.particle == "から" || chunk.particle == "まで")) {
                std::shared_ptr<Clause> sub = mods.relatives.front();
                mods = NounMods{};
                // An earlier joined clause is hung under this one, so a chain of several clauses
                // keeps its order from the last back to the first.
                if (joined) {
                    sub->joined = joined;
                    sub->connective = connective;
                    sub->connectiveWord = connectiveWord;
                }
                // From here connective describes the link from the subordinate clause to the main
                // one.
                connective = subordinate->second;
                connectiveWord = Word(chunk.head);
                // The connective supplies the English, "when" or "before", so the word keeps only
                // its source, which still ties it to the Japanese noun.
                connectiveWord.english.clear();
                if (Subordinate(connective)) sub->future = false;
                joined = sub;
                chain.emplace_back(c, sub.get());
                continue;
            }
            // ２００３年１１月２０日: a date, "on November 20, 2003".
            if (std::size_t taken = TakeDate(c, pending)) {
                // The loop adds one by itself. A date of three chunks moves c on by two here and
                // by one there.
                c += taken - 1;
                continue;
            }
            // A noun chunk.
            NounPhrase np = NounOf(chunk, mods);
            // ３か月間, ８時間: how long, "for three months".
            if (np.duration && chunk.particle.empty()) {
                // With this flag the generator gets a bare length of time, and the added "for" has
                // no Japanese source because no particle stood there.
                np.noArticle = true;
                pending.push_back(Pending{Pending::kTime, Argument{CaseRole::kTheme, std::move(np), {kAddedWord, "for"}, false}, {}});
                continue;
            }
            mods = NounMods{};
            if (conjunct) {
                // The first noun carries the others. In A と B と C, A waits, takes B into its
                // conjuncts at the second chunk, waits again and takes C at the third, so the role
                // of the whole group comes from the particle after C.
                NounPhrase first = std::move(*conjunct);
                conjunct.reset();
                // ペンや鉛筆: kinds of things named among others, "pens and pencils".
                if (JapaneseOf(first.conjunction) == Cp932Literal("や")) {
                    KindsInPlural(first);
                    KindsInPlural(np);
                }
                first.conjuncts.push_back(std::move(np));
                np = std::move(first);
            }
            if (chunk.particle == "の") {
                // 多くの人: "many people".
                auto quantityNoun = rules_.quantityNouns.find(JapaneseOf(np.head));
                if (quantityNoun != rules_.quantityNouns.end() && !np.possessor && !np.determiner &&
                    np.adjectives.empty() && np.relatives.empty() && np.conjuncts.empty()) {
                    // The quantity noun turns into an adjective of the next noun, and many makes
                    // that noun plural: 多くの人 gives "many people". A 多く that has modifiers of its
                    // own is not caught here.
                    mods.adjectives.push_back({np.head.source, quantityNoun->second});
                    mods.many = true;
                    continue;
                }
                if (IsCounter(words_[chunk.head]) || np.quantity.size() == chunk.end - chunk.begin) {
                    // In 二匹の猫 the の links a count, not an owner. The count waits in mods, and
                    // NounOf gives it to 猫, which yields "two cats" instead of a possessive.
                    mods.quantity = np.quantity;
                    mods.quantityPlural = np.plural || CountAboveOne(chunk);
                    if (!np.head.Empty() && np.head.english != np.quantity.back().english)
                        mods.adjectives.push_back(np.head);
                } else {
                    // 友達の家: "my friend's house".
                    if (!np.possessor && !np.determiner && rules_.ownCircle.count(JapaneseOf(np.head))) {
                        np.possessor = std::make_shared<NounPhrase>(Pronoun("I"));
                        np.possessor->head.source = kAddedWord;
                    }
                    // Owners nest. In AのBのC, NounOf has already made A the possessor of B, and B
                    // with its owner now waits for C.
                    mods.possessor = std::make_shared<NounPhrase>(std::move(np));
                }
                continue;
            }
            const std::size_t orWord = OrParticle(chunk);
            // The next chunk must be a noun with a particle that allows coordination, since と
            // before a place or a verb means "with". In that case the chunk goes on and becomes an
            // ordinary argument.
            if ((chunk.particle == "と" || chunk.particle == "や" || orWord != kAddedWord) && !last &&
                !chunks_[c + 1].isPredicate && words_[chunks_[c + 1].head].partOfSpeech == "名詞" &&
                JoinsInCoordination(chunks_[c + 1].particle)) {
                conjunct = std::move(np);
                if (orWord != kAddedWord) {
                    conjunct->conjunction = Word(orWord);
                    conjunct->conjunction.english = "or";
                } else {
                    // ParticleWord clears the English but keeps the source, and it is by this
                    // source that や is recognised when the next noun arrives.
                    conjunct->conjunction = ParticleWord(chunk);
                }
                continue;
            }
            if (chunk.particle.empty()) {
                // 猫が二匹いる: a count after its noun counts it.
                if (!np.quantity.empty() && np.noArticle && !pending.empty() &&
                    pending.back().kind == Pending::kArgument && pending.back().argument.noun.quantity.empty() &&
                    !IsTimeWord(words_[chunk.head])) {
                    // The count moves into the noun that is waiting, so 猫が二匹いる has the single
                    // argument "two cats" and not two competing nouns. A noun that already has a
                    // count is left alone, and so is a time word, which says when and does not
                    // count.
                    NounPhrase& counted = pending.back().argument.noun;
                    counted.quantity = np.quantity;
                    const std::string& count = np.quantity.back().english;
                    // The count may be spelt out or in digits, depending on what NounOf made of
                    // it, so both forms of one are tested.
                    counted.plural = count != "one" && count != "1";
                    continue;
                }
                if (IsTimeWord(words_[chunk.head])) {
                    np.noArticle = true;
                    pending.push_back(Pending{Pending::kTime, Argument{CaseRole::kTheme, std::move(np), {}}, {}});
                } else if (last) {
                    lastNoun = std::move(np);
                } else {
                    // A noun without a particle in mid-sentence is read as a topic, but it waits
                    // in pending and so goes to the next predicate, while a topic marked with は
                    // waits for the last one.
                    pending.push_back(Pending{Pending::kArgument, Argument{CaseRole::kTopic, std::move(np), {}}, {}});
                }
                continue;
            }
            Argument a = ArgumentOf(chunk, std::move(np));
            // は and も usually reach past inner clauses: in 私は雨が降った時家にいた the topic belongs to いた,
            // not to 降った. The chunk index kept beside it lets ShareTopics see which clauses came
            // after it.
            if (a.role == CaseRole::kTopic || a.role == CaseRole::kAlso)
                topics.emplace_back(c, std::move(a));
            else
                pending.push_back(Pending{Pending::kArgument, std::move(a), {}});
        }
        // No predicate at the end: a title or a noun sentence.
        Clause clause;
        // The loop ended without returning a clause, so the sentence is treated as a noun with
        // what goes around it. The noun is taken from the final bare noun, else the first topic,
        // else the last waiting argument.
        clause.nounOnly = true;
        if (lastNoun) {
            clause.complement = std::move(*lastNoun);
            if (!pending.empty() && pending.back().kind == Pending::kArgument &&
                pending.back().argument.role == CaseRole::kSubject && !clause.complement.quantity.empty() &&
                clause.complement.noArticle) {
                // 学生が５人: "five students".
                NounPhrase counted = std::move(pending.back().argument.noun);
                // The subject becomes the noun and the bare count that ended the sentence becomes
                // its quantity, with the number agreeing: ５人 gives a plural, １人 does not.
                counted.quantity = clause.complement.quantity;
                const std::string& count = counted.quantity.back().english;
                counted.plural = count != "one" && count != "1";
                clause.complement = std::move(counted);
            }
        } else if (!topics.empty()) {
            clause.complement = std::move(topics.front().second.noun);
        } else if (!pending.empty() && pending.back().kind == Pending::kArgument) {
            clause.complement = std::move(pending.back().argument.noun);
        }
        // A leading conjunction or question word has no predicate to be attached to here, so it is
        // carried over by hand.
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
    // These are the links after which an English clause does not take "will". Because, although
    // and purpose are left out, so a future in such a clause stays.
    static bool Subordinate(Connective c) {
        return c == Connective::kIf || c == Connective::kWhen || c == Connective::kBefore ||
               c == Connective::kAfter || c == Connective::kWhile;
    }

    // The か of "X か Y" (coffee or tea), or kAddedWord.
    std::size_t OrParticle(const Chunk& chunk) const {
        // Runs backwards from the last word of the chunk to the one after the head. Marks and
        // blanks are passed over, and the first real word decides, so か has to be the last thing
        // said in the chunk.
        for (std::size_t i = chunk.end; i-- > chunk.head + 1;) {
            const JapaneseWord& w = words_[i];
            if (w.partOfSpeech == "記号" || w.partOfSpeech.empty()) continue;
            // find and not an equality test, because the class string may name several uses of か
            // at once.
            if (w.partOfSpeech == "助詞" && w.baseForm == "か" && w.subclass.find("並立助詞") != std::string::npos)
                return i;
            break;
        }
        return kAddedWord;
    }

    // Topics before a joined clause that has no subject, when a later topic
    // speaks for the last clause: 彼は本を読み、彼女はテレビを見た.
    void ShareTopics(std::vector<std::pair<std::size_t, Argument>>& topics,
                     const std::vector<std::pair<std::size_t, Clause*>>& chain) const {
        // The last topic is never moved, since it speaks for the final clause. After an erase the
        // next topic slides into place k, which is why the loop does not count up in its header.
        for (std::size_t k = 0; k + 1 < topics.size();) {
            if (topics[k].second.role != CaseRole::kTopic) {
                ++k;
                continue;
            }
            Clause* target = nullptr;
            // In 彼は本を読み、彼女はテレビを見た the topics are at chunks 0 and 3 and 読み is at chunk 2. The first
            // clause after 彼 without a subject is 読み, so 彼 goes there and 彼女 stays for 見た.
            for (const auto& [position, clause] : chain)
                if (position > topics[k].first && !clause->Find(CaseRole::kSubject) && !clause->nounOnly) {
                    target = clause;
                    break;
                }
            if (!target) {
                ++k;
                continue;
            }
            Argument subject = std::move(topics[k].second);
            subject.role = CaseRole::kSubject;
            subject.preposition = {};
            // A topic is something already known, so it is marked definite unless it is a name or
            // a pronoun, which need no article.
            subject.noun.definite = subject.noun.definite || (!subject.noun.proper && !subject.noun.pronoun);
            target->arguments.insert(target->arguments.begin(), std::move(subject));
            // This clause was finished before it had the subject, so a sense chosen by the subject
            // has to be looked up again.
            AdjectiveSense(*target);
            topics.erase(topics.begin() + static_cast<std::ptrdiff_t>(k));
        }
    }

    // 彼は来ると思う: the topic is who the thought is about; the thinker is
    // the speaker.
    void ThinkerAndThought(Clause& clause) const {
        // A thought that names its own subject needs no help, and then the topic really is the
        // thinker.
        if (clause.connective != Connective::kThat || !clause.joined || clause.joined->Find(CaseRole::kSubject)) return;
        auto thought = rules_.thoughtVerbs.find(VerbBaseOf(clause));
        // The table decides who thinks when nobody is named. A verb of saying with an empty entry
        // keeps its topic as the speaker: 彼は来ると言う stays "he says".
        if (thought == rules_.thoughtVerbs.end() || thought->second.empty()) return;
        for (auto it = clause.arguments.begin(); it != clause.arguments.end(); ++it) {
            if (it->role != CaseRole::kSubject || !it->fromTopic) continue;
            Argument subject = std::move(*it);
            clause.arguments.erase(it);
            clause.joined->arguments.insert(clause.joined->arguments.begin(), std::move(subject));
            clause.arguments.insert(clause.arguments.begin(),
                                    Argument{CaseRole::kSubject, Pronoun(thought->second.c_str()), {}, false});
            return;
        }
    }

    // A plain main clause after a condition speaks of what will follow:
    // "if it rains, the game will be canceled".
    static void WillAfterCondition(Clause& clause) {
        const PredicateFeatures& f = clause.features;
        // "will" is added only where nothing else fills that place. An obligation, a wish, a
        // permission or a potential brings a modal or wording of its own, and a past or an order
        // does not speak of what follows.
        if (clause.connective != Connective::kIf || f.past || clause.imperative || f.question || f.volitional ||
            f.obligation || f.should || f.desire || f.permission || f.prohibition || f.possibility ||
            f.conjecture || f.progressive || f.voice == Voice::Potential || clause.kind == PredicateKind::kExistence)
            return;
        clause.future = true;
    }

    // What has been read ahead of a noun and waits for it. Build clears it once a noun has used
    // it, since leftovers would be attached to the next noun as well. The adjectives are kept in
    // Japanese order, and NounOf reverses them.
    struct NounMods {
        std::optional<TreeWord> determiner;
        std::vector<TreeWord> adjectives;
        std::shared_ptr<NounPhrase> possessor;
        std::vector<std::shared_ptr<Clause>> relatives;
        std::vector<TreeWord> quantity;
        bool quantityPlural = false;
        bool superlative = false;  // "the most important"
        bool many = false;         // 多くの: the noun is plural
    };

    // kind tells which of the other two fields counts: argument for kArgument and kTime, word for
    // kAdverb and kLeading.
    struct Pending {
        enum Kind { kArgument, kTime, kAdverb, kLeading } kind;
        Argument argument;
        TreeWord word;
    };

    // Gives 1 to 12, and 0 for anything that is not a month, so the result can be used as a
    // condition.
    static int MonthNumber(const std::string& english) {
        static constexpr std::string_view kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                                       "July",    "August",   "September", "October", "November", "December"};
        for (int m = 0; m < 12; ++m)
            if (english == kMonths[m]) return m + 1;
        return 0;
    }

    // The pieces of a date in chunk c on (a year, a month, a day; the last may
    // carry a particle) as one time phrase; the number of chunks taken.
    std::size_t TakeDate(std::size_t c, std::vector<Pending>& pending) const {
        TreeWord year, month, day;
        std::size_t taken = 0;
        std::string particle;
        for (std::size_t k = c; k < chunks_.size(); ++k) {
            const Chunk& chunk = chunks_[k];
            if (chunk.isPredicate) break;
            // piece records that the chunk held a part of a date, other that it held something
            // else. A chunk belongs to the date only if it has the first and not the second.
            bool piece = false, other = false;
            for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
                const JapaneseWord& w = words_[i];
                if (IsFunction(w)) continue;
                const TreeWord word = Word(i);
                const bool counted = i + 1 < chunk.end && IsCounter(words_[i + 1]);
                // The number counts as a year only if the counter after it has no English of its
                // own. The counter is then stepped over, so that it is not taken for a foreign
                // word in the date.
                if (IsNumber(w) && counted && words_[i + 1].baseForm == "年" && Word(i + 1).Empty() && year.Empty()) {
                    year = word;
                    piece = true;
                    ++i;
                } else if (IsNumber(w) && counted && words_[i + 1].baseForm == "日" && Word(i + 1).Empty() &&
                           !month.Empty() && day.Empty()) {
                    // A day is accepted only once a month is known, so a bare 三日 is left to the
                    // noun code, where it can be a length of time.
                    day = word;
                    piece = true;
                    ++i;
                } else if (MonthNumber(word.english) && month.Empty() && !(i > chunk.begin && transferOf_[i - 1] == transferOf_[i])) {
                    // The month is recognised by its English name, since the transfer may have
                    // joined number and counter into one word. The test on the word before keeps
                    // the second half of such a word from being read again.
                    month = word;
                    piece = true;
                    if (i + 1 < chunk.end && IsCounter(words_[i + 1]) && Word(i + 1).Empty()) ++i;
                } else if (!(i > chunk.begin && transferOf_[i - 1] == transferOf_[i])) {
                    other = true;
                }
            }
            // The chunk that breaks the run is not counted, so Build reads it again as an ordinary
            // chunk.
            if (!piece || other) break;
            ++taken;
            // A particle closes the phrase: nothing after it can still belong to the date.
            particle = chunk.particle;
            if (!particle.empty()) break;
        }
        // A year alone with a particle other than に is mostly part of something else, such as
        // 2003年の, and goes back to the noun code.
        if (taken == 0 || (taken == 1 && month.Empty() && day.Empty() && !particle.empty() && particle != "に")) return 0;
        if (month.Empty() && year.Empty()) return 0;
        NounPhrase np;
        np.noArticle = true;
        // With all three parts the modifiers are November and "20,", and the year becomes the
        // head: "November 20, 2003". Without a year the last modifier moves up to be the head,
        // which leaves "November 20".
        if (!month.Empty()) np.adjectives.push_back(month);
        if (!day.Empty()) {
            if (!year.Empty()) day.english += ",";
            np.adjectives.push_back(day);
        }
        if (!year.Empty()) {
            np.head = year;
        } else {
            np.head = np.adjectives.back();
            np.adjectives.pop_back();
        }
        const char* preposition = day.Empty() ? "in" : "on";
        // Other particles, から for one, need a preposition chosen elsewhere. Nothing has been put
        // into pending yet, so returning 0 lets Build read the same chunks again as nouns.
        if (!particle.empty() && particle != "に" && particle != "は") return 0;
        pending.push_back(Pending{Pending::kTime, Argument{CaseRole::kTheme, std::move(np), {kAddedWord, preposition}, false}, {}});
        return taken;
    }


    // X と Y is "X and Y" when Y is a subject, object, topic or owner; before
    // a place (友達と海へ) と is "with".
    static bool JoinsInCoordination(const std::string& nextParticle) {
        return nextParticle.empty() || nextParticle == "が" || nextParticle == "を" || nextParticle == "は" ||
               nextParticle == "の" || nextParticle == "も" || nextParticle == "と" || nextParticle == "や";
    }

    // Pairs the index of the transfer word with its English, and gives an empty word when no
    // transfer word covers this one. Code that needs the Japanese later goes back through the
    // index, so it must survive changes to the English.
    TreeWord Word(std::size_t analysed) const {
        const std::size_t t = transferOf_[analysed];
        if (t == kAddedWord) return {};
        // In technical documents the table's noun sense replaces the dictionary's. A verb sense is
        // handled apart, in PredicateClause, because this method does not know how the word is
        // used.
        if (options_.technical) {
            auto technical = rules_.technicalWords.find(transfer_.words[t].text);
            if (technical != rules_.technicalWords.end() && !technical->second.noun.empty())
                return {t, technical->second.noun};
        }
        return {t, transfer_.words[t].english};
    }

    std::string Cp932Base(const JapaneseWord& w) const {
        // "*" is the analyser's sign for no base form. The written text then serves as the key; it
        // is already in code page 932, while a base form has to be converted from UTF-8.
        if (w.baseForm.empty() || w.baseForm == "*") return w.text;
        return Cp932OfUtf8(w.baseForm);
    }

    bool IsAdverbialAdjective(const Chunk& chunk) const {
        const JapaneseWord& head = words_[chunk.head];
        // The form is compared by its beginning, because the 連用 forms have several endings. A て
        // form, a negative or any word after the adjective makes it a predicate again: 早くて and
        // 早くない are not adverbs.
        return head.partOfSpeech == "形容詞" && head.conjugationForm.rfind("連用", 0) == 0 &&
               !chunk.predicate.teForm && chunk.modifies == Attachment::Predicate && !chunk.predicate.negative &&
               chunk.end == chunk.head + 1;
    }

    Pending AdverbOf(const Chunk& chunk) const {
        TreeWord w = Word(chunk.head);
        const JapaneseWord& head = words_[chunk.head];
        // A true 副詞 already has an adverb for its gloss. Adjectives get the English ending here,
        // so 早く or 静かに turn from "quiet" into "quietly"; the name is qualified because this method
        // hides the free function.
        if (head.partOfSpeech != "副詞") w.english = je::AdverbOf(w.english);
        auto wh = rules_.whWords.find(Cp932Base(head));
        // A question word such as なぜ has to open the English sentence, so it goes to the leading
        // slot with the table's English instead of the dictionary's.
        if (wh != rules_.whWords.end()) {
            w.english = wh->second;
            return Pending{Pending::kLeading, {}, w};
        }
        return Pending{Pending::kAdverb, {}, w};
    }

    bool IsTimeWord(const JapaneseWord& w) const {
        // The class 副詞可能 holds nouns that can stand as adverbs, such as 今日 or 朝. Counters are
        // admitted only when they count or name times.
        if (w.subclass == "副詞可能") return true;
        if (IsCounter(w)) {
            static constexpr std::string_view kTime[] = {"時", "分", "日", "月", "年", "曜日", "時間"};
            for (auto t : kTime)
                if (w.baseForm == t) return true;
        }
        return false;
    }

    // The first number in the chunk decides. Without any number the answer is false, so a noun
    // that nothing counts is not made plural by this.
    bool CountAboveOne(const Chunk& chunk) const {
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) {
            if (!IsNumber(words_[i])) continue;
            const std::string& e = Word(i).english;
            return !(e == "one" || e == "1");
        }
        return false;
    }

    // The English is cleared because the caller chooses it; what matters is the source, which ties
    // a preposition or a conjunction to its particle. The search starts from the end, so the last
    // matching particle wins.
    TreeWord ParticleWord(const Chunk& chunk) const {
        for (std::size_t i = chunk.end; i-- > chunk.head + 1;)
            if (words_[i].partOfSpeech == "助詞" && words_[i].baseForm == chunk.particle) {
                TreeWord w = Word(i);
                w.english.clear();
                return w;
            }
        return {};
    }

    // Builds the phrase in three steps: sort the words of the chunk into numbers, counters and
    // other nouns, choose the head among them, then add what waits in mods. mods is read but not
    // cleared, so the caller does that. Several later steps undo flags set by earlier ones, so
    // their order should be kept.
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
            // A word without a transfer entry has nothing to say in English, and the second word
            // of a dictionary entry would repeat the first.
            if (t == kAddedWord || (i > chunk.begin && transferOf_[i - 1] == t)) continue;
            // 三か月間: 間 after a counter marks a length of time.
            if (w.subclass == "接尾" && w.baseForm == "間" && i > chunk.begin && IsCounter(words_[i - 1])) {
                np.duration = true;
                continue;
            }
            if (IsPluralSuffix(w)) {
                np.plural = true;
                np.definite = true;  // たち: a group the speaker has in mind
                continue;
            }
            // A clock time said in words has a counter without English: "at seven".
            if (Word(i).Empty() && !(IsCounter(w) && IsTimeWord(w))) continue;
            if (Word(i).english == "Mr.") {
                np.proper = true;
                // The title follows the name in Japanese and goes before it in English. It enters
                // the list now, ahead of the other nouns added further down, so it stands in front
                // of them.
                np.adjectives.push_back(Word(i));
                continue;
            }
            if ((w.partOfSpeech == "動詞" || w.partOfSpeech == "形容詞") && i > chunk.head) continue;  // しれ of かもしれない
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
            // At most two characters, all digits, so stoi cannot fail or overflow. "3" becomes
            // "three" while "12" stays in digits; zero stays too, and its entry in the list only
            // keeps each index equal to its number.
            if (!count.english.empty() && count.english.size() <= 2 &&
                std::all_of(count.english.begin(), count.english.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
                const int n = std::stoi(count.english);
                if (n >= 1 && n <= 10) count.english = kSmall[n];
            }
            np.quantity.push_back(count);
        }
        // With a counter of time the counter is the head even if another noun stands in the chunk,
        // because the phrase then names a time and not a counted thing.
        const bool timeCounter = !counters.empty() && IsTimeWord(words_[counters.back()]);
        std::size_t head = chunk.head;
        if (!others.empty() && !timeCounter) {
            // The last other noun is the head and leaves the list, so that the rest can become its
            // modifiers. A number in the same chunk sets singular or plural.
            head = others.back();
            others.pop_back();
            if (!np.quantity.empty()) np.plural = CountAboveOne(chunk);
        } else if (!counters.empty()) {
            head = counters.back();
            np.noArticle = true;  // "five people", "May 3": the counter has its form
        } else if (!np.quantity.empty()) {
            // The chunk is a bare number, which becomes the head itself and so leaves the
            // quantity. kAddedWord tells the lines below that the head is already filled.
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
        // Nouns before the head modify it in the order they stand, as in a compound: 日本語学校 read as
        // two words gives "Japanese school".
        for (std::size_t i : others) np.adjectives.push_back(Word(i));
        const JapaneseWord& headWord = words_[head == kAddedWord ? chunk.head : head];
        // Katakana pieces joined into a word the dictionary knows (アイコ|ン)
        // take its class, not the pieces'.
        const bool joinedLoanword = head != kAddedWord && transferOf_[head] != kAddedWord &&
                                    transfer_.words[transferOf_[head]].wordCount > 1 && IsKatakanaWord(headWord) &&
                                    IsKatakanaWord(words_[head + 1]);
        // Loanwords that the analyser cut up are often classed as names piece by piece. Treated as
        // a name, such a word would lose its article and its plural.
        np.proper = np.proper || (headWord.subclass == "固有名詞" && !joinedLoanword);
        // A date or time reads as written: no article, no plural.
        if (timeCounter || np.noArticle) np.plural = false;
        if (rules_.PronounOf(np.head.english) && np.quantity.empty())
            np.pronoun = headWord.subclass == "代名詞" || headWord.partOfSpeech == "名詞";
        auto wh = rules_.whWords.find(Cp932Base(headWord));
        // The analyser classes 何 and 誰 as pronouns, so a pronoun flag set just above is taken back
        // and the table's English replaces the gloss.
        if (wh != rules_.whWords.end()) {
            np.question = true;
            np.pronoun = false;
            np.head.english = wh->second;
        }
        if (IsTimeWord(headWord)) np.noArticle = true;
        // These counters measure a length, where 時 or 日 may name a point. 三時間 with its number
        // becomes a duration, "three hours", and Build then adds "for".
        static constexpr std::string_view kDurations[] = {"年間", "か月", "ヶ月", "カ月", "ヵ月", "時間", "週間", "日間", "分間"};
        for (std::size_t i : counters)
            for (auto d : kDurations)
                if (words_[i].baseForm == d && !np.quantity.empty()) np.duration = true;
        // "the" is kept as a flag rather than a word, so that later rules can set or clear it like
        // any other definiteness.
        if (mods.determiner) {
            if (mods.determiner->english == "the")
                np.definite = true;
            else
                np.determiner = mods.determiner;
            // どの carries a determiner gloss, but the Japanese text shows that it asks. The
            // question flag set here later makes Finish mark the whole clause as a question.
            const std::size_t s = mods.determiner->source;
            auto wh2 = s < transfer_.words.size() ? rules_.whWords.find(transfer_.words[s].text) : rules_.whWords.end();
            if (wh2 != rules_.whWords.end() && np.determiner) {
                np.determiner->english = wh2->second;
                np.question = true;
            }
        }
        // Each goes to the front, so the modifier nearest the noun in Japanese ends up farthest
        // from it in English, and an adverb stored after its adjective lands before it.
        for (auto& a : mods.adjectives) np.adjectives.insert(np.adjectives.begin(), a);
        if (mods.superlative) np.definite = true;
        np.possessor = mods.possessor;
        // 父 alone gives "my father"; 彼の父 and この with a noun of family keep what they have. The
        // owner is stored as the subject form "I" with the pronoun flag set.
        if (!np.possessor && !mods.determiner && rules_.ownFamily.count(Cp932Base(headWord))) {
            np.possessor = std::make_shared<NounPhrase>();
            np.possessor->head = {kAddedWord, "I"};
            np.possessor->pronoun = true;
        }
        // An owner that is neither a name nor a pronoun is taken as known: "the teacher's book".
        if (np.possessor && !np.possessor->proper && !np.possessor->pronoun) np.possessor->definite = true;
        np.relatives = mods.relatives;
        // 読むこと, 読むの: the clause is the noun.
        if (np.relatives.size() == 1 && headWord.partOfSpeech == "名詞" && headWord.subclass == "非自立" &&
            (headWord.baseForm == "こと" || headWord.baseForm == "の") && !np.possessor && !np.determiner) {
            // The clause moves out of relatives, because こと has no meaning of its own to be
            // described: 本を読むこと is the reading itself.
            np.nominal = np.relatives.front();
            np.relatives.clear();
            np.noArticle = true;
        }
        // Only true relative clauses are left here, and for each the role that its head noun plays
        // inside has to be found.
        for (auto& relative : np.relatives) relative->gap = GapOf(*relative);
        if (!mods.quantity.empty()) {
            // A count that waited from 二匹の replaces any count of this chunk, and the plural comes
            // with it, since it was worked out where the number stood.
            np.quantity = mods.quantity;
            np.plural = mods.quantityPlural;
        }
        if (mods.many) np.plural = true;
        // 紅茶の方が好きだ: the side compared is the owner of 方, "tea".
        if (headWord.baseForm == "方" && np.possessor && !np.determiner && np.adjectives.empty() && np.relatives.empty()) {
            // A copy, because its definite flag is about to change. It was set a few lines above,
            // when 紅茶 was still read as an owner, and would give "the tea".
            NounPhrase side = *np.possessor;
            side.definite = false;
            return side;
        }
        // 「保存」を選ぶ: a quoted word is a label, a verbal noun's the command
        // it names ("Save").
        if (Quoted(chunk) && np.adjectives.empty() && !np.possessor && !np.determiner && np.quantity.empty()) {
            // 「保存」 finds "save" among the verbal nouns and gives "Save" in quotation marks; a word
            // that is no command keeps its noun gloss. The early return keeps the plural table
            // below from changing a label.
            auto command = rules_.verbalNouns.find(Cp932Base(headWord));
            std::string label = command != rules_.verbalNouns.end() ? command->second : np.head.english;
            if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') label[0] = static_cast<char>(label[0] - 'a' + 'A');
            np.head.english = "\"" + label + "\"";
            np.noArticle = true;
            np.plural = false;
            return np;
        }
        // 靴, 野菜: what English says in the plural when nothing counts it.
        if (rules_.pluralNouns.count(np.head.english) && np.quantity.empty() && !np.determiner && !np.nominal)
            np.plural = true;
        return np;
    }

    // A noun of things in general: "apples", "books".
    static void InGeneral(NounPhrase& np) {
        // A noun that something already singles out, by an owner, a count, a relative clause or
        // the like, is not meant in general and keeps its form. The joined nouns after it are
        // judged one by one.
        if (np.definite || np.proper || np.pronoun || np.determiner || np.possessor || !np.quantity.empty() ||
            np.nominal || np.question || !np.relatives.empty())
            return;
        np.plural = true;
        for (auto& other : np.conjuncts)
            if (!other.definite && !other.proper && !other.pronoun && !other.determiner && !other.possessor)
                other.plural = true;
    }

    // A chunk whose words stand between 「 and 」.
    bool Quoted(const Chunk& chunk) const {
        // The opening mark is the word just before the chunk, while the closing one is inside it,
        // after the head. The test for 0 comes first because the chunk may begin the sentence.
        if (chunk.begin == 0 || Cp932Base(words_[chunk.begin - 1]) != Cp932Literal("「")) return false;
        for (std::size_t i = chunk.head + 1; i < chunk.end; ++i)
            if (Cp932Base(words_[i]) == Cp932Literal("」")) return true;
        return false;
    }

    static void KindsInPlural(NounPhrase& np) {
        if (np.quantity.empty() && !np.determiner && !np.proper && !np.pronoun && !np.question) np.plural = true;
    }

    // Finds which part of the relative clause the noun after it fills. The clause is not constant
    // because the case of meeting adds the missing "I" as its subject, and without that the head
    // would be taken for the one who meets.
    RelativeGap GapOf(Clause& relative) const {
        // 駅で会った人: a verb of meeting with no one met is the speaker's
        // meeting of the head, "the person I met".
        if (!relative.Find(CaseRole::kSubject) && !relative.Find(CaseRole::kObject) &&
            !relative.Find(CaseRole::kGoal) && !relative.Find(CaseRole::kTopic) && relative.kind == PredicateKind::kVerb &&
            relative.features.voice == Voice::Active && rules_.niObjectVerbs.count(VerbBaseOf(relative))) {
            relative.arguments.insert(relative.arguments.begin(), Argument{CaseRole::kSubject, Pronoun("I"), {}, false});
            return RelativeGap::kObject;
        }
        // The tests go from the plainest gap on. 本を読む人 has no subject, so the head is the subject,
        // "who reads". 目が青い猫 has one and an adjective, so the head is the owner, "whose eyes are
        // blue". 彼が住む町 is a place, and 私が読んだ本 falls through to the object.
        if (!relative.Find(CaseRole::kSubject)) return RelativeGap::kSubject;
        const bool object = relative.Find(CaseRole::kObject) != nullptr;
        if (relative.kind == PredicateKind::kAdjective && !object) return RelativeGap::kOwner;
        if (!object && !relative.Find(CaseRole::kPlace) && !relative.Find(CaseRole::kGoal) &&
            rules_.placeGapVerbs.count(VerbBaseOf(relative)))
            return RelativeGap::kPlace;
        return RelativeGap::kObject;
    }

    Argument ArgumentOf(const Chunk& chunk, NounPhrase np) const {
        Argument a;
        const std::string particle = Cp932OfUtf8(chunk.particle);
        auto rule = rules_.particles.find(particle);
        // A particle that the table lacks gives a theme without an English preposition instead of
        // an error, so the noun is still kept in the tree.
        a.role = rule == rules_.particles.end() ? CaseRole::kTheme : rule->second.role;
        a.preposition = ParticleWord(chunk);
        if (rule != rules_.particles.end()) a.preposition.english = rule->second.preposition;
        // までに: a deadline, "by".
        if (chunk.particle == "に" && chunk.end >= 2)
            for (std::size_t i = chunk.head + 1; i + 1 < chunk.end; ++i)
                if (words_[i].baseForm == "まで" && words_[i + 1].baseForm == "に") {
                    // The chunk ends in に, whose own rule would make this a goal with "to". まで
                    // directly before it turns the goal into a limit.
                    a.role = CaseRole::kLimit;
                    a.preposition.english = "by";
                }
        // A preposition without English must not claim the particle as its source.
        if (a.preposition.english.empty()) a.preposition.source = kAddedWord;
        // Xの上に: "on X".
        auto relational = rules_.relationalNouns.find(Cp932Base(words_[chunk.head]));
        if (relational != rules_.relationalNouns.end() && np.possessor &&
            (a.role == CaseRole::kGoal || a.role == CaseRole::kPlace || a.role == CaseRole::kObject ||
             a.role == CaseRole::kSource)) {
            // In 机の上に the phrase built so far is 上 with 机 as its owner. The owner becomes the
            // argument, and 上 supplies the preposition and its source: "on the desk".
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

    // Makes the raw clause of one predicate: its English verb, its kind, and the words for
    // negation and copula. base is the key for the tables and grows on the way, so each lookup
    // depends on where it stands. Roles are not touched here, because the arguments are attached
    // only after this returns.
    Clause PredicateClause(const Chunk& chunk, NounMods& mods) const {
        Clause clause;
        clause.features = chunk.predicate;
        const JapaneseWord& head = words_[chunk.head];
        clause.predicate = Word(chunk.head);
        std::string base = Cp932Base(head);
        // する after a verbal noun: the noun is the verb (勉強する: study).
        bool sahen = false;
        for (std::size_t i = chunk.head + 1; i < chunk.end; ++i)
            if (words_[i].partOfSpeech == "動詞" && head.partOfSpeech == "名詞" &&
                (words_[i].baseForm == "する" || words_[i].baseForm == "できる")) {
                sahen = true;
                // 削除できる: the verbal noun's potential.
                if (words_[i].baseForm == "できる") {
                    // explicitPotential tells Finish that the potential comes from できる itself, so
                    // that it is not turned back into an active verb when the clause has an object
                    // with を.
                    clause.features.voice = Voice::Potential;
                    clause.explicitPotential = true;
                }
            }
        if (sahen) {
            // The table's verb comes first; a loanword of a single English word is only put into
            // lower case, so "Click" gives "click". A longer gloss is left alone, since it is
            // hardly a verb as it stands.
            auto verb = rules_.verbalNouns.find(base);
            if (verb != rules_.verbalNouns.end()) clause.predicate.english = verb->second;
            // クリックする, コピーする: a loanword's English is the verb itself.
            else if (IsKatakanaWord(head) && clause.predicate.english.find(' ') == std::string::npos)
                clause.predicate.english = Lower(clause.predicate.english);
            // Looked up while base is still the bare noun, and applied last, so in technical
            // documents this verb wins over both choices above.
            auto technical = rules_.technicalWords.find(base);
            if (options_.technical && technical != rules_.technicalWords.end() && !technical->second.verb.empty())
                clause.predicate.english = technical->second.verb;
            // From here the tables of verbs see 勉強する, the form in which they list such a verb.
            base += Cp932Literal("する");
        }
        // Collects the auxiliaries behind the head. The first negation and the first copula are
        // kept, so a later だ or です in the same chunk does not replace them.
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
            // Here the waiting modifiers describe the noun of the predicate, so they are used up
            // at once; other kinds of predicate have no noun to give them to.
            clause.complement = NounOf(chunk, mods);
            mods = NounMods{};
            // 駅の近くだ: "be near the station".
            auto relational = rules_.relationalNouns.find(Cp932Base(head));
            if (relational != rules_.relationalNouns.end() && clause.complement.possessor &&
                clause.complement.relatives.empty() && !clause.complement.determiner) {
                // 駅の近くだ is read as a place with the verb "be": the owner 駅 becomes the argument
                // and 近く the preposition. The source of 近く is read before the complement is
                // emptied at the end of the block.
                NounPhrase place = *clause.complement.possessor;
                place.definite = place.definite || (!place.proper && !place.pronoun);
                clause.arguments.push_back(
                    Argument{CaseRole::kPlace, std::move(place), {clause.complement.head.source, relational->second}, false});
                clause.kind = PredicateKind::kVerb;
                clause.predicate = {clause.copula.source, "be"};
                clause.complement = NounPhrase{};
            }
            // 病気だ: "be sick".
            const NounPhrase& c = clause.complement;
            // Only the bare noun has an adjective for it. With a modifier, 重い病気だ, the noun is
            // needed to carry it, so the copula stays.
            auto adjective = rules_.copulaAdjectives.find(JapaneseOf(c.head));
            if (adjective != rules_.copulaAdjectives.end() && c.adjectives.empty() && !c.possessor && !c.determiner &&
                c.relatives.empty() && c.quantity.empty() && c.conjuncts.empty()) {
                clause.kind = PredicateKind::kAdjective;
                // c refers to the complement, so its source is taken before the complement is
                // cleared.
                clause.predicate = {c.head.source, adjective->second};
                clause.complement = NounPhrase{};
            }
        }
        auto gaObject = rules_.gaObjectPredicates.find(base);
        if (gaObject != rules_.gaObjectPredicates.end()) {
            // 好き is an adjective in Japanese and "like" a verb in English, so the kind changes
            // with the word.
            clause.kind = PredicateKind::kVerb;
            clause.predicate.english = gaObject->second;
            // The verb chosen for できる already says "can", and a potential voice on top would say
            // it twice.
            if (head.baseForm == "できる") clause.features.voice = Voice::Active;
            // Finish looks for this index to know that the が phrase of the clause is the object:
            // りんごが好きだ, "like apples".
            gaObjectBases_.push_back(clause.predicate.source);
        }
        clause.teiru = rules_.TeiruOf(base);
        // 開いている: "be open", the state the change leads to.
        auto state = rules_.teiruAdjectives.find(base);
        // 疲れた: "was tired".
        const bool statePast = clause.features.past && rules_.statePast.count(base) > 0;
        // Only an active verb can turn into the state it leads to. A past form counts just for the
        // verbs listed for it, so 疲れた is "was tired" while 開いた stays "opened" unless its row says
        // otherwise.
        if (state != rules_.teiruAdjectives.end() && (clause.features.progressive || statePast) &&
            clause.features.voice == Voice::Active && clause.kind == PredicateKind::kVerb) {
            clause.kind = PredicateKind::kAdjective;
            clause.predicate.english = state->second;
            // The adjective already tells the lasting state, and a progressive left on would ask
            // for "is being open".
            clause.features.progressive = false;
        }
        predicateBase_ = base;
        return clause;
    }

    // Looks at the particles after the predicate and lets the first one that decides settle the
    // link. word gets the source of the last particle looked at, without its English, since the
    // connective chooses that.
    Connective ConnectiveOf(const Chunk& chunk, TreeWord& word) const {
        word = {};
        for (std::size_t i = chunk.head + 1; i < chunk.end; ++i) {
            const JapaneseWord& w = words_[i];
            if (w.partOfSpeech != "助詞" && !(w.partOfSpeech == "助動詞" && w.conjugationForm == "仮定形")) continue;
            word = Word(i);
            word.english.clear();
            // から needs the class check, because the same spelling is also a case particle meaning
            // "from".
            if (w.baseForm == "ので" || (w.baseForm == "から" && w.subclass == "接続助詞")) return Connective::kBecause;
            if (w.baseForm == "ながら") return Connective::kWhile;
            if (w.baseForm == "のに" && w.subclass == "接続助詞") return Connective::kAlthough;
            // 来ると思う: what is thought or said.
            if (w.baseForm == "と" && w.subclass == "格助詞") return Connective::kThat;
            // 会いに行く: a verb's 連用 form with に is the purpose of going.
            if (w.baseForm == "に" && w.subclass == "格助詞" && words_[chunk.head].partOfSpeech == "動詞" &&
                words_[chunk.head].conjugationForm.rfind("連用", 0) == 0)
                return Connective::kPurpose;
            if (w.subclass == "接続助詞" &&
                (w.baseForm == "が" || w.baseForm == "けど" || w.baseForm == "けれど" || w.baseForm == "けれども" ||
                 w.baseForm == "のに"))
                return Connective::kBut;
        }
        // No particle decided, so the conditional form found by the chunk analysis does. と as a
        // condition lands here as "when", while the と of a quotation was caught above by its
        // class. て and the plain joining form end as "and".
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
        case Pending::kTime:
            // Times are kept apart from the arguments, so the rules for roles in Finish do not run
            // over them; a bare 朝 therefore has to get its preposition here.
            BareTimeWord(p.argument);
            clause.times.push_back(std::move(p.argument));
            break;
        case Pending::kAdverb: clause.adverbs.push_back(std::move(p.word)); break;
        case Pending::kLeading: clause.questionAdverbs.push_back(std::move(p.word)); break;
        }
    }

    bool IsTimeNoun(const NounPhrase& np) const {
        // Asks the Japanese first and then the English. The second test looks at the last word of
        // the gloss only, so "next Monday" is found under "Monday".
        if (np.noArticle && np.head.source < transfer_.words.size()) {
            const auto& tw = transfer_.words[np.head.source];
            for (std::size_t i = tw.firstWord; i < tw.firstWord + tw.wordCount; ++i)
                if (IsTimeWord(words_[i])) return true;
        }
        const std::string& e = np.head.english;
        const std::size_t space = e.rfind(' ');
        return rules_.timePrepositions.count(space == std::string::npos ? e : e.substr(space + 1)) > 0;
    }

    // 朝起きる: a part of the day alone is "in the morning".
    void BareTimeWord(Argument& a) const {
        // Only a part of the day that stands alone is changed: 朝 becomes "in the morning" and 夜
        // "at night". With a determiner, a count or another modifier, as in "every morning",
        // English wants no preposition.
        if (!a.preposition.english.empty() || a.noun.determiner || !a.noun.quantity.empty() ||
            !a.noun.adjectives.empty() || a.noun.question)
            return;
        const std::string& e = a.noun.head.english;
        if (e == "night") {
            a.preposition = {kAddedWord, "at"};
            return;
        }
        if (e != "morning" && e != "afternoon" && e != "evening") return;
        a.preposition = {kAddedWord, "in"};
        a.noun.noArticle = false;
        a.noun.definite = true;
    }

    // Tries the table with the last word of the gloss, then a gloss of digits alone, which is a
    // year: "in 2003". The rest are taken for clock times and get "at". The check for an empty
    // gloss is needed because all_of is true for an empty string.
    std::string TimePreposition(const NounPhrase& np) const {
        const std::string& e = np.head.english;
        const std::size_t space = e.rfind(' ');
        auto it = rules_.timePrepositions.find(space == std::string::npos ? e : e.substr(space + 1));
        if (it != rules_.timePrepositions.end()) return it->second;
        if (!e.empty() && std::all_of(e.begin(), e.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return "in";  // a year
        return "at";
    }

    static bool IsSeason(const std::string& english) {
        return english == "spring" || english == "summer" || english == "autumn" || english == "winter";
    }

    static std::string LastWord(const std::string& english) {
        const std::size_t space = english.rfind(' ');
        return space == std::string::npos ? english : english.substr(space + 1);
    }

    // A preposition that translates a particle (not a noun of position).
    bool IsParticle(const TreeWord& preposition) const {
        // ArgumentOf gives a phrase like 机の中で the noun 中 as the source of its "in". That source is
        // no particle, so the rules that turn "in" into "at", "on" or "by" leave it alone.
        if (preposition.source >= transfer_.words.size()) return false;
        const auto& tw = transfer_.words[preposition.source];
        return tw.wordCount && words_[tw.firstWord].partOfSpeech == "助詞";
    }

    // Gives the Japanese by which the tables are keyed, or an empty string for a word that was
    // added without a Japanese source.
    std::string JapaneseOf(const TreeWord& w) const {
        return w.source < transfer_.words.size() ? transfer_.words[w.source].text : std::string();
    }

    // A proper noun counts as a person, whatever it names. Other nouns are looked up by the last
    // word of their gloss, so "English teacher" is found under "teacher".
    bool IsPerson(const NounPhrase& np) const {
        if (np.pronoun) {
            const std::string& e = np.head.english;
            return e != "it" && e != "this" && e != "that";
        }
        if (np.proper) return true;
        const std::string& e = np.head.english;
        const std::size_t space = e.rfind(' ');
        return rules_.persons.count(space == std::string::npos ? e : e.substr(space + 1)) > 0;
    }

    // Finish needs to know about the question mark while features.question may still be unset,
    // because Build calls SetEnd only after Finish. Blanks at the end are passed over, and the
    // first other word decides.
    bool EndsWithQuestion() const {
        for (std::size_t i = words_.size(); i-- > 0;) {
            if (words_[i].partOfSpeech.empty()) continue;
            return words_[i].partOfSpeech == "記号" && Word(i).english == "?";
        }
        return false;
    }

    static NounPhrase Pronoun(const char* english) {
        NounPhrase np;
        np.head = {kAddedWord, english};
        np.pronoun = true;
        return np;
    }

    // Roles settled once the clause has all its arguments.
    void Finish(Clause& clause) const {
        // Finish works in a fixed order: fixed phrases and a missing subject, then the voice, then
        // each argument in turn, then topics into subjects, and last what depends on the settled
        // roles. Many steps test a role or an English word that an earlier one has written, so
        // moving one changes what the others see.
        PredicateFeatures& features = clause.features;
        // 背が高い: "tall", of the topic.
        if (clause.kind == PredicateKind::kAdjective) {
            for (auto it = clause.arguments.begin(); it != clause.arguments.end(); ++it) {
                if (it->role != CaseRole::kSubject) continue;
                auto adjective = rules_.gaAdjectives.find({JapaneseOf(it->noun.head), predicateBaseOf(clause)});
                if (adjective == rules_.gaAdjectives.end()) continue;
                // The が noun is now said by the adjective, so it leaves the clause, and the
                // subject place is free for the topic: 彼は背が高い, "he is tall". The erase makes the
                // iterator stale, hence the break.
                clause.predicate.english = adjective->second;
                clause.arguments.erase(it);
                break;
            }
        }
        // Topics and も phrases count as subjects here, because one of them will become the subject
        // further down.
        const bool anySubject = std::any_of(clause.arguments.begin(), clause.arguments.end(), [](const Argument& a) {
            return a.role == CaseRole::kSubject || a.role == CaseRole::kTopic || a.role == CaseRole::kAlso;
        });
        if (!anySubject) {
            // Thinking is the speaker's; permission and prohibition speak to
            // the listener, a question about permission asks for the speaker.
            auto thought = rules_.thoughtVerbs.find(VerbBaseOf(clause));
            const char* who = nullptr;
            if (thought != rules_.thoughtVerbs.end() && thought->second == "I") who = "I";
            if (features.permission) who = features.question || EndsWithQuestion() ? "I" : "you";
            if (features.prohibition) who = "you";
            if (who) clause.arguments.insert(clause.arguments.begin(), Argument{CaseRole::kSubject, Pronoun(who), {}, false});
        }
        // もし: the condition's own connective says "if".
        if (features.conditional != Conditional::None)
            std::erase_if(clause.adverbs, [&](const TreeWord& w) { return JapaneseOf(w) == Cp932Literal("もし") ||
                                                                          JapaneseOf(w) == Cp932Literal("もしも"); });
        // An adverb's sense in a negative or potential clause: よく眠れない.
        for (auto& adverb : clause.adverbs) {
            auto senses = rules_.adverbs.find(JapaneseOf(adverb));
            if (senses == rules_.adverbs.end()) continue;
            // With the row of もう: 食べない takes "any more", 食べた takes "already", and a plain 行く takes
            // "now". The negative or potential is asked first, so a past negative uses that sense
            // too.
            const bool negativeOrPotential = features.negative || features.voice == Voice::Potential;
            adverb.english = negativeOrPotential ? senses->second.negativeOrPotential
                             : features.past || features.progressive ? senses->second.english
                                                                      : senses->second.nonPast;
            // とても is "very much" with a verb but only "very" before an adjective.
            if (clause.kind == PredicateKind::kAdjective && adverb.english == "very much") adverb.english = "very";
        }
        // ここ, そこ: the adverbs here and there, whatever their particle.
        for (auto it = clause.arguments.begin(); it != clause.arguments.end();) {
            const std::string& e = it->noun.head.english;
            // 外で遊ぶ: "play outside".
            const bool outside = e == "outside" && it->noun.adjectives.empty() && it->noun.relatives.empty() &&
                                 (it->role == CaseRole::kPlace || it->role == CaseRole::kGoal);
            if ((e == "here" || e == "there" || outside) && it->noun.possessor == nullptr &&
                it->role != CaseRole::kSubject) {
                // English has an adverb for these, so the whole argument goes, and with it the
                // preposition its particle would have brought: "play outside", not "play in the
                // outside".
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
            // The verb now tells the weather, but English still wants a subject, so the noun is
            // replaced by "it" instead of being removed. It has no source, since no Japanese word
            // says it.
            clause.predicate.english = weather->second;
            it->noun = NounPhrase{};
            it->noun.head = {kAddedWord, "it"};
            it->noun.pronoun = true;
            it->role = CaseRole::kSubject;
            break;
        }
        // The list collects the predicates of the whole sentence, so the clause looks for its own
        // index in it.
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
        // A reference, so the rules below change the clause itself. A gloss that starts with "be
        // able to " loses those 11 characters, or the ability would be said by the modal and again
        // by the verb.
        Voice& voice = clause.features.voice;
        // 話せる glossed "be able to speak": the modal says it.
        if (voice == Voice::Potential && clause.predicate.english.starts_with("be able to "))
            clause.predicate.english = clause.predicate.english.substr(11);
        const bool hasNi = std::any_of(clause.arguments.begin(), clause.arguments.end(),
                                       [](const Argument& a) { return a.role == CaseRole::kGoal; });
        // 窓は開けられない with no one who acts: what cannot be done.
        const bool rareru = voice == Voice::PassiveOrPotential;
        if (voice == Voice::PassiveOrPotential) {
            // 私は魚が食べられる has a topic and a が phrase, so it is potential. 犬にかまれた has neither and
            // stays passive. otherRareruReading turns the answer round, which lets a caller ask
            // for the second reading of the same sentence.
            const bool potential = (hasTopic && hasGa) || (clause.features.negative && !hasNi && !hasGa);
            voice = potential != options_.otherRareruReading ? Voice::Potential : Voice::Passive;
        }
        if (voice == Voice::Potential && !rareru && !clause.explicitPotential && !gaObject && (hasWo || clause.imperative) &&
            clause.predicate.english != "can do")
            voice = Voice::Active;
        // In 私は漢字が読める the が phrase is what can be read, so it is made the object below, and the
        // topic is left to become the subject.
        const bool potentialObject = voice == Voice::Potential && hasTopic && hasGa && !hasWo;
        // A thing that can or cannot be done: "the file could not be opened".
        if (voice == Voice::Potential && !potentialObject && !hasWo && clause.kind == PredicateKind::kVerb &&
            !gaObject && clause.predicate.english != "can do") {
            const Argument* thing = nullptr;
            for (const auto& a : clause.arguments)
                if (a.role == CaseRole::kSubject || a.role == CaseRole::kTopic) thing = &a;
            // ファイルは開けない is about a thing, which does not open anything itself, so English uses the
            // passive: "the file cannot be opened". A person stays the one who acts, as in "he
            // cannot swim".
            if (thing && !IsPerson(thing->noun) && !thing->noun.question) clause.potentialPassive = true;
        }
        const bool passive = voice == Voice::Passive;
        bool senseByObject = false;  // the verb's English chosen by what it acts on
        // The arguments are rebuilt in a new list. One that a rule drops with continue has gone to
        // the times or is already said by the verb, so it must not be copied.
        std::vector<Argument> arguments;
        for (auto& a : clause.arguments) {
            // Time words with に, は or no particle go last.
            if ((a.role == CaseRole::kGoal || a.role == CaseRole::kTopic || a.role == CaseRole::kTheme ||
                 a.role == CaseRole::kAlso) &&
                IsTimeNoun(a.noun) && a.noun.possessor == nullptr) {
                // A time leaves the arguments before the rules for goals and places can see it.
                // 月曜日に gets "on" from the table, while 今日は loses its particle's preposition and
                // stands bare.
                a.noun.noArticle = true;
                if (a.role == CaseRole::kGoal)
                    a.preposition.english = TimePreposition(a.noun);
                else
                    a.preposition = {};
                BareTimeWord(a);
                // 夏に: "in the summer".
                if (a.preposition.english == "in" && IsSeason(a.noun.head.english) && a.noun.adjectives.empty() &&
                    !a.noun.determiner) {
                    a.noun.noArticle = false;
                    a.noun.definite = true;
                }
                clause.times.push_back(std::move(a));
                continue;
            }
            // 朝から降っている: up to now, "since morning".
            if (a.role == CaseRole::kSource && IsTimeNoun(a.noun) && a.noun.possessor == nullptr &&
                clause.features.progressive && !clause.features.past) {
                a.noun.noArticle = true;
                // Marked as lasting, so that SensesWithoutObject picks the verb's sense for a
                // state that goes on.
                a.noun.duration = true;
                a.preposition.english = "since";
                clause.times.push_back(std::move(a));
                continue;
            }
            // Done early in the loop, since the rules after it ask for an object.
            if (a.role == CaseRole::kSubject && (gaObject || potentialObject)) a.role = CaseRole::kObject;
            // に in a passive names the one who acts: 犬にかまれた, "bitten by a dog".
            if (a.role == CaseRole::kGoal && passive && !a.noun.question) {
                a.role = CaseRole::kAgent;
                clause.features.voice = Voice::Passive;
            }
            // 東京に住む is "live in", although the plain rule for に gives "to".
            if (a.role == CaseRole::kGoal && placeVerb && a.preposition.english == "to") a.preposition.english = "in";
            // 友達に会う is "meet a friend". When the clause also has an object with を, that one is the
            // English object and に keeps its own meaning.
            if (a.role == CaseRole::kGoal && !passive && rules_.niObjectVerbs.count(VerbBaseOf(clause)) &&
                !hasWo) {
                a.role = CaseRole::kObject;
                a.preposition = {};
            }
            // 公園を散歩する: the way or the ground, "in the park".
            auto path = rules_.pathVerbs.find(VerbBaseOf(clause));
            if (a.role == CaseRole::kObject && path != rules_.pathVerbs.end()) {
                a.role = CaseRole::kPlace;
                a.preposition = {kAddedWord, path->second};
            }
            // テレビを見る: "watch television", the verb's sense by its object.
            auto sense = rules_.objectSenses.find({VerbBaseOf(clause), JapaneseOf(a.noun.head)});
            if ((a.role == CaseRole::kObject || a.role == CaseRole::kGoal) && sense != rules_.objectSenses.end() &&
                !passive && a.noun.relatives.empty()) {
                clause.predicate.english = sense->second.verb;
                // Tells SensesWithoutObject to leave the verb alone. Without it, a clause whose
                // object is dropped just below would look like one that never had an object and
                // would lose this sense again.
                senseByObject = true;
                // 試験に落ちる: what に names is a known one, "fail the exam".
                if (a.role == CaseRole::kGoal && !a.noun.proper && !a.noun.pronoun) a.noun.definite = true;
                a.role = CaseRole::kObject;
                a.preposition = {};
                // The English verb already contains the noun, so repeating it as an object would
                // say it twice.
                if (sense->second.object == "-") continue;
                if (sense->second.object == "bare") a.noun.noArticle = true;
            }
            // 絵が描かれた: the verb's sense by what is done, under the passive too.
            if (passive && (a.role == CaseRole::kSubject || a.role == CaseRole::kTopic)) {
                // Under the passive the thing acted on is the subject. Only senses that leave the
                // noun as it is are used, because the others change or drop it, and here it is the
                // subject of the sentence.
                auto done = rules_.objectSenses.find({VerbBaseOf(clause), JapaneseOf(a.noun.head)});
                if (done != rules_.objectSenses.end() && done->second.object == "=")
                    clause.predicate.english = done->second.verb;
            }
            // 電話で話す, バスで行く: the means, "on the phone", "by bus".
            auto means = rules_.meansNouns.find(LastWord(a.noun.head.english));
            if (a.role == CaseRole::kPlace && a.preposition.english == "in" && IsParticle(a.preposition) &&
                means != rules_.meansNouns.end() && !a.noun.possessor && !a.noun.determiner &&
                a.noun.adjectives.empty() && a.noun.relatives.empty()) {
                // で gives "in" for a place by default, and it is the noun that shows a means.
                // Changing the role also keeps the rules for places below from applying.
                a.role = CaseRole::kMeans;
                a.preposition.english = means->second;
                if (means->second == "by")
                    a.noun.noArticle = true;
                else
                    a.noun.definite = true;  // "on the phone"
            }
            // 駅で, 駅に立つ: "at the station".
            if ((a.role == CaseRole::kPlace || (a.role == CaseRole::kGoal && placeVerb)) &&
                a.preposition.english == "in" && IsParticle(a.preposition) && rules_.atPlaces.count(LastWord(a.noun.head.english)))
                a.preposition.english = "at";
            // A place of work is named by its kind: "she works at a bank".
            const bool workplace = a.role == CaseRole::kPlace && clause.teiru == TeiruMeaning::kHabit;
            // 静かな町に住みたい: a place told by its kind, "a quiet town".
            const bool described = !a.noun.adjectives.empty() && !a.noun.possessor && !a.noun.determiner &&
                                   a.noun.relatives.empty() && !a.noun.definite && a.noun.quantity.empty() &&
                                   a.noun.conjuncts.empty() && IsParticle(a.preposition) &&
                                   rules_.relationalNouns.count(JapaneseOf(a.noun.head)) == 0 &&
                                   std::none_of(a.noun.adjectives.begin(), a.noun.adjectives.end(),
                                                [](const TreeWord& w) { return w.english == "most"; });
            // Japanese does not mark whether a place is known, and English mostly names it with
            // "the": "in the park", "from the station". Names, pronouns, places of work and places
            // told by their kind are the exceptions.
            if ((a.role == CaseRole::kPlace || a.role == CaseRole::kGoal || a.role == CaseRole::kSource ||
                 a.role == CaseRole::kLimit) &&
                !a.noun.proper && !a.noun.pronoun && !workplace && !described)
                a.noun.definite = true;
            // What a request or a passive speaks of is at hand: "close the
            // door", "the window was opened"; so is what a negative statement
            // or a failure speaks of: "the train was not late", "the file
            // could not be opened".
            if ((a.role == CaseRole::kObject && (clause.imperative || clause.features.permission)) ||
                (a.role == CaseRole::kSubject &&
                 (passive || clause.potentialPassive ||
                  (clause.features.negative && clause.kind != PredicateKind::kExistence))))
                a.noun.definite = a.noun.definite || (!a.noun.proper && !a.noun.pronoun && !a.noun.question &&
                                                     !a.noun.nominal && a.noun.quantity.empty());
            // Things the situation makes known: "open the window".
            if (a.role != CaseRole::kTheme && rules_.knownNouns.count(a.noun.head.english) && !a.noun.determiner &&
                !a.noun.possessor && a.noun.quantity.empty() && a.noun.adjectives.empty() && !a.noun.plural)
                a.noun.definite = true;
            // それを買う: "buy it".
            if (a.role != CaseRole::kSubject && a.noun.pronoun && JapaneseOf(a.noun.head) == Cp932Literal("それ"))
                a.noun.head.english = "it";
            if (rules_.bareNouns.count(a.noun.head.english) && !a.preposition.english.empty() &&
                !a.noun.possessor && !a.noun.determiner)
                a.noun.noArticle = true;
            arguments.push_back(std::move(a));
        }
        // りんごが好きだ: what one likes or dislikes, in general ("apples").
        if (gaObject && (clause.predicate.english == "like" || clause.predicate.english == "love" ||
                         clause.predicate.english == "dislike"))
            for (auto& a : arguments) {
                if (a.role != CaseRole::kObject) continue;
                // 本を読むのが好きだ: "reading books", what is done in general.
                if (a.noun.nominal) {
                    for (auto& inner : a.noun.nominal->arguments)
                        if (inner.role == CaseRole::kObject) InGeneral(inner.noun);
                    continue;
                }
                InGeneral(a.noun);
            }
        // 料理をする: the verbal noun is the verb ("cook").
        if (clause.kind == PredicateKind::kVerb && predicateBaseOf(clause) == Cp932Literal("する")) {
            for (auto it = arguments.begin(); it != arguments.end(); ++it) {
                auto verb = rules_.verbalNouns.find(JapaneseOf(it->noun.head));
                // With an adjective, an owner or a relative clause the noun has to stay, because a
                // verb could not carry them: 難しい料理をする keeps its object.
                if (it->role != CaseRole::kObject || verb == rules_.verbalNouns.end() || !it->noun.adjectives.empty() ||
                    it->noun.possessor || it->noun.determiner || !it->noun.relatives.empty())
                    continue;
                // The verb takes the source of the noun, so later lookups by the predicate's
                // Japanese find 料理 and no longer する.
                clause.predicate = {it->noun.head.source, verb->second};
                arguments.erase(it);
                break;
            }
        }
        // 駅に着く: "arrive at the station", the verb's own preposition.
        for (const char* own : {" at", " in", " on", " to", " for", " with", " into"})
            if (clause.predicate.english.ends_with(own))
                for (auto& a : arguments)
                    if (a.role == CaseRole::kGoal && a.preposition.english == "to") {
                        // "arrive at" brings its own preposition, so the "to" from に is dropped
                        // and the noun follows directly. The space in each ending keeps verbs like
                        // "eat" from matching "at".
                        a.role = CaseRole::kObject;
                        a.preposition = {};
                    }
        // ことに決める: "decide to".
        if (rules_.toInfinitiveVerbs.count(VerbBaseOf(clause)))
            for (auto& a : arguments)
                if (a.noun.nominal && (a.role == CaseRole::kGoal || a.role == CaseRole::kObject)) {
                    a.role = CaseRole::kObject;
                    a.preposition = {};
                    a.noun.toInfinitive = true;
                }
        // てくれる: done for the speaker; てもらう: had done by someone.
        if (features.benefactive == Benefactive::kForMe &&
            std::none_of(arguments.begin(), arguments.end(), [](const Argument& a) { return a.role == CaseRole::kGoal; }))
            arguments.push_back(Argument{CaseRole::kTheme, Pronoun("I"), {kAddedWord, "for"}, false});
        if (features.benefactive == Benefactive::kHave) {
            // Having something done is built like a causative, with "have" as its verb.
            features.causative = true;
            clause.causativeVerb = "have";
        }
        // Topics: the subject, unless there is one; then back to their role.
        const bool hasSubject = std::any_of(arguments.begin(), arguments.end(),
                                            [](const Argument& a) { return a.role == CaseRole::kSubject; });
        const bool hasObject = std::any_of(arguments.begin(), arguments.end(),
                                           [](const Argument& a) { return a.role == CaseRole::kObject; });
        // Carries through the loop, so the first topic takes the free place and the next one finds
        // it taken.
        bool subjectTaken = hasSubject;
        for (auto& a : arguments) {
            if (a.role != CaseRole::kTopic && a.role != CaseRole::kAlso) continue;
            if (a.role == CaseRole::kAlso) clause.adverbs.push_back({a.preposition.source, "too"});
            a.preposition = {};
            a.noun.definite = a.noun.definite || (!a.noun.proper && !a.noun.pronoun);
            if (!subjectTaken) {
                a.role = CaseRole::kSubject;
                a.fromTopic = true;
                subjectTaken = true;
            } else if (clause.kind == PredicateKind::kExistence) {
                // 私は車がある: "I have a car".
                for (auto& other : arguments)
                    if (other.role == CaseRole::kSubject) other.role = CaseRole::kObject;
                // The が phrase of 車がある has just become the object, so the topic can be the one who
                // has it.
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
            // Relies on the loop above, which marks topics as definite. 本は机の上にある says where a
            // known book is, while 本が机の上にある brings in a new one and stays "there is".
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
                // The sense changes only if も stands directly after the question word. A question
                // word at the very end of the sentence was passed over before this, because there
                // is no word to read after it.
                const JapaneseWord& after = words_[tw.firstWord + tw.wordCount];
                auto negative = rules_.whNegative.find(tw.text);
                if (after.baseForm != "も" || negative == rules_.whNegative.end()) continue;
                a.noun.question = false;
                a.noun.pronoun = false;
                a.noun.noArticle = true;
                a.noun.head.english = negative->second;
                if (a.role == CaseRole::kAlso || a.role == CaseRole::kTheme) a.role = CaseRole::kSubject;
                // "nothing" already denies, so the negative of the verb goes: 何も食べない, "eat
                // nothing". The "too" that the topic loop added for も goes with it.
                clause.features.negative = false;
                std::erase_if(clause.adverbs, [](const TreeWord& w) { return w.english == "too"; });
                // Takes back the step above that read the noun as known, so 何もない can be "there is
                // nothing".
                if (clause.kind == PredicateKind::kVerb && clause.predicate.english == "be") {
                    clause.kind = PredicateKind::kExistence;
                }
            }
        }
        // Question words: where and when lead the question.
        std::vector<Argument> kept;
        // "where" and "when" move to the front of the question without their particle's
        // preposition. As a subject they stay in place, since the subject leads anyway.
        for (auto& a : clause.arguments) {
            if (a.noun.question && (a.noun.head.english == "where" || a.noun.head.english == "when") &&
                a.role != CaseRole::kSubject) {
                clause.questionAdverbs.push_back(a.noun.head);
                continue;
            }
            kept.push_back(std::move(a));
        }
        // A time that asks is copied to the front first and only then removed from the times.
        for (auto& t : clause.times)
            if (t.noun.question) clause.questionAdverbs.push_back(t.noun.head);
        std::erase_if(clause.times, [](const Argument& t) { return t.noun.question; });
        clause.arguments = std::move(kept);
        // Told to leave the verb's English alone when the verb is passive or when its object has
        // already chosen a sense.
        SensesWithoutObject(clause, passive || senseByObject);
        // Both merges come after the roles are settled, because they copy the finished arguments
        // of the outer clause into the inner one.
        MergeAbility(clause);
        MergeIntention(clause);
        // Runs after the merges, so a time word of the outer clause also counts for the clause
        // that took its place. A past verb wins over a future word.
        for (const auto& t : clause.times) {
            const std::size_t s = t.noun.head.source;
            if (s == kAddedWord || s >= transfer_.words.size()) continue;
            if (rules_.futureTimeWords.count(transfer_.words[s].text) && !clause.features.past) clause.future = true;
        }
        // 彼は来ますか: a question of a change to come, "will he come?",
        // unless it is a habit (よく, 毎日).
        const PredicateFeatures& asked = clause.features;
        if (asked.question && !asked.past && !asked.progressive && !asked.desire && !asked.permission &&
            !asked.obligation && asked.voice == Voice::Active && clause.kind == PredicateKind::kVerb &&
            clause.teiru == TeiruMeaning::kChange && !clause.imperative &&
            std::none_of(clause.adverbs.begin(), clause.adverbs.end(),
                         [&](const TreeWord& w) { return rules_.frequencyAdverbs.count(w.english) > 0; }) &&
            std::none_of(clause.times.begin(), clause.times.end(),
                         [](const Argument& t) { return t.noun.head.english.starts_with("every"); }))
            clause.future = true;
        // 学生は本を読むべきだ: what should be is said of the kind, "students".
        if (asked.should)
            for (auto& a : clause.arguments)
                if (a.role == CaseRole::kSubject && a.fromTopic && IsPerson(a.noun) && !a.noun.pronoun &&
                    !a.noun.proper && !a.noun.determiner && !a.noun.possessor && a.noun.adjectives.empty() &&
                    a.noun.relatives.empty() && a.noun.quantity.empty() && a.noun.conjuncts.empty()) {
                    // The topic loop had marked this subject as definite; here the kind is meant,
                    // so that is undone and the plural is used instead.
                    a.noun.plural = true;
                    a.noun.definite = false;
                }
        if (!clause.questionAdverbs.empty() || std::any_of(clause.arguments.begin(), clause.arguments.end(),
                                                           [](const Argument& a) { return a.noun.question; })) {
            // questionAdverbs may hold nothing but a conjunction such as しかし, which must not turn
            // a statement into a question.
            const bool lead = std::any_of(clause.questionAdverbs.begin(), clause.questionAdverbs.end(),
                                          [&](const TreeWord& w) { return IsWh(w.english); });
            if (lead || std::any_of(clause.arguments.begin(), clause.arguments.end(),
                                    [](const Argument& a) { return a.noun.question; }))
                clause.features.question = true;
        }
    }

    // What a clause says by its verb once its arguments are known: a verb's
    // sense with nothing done to (早く帰る: go home early), 静かにする (be
    // quiet), 雪が多い (there is a lot of snow), 春になる (spring comes), and
    // the number of a plural subject's noun (彼らは学生だ: students).
    void SensesWithoutObject(Clause& clause, bool passiveOrSensed) const {
        const std::string base = VerbBaseOf(clause);
        const bool objectOrGoal = std::any_of(clause.arguments.begin(), clause.arguments.end(), [](const Argument& a) {
            return a.role == CaseRole::kObject || a.role == CaseRole::kGoal;
        });
        // The pointer stays good through this method: the only insert into the arguments below
        // runs when there is no subject.
        Argument* subject = nullptr;
        for (auto& a : clause.arguments)
            if (a.role == CaseRole::kSubject) subject = &a;
        if (clause.kind == PredicateKind::kVerb && !passiveOrSensed && !objectOrGoal &&
            clause.features.voice != Voice::Passive && !clause.features.causative) {
            // 寝る with nothing else is "go to bed". In ている, or with a length of time as in 八時間寝た,
            // the lasting sense "sleep" fits instead.
            auto bare = rules_.bareSenses.find(base);
            const bool lasting = std::any_of(clause.times.begin(), clause.times.end(),
                                             [](const Argument& t) { return t.noun.duration; });
            if (bare != rules_.bareSenses.end())
                clause.predicate.english =
                    clause.features.progressive || lasting ? bare->second.progressive : bare->second.english;
        }
        if (clause.kind == PredicateKind::kVerb && base == Cp932Literal("する") && !objectOrGoal) {
            for (auto it = clause.adverbs.begin(); it != clause.adverbs.end(); ++it) {
                const std::size_t s = it->source;
                if (s >= transfer_.words.size() || words_[transfer_.words[s].firstWord].subclass != "形容動詞語幹") continue;
                clause.kind = PredicateKind::kAdjective;
                // The waiting adverb has been turned into "quietly", so the plain "quiet" is taken
                // from the transfer word again. The clause is then an adjective, and the adverb
                // that supplied it is removed.
                clause.predicate = {s, transfer_.words[s].english};
                clause.adverbs.erase(it);
                break;
            }
        }
        // 見つからない: what is not found cannot be, "cannot be found".
        if (clause.kind == PredicateKind::kVerb && clause.features.negative && clause.features.voice == Voice::Active &&
            rules_.negativePotentials.count(base) && !clause.features.progressive)
            clause.features.voice = Voice::Potential;
        AdjectiveSense(clause);
        // 多い, 少ない of a subject: how much of it there is.
        if (clause.kind == PredicateKind::kAdjective && subject && !clause.features.negative &&
            subject->noun.quantity.empty() && !subject->noun.determiner && !subject->noun.possessor &&
            !subject->noun.proper && !subject->noun.pronoun) {
            const std::string adjective = predicateBaseOf(clause);
            const bool many = adjective == Cp932Literal("多い");
            if (many || adjective == Cp932Literal("少ない")) {
                // 雪が多い counts a mass and gives "there is a lot of snow"; 人が多い gives "there are
                // many people". The plural follows the same split.
                const bool mass = rules_.uncountable.count(subject->noun.head.english) > 0;
                subject->noun.quantity = {{clause.predicate.source, many ? (mass ? "a lot of" : "many")
                                                                         : (mass ? "little" : "few")}};
                subject->noun.plural = !mass;
                subject->noun.definite = false;
                clause.kind = PredicateKind::kExistence;
                // The source of the adjective now belongs to the quantity, so the predicate no
                // longer claims it. It is read for the quantity first.
                clause.predicate.source = kAddedWord;
            }
        }
        // 春になる: "spring comes".
        if (clause.kind == PredicateKind::kVerb && !subject && base == Cp932Literal("なる")) {
            // 春に was moved to the times by Finish, so the clause looks as if nothing changed into
            // anything. The time is brought back as the subject of "come".
            for (auto it = clause.times.begin(); it != clause.times.end(); ++it) {
                const std::string& e = it->noun.head.english;
                if (!IsSeason(e) && e != "morning" && e != "night" && e != "evening") continue;
                Argument time = std::move(*it);
                clause.times.erase(it);
                time.role = CaseRole::kSubject;
                time.preposition = {};
                time.noun.noArticle = true;
                time.noun.definite = false;
                clause.predicate.english = "come";
                clause.arguments.insert(clause.arguments.begin(), std::move(time));
                break;
            }
        }
        // 彼らは学生だ: "they are students".
        if (clause.kind == PredicateKind::kCopula && subject) {
            const PronounForms* p = subject->noun.pronoun ? rules_.PronounOf(subject->noun.head.english) : nullptr;
            // "you" may be one person or several, so it never forces a plural. Joined subjects do,
            // as does a plural noun: 彼と私は学生だ gives "students".
            const bool plural = !subject->noun.conjuncts.empty() || (subject->noun.plural && !p) ||
                                (p && p->person != 2 && (p->plural || subject->noun.plural));
            NounPhrase& c = clause.complement;
            if (plural && c.quantity.empty() && !c.determiner && !c.possessor && !c.proper && !c.pronoun && !c.question &&
                !c.nominal)
                c.plural = true;
        }
    }

    // この店は高い: an adjective's sense by what it is said of, "expensive".
    void AdjectiveSense(Clause& clause) const {
        // Called while the clause is finished, and again by ShareTopics when a clause gets its
        // subject late. Without a subject nothing is changed.
        const Argument* subject = clause.Find(CaseRole::kSubject);
        if (clause.kind != PredicateKind::kAdjective || !subject) return;
        auto sense = rules_.adjectiveSenses.find({predicateBaseOf(clause), JapaneseOf(subject->noun.head)});
        if (sense != rules_.adjectiveSenses.end()) clause.predicate.english = sense->second;
    }

    // 写真を撮ることができる: the clause of こと, able to.
    void MergeAbility(Clause& clause) const {
        // The Japanese base is checked and not the English, because the verb may have another
        // gloss by now.
        if (clause.predicate.source >= transfer_.words.size() ||
            Cp932Base(words_[transfer_.words[clause.predicate.source].firstWord]) != Cp932Literal("できる"))
            return;
        for (auto it = clause.arguments.begin(); it != clause.arguments.end(); ++it) {
            const std::size_t s = it->noun.head.source;
            if (s >= transfer_.words.size() || transfer_.words[s].text != Cp932Literal("こと") || !it->noun.nominal)
                continue;
            // A copy is taken before the erase, since the noun being erased holds the clause.
            Clause able = *it->noun.nominal;
            clause.arguments.erase(it);
            // The inner verb becomes the main one, and it takes tense, negation and question from
            // できる: 写真を撮ることができた gives "could take photos".
            able.features.voice = Voice::Potential;
            able.features.past = clause.features.past;
            able.features.negative = clause.features.negative;
            able.features.question = clause.features.question;
            able.negation = clause.negation;
            // What stood around できる, such as its subject, time and joined clauses, belongs to the
            // merged clause and would be lost with the old one.
            for (auto& a : clause.arguments) able.arguments.insert(able.arguments.begin(), std::move(a));
            for (auto& a : clause.adverbs) able.adverbs.push_back(std::move(a));
            for (auto& t : clause.times) able.times.push_back(std::move(t));
            for (auto& q : clause.questionAdverbs) able.questionAdverbs.push_back(std::move(q));
            able.end = clause.end;
            able.endMark = clause.endMark;
            able.joined = clause.joined;
            able.connective = clause.connective;
            able.connectiveWord = clause.connectiveWord;
            // The old clause and its arguments are gone after this line, so the loop has to end
            // here.
            clause = std::move(able);
            return;
        }
    }

    // 買うつもりだ: the clause of つもり, going to.
    void MergeIntention(Clause& clause) const {
        // つもり must be a noun predicate with exactly one clause before it; used in any other way it
        // stays a noun.
        if (clause.kind != PredicateKind::kCopula || clause.complement.relatives.size() != 1 ||
            JapaneseOf(clause.complement.head) != Cp932Literal("つもり"))
            return;
        Clause intended = *clause.complement.relatives.front();
        intended.intention = true;
        intended.features.past = clause.features.past;
        // Either side may deny: 買わないつもりだ has the negative in the inner clause, つもりではない in the
        // outer one.
        intended.features.negative = intended.features.negative || clause.features.negative;
        intended.features.question = clause.features.question;
        if (intended.negation.Empty()) intended.negation = clause.negation;
        for (auto& a : clause.arguments) intended.arguments.insert(intended.arguments.begin(), std::move(a));
        // The outer arguments went in at the front whatever their role, so the subject has to be
        // brought to the first place again. The stable sort keeps the others in order.
        std::stable_sort(intended.arguments.begin(), intended.arguments.end(), [](const Argument& x, const Argument& y) {
            return (x.role == CaseRole::kSubject) > (y.role == CaseRole::kSubject);
        });
        for (auto& t : clause.times) intended.times.push_back(std::move(t));
        intended.end = clause.end;
        intended.endMark = clause.endMark;
        intended.joined = clause.joined;
        intended.connective = clause.connective;
        intended.connectiveWord = clause.connectiveWord;
        clause = std::move(intended);
    }

    bool IsWh(const std::string& english) const {
        for (const auto& [ja, en] : rules_.whWords)
            if (en == english) return true;
        return false;
    }

    // Goes back to the first analysed word behind the predicate, so the answer is the same after
    // the English has been changed. 勉強する gives 勉強 here, and a predicate without a source gives an
    // empty string.
    std::string predicateBaseOf(const Clause& clause) const {
        if (clause.predicate.source == kAddedWord || clause.predicate.source >= transfer_.words.size()) return {};
        const auto& tw = transfer_.words[clause.predicate.source];
        return tw.wordCount ? Cp932Base(words_[tw.firstWord]) : std::string();
    }

    // The verb's base with the する of a verbal noun (勉強する), as the
    // tables of verbs list them.
    std::string VerbBaseOf(const Clause& clause) const {
        // Adds する only for a verb whose first word is a noun of the class サ変接続, so 食べる stays as it
        // is and 勉強 becomes 勉強する.
        std::string base = predicateBaseOf(clause);
        if (base.empty() || clause.kind != PredicateKind::kVerb) return base;
        const JapaneseWord& first = words_[transfer_.words[clause.predicate.source].firstWord];
        if (first.partOfSpeech == "名詞" && first.subclass == "サ変接続") base += Cp932Literal("する");
        return base;
    }

    void SetEnd(Clause& clause) const {
        // Walks back from the end and looks at the last word that is not a blank. A mark other
        // than these three, such as a closing bracket, ends the search with no end set.
        for (std::size_t i = words_.size(); i-- > 0;) {
            const JapaneseWord& w = words_[i];
            if (w.partOfSpeech.empty() && !w.markerSpan) continue;  // blanks
            if (w.partOfSpeech != "記号") break;
            const TreeWord word = Word(i);
            if (word.english == "." || word.english == "?" || word.english == "!") {
                clause.end = word;
                clause.endMark = word.english;
                // A title with a question mark keeps the mark but is not built as a question,
                // since it has no verb to turn round.
                if (word.english == "?" && !clause.nounOnly) clause.features.question = true;
            }
            break;
        }
    }

    const std::vector<JapaneseWord>& words_;
    const std::vector<Chunk>& chunks_;
    const SentenceTransfer& transfer_;
    const ClauseRules& rules_;
    const StructureOptions& options_;
    std::vector<std::size_t> transferOf_;
    // Mutable because PredicateClause is const and still has to leave this note for Finish. It
    // only grows while the sentence is built.
    mutable std::vector<std::size_t> gaObjectBases_;
    mutable std::string predicateBase_;
};

}  // namespace

// The arguments need to live only for the length of this call: the tree comes back by value, and
// its inner clauses and phrases are held by shared pointers inside it.
Clause BuildClauseTree(const std::vector<JapaneseWord>& words, const std::vector<Chunk>& chunks,
                       const SentenceTransfer& transfer, const ClauseRules& rules, const StructureOptions& options) {
    return Builder(words, chunks, transfer, rules, options).Build();
}

}  // namespace pennaro::je
