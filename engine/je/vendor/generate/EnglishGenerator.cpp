/*
 * Turns a Clause, a parsed sentence with its roles and features, into a row of English words, each
 * tied to the source word it came from. Generator::Sentence picks list-item or sentence treatment,
 * EmitJoined and EmitAndChain order the clauses, and EmitClause writes one clause, calling itself
 * through EmitNoun for relative and nominal clauses. Within a clause the subject is settled first,
 * then the verb group, then the word order. A few members of Generator carry state between these
 * methods, so they must be set and reset around the calls that read them.
 */
#include "engine/je/vendor/generate/EnglishGenerator.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace pennaro::je {

namespace {

using Pieces = std::vector<TargetPiece>;
using Options = GenerationOptions;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for a non-ASCII byte.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// substr shortens to the length of `s`, so a string shorter than the prefix compares unequal
// rather than reading past its end.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Whether a/an is "an": by the sound the word starts with.
bool StartsWithVowelSound(const std::string& word) {
    // Letters alone do not settle the sound, so two prefix lists are tried before the plain vowel
    // test: "hour" gives true through the first, "university" false through "uni" in the second,
    // and "apple" true through the last line.
    const std::string w = Lower(word);
    if (w.empty()) return false;
    // Words whose h is silent come first, as their first letter would fail the vowel test below.
    for (const char* silent : {"hour", "honest", "honor", "honour", "heir"})
        if (StartsWith(w, silent)) return true;
    // These begin with a vowel letter but the sound of "you" or "w", so they take "a": "a useful
    // tool", "a one-way street".
    for (const char* consonant : {"uni", "use", "usu", "uti", "ure", "eu", "one", "once", "ewe"})
        if (StartsWith(w, consonant)) return false;
    // The empty word has returned above, so w[0] exists here.
    return std::string_view("aeiou").find(w[0]) != std::string_view::npos;
}

// Person and number for the finite verb. The defaults are the third person singular, which is also
// what a clause gets when it has no subject to agree with.
struct Agreement {
    int person = 3;
    bool plural = false;
};

// The elements of a verb group, in order; the first is the finite one.
enum class Element { kModal, kHave, kBeProgressive, kBePassive, kBeGoing, kGoing, kMain, kWant, kTo };

// A clause as a finite one, or as the verb phrase of a gerund or an infinitive.
enum class Form { kFinite, kGerund, kInfinitive };

// One word of the verb group before inflection. The kind of an element decides the form of the
// element after it, and `word` carries the source position that its output piece will keep.
struct VerbElement {
    Element kind;
    TreeWord word;
};

// Writes one sentence. The rules, forms and options are held by reference and must outlive the
// object; the other members are working state shared by the emitting methods.
class Generator {
public:
    Generator(const ClauseRules& rules, const EnglishForms& forms, const Options& options)
        : rules_(rules), forms_(forms), options_(options) {}

    // Decides between a list item, a sentence and a title, lets the emitting methods fill `out`,
    // then adds the end mark and capitals. Capitals wait until the end because the first word is
    // not known until the order of the words is settled.
    Pieces Sentence(const Clause& clause) {
        Pieces out;
        // A bare verb clause such as a line of a to-do list: no end, no mark, no subject, nothing
        // joined, and neither an order nor a question. A single one of these missing sends the
        // clause down the ordinary path.
        const bool listItem = clause.end.Empty() && clause.endMark.empty() && !clause.nounOnly && !clause.joined &&
                              clause.kind == PredicateKind::kVerb && !clause.imperative &&
                              !clause.Find(CaseRole::kSubject) && !clause.features.question;
        if (listItem && options_.listItem != Options::ListItem::kDeclarative) {
            EmitListItem(clause, out);
        } else {
            EmitJoined(clause, out);
        }
        // Either an end word or an end mark makes this a sentence, which gets a closing mark and
        // one capital. With neither it is treated as a title.
        if (!clause.end.Empty() || !clause.endMark.empty()) {
            // A missing mark becomes a full stop, and a full stop becomes "?" for a question.
            // Another mark, such as "!", is kept as it was given.
            std::string mark = clause.endMark.empty() ? "." : clause.endMark;
            if (mark == "." && clause.features.question && !clause.imperative) mark = "?";
            // The last value marks the piece as attached, so SpacedTexts puts no space before it.
            // As the mark is in `out` by now, front() on the next line has a piece to look at even
            // when the clause gave no words.
            out.push_back({mark, clause.end.source, true});
            if (!out.empty()) Capitalise(out.front().text);
        } else {
            // A title: capitals as the option says.
            if (options_.titleCapitals == Options::TitleCapitals::kHead && !out.empty()) Capitalise(out.front().text);
            if (options_.titleCapitals == Options::TitleCapitals::kAll)
                for (auto& p : out) Capitalise(p.text);
        }
        return out;
    }

private:
    // Changes an ASCII small letter and nothing else, so digits, capitals and the first byte of a
    // non-ASCII letter stay as they are.
    static void Capitalise(std::string& text) {
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }

    // Drops empty texts, so callers may pass a word with no English without leaving a stray space
    // in the sentence. The piece keeps the source of `word`, even when `text` is another form of
    // it.
    void Add(Pieces& out, const TreeWord& word, std::string text) const {
        if (!text.empty()) out.push_back({std::move(text), word.source, false});
    }
    // For words that English needs and the source does not have, such as "the" or "that";
    // kAddedWord stands in the place of a source position.
    void AddWord(Pieces& out, const char* text) const { out.push_back({text, kAddedWord, false}); }

    // Writes a subjectless item in the manner the option names. It works on a copy, since the
    // imperative changes both the clause and its nouns.
    void EmitListItem(const Clause& clause, Pieces& out) {
        Clause item = clause;
        switch (options_.listItem) {
        case Options::ListItem::kImperative:
            item.imperative = true;
            // An order speaks of a particular thing, so its common-noun objects become definite:
            // "open a file" is written "open the file". Names and pronouns take no article and are
            // left alone.
            for (auto& a : item.arguments)
                if (a.role == CaseRole::kObject && !a.noun.proper && !a.noun.pronoun) a.noun.definite = true;
            EmitClause(item, out, nullptr, false);
            return;
        case Options::ListItem::kGerund: EmitClause(item, out, nullptr, true, Form::kGerund); return;
        case Options::ListItem::kInfinitive: EmitClause(item, out, nullptr, true, Form::kInfinitive); return;
        case Options::ListItem::kThirdSingular:
            // EmitClause reads this flag and then writes the verb in the third person with no
            // subject, as in "opens a file". It must be cleared afterwards, or later subjectless
            // clauses would be written the same way.
            thirdSingularItem_ = true;
            EmitClause(item, out, nullptr, false);
            thirdSingularItem_ = false;
            return;
        case Options::ListItem::kDeclarative: EmitJoined(item, out); return;
        }
    }

