#pragma once
// The clause tree of a Japanese sentence, as English generation reads it:
// the predicate with its features, its arguments by case role, adjuncts,
// noun phrases with their modifiers, and the clause it is joined to. Every
// word carries the index of the source word it translates (or kAddedWord)
// and its English base form; generation inflects and orders them.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/je/vendor/analysis/Bunsetsu.h"
#include "engine/je/vendor/rules/ClauseRules.h"

namespace pennaro::je {

// The source index of a word the generator adds: no source word has it.
inline constexpr std::size_t kAddedWord = static_cast<std::size_t>(-1);

struct TreeWord {
    std::size_t source = kAddedWord;
    std::string english;  // base form; a phrase inflects its first word
    bool Empty() const { return english.empty(); }
};

struct Clause;

struct NounPhrase {
    TreeWord head;
    bool proper = false;       // a name: no article
    bool pronoun = false;      // inflects by case (rules' pronoun table)
    bool plural = false;
    bool uncountable = false;
    bool definite = false;     // known definite: "the"
    bool noArticle = false;    // a time word, a count with its counter, a bare noun
    bool question = false;     // a question word (what, who)
    std::optional<TreeWord> determiner;   // this, that, which
    std::vector<TreeWord> quantity;       // "three" (the head is then plural above one)
    std::vector<TreeWord> adjectives;     // in English order
    std::shared_ptr<NounPhrase> possessor;  // Xの
    std::vector<std::shared_ptr<Clause>> relatives;
    std::vector<NounPhrase> conjuncts;    // X と Y: "X and Y" (this phrase is X)
    TreeWord conjunction;                 // the source of "and"; its English "or" after か
    std::shared_ptr<Clause> nominal;      // a clause made a noun by こと or の: "reading books"
    bool toInfinitive = false;            // the nominal clause reads "to read books"
    bool duration = false;                // a length of time: "for three months"
};

enum class PredicateKind { kVerb, kAdjective, kCopula, kExistence };

// What the head noun of a relative clause is in it: the subject ("the boy
// who broke"), the object ("the book that I bought"), the place ("the town
// where he lives") or the owner of its subject ("the girl whose hair is long").
enum class RelativeGap { kSubject, kObject, kPlace, kOwner };

struct Argument {
    CaseRole role = CaseRole::kObject;
    NounPhrase noun;
    TreeWord preposition;  // empty: none
    bool fromTopic = false;  // the subject was the topic (は): it speaks for the clauses joined before
};


struct Clause {
    PredicateKind kind = PredicateKind::kVerb;
    TreeWord predicate;    // verb or adjective (base form); unused for a copula
    NounPhrase complement; // copula: the noun after "be"
    TreeWord copula;       // the source of "be" (だ, です)
    TreeWord negation;     // the source of "not" (ない)
    PredicateFeatures features;
    TeiruMeaning teiru = TeiruMeaning::kAction;
    bool nounOnly = false;     // a title or a noun alone: the complement is all
    bool imperative = false;   // a command or request (てください, 命令形)
    bool future = false;       // a future time word, or the main clause of a condition
    bool intention = false;    // つもり: "be going to"
    bool potentialPassive = false;  // a thing that cannot be done: "could not be opened"
    RelativeGap gap = RelativeGap::kObject;  // as a relative clause
    bool explicitPotential = false;  // できる of a verbal noun: the potential is written
    std::string causativeVerb;  // "have" of てもらう; empty: the option's (make, let, have)
    std::vector<Argument> arguments;  // subject, objects, prepositional phrases
    std::vector<TreeWord> adverbs;
    std::vector<Argument> times;      // time adjuncts, last in English
    std::vector<TreeWord> questionAdverbs;  // why, how, a conjunction: first in the clause
    std::shared_ptr<Clause> joined;   // the clause before this one, joined to it
    Connective connective = Connective::kNone;
    TreeWord connectiveWord;          // the source of the connective (て, ので, ば)
    TreeWord end;                     // the sentence's end mark (。, ？, ！); empty: a title
    std::string endMark;              // ".", "?", "!"

    const Argument* Find(CaseRole role) const {
        for (const auto& a : arguments)
            if (a.role == role) return &a;
        return nullptr;
    }
};

}  // namespace pennaro::je