    // A clause with the clause joined before it.
    void EmitJoined(const Clause& clause, Pieces& out) {
        // With no clause before it, this is the end of the recursion: one clause, with its own
        // subject.
        if (!clause.joined) {
            EmitClause(clause, out, nullptr, false);
            return;
        }
        // A run of clauses joined by "and" is handled as a whole, because its subject, tense and
        // commas depend on the full list and not on a pair.
        if (clause.connective == Connective::kAnd) {
            EmitAndChain(clause, out);
            return;
        }
        const Clause& first = *clause.joined;
        // The subordinate clause shares the main clause's topic (私は, 彼は),
        // not a subject marked by が; a condition of a state (安ければ) has its own.
        const Argument* mainSubject = clause.Find(CaseRole::kSubject);
        // A topic passes on to the other clause, as does any subject when the connective is kThat.
        // From here a null mainSubject means that the joined clause has to find its own subject.
        if (mainSubject && !mainSubject->fromTopic && clause.connective != Connective::kThat) mainSubject = nullptr;
        if (clause.connective == Connective::kIf && first.kind != PredicateKind::kVerb) mainSubject = nullptr;
        // A topic after the joined clause (家に帰った時、母は...) speaks for the
        // main clause only.
        // Its own clause then has the speaker for a doer nobody names.
        std::optional<Argument> speaker;
        // Source positions tell whether the topic stands after the verb of the joined clause.
        // Words marked kAddedWord have no place in the source, so they are kept out of the
        // comparison.
        if (mainSubject && mainSubject->noun.head.source != kAddedWord && first.predicate.source != kAddedWord &&
            mainSubject->noun.head.source > first.predicate.source) {
            mainSubject = nullptr;
            // "I" is supplied to a verb without a subject, but not to an impersonal verb, which
            // takes "it", nor to a passive, where the speaker would wrongly become the one acted
            // on.
            if (first.kind == PredicateKind::kVerb && !first.Find(CaseRole::kSubject) &&
                !rules_.impersonalVerbs.count(first.predicate.english) && first.features.voice != Voice::Passive)
                speaker = Argument{CaseRole::kSubject, AddedPronoun("I"), {}, false};
        }
        // The shared subject said again after its noun: a pronoun ("she").
        std::optional<Argument> again;
        // Filled before mainSubject may be pointed at the speaker, so `again` stands for the main
        // clause's own subject or stays empty.
        if (mainSubject) {
            again = *mainSubject;
            again->noun = PronounFor(mainSubject->noun);
        }
        // The pointer refers to the local `speaker`, which lives until this method returns, long
        // enough for the calls below.
        if (speaker) mainSubject = &*speaker;
        switch (clause.connective) {
        case Connective::kIf:
        case Connective::kWhen: {
            Add(out, clause.connectiveWord, clause.connective == Connective::kIf ? "if" : "when");
            // 小さい時 with a past main clause: "when I was small".
            Clause sub = first;
            // A verb shows its own tense, so the main clause's past is copied to adjectives,
            // copulas and existence clauses and not to verbs.
            if (clause.connective == Connective::kWhen && clause.features.past && sub.kind != PredicateKind::kVerb)
                sub.features.past = true;
            // このボタンを押すと、ドアが開く: a doer nobody names beside a main
            // clause of its own subject is anyone, "when you press".
            const Argument* ownSubject = clause.Find(CaseRole::kSubject);
            if (!mainSubject && !sub.Find(CaseRole::kSubject) && sub.kind == PredicateKind::kVerb && ownSubject &&
                !ownSubject->fromTopic && sub.Find(CaseRole::kObject) && sub.features.voice == Voice::Active &&
                !sub.joined)
                sub.arguments.insert(sub.arguments.begin(), Argument{CaseRole::kSubject, AddedPronoun("you"), {}, false});
            // The shared subject is given to the first clause spoken, so the full noun appears
            // there and the main clause can follow with a pronoun.
            EmitPart(sub, out, mainSubject);
            out.push_back({",", kAddedWord, true});
            // "When my mother came home, she ...": the noun has just been said, so the copy of the
            // main clause takes the pronoun. `again` has a value here, because the one other
            // possible mainSubject, the speaker, is itself a pronoun and fails the test.
            if (mainSubject && !mainSubject->noun.pronoun && sub.Find(CaseRole::kSubject) == nullptr) {
                Clause main = clause;
                for (auto& a : main.arguments)
                    if (a.role == CaseRole::kSubject) a.noun = again->noun;
                EmitClause(main, out, nullptr, false);
                return;
            }
            EmitClause(clause, out, nullptr, false);
            return;
        }
        case Connective::kBecause:
        case Connective::kBefore:
        case Connective::kAfter:
        case Connective::kAlthough:
        case Connective::kThat: {
            EmitClause(clause, out, nullptr, false);
            static const std::map<Connective, const char*> kWords = {
                {Connective::kBecause, "because"}, {Connective::kBefore, "before"}, {Connective::kAfter, "after"},
                {Connective::kAlthough, "although"}, {Connective::kThat, "that"}};
            // at() throws for a key that is not in the map, so a connective added to the case
            // labels above needs an entry in kWords too.
            Add(out, clause.connectiveWord, kWords.at(clause.connective));
            Clause sub = first;
            // 寝る前に: the clause before takes the main clause's time;
            // what was said or thought moves back with a past main verb.
            if (clause.connective == Connective::kBefore) sub.features.past = clause.features.past;
            // An action said or thought of, not yet done: "he will come".
            if (clause.connective == Connective::kThat && sub.kind == PredicateKind::kVerb && !sub.features.past &&
                !sub.features.progressive && (sub.teiru == TeiruMeaning::kAction || sub.teiru == TeiruMeaning::kChange) &&
                sub.features.voice != Voice::Potential &&
                !sub.features.obligation && !sub.features.should && !sub.features.desire && !sub.features.possibility &&
                !sub.features.permission && !sub.features.prohibition)
                sub.future = true;
            // Must come after the future test, which looks at the clause's own tense. With both
            // flags set VerbElements chooses "would": "he said that he would come".
            if (clause.connective == Connective::kThat && clause.features.past) sub.features.past = true;
            // The noun has been said in the main clause, so the pronoun is passed on: "my mother
            // ... because she ...". When the topic was set aside for the speaker, `again` is empty
            // and "I" is passed instead.
            EmitPart(sub, out, again ? &*again : speaker ? &*speaker : nullptr);
            return;
        }
        case Connective::kWhile:
            EmitClause(clause, out, nullptr, false);
            Add(out, clause.connectiveWord, "while");
            EmitClause(first, out, nullptr, true, Form::kGerund);
            return;
        case Connective::kPurpose:
            EmitClause(clause, out, nullptr, false);
            EmitClause(first, out, nullptr, true, Form::kInfinitive);
            return;
        case Connective::kBut:
            // The order of the source is kept. The second clause borrows the first one's subject
            // if it has none, since a subject of its own wins over subjectForJoined in EmitClause.
            EmitPart(first, out, mainSubject);
            out.push_back({",", kAddedWord, true});
            Add(out, clause.connectiveWord, "but");
            EmitClause(clause, out, first.Find(CaseRole::kSubject), false);
            return;
        case Connective::kAnd:
        case Connective::kNone:
            // With no connective to say, the clauses follow one another in source order. The kAnd
            // label is here to complete the switch; such clauses have already gone to
            // EmitAndChain.
            EmitPart(first, out, nullptr);
            EmitClause(clause, out, nullptr, false);
            return;
        }
    }

    // A clause that may have its own clause joined before it.
    void EmitPart(const Clause& clause, Pieces& out, const Argument* subjectForJoined) {
        // Passes a subject down to a clause. For a single clause it goes along as a parameter.
        if (!clause.joined) {
            EmitClause(clause, out, subjectForJoined, false);
            return;
        }
        // EmitJoined takes no subject, so the borrowed one is put into a copy's arguments, where
        // Find will see it. A subject already there is left in place, and the caller's clause is
        // not changed.
        Clause copy = clause;
        if (subjectForJoined && !copy.Find(CaseRole::kSubject)) copy.arguments.insert(copy.arguments.begin(), *subjectForJoined);
        EmitJoined(copy, out);
    }

    // Clauses joined by て or a 連用 form: "A, B, and C", one subject for
    // all unless a clause has its own, the tense of the last.
    void EmitAndChain(const Clause& last, Pieces& out) {
        // The chain is linked from the last clause backwards, so the pointers are gathered in that
        // order and reversed. A clause's connective says how its own `joined` clause is tied to
        // it, so the walk stops at the first link that is not kAnd, and that clause becomes the
        // first part.
        std::vector<const Clause*> parts{&last};
        while (parts.back()->joined && parts.back()->connective == Connective::kAnd)
            parts.push_back(parts.back()->joined.get());
        std::reverse(parts.begin(), parts.end());
        // The last clause is asked first for a subject. If it has none, the loop below takes the
        // first one found from the start of the chain.
        const Argument* shared = last.Find(CaseRole::kSubject);
        // The last clause's subject, said once at the start.
        const bool sharedFromLast = shared && !parts.front()->Find(CaseRole::kSubject);
        for (const Clause* part : parts)
            if (!shared) shared = part->Find(CaseRole::kSubject);
        bool subjectSaid = false;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            Clause part = *parts[i];
            if (i + 1 < parts.size()) {
                // In Japanese the earlier clauses carry no tense, so 起きて、食べた takes its past from
                // the last: "got up and ate".
                part.features.past = last.features.past;
                part.features.polite = last.features.polite;
            }
            // The last clause's subject moves to the start of the chain, so it is removed here.
            // This has to come before `own` is worked out, or the subject would be said twice.
            if (sharedFromLast && i + 1 == parts.size() && i > 0)
                std::erase_if(part.arguments, [](const Argument& a) { return a.role == CaseRole::kSubject; });
            const bool own = part.Find(CaseRole::kSubject) != nullptr;
            if (i > 0) {
                const bool lastPart = i + 1 == parts.size();
                const bool semicolon = options_.clauseDelimiter == Options::ClauseDelimiter::kSemicolon;
                // A chain of three or more gets commas whatever the option, unless semicolons are
                // asked for. A pair gets one by option, or, when the option is kNone, if the
                // second clause has its own subject: "he sings, and she dances".
                const bool comma = options_.clauseDelimiter == Options::ClauseDelimiter::kComma || parts.size() > 2 ||
                                   (own && options_.clauseDelimiter == Options::ClauseDelimiter::kNone);
                if (semicolon)
                    out.push_back({";", kAddedWord, true});
                else if (comma)
                    out.push_back({",", kAddedWord, true});
                // A semicolon takes the place of "and"; otherwise "and" stands before the last
                // part.
                if (lastPart && !semicolon) Add(out, part.connectiveWord, "and");
                // 広くて明るい: "large and bright".
                const Clause& before = *parts[i - 1];
                // Two plain adjectives share one "be", so the second is written without a verb. A
                // negative, an argument or its own subject needs a whole clause and goes on to the
                // code below.
                if (!own && part.kind == PredicateKind::kAdjective && before.kind == PredicateKind::kAdjective &&
                    !part.features.negative && !before.features.negative && part.arguments.empty()) {
                    for (const auto& adverb : part.adverbs)
                        if (Degree(part, adverb)) Add(out, adverb, adverb.english);
                    Add(out, part.predicate, part.predicate.english);
                    continue;
                }
            }
            // After a semicolon a clause stands alone and says its subject again.
            const bool alone = options_.clauseDelimiter == Options::ClauseDelimiter::kSemicolon;
            // `shared` points into the caller's clauses and not into `part`, so inserting a copy
            // in part.arguments cannot move what it points to.
            if (!own && shared && (i == 0 || alone)) part.arguments.insert(part.arguments.begin(), *shared);
            const bool omit = !own && !alone && (subjectSaid || (i > 0 && shared));
            // A part with an omitted subject still needs to know its doer: in "my sister gets up
            // and washes her face", GiveOwnThings finds "her" through this pointer. It is cleared
            // after the part so that it does not reach clauses outside the chain.
            chainSubject_ = shared ? &shared->noun : nullptr;
            // The first part may have a clause tied to it by another connective, such as a "when"
            // clause, which EmitJoined has to write along with it.
            if (part.joined && part.connective != Connective::kAnd)
                EmitJoined(part, out);
            else
                EmitClause(part, out, nullptr, omit);
            chainSubject_ = nullptr;
            subjectSaid = subjectSaid || own || (i == 0 && shared);
        }
    }

    // A degree adverb of an adjective goes before it: "very hot".
    bool Degree(const Clause& c, const TreeWord& adverb) const {
        // EmitClause asks this twice: once to put the adverb before the adjective and once to skip
        // it among the later adverbs. Both must get the same answer, or the adverb would be lost
        // or doubled.
        return c.kind == PredicateKind::kAdjective && rules_.degreeAdverbs.count(adverb.english) > 0;
    }

    // The numbers matter for their order alone: from, to, where, with, the roles not named here,
    // and the agent last. Equal ranks keep the clause's own order, because the caller uses a
    // stable sort.
    static int PhraseRank(CaseRole role) {
        switch (role) {
        case CaseRole::kSource: return 0;
        case CaseRole::kGoal:
        case CaseRole::kLimit: return 1;
        case CaseRole::kPlace: return 2;
        case CaseRole::kCompanion:
        case CaseRole::kMeans: return 3;
        case CaseRole::kAgent: return 5;
        default: return 4;
        }
    }

    // "wait for" with nothing waited for, in the active voice: "wait".
    static void DropStrandedPreposition(Clause& c) {
        // A passive keeps its preposition, since the thing waited for has become the subject: "the
        // bus is waited for".
        if (c.kind != PredicateKind::kVerb || c.Find(CaseRole::kObject) || c.features.voice != Voice::Active) return;
        std::string& verb = c.predicate.english;
        const std::size_t space = verb.rfind(' ');
        if (space == std::string::npos) return;
        static constexpr std::string_view kPrepositions[] = {"for", "to", "at", "with", "on", "about"};
        // `last` is a view into `verb`, so it has to be read before erase changes the string. For
        // "wait for" the space is at 4, the view is "for", and the verb becomes "wait".
        const std::string_view last = std::string_view(verb).substr(space + 1);
        if (std::find(std::begin(kPrepositions), std::end(kPrepositions), last) != std::end(kPrepositions))
            verb.erase(space);
    }

    // A family word the clause owns for the speaker (母: my mother), a thing
    // of one's own that is acted on (歯を磨く: brush my teeth), or a person
    // met or acted on (友達に会う: meet a friend): someone does it.
    bool SpeakerShown(const Clause& c) const {
        // Looks for signs that the speaker is the doer, so that EmitClause writes "I" and not a
        // passive. An added "I" as owner counts for roles other than the subject: in "sent flowers
        // to my mother" the goal is owned by the speaker.
        return std::any_of(c.arguments.begin(), c.arguments.end(), [&](const Argument& a) {
            const auto& owner = a.noun.possessor;
            if (a.role == CaseRole::kObject && IsPerson(a.noun) && !a.noun.pronoun) return true;
            if (a.role == CaseRole::kObject && !owner && !a.noun.determiner && rules_.ownThings.count(a.noun.head.english))
                return true;
            return a.role != CaseRole::kSubject && owner && owner->pronoun && owner->head.source == kAddedWord &&
                   owner->head.english == "I";
        });
    }

    // An event told of someone, not a general statement: what was done or
    // has not been done yet (手紙を読んだ: "I read"), what will be done after a
    // condition or at a future time, and doing while doing something else
    // (飲みながら読む: "I read ... while drinking").
    bool SomeoneActs(const Clause& c) const {
        // Where this holds, EmitClause does not turn a subjectless clause into a passive but gives
        // it a pronoun for a doer.
        if (c.features.past || c.future || NotYet(c)) return true;
        return c.joined && c.connective == Connective::kWhile;
    }

    // もっと: the comparative of the adverb or adjective after it (もっと早く
    // 寝る: "go to bed earlier"), else more of what is done (もっと本を読む:
    // "read more books"). Whether the adjective of the clause is compared.
    bool MoreOf(Clause& c) const {
        // Finds the place for "more" and changes the clause to fit, trying the next adverb, then
        // the clause's adjective, then a bare object. If none fits, the word stays among the
        // adverbs and is written there.
        auto more = std::find_if(c.adverbs.begin(), c.adverbs.end(), [](const TreeWord& w) { return w.english == "more"; });
        if (more == c.adverbs.end()) return false;
        // An adverb right after "more" is what is being compared.
        if (more + 1 != c.adverbs.end()) {
            TreeWord& next = *(more + 1);
            // "more slowly": an adverb made with -ly keeps "more" ("early" is no such adverb).
            if (next.english.find(' ') != std::string::npos || (next.english.ends_with("ly") && next.english != "early"))
                return false;
            // `next` refers into the vector that erase will shift, so it is changed first. "more"
            // and "early" become the single adverb "earlier".
            next.english = forms_.Comparative(next.english);
            c.adverbs.erase(more);
            return false;
        }
        // The caller makes the comparative of the predicate when it gets true, so the adverb is
        // removed here to keep "more" from being said as well.
        if (c.kind == PredicateKind::kAdjective && !c.Find(CaseRole::kComparison)) {
            c.adverbs.erase(more);
            return true;
        }
        // Takes the first object with nothing in the place of an article or number. "more" becomes
        // its quantity, which also keeps Article from adding "a" or "the".
        for (auto& a : c.arguments) {
            NounPhrase& np = a.noun;
            if (a.role != CaseRole::kObject || np.determiner || np.possessor || !np.quantity.empty() || np.pronoun ||
                np.proper || np.nominal || np.question)
                continue;
            np.quantity.push_back(*more);
            np.plural = true;
            np.definite = false;
            c.adverbs.erase(more);
            return false;
        }
        return false;
    }

    // An argument or an adverb can name the place; EmitClause asks this before it writes "you can
    // ..." for what is possible there.
    bool AtAPlace(const Clause& c) const {
        if (c.Find(CaseRole::kPlace)) return true;
        return std::any_of(c.adverbs.begin(), c.adverbs.end(),
                           [](const TreeWord& w) { return w.english == "here" || w.english == "there"; });
    }

    // まだ食べていない: "have not eaten yet".
    static bool NotYet(const Clause& c) {
        // The state must be negative, of an action, and have "yet" beside it. VerbElements then
        // uses the perfect whatever the option for ている says.
        return c.features.progressive && c.features.negative && c.teiru == TeiruMeaning::kAction &&
               std::any_of(c.adverbs.begin(), c.adverbs.end(), [](const TreeWord& w) { return w.english == "yet"; });
    }

    // 顔を洗う: the face is the doer's own, "wash my face"; in a request,
    // "write your name".
    void GiveOwnThings(Clause& c, const NounPhrase* doer, bool imperative) const {
        // Chooses an owner from the doer, then gives it to the objects listed in ownThings. A null
        // doer outside a request gives no owner, and neither does a doer that is a thing.
        std::shared_ptr<NounPhrase> owner;
        if (imperative) {
            owner = std::make_shared<NounPhrase>(AddedPronoun("you"));
        } else if (doer && doer->pronoun && doer->conjuncts.empty()) {
            // The copy keeps person and number, so "we" gives "our". Its source is cleared because
            // the possessive is an added word, not a second use of the source pronoun.
            owner = std::make_shared<NounPhrase>(*doer);
            owner->head.source = kAddedWord;
        } else if (doer && IsPerson(*doer)) {
            // 妹は宿題をする: "my sister does her homework".
            owner = std::make_shared<NounPhrase>(PronounFor(*doer));
        }
        // One owner is shared through the pointer by the objects that receive it, so it must not
        // be changed for one of them afterwards.
        if (!owner) return;
        for (auto& a : c.arguments) {
            NounPhrase& np = a.noun;
            auto own = rules_.ownThings.find(np.head.english);
            // An object that already has an owner, a determiner, a quantity or a relative clause
            // is left as it is: "this face" does not become "my this face".
            if (a.role != CaseRole::kObject || own == rules_.ownThings.end() || np.possessor || np.determiner ||
                !np.quantity.empty() || !np.relatives.empty() || np.proper || np.pronoun)
                continue;
            np.possessor = owner;
            // The table gives the wording that goes with a possessive, which may differ from the
            // key that was looked up.
            np.head.english = own->second;
        }
    }

    // Takes the subject form, such as "I", which is also the word looked up in the pronoun table.
    // EmitSimpleNoun picks "I", "me" or "my" from there when it writes the phrase.
    static NounPhrase AddedPronoun(const char* english) {
        NounPhrase np;
        np.head = {kAddedWord, english};
        np.pronoun = true;
        return np;
    }

    // The pronoun that stands for a noun said again: she for a mother, he
    // for a father, they for other people and for more than one, it for a thing.
    NounPhrase PronounFor(const NounPhrase& np) const {
        // A pronoun is repeated as itself, but marked as an added word, since the source has it
        // just once.
        if (np.pronoun) {
            NounPhrase again = np;
            again.head.source = kAddedWord;
            return again;
        }
        const char* pronoun = "it";
        if (!np.conjuncts.empty() || IsPlural(np)) {
            pronoun = "they";
        } else if (IsPerson(np)) {
            pronoun = "they";
            // The last word decides, so "older sister" is looked up as "sister". A person not in
            // the table stays "they". The pointer from c_str is into the rules, which outlive this
            // call.
            auto gendered = rules_.personPronouns.find(LastWordOf(np.head.english));
            if (gendered != rules_.personPronouns.end()) pronoun = gendered->second.c_str();
            for (const auto& a : np.adjectives)
                if (a.english == "Mr.") pronoun = "he";
        }
        return AddedPronoun(pronoun);
    }

    static std::string LastWordOf(const std::string& english) {
        const std::size_t space = english.rfind(' ');
        return space == std::string::npos ? english : english.substr(space + 1);
    }

    // A pronoun's forms; a plural one (私たち, 彼ら) takes the plural of its person.
    const PronounForms* PronounFormsOf(const NounPhrase& np) const {
        // Returns null for a word that is not in the table, which callers must handle. A singular
        // entry for a plural phrase is exchanged for the plural forms of the same person: "I"
        // marked plural gives the forms of "we".
        const PronounForms* p = rules_.PronounOf(np.head.english);
        if (!p || !np.plural || p->plural) return p;
        for (const auto& [subject, forms] : rules_.pronouns)
            if (forms.plural && forms.person == p->person) return &forms;
        return p;
    }

    // Two nouns joined together are plural even if each is singular: "Tom and Mary are". A pronoun
    // takes person and number from its table entry, and other nouns are in the third person.
    Agreement AgreementOf(const NounPhrase& np) const {
        Agreement a;
        if (!np.conjuncts.empty()) {
            a.plural = true;
            return a;
        }
        if (np.pronoun)
            if (const PronounForms* p = PronounFormsOf(np)) return {p->person, p->plural};
        a.plural = IsPlural(np);
        return a;
    }

    // An uncountable noun is singular even when marked plural, so "water" gets neither a plural
    // ending nor a plural verb.
    bool IsPlural(const NounPhrase& np) const { return np.plural && !IsUncountable(np); }
    bool IsUncountable(const NounPhrase& np) const {
        return np.uncountable || rules_.uncountable.count(np.head.english) > 0;
    }

    // "the", "a"/"an" or nothing.
    std::string Article(const NounPhrase& np) const {
        // Decides in order: no articles by option, no room for one, "the" by the sense, and then
        // the option for the nouns left over. "an" is left to the caller, who knows which word
        // comes next.
        if (options_.articles == Options::Articles::kNone) return {};
        // These either name the thing already or stand where the article would: "my book", "two
        // books", "which book".
        if (np.proper || np.pronoun || np.noArticle || np.question || np.determiner || np.possessor ||
            !np.quantity.empty())
            return {};
        if (rules_.unique.count(np.head.english)) return "the";
        if (np.definite || !np.relatives.empty()) return "the";
        const bool countableSingular = !IsUncountable(np) && !IsPlural(np);
        // Reached by nouns not known to be definite. "a" needs one countable thing, so "water" and
        // "books" get no article unless the option asks for "the".
        switch (options_.articles) {
        case Options::Articles::kThe: return "the";
        case Options::Articles::kA: return countableSingular ? "a" : std::string();
        default: return countableSingular ? "a" : std::string();
        }
    }

    // Writes the first noun and then the others, with the conjunction before each. The case
    // applies to them all: "for him and me".
    void EmitNoun(const NounPhrase& np, bool objectCase, Pieces& out) {
        EmitSimpleNoun(np, objectCase, out);
        for (const auto& other : np.conjuncts) {
            Add(out, np.conjunction, np.conjunction.english.empty() ? "and" : np.conjunction.english);
            EmitSimpleNoun(other, objectCase, out);
        }
    }

    // Checks the last word of the head, so "music teacher" counts as a person when "teacher" is
    // listed. A name counts when "Mr." is its first adjective.
    bool IsPerson(const NounPhrase& np) const {
        if (np.proper && !np.adjectives.empty() && np.adjectives.front().english == "Mr.") return true;
        const std::string& e = np.head.english;
        const std::size_t space = e.rfind(' ');
        return rules_.persons.count(space == std::string::npos ? e : e.substr(space + 1)) > 0;
    }

    // Writes one noun phrase in English order: determiner, owner or article, then quantity,
    // adjectives, noun and relative clauses. A nominal clause or a pronoun is complete in itself
    // and returns early.
    void EmitSimpleNoun(const NounPhrase& np, bool objectCase, Pieces& out) {
        if (np.nominal) {
            // A clause as a noun: "reading books", "to run"; with its own
            // subject, "that he comes".
            if (np.nominal->Find(CaseRole::kSubject)) {
                // A finite clause needs "that" in front, whereas without a subject the gerund or
                // infinitive below serves as a noun as it is.
                AddWord(out, "that");
                EmitClause(*np.nominal, out, nullptr, false);
            } else {
                EmitClause(*np.nominal, out, nullptr, true, np.toInfinitive ? Form::kInfinitive : Form::kGerund);
            }
            return;
        }
        if (np.pronoun) {
            const PronounForms* p = PronounFormsOf(np);
            // `objectCase` chooses between "he" and "him". A pronoun missing from the table is
            // written as it stands.
            Add(out, np.head, p ? (objectCase ? p->object : p->subject) : np.head.english);
            return;
        }
        // The three branches exclude one another, because English allows one word in this place:
        // "this", "my" or "the".
        if (np.determiner) {
            Add(out, *np.determiner, np.determiner->english);
        } else if (np.possessor) {
            const NounPhrase& owner = *np.possessor;
            const PronounForms* p = owner.pronoun ? PronounFormsOf(owner) : nullptr;
            if (p) {
                Add(out, owner.head, p->possessive);
            } else if (IsUncountable(owner) && !owner.proper) {
                Add(out, owner.head, owner.head.english);  // a noun modifier: "music teacher"
            } else if (!owner.proper && !IsPerson(owner) && !rules_.owners.count(owner.head.english) &&
                       !owner.question && owner.relatives.empty() && !owner.possessor && !owner.determiner &&
                       owner.adjectives.empty() && owner.quantity.empty() && owner.conjuncts.empty() && !owner.nominal) {
                // A thing owns by a compound: "the toolbar icon", "the desk drawer".
                const std::string article = Article(owner);
                if (!article.empty()) AddWord(out, article == "a" && StartsWithVowelSound(owner.head.english) ? "an" : article.c_str());
                Add(out, owner.head, owner.head.english);
            } else {
                // The owner is a full phrase and may have an owner of its own, so the method calls
                // itself: "my sister's friend's". The mark is attached to the word before it.
                EmitSimpleNoun(owner, false, out);
                out.push_back({"'s", kAddedWord, true});
            }
        } else {
            const std::string article = Article(np);
            if (!article.empty()) {
                // "an" depends on the word that follows the article, which is the first adjective
                // if there is one: "an old car", "a car". A quantity cannot come between, as
                // Article is empty when there is one.
                std::string first = !np.adjectives.empty() ? np.adjectives.front().english : np.head.english;
                AddWord(out, article == "a" && StartsWithVowelSound(first) ? "an" : article.c_str());
            }
        }
        for (const auto& q : np.quantity) Add(out, q, q.english);
        for (std::size_t i = 0; i < np.adjectives.size(); ++i) {
            const TreeWord& a = np.adjectives[i];
            // 最も大切な: "most important", 一番高い: "highest".
            if (a.english == "most" && i + 1 < np.adjectives.size()) {
                // The superlative comes back as one string or as "most" and the adjective. The
                // second kind is split, so that each word keeps its own source; substr(5) cuts off
                // "most " and its space.
                const std::string superlative = forms_.Superlative(np.adjectives[i + 1].english);
                if (superlative.starts_with("most ")) {
                    Add(out, a, "most");
                    Add(out, np.adjectives[i + 1], superlative.substr(5));
                } else {
                    Add(out, np.adjectives[i + 1], superlative);
                }
                // Skips the adjective that was just written as part of the superlative.
                ++i;
                continue;
            }
            Add(out, a, a.english);
        }
        // IsPlural is asked and not the `plural` field, so an uncountable noun keeps its single
        // form.
        Add(out, np.head, IsPlural(np) ? forms_.Plural(np.head.english) : np.head.english);
        for (const auto& relative : np.relatives) {
            switch (relative->gap) {
            case RelativeGap::kSubject:
                AddWord(out, IsPerson(np) ? "who" : "that");
                EmitClause(*relative, out, nullptr, true);
                break;
            case RelativeGap::kPlace: {
                // "the hotel where we stayed": the verb's own preposition goes.
                AddWord(out, "where");
                // The change is made on a copy. "where" already stands for the place, so "stay at"
                // is shortened to "stay".
                Clause at = *relative;
                for (const char* own : {" at", " in", " on"})
                    if (at.predicate.english.ends_with(own))
                        at.predicate.english.resize(at.predicate.english.size() - std::string_view(own).size());
                EmitClause(at, out, nullptr, false);
                break;
            }
            case RelativeGap::kOwner: {
                // 髪が長い女の子: "the girl whose hair is long".
                AddWord(out, "whose");
                Clause owned = *relative;
                for (auto& a : owned.arguments)
                    if (a.role == CaseRole::kSubject) {
                        // "whose" takes the place of an article, so the noun after it must not get
                        // one: "whose hair" and not "whose the hair".
                        a.noun.noArticle = true;
                        a.noun.definite = false;
                    }
                EmitClause(owned, out, nullptr, false);
                break;
            }
            case RelativeGap::kObject:
                // "the person I met": a person is no "that".
                if (!IsPerson(np) || !relative->Find(CaseRole::kSubject)) AddWord(out, "that");
                // A relative clause that names its subject says it; one without has it omitted, so
                // that no "I" or "it" is put in.
                EmitClause(*relative, out, nullptr, relative->Find(CaseRole::kSubject) == nullptr);
                break;
            }
        }
    }

    void EmitArgument(const Argument& a, Pieces& out) {
        // The noun takes the object form, which is right both after a preposition and for a bare
        // object. An argument without a preposition is written as the noun alone.
        if (!a.preposition.Empty()) Add(out, a.preposition, a.preposition.english);
        EmitNoun(a.noun, true, out);
    }

    // The verb group's elements by the clause's features.
    std::vector<VerbElement> VerbElements(const Clause& c, const TreeWord& mainVerb, bool passive) const {
        // Lists the elements from the finite one to the main verb; FiniteForm and NonFiniteForm
        // inflect them later. English has room for one modal, so the first chain picks one by
        // priority, and each later step adds its own element. For instance, desire gives want, to,
        // main: "want to go".
        const PredicateFeatures& f = c.features;
        std::vector<VerbElement> e;
        if (f.prohibition)
            e.push_back({Element::kModal, {kAddedWord, "must"}});
        else if (f.permission || f.possibility)
            e.push_back({Element::kModal, {kAddedWord, f.past ? "might" : "may"}});
        else if (f.obligation)
            e.push_back({Element::kModal, {kAddedWord, f.past ? "had to" : "must"}});
        else if (f.should)
            e.push_back({Element::kModal, {kAddedWord, "should"}});
        else if (f.voice == Voice::Potential || (f.voice == Voice::PassiveOrPotential && !passive))
            e.push_back({Element::kModal, {kAddedWord, f.past ? "could" : "can"}});
        else if ((c.future || f.conjecture) && !f.past && f.hearsay == Hearsay::None)
            e.push_back({Element::kModal, {kAddedWord, "will"}});
        else if (c.future && f.past && f.hearsay == Hearsay::None)
            e.push_back({Element::kModal, {kAddedWord, "would"}});  // will, told of the past
        // "going" and "to" are separate elements, so the finite "be" can be inflected and split
        // off for a question: "are you going to read".
        if (c.intention) {
            e.push_back({Element::kBeGoing, {kAddedWord, "be"}});
            e.push_back({Element::kGoing, {kAddedWord, "going"}});
            e.push_back({Element::kTo, {kAddedWord, "to"}});
        }
        // そうだ, ようだ, らしい: "seem to"; そう after an adjective is "look".
        if (f.hearsay != Hearsay::None &&
            !((f.hearsay == Hearsay::Sou || f.hearsay == Hearsay::Rashii) && c.kind == PredicateKind::kAdjective)) {
            e.push_back({Element::kWant, {kAddedWord, "seem"}});
            e.push_back({Element::kTo, {kAddedWord, "to"}});
        }
        // Comes after "seem to", so that both together read "seem to want to go".
        if (f.desire) {
            e.push_back({Element::kWant, {kAddedWord, "want"}});
            e.push_back({Element::kTo, {kAddedWord, "to"}});
        }
        // kPresent adds no element, so a clause that is not progressive has just its verb. For ている
        // the option depends on whether the verb tells of an action or a change.
        Options::Teiru teiru = Options::Teiru::kPresent;
        if (f.progressive) {
            if (c.teiru == TeiruMeaning::kAction) teiru = options_.actionTeiru;
            if (c.teiru == TeiruMeaning::kChange) teiru = options_.changeTeiru;
        }
        // These two override the option: a past passive told as a present perfect, and something
        // not yet done.
        if (perfectPassive_ || NotYet(c)) teiru = Options::Teiru::kPerfect;
        // 十年間住んでいる: up to now, "has lived for ten years", "has been waiting".
        const bool lasting = f.progressive && !f.past && std::any_of(c.times.begin(), c.times.end(), [](const Argument& t) {
            return t.noun.duration;
        });
        // A duration adds "have" in front of whatever the option gives. With kProgressive the list
        // is have, be, main: "has been waiting"; with kPresent it is have, main: "has lived".
        if (teiru == Options::Teiru::kPerfect || lasting) e.push_back({Element::kHave, {kAddedWord, "have"}});
        if (teiru == Options::Teiru::kProgressive && !passive)
            e.push_back({Element::kBeProgressive, {kAddedWord, "be"}});
        if (passive) e.push_back({Element::kBePassive, {kAddedWord, "be"}});
        // The main verb goes in last and unconditionally, so the list has at least one element and
        // elements.front() may be used.
        e.push_back({Element::kMain, mainVerb});
        return e;
    }

    // "you" goes with the plural in both tenses, and "I" has a form of its own in the present
    // alone.
    std::string BeForm(const Agreement& a, bool past) const {
        if (past) return a.plural || a.person == 2 ? "were" : "was";
        if (a.person == 1 && !a.plural) return "am";
        return a.plural || a.person == 2 ? "are" : "is";
    }

    // The finite form of an element, or the do-support form when needed.
    std::string FiniteForm(const VerbElement& e, const Agreement& a, bool past, bool perfectPast) const {
        // Inflects the first element for tense and person. A modal is returned as it is, since
        // VerbElements has already put the tense into it as "could" or "had to".
        const bool third = a.person == 3 && !a.plural;
        const std::string& w = e.word.english;
        switch (e.kind) {
        case Element::kModal: return w;
        // "have" takes the tense from `perfectPast`, so "has written" becomes "had written" when
        // the clause is past.
        case Element::kHave: return perfectPast ? "had" : (third ? "has" : "have");
        case Element::kBeProgressive:
        case Element::kBePassive:
        case Element::kBeGoing: return BeForm(a, past);
        default: break;
        }
        // Covers phrases such as "be found": substr(2) cuts off "be" and keeps " found", giving
        // "is found" or "was found".
        if (w == "be" || StartsWith(w, "be ")) return BeForm(a, past) + w.substr(2);
        if (past) return forms_.Past(w);
        return third ? forms_.Third(w) : w;
    }

    std::string NonFiniteForm(const VerbElement& e, Element after) const {
        const std::string& w = e.word.english;
        // The element before decides the form: a participle after "have", "-ing" after the
        // progressive "be", a participle after the passive "be", and the base form after a modal
        // or "to". So have, be, write in the passive gives "have been written".
        switch (after) {
        case Element::kHave: return e.kind == Element::kModal ? w : forms_.PastParticiple(w);
        case Element::kBeProgressive: return forms_.Gerund(w);
        case Element::kBePassive: return forms_.PastParticiple(w);
        default: return w;
        }
    }

    bool IsBe(const VerbElement& e) const {
        // Counts a main verb such as "be" or "be found" too, because "not" and a question's
        // inversion use it directly, without "do".
        return e.kind == Element::kBeProgressive || e.kind == Element::kBePassive || e.kind == Element::kBeGoing ||
               (e.kind == Element::kMain && (e.word.english == "be" || StartsWith(e.word.english, "be ")));
    }

    // Writes one clause in stages: voice and subject, main verb and complement, verb elements,
    // finite word with negation, and then the pieces in order. `subjectForJoined` is used when the
    // clause names no subject, and `omitSubject` leaves the subject unsaid. A gerund or an
    // infinitive has no subject of its own.
    void EmitClause(const Clause& original, Pieces& out, const Argument* subjectForJoined, bool omitSubject,
                    Form form = Form::kFinite) {
        // A clause that is just a noun phrase has no verb, so none of the steps below apply.
        if (original.nounOnly) {
            for (const auto& q : original.questionAdverbs) Add(out, q, q.english);
            EmitNoun(original.complement, false, out);
            return;
        }
        // The clause is rewritten along the way, so the work is done on a copy. `f` refers into
        // that copy, and a change to it is seen by the helpers that are given `c`.
        Clause c = original;
        PredicateFeatures& f = c.features;
        DropStrandedPreposition(c);
        const bool more = MoreOf(c);
        // PassiveOrPotential is an ambiguous form. An agent decides for the passive here; with
        // neither subject nor object the test below does so as well. Otherwise VerbElements reads
        // it as "can".
        bool passive = f.voice == Voice::Passive || c.potentialPassive ||
                       (f.voice == Voice::PassiveOrPotential && c.Find(CaseRole::kAgent) != nullptr);
        if (form != Form::kFinite) omitSubject = true;
        // Prohibition is written as "must" with "not", so the modal comes from VerbElements and
        // the negation from the ordinary path below.
        if (f.prohibition) f.negative = true;
        if (f.voice == Voice::PassiveOrPotential && !passive && !c.Find(CaseRole::kObject) &&
            !c.Find(CaseRole::kSubject))
            passive = true;

        // The subject, or what stands for a missing one.
        const Argument* subjectArgument = c.Find(CaseRole::kSubject);
        // The clause's own subject wins over the one it could borrow.
        if (!subjectArgument && subjectForJoined) subjectArgument = subjectForJoined;
        std::optional<NounPhrase> subject;
        // The noun is copied and not pointed to, because arguments may be erased below and the
        // subject itself may be changed.
        if (subjectArgument) subject = subjectArgument->noun;
        bool imperative = c.imperative;
        bool thirdWithoutSubject = false;
        std::optional<std::string> modalForImperative;
        bool please = false;
        const bool existence = c.kind == PredicateKind::kExistence;
        if (imperative) {
            // An order with a named subject either drops the subject, "open the door", or becomes
            // a statement with a modal, "you must open the door", as the option says.
            if (subject && !omitSubject) {
                if (options_.imperativeSubject == Options::ImperativeSubject::kImperative) {
                    subject.reset();
                } else {
                    imperative = false;
                    modalForImperative =
                        options_.imperativeSubject == Options::ImperativeSubject::kMust ? "must" : "should";
                }
            }
            please = imperative && options_.imperativeForm == Options::ImperativeForm::kPlease;
        } else if (f.volitional && !subject) {
            imperative = true;  // ましょう: "let's"
        } else if (thirdSingularItem_ && !subject) {
            thirdWithoutSubject = true;
        } else if (!subject && !omitSubject && !existence && form == Form::kFinite) {
            const bool verb = c.kind == PredicateKind::kVerb;
            auto object = std::find_if(c.arguments.begin(), c.arguments.end(),
                                       [](const Argument& a) { return a.role == CaseRole::kObject; });
            // 忙しい, 疲れた: a feeling or state of a person is the speaker's,
            // or the hearer's when asked ("are you busy?").
            const bool personal = c.kind == PredicateKind::kAdjective && rules_.personalAdjectives.count(c.predicate.english);
            // The option applies to verbs and personal adjectives. Other clauses without a
            // subject, such as "it is cold", get "it" whatever the option says.
            switch (verb || personal ? options_.noSubject : Options::NoSubject::kNotHuman) {
            case Options::NoSubject::kPassive:
                // ここで写真を撮ることができる: what anyone can do at a place,
                // "you can take pictures here".
                if (f.voice == Voice::Potential && !f.past && !f.question && !f.negative && AtAPlace(c)) {
                    subject = AddedPronoun("you");
                    for (auto& a : c.arguments)
                        if (a.role == CaseRole::kObject && !a.noun.definite && !a.noun.determiner && !a.noun.possessor &&
                            !a.noun.proper && !a.noun.pronoun && a.noun.quantity.empty() && !a.noun.nominal)
                            a.noun.plural = true;
                    break;
                }
                // The passive stands for a doer nobody names; a question is
                // put to the hearer, and one's own family named in the clause
                // shows the speaker ("I sent flowers to my mother").
                if (object != c.arguments.end() && !passive &&
                    (f.voice == Voice::Active || f.voice == Voice::Potential) && !f.desire &&
                    !f.causative && !f.question && !SpeakerShown(c) && !SomeoneActs(c)) {
                    // Copied before the erase, which destroys the argument that `object` points
                    // to.
                    subject = object->noun;
                    subject->definite = subject->definite || !subject->noArticle;
                    c.arguments.erase(object);
                    passive = true;
                    break;
                }
                // Nothing to make the subject of a passive: a clause of doing
                // or wanting is the speaker's (the hearer's when asked), an
                // impersonal one is "it".
                if (rules_.impersonalVerbs.count(c.predicate.english) && !personal)
                    subject = AddedPronoun("it");
                else
                    subject = AddedPronoun(f.question ? "you" : "I");
                break;
            case Options::NoSubject::kNotHuman: subject = AddedPronoun("it"); break;
            case Options::NoSubject::kHuman: subject = AddedPronoun("I"); break;
            case Options::NoSubject::kImperative: imperative = true; break;
            case Options::NoSubject::kThirdSingular: thirdWithoutSubject = true; break;
            }
        }
        // Has to follow the choice of subject, since the owner is taken from it. When the subject
        // is unsaid within an and-chain, the chain's subject is used.
        GiveOwnThings(c, subject ? &*subject : chainSubject_, imperative);
        Agreement agreement = subject ? AgreementOf(*subject) : Agreement{};
        // After "there" the verb agrees with the thing that exists: "there are two books".
        if (existence) {
            const Argument* thing = c.Find(CaseRole::kSubject);
            if (thing) agreement = AgreementOf(thing->noun);
        }

        // The main verb and what comes right after it.
        TreeWord mainVerb = c.predicate;
        // The complement is built here but written after the verb group, or, for a question,
        // before it.
        Pieces complement, questionComplement;
        // Pointers into c.arguments that are kept for later start here, after the last insert or
        // erase. A change to the vector below this point would leave them dangling.
        const Argument* comparison = c.Find(CaseRole::kComparison);
        switch (c.kind) {
        case PredicateKind::kVerb:
            if (f.causative) {
                // The causative verb takes the tense and the negation, and the clause's own verb
                // follows later in its base form: "made him clean". "let" has no usual passive, so
                // "allow" replaces it: "was allowed to go".
                std::string verb = c.causativeVerb.empty() ? options_.causativeVerb : c.causativeVerb;
                if (passive && verb == "let") verb = "allow";
                mainVerb = {kAddedWord, verb};
            }
            break;
        case PredicateKind::kAdjective: {
            // このケーキはおいしそうだ: "looks delicious".
            // その話は本当らしい: "seems true".
            mainVerb = {c.copula.source, f.hearsay == Hearsay::Sou    ? "look"
                                         : f.hearsay == Hearsay::Rashii ? "seem"
                                                                        : "be"};
            const TreeWord* most = nullptr;
            // Degree adverbs go in before the adjective, and "most" is remembered because it
            // changes the form of the adjective itself.
            for (const auto& adverb : c.adverbs) {
                if (adverb.english == "most") most = &adverb;
                if (Degree(c, adverb)) Add(complement, adverb, adverb.english);
            }
            if (most) {
                // 一番高い: "the tallest".
                Add(complement, *most, "the");
                // Superlative already gives "tallest" or "most useful", so "the" takes the source
                // of "most" and the word is not said twice.
                Add(complement, c.predicate, forms_.Superlative(c.predicate.english));
            } else {
                Add(complement, c.predicate,
                    comparison || more ? forms_.Comparative(c.predicate.english) : c.predicate.english);
            }
            break;
        }
        case PredicateKind::kCopula:
            mainVerb = {c.copula.source, "be"};
            EmitNoun(c.complement, false, complement);
            // これは何ですか: "what is this?"
            if (c.complement.question) {
                // A question word as complement makes the clause a question, even if it was not
                // marked as one. The pieces move to a list that is written before the verb.
                f.question = true;
                questionComplement = std::move(complement);
                // A moved-from vector has no guaranteed content, so it is emptied before it is
                // written out below.
                complement.clear();
            }
            break;
        case PredicateKind::kExistence:
            mainVerb = {c.predicate.source, "be"};
            break;
        }
        // された as a present perfect: "has been written".
        perfectPassive_ = passive && f.past && options_.pastPassive == Options::PastPassive::kPerfect;
        // "has been written" has a present "have"; with the past left on, FiniteForm would give
        // "had been written".
        if (perfectPassive_) f.past = false;
        std::vector<VerbElement> elements = VerbElements(c, mainVerb, passive);
        // The modal goes in front and becomes the finite word, so the verb after it stays in its
        // base form: "you should open".
        if (modalForImperative) elements.insert(elements.begin(), {Element::kModal, {kAddedWord, *modalForImperative}});

        // The finite word, do-support, negation.
        const bool question = f.question && !imperative;
        // A question word that is the subject keeps the order of a statement, "who came", whereas
        // any other moves to the front and inverts the verb, "what did you buy".
        const Argument* whArgument = nullptr;
        for (const auto& a : c.arguments)
            if (a.noun.question) whArgument = &a;
        const bool whSubject = whArgument && whArgument->role == CaseRole::kSubject;
        const bool negative = f.negative;
        Pieces verbGroup;
        bool inverted = false;
        if (form != Form::kFinite) {
            // "listening to music", "to buy a car".
            if (form == Form::kInfinitive) AddWord(verbGroup, "to");
            // The word goes before the first verb, as in "not knowing"; in an infinitive it comes
            // after the "to" written above.
            if (negative) Add(verbGroup, c.negation, "not");
            // The first element takes the clause's form, and the others follow from the element
            // before them, as in a finite clause. A modal has neither an infinitive nor a gerund,
            // so "can swim" becomes "to be able to swim" or "being able to swim".
            for (std::size_t i = 0; i < elements.size(); ++i) {
                const VerbElement& e = elements[i];
                std::string text;
                if (i == 0)
                    text = e.kind == Element::kModal ? "be able to"
                           : form == Form::kGerund ? forms_.Gerund(e.word.english) : e.word.english;
                else
                    text = e.kind == Element::kTo ? "to" : NonFiniteForm(e, elements[i - 1].kind);
                if (i == 0 && e.kind == Element::kModal && i + 1 < elements.size()) {
                    if (form == Form::kGerund) text = "being able to";
                }
                Add(verbGroup, e.word, text);
            }
            imperative = false;
        } else if (imperative) {
            // A request is introduced by its own words and then uses the base form: "let's go",
            // "please open", "do not open".
            if (f.volitional) {
                AddWord(verbGroup, "let's");
            } else {
                if (please) AddWord(verbGroup, "please");
                if (negative) {
                    AddWord(verbGroup, "do");
                    Add(verbGroup, c.negation, "not");
                }
            }
            for (std::size_t i = 0; i < elements.size(); ++i)
                Add(verbGroup, elements[i].word,
                    i == 0 ? elements[i].word.english : NonFiniteForm(elements[i], elements[i - 1].kind));
        } else {
            // A modal already has its tense in its text, so it is not asked for a past form.
            const bool past = f.past && !(elements.front().kind == Element::kModal);
            // "do" is needed to carry "not" or a question when the first element is an ordinary
            // verb: "does not go", "did he go". Be, modals and "have" as an auxiliary do this
            // themselves.
            const bool needsDo = (negative || (question && !whSubject)) && !IsBe(elements.front()) &&
                                 elements.front().kind != Element::kModal && elements.front().kind != Element::kHave;
            Agreement finiteAgreement = agreement;
            if (thirdWithoutSubject) finiteAgreement = Agreement{};
            if (needsDo) {
                const bool third = finiteAgreement.person == 3 && !finiteAgreement.plural;
                // "do" takes over the tense and the person, which leaves the main verb in its base
                // form: "did not go", not "did not went".
                AddWord(verbGroup, f.past ? "did" : (third ? "does" : "do"));
            } else {
                const std::string finiteText = FiniteForm(elements.front(), finiteAgreement, past, f.past);
                const std::size_t space = finiteText.find(' ');
                if (elements.front().kind == Element::kMain && IsBe(elements.front()) && space != std::string::npos) {
                    // "be found": the be form alone is finite, so "not" and a
                    // question's inversion come after it ("is not found").
                    Add(verbGroup, elements.front().word, finiteText.substr(0, space));
                    Add(verbGroup, elements.front().word, finiteText.substr(space + 1));
                } else {
                    Add(verbGroup, elements.front().word, finiteText);
                }
            }
            // An existence question inverts even though its thing is the subject: "is there any
            // milk". Other clauses invert unless the question word is the subject.
            inverted = question && !whSubject && !existence ? true : question && existence;
            // "can" and "not" are written as one word, so the two pieces become one, which takes
            // the source of the negation if it has one.
            if (negative && verbGroup.back().text == "can") {
                verbGroup.back() = {"cannot", c.negation.Empty() ? kAddedWord : c.negation.source, false};
            } else if (negative) {
                Pieces negation;
                Add(negation, c.negation, "not");
                // The finite word is at index 0, so "not" goes in at 1: "is not", "does not",
                // "must not".
                verbGroup.insert(verbGroup.begin() + 1, negation.begin(), negation.end());
            }
            // After "do" the first element has yet to be written, so the loop starts at 0. It is
            // treated as if a modal stood before it, which gives the base form.
            for (std::size_t i = needsDo ? 0 : 1; i < elements.size(); ++i) {
                const Element before = i == 0 ? Element::kModal : elements[i - 1].kind;
                if (elements[i].kind == Element::kTo) {
                    Add(verbGroup, elements[i].word, "to");
                    continue;
                }
                Add(verbGroup, elements[i].word, NonFiniteForm(elements[i], before));
            }
        }

        // Frequency adverbs stand before the verb, after be or an auxiliary:
        // "he often goes", "she is always late", "I do not often go".
        std::vector<const TreeWord*> frequency;
        for (const auto& adverb : c.adverbs)
            if (rules_.frequencyAdverbs.count(adverb.english)) frequency.push_back(&adverb);
        // Placed after negation is done, since the position depends on "not". In gerunds and
        // infinitives these adverbs are not placed in the verb group.
        if (!frequency.empty() && !verbGroup.empty() && form == Form::kFinite) {
            std::size_t at = 0;
            const Element firstKind = elements.front().kind;
            // A reference into the first piece, so it must be read before the insertion below
            // moves the pieces.
            const std::string& finiteText = verbGroup.front().text;
            const bool auxiliary = IsBe(elements.front()) || firstKind == Element::kModal ||
                                   firstKind == Element::kHave || finiteText == "do" || finiteText == "does" ||
                                   finiteText == "did";
            // The index is 0 before an ordinary verb, 1 after an auxiliary and 2 after an
            // auxiliary with "not". The finite word therefore stays first whenever it is to be
            // inverted, as "do" has been added to such questions.
            if (auxiliary && !imperative) {
                at = 1;
                if (at < verbGroup.size() && (verbGroup[at].text == "not")) ++at;
            }
            Pieces adverbs;
            for (const TreeWord* adverb : frequency) Add(adverbs, *adverb, adverb->english);
            verbGroup.insert(verbGroup.begin() + static_cast<std::ptrdiff_t>(at), adverbs.begin(), adverbs.end());
        }

        // Order: question word, inverted finite, subject, the rest.
        Pieces finite;
        // The finite word is taken out of the group so that the subject can stand between the two
        // parts: "does", "he", "often go".
        if (inverted && !verbGroup.empty()) {
            finite.push_back(verbGroup.front());
            verbGroup.erase(verbGroup.begin());
        }
        for (const auto& q : c.questionAdverbs) Add(out, q, q.english);
        out.insert(out.end(), questionComplement.begin(), questionComplement.end());
        // The preposition goes to the front with its question word: "with whom did you go".
        if (whArgument && !whSubject) {
            if (!whArgument->preposition.Empty() && whArgument->role != CaseRole::kObject)
                Add(out, whArgument->preposition, whArgument->preposition.english);
            EmitNoun(whArgument->noun, true, out);
        }
        if (existence) {
            // In a question the verb goes before "there": "is there", "are there".
            if (inverted) out.insert(out.end(), finite.begin(), finite.end());
            AddWord(out, "there");
            out.insert(out.end(), verbGroup.begin(), verbGroup.end());
            if (const Argument* thing = c.Find(CaseRole::kSubject)) {
                NounPhrase np = thing->noun;
                // "there is" brings in something new, so the thing does not get "the" from its
                // `definite` flag.
                np.definite = false;
                if (negative && np.quantity.empty() && !np.determiner && !np.possessor) {
                    // "there is no milk": no for not and the article.
                    std::erase_if(out, [&](const TargetPiece& p) { return p.text == "not"; });
                    Add(out, c.negation, "no");
                    // "no" takes the place of the article; without this Article could still add
                    // "a".
                    np.noArticle = true;
                }
                EmitNoun(np, false, out);
            }
        } else {
            out.insert(out.end(), finite.begin(), finite.end());
            // An inverted finite word has just been written, so the subject falls between it and
            // the rest. Without inversion `finite` is empty and the subject comes first.
            if (subject && !omitSubject && !imperative) EmitNoun(*subject, false, out);
            out.insert(out.end(), verbGroup.begin(), verbGroup.end());
        }
        if (f.causative && c.kind == PredicateKind::kVerb) {
            // The goal of a causative is the person made to act, and stands between the two verbs:
            // "made him clean".
            if (const Argument* causee = c.Find(CaseRole::kGoal)) EmitNoun(causee->noun, true, out);
            // 掃除させられた: "was made to clean".
            if (passive) AddWord(out, "to");
            Add(out, c.predicate, c.predicate.english);
        }
        out.insert(out.end(), complement.begin(), complement.end());
        // In an adjective clause "than me" follows the adjective at once: "taller than me".
        if (comparison && c.kind == PredicateKind::kAdjective) EmitArgument(*comparison, out);

        // Objects, then the other arguments in their order, the agent of a
        // passive, adverbs and times last. The one a thing is done for goes
        // before the object of a verb of giving: "bought me a watch".
        const Argument* beneficiary = nullptr;
        // The one helped must be a pronoun and "for" must have been added here, not translated
        // from a word in the source. Otherwise the phrase stays after the object: "bought a watch
        // for my mother".
        if (c.kind == PredicateKind::kVerb && !passive && !f.causative && rules_.dativeVerbs.count(c.predicate.english) &&
            c.Find(CaseRole::kObject))
            for (const auto& a : c.arguments)
                if (a.role == CaseRole::kTheme && a.noun.pronoun && a.preposition.source == kAddedWord &&
                    a.preposition.english == "for")
                    beneficiary = &a;
        if (beneficiary) EmitNoun(beneficiary->noun, true, out);
        for (const auto& a : c.arguments)
            if (a.role == CaseRole::kObject && &a != whArgument) EmitNoun(a.noun, true, out);
        // English order of the phrases: from, to, where, with whom or what.
        std::vector<const Argument*> phrases;
        for (const auto& a : c.arguments) phrases.push_back(&a);
        std::stable_sort(phrases.begin(), phrases.end(), [](const Argument* x, const Argument* y) {
            return PhraseRank(x->role) < PhraseRank(y->role);
        });
        for (const Argument* phrase : phrases) {
            const Argument& a = *phrase;
            if (&a == whArgument || &a == beneficiary) continue;
            // Leaves out what has been written elsewhere: the subject and the objects, the goal of
            // a causative, and a comparison that has its place beside the adjective or the manner.
            switch (a.role) {
            case CaseRole::kSubject:
            case CaseRole::kObject:
            case CaseRole::kTopic:
                continue;
            case CaseRole::kComparison:
                if (c.kind == PredicateKind::kAdjective || c.kind == PredicateKind::kVerb) continue;
                break;
            case CaseRole::kGoal:
                if (f.causative) continue;
                break;
            case CaseRole::kAgent:
                // Without a passive the agent is an ordinary phrase with its own preposition.
                if (!passive) break;
                {
                    // A passive names its doer with "by", whatever preposition the argument came
                    // with. The change is made on a copy, and the source of the preposition is
                    // kept.
                    Argument agent = a;
                    if (agent.preposition.Empty() || agent.preposition.english != "by")
                        agent.preposition = {a.preposition.source, "by"};
                    EmitArgument(agent, out);
                }
                continue;
            default:
                break;
            }
            EmitArgument(a, out);
        }
        // 私より速く走る: the manner compared, "runs faster than me"; with no
        // manner, "likes tea better than coffee", "eats more than me".
        const bool verbComparison = comparison && c.kind == PredicateKind::kVerb;
        bool compared = false;
        for (const auto& adverb : c.adverbs) {
            // Skips the adverbs that were placed earlier: those of degree, those of frequency, and
            // the "most" of a superlative.
            if (Degree(c, adverb) || rules_.frequencyAdverbs.count(adverb.english) ||
                (adverb.english == "most" && c.kind == PredicateKind::kAdjective))
                continue;
            // Just the first adverb of a single word is compared: "runs faster than me". An -ly
            // adverb keeps its form and gets "more" in front: "more slowly".
            if (verbComparison && !compared && adverb.english.find(' ') == std::string::npos) {
                compared = true;
                if (adverb.english.ends_with("ly") && adverb.english != "early") {
                    AddWord(out, "more");
                    Add(out, adverb, adverb.english);
                } else {
                    Add(out, adverb, forms_.Comparative(adverb.english));
                }
                continue;
            }
            Add(out, adverb, adverb.english);
        }
        if (verbComparison) {
            // No adverb could carry the comparison, so a word for it is added here, chosen by the
            // verb.
            if (!compared) {
                const std::string& verb = c.predicate.english;
                AddWord(out, verb == "like" || verb == "love" || verb == "prefer" ? "better" : "more");
            }
            EmitArgument(*comparison, out);
        }
        // Times with a preposition before the bare ones: "at seven every morning".
        // A clock time before the part of the day: "at nine in the evening".
        auto partOfDay = [](const Argument& t) {
            const std::string& e = t.noun.head.english;
            return t.noun.adjectives.empty() && (e == "morning" || e == "afternoon" || e == "evening" || e == "night");
        };
        // Three passes over the same list, each taking one kind of time, so every time is written
        // once and the order within a kind is kept.
        for (const auto& t : c.times)
            if (!t.preposition.Empty() && !partOfDay(t)) EmitArgument(t, out);
        for (const auto& t : c.times)
            if (!t.preposition.Empty() && partOfDay(t)) EmitArgument(t, out);
        for (const auto& t : c.times)
            if (t.preposition.Empty()) EmitArgument(t, out);
    }

    const ClauseRules& rules_;
    const EnglishForms& forms_;
    const Options& options_;
    // Set by EmitClause just before it calls VerbElements, which is the one reader.
    bool perfectPassive_ = false;
    // True while EmitListItem writes an item in the third person singular.
    bool thirdSingularItem_ = false;
    const NounPhrase* chainSubject_ = nullptr;  // the subject an and-chain says once
};

}  // namespace

// Makes a new Generator for each call, so no working state passes from one sentence to the next.
std::vector<TargetPiece> GenerateEnglish(const Clause& clause, const ClauseRules& rules, const EnglishForms& forms,
                                         const GenerationOptions& options) {
    return Generator(rules, forms, options).Sentence(clause);
}

// Puts the space that separates two words at the front of the later one. Text i belongs to piece
// i, so a caller can still match texts to sources: "I", "go", "." give "I", " go", ".".
std::vector<std::string> SpacedTexts(const std::vector<TargetPiece>& pieces) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        texts.push_back((i == 0 || pieces[i].attached ? "" : " ") + pieces[i].text);
    return texts;
}

// Needs no separator, as the spaces are already in the texts; an empty list gives an empty string.
std::string JoinedText(const std::vector<TargetPiece>& pieces) {
    std::string joined;
    for (const auto& t : SpacedTexts(pieces)) joined += t;
    return joined;
}

}  // namespace pennaro::je
