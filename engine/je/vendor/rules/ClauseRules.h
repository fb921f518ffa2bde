#pragma once
// The rule tables of clause structure and English generation, written as a
// readable source (engine/je/vendor/data/ClauseRules.txt, UTF-8) and compiled
// at build time into the program folder's SYS/jerules.tbl, whose Japanese is
// code page 932 as the library's texts are.
//
// Source: "[section]" lines open a table; each row is TAB-separated fields;
// "#" starts a comment line. The sections and their fields:
//   particles          particle, role, English preposition ("-": none)
//   ga-object          predicate (base form), English verb: が marks its object
//   teiru              verb (base form), "state", "habit" or "change": what
//                      ている means (other verbs: an action in progress)
//   teiru-adjectives   verb (base form), English adjective: its ている is the
//                      state it leads to (開いている: is open)
//   verbal-nouns       noun that takes する (結婚), English verb (marry)
//   weather            subject, verb (base form), English weather verb: 雨が降る
//                      is "it rains"
//   degree-adverbs     English adverb that goes before the adjective (very)
//   ni-object          verb (base form) whose に marks its English object (会う)
//   own-family         noun of a family member that means the speaker's own
//                      when nothing else owns it (父: my father)
//   ni-place           verb (base form) whose に marks where (住む: in)
//   future-time        time word that puts a plain non-past verb in the future
//   wh-words           question word, English
//   wh-negative        question word, English before も and a negative (何も: nothing)
//   relational-nouns   noun of position (上), English preposition (on)
//   pronouns           English subject form, object form, possessive, person
//                      (1s 1p 2 3s 3p)
//   uncountable        English noun that takes no a/an and no plural
//   unique             English noun that takes "the" (sun, sky)
//   bare-nouns         English noun that takes no article after a preposition
//   time-prepositions  English time word or ending, preposition (Monday on)
//   persons            English noun of a person: a relative clause on it is "who"
//   place-gap          verb (base form) whose relative clause with a subject and
//                      no object speaks of a place: "the town where he lives"
//   thought-verbs      verb of thinking or saying whose と clause is "that", and
//                      the English subject it takes when it has none ("-": none)
//   to-infinitive      verb (base form) whose こと/の object is "to" and a verb
//                      (ことに決める: decide to), not a gerund
//   frequency-adverbs  English adverb that goes before the verb (always, often)
//   adverbs            adverb, its English, its English in a negative or
//                      potential clause, its English in a non-past affirmative
//                      one ("-": the first): よく often, well; もう already, now
//   ga-adjectives      subject, adjective (base form), English adjective:
//                      背が高い is "tall"
//   subordinate-nouns  noun after a clause (時, 前, ため), how that clause joins
//                      the main one: when, before, after, while, purpose
//   impersonal-verbs   English verb whose clause without a subject has "it"
//                      (it clears up); other verbs without subject or object
//                      are the speaker's (I), or the hearer's in a question
//   object-senses      verb (base form), object noun, English verb, the
//                      object's English ("=": as it is, "bare": without an
//                      article, "-": said by the verb): テレビを見る, watch
//                      television; its object may be marked with を or に
//   copula-adjectives  noun, English adjective: 病気だ is "be sick"
//   quantity-nouns     noun that counts with の, English: 多くの人, many people
//   at-places          English noun of a building or a point whose で is "at"
//                      (at the station)
//   own-things         English noun that is its owner's own, and its English
//                      then (face face, tooth teeth): 顔を洗う, wash my face
//   known-nouns        English noun the situation makes known: "the door"
//   path-verbs         verb (base form), English preposition: its を marks
//                      the way or the ground (公園を散歩する, in the park)
//   plural-nouns       English noun said in the plural when nothing counts it
//                      (shoes, vegetables, flowers)
//   bare-senses        verb (base form), its English when it has no object and
//                      no goal, and in ている ("-": the same): 帰る go home
//   person-pronouns    English noun of a person, the pronoun that stands for
//                      it (mother she, father he); other persons: they
//   means-nouns        English noun whose で is a means, and its preposition
//                      (phone on, bus by)
//   own-circle         noun of a person of the speaker's circle that is the
//                      speaker's own when it owns something (友達の家: my friend's)
//   state-past         verb (base form) whose plain past tells the state it
//                      leads to, as its ている does (疲れた: was tired)
//   dative-verbs       English verb that puts the one it is done for before
//                      its object (bought me a watch)
//   personal-adjectives English adjective of a person's feeling or state: its
//                      clause without a subject is the speaker's (I am busy)
//   owners             English noun of an animal, a place or a body of people:
//                      it owns with 's as a person does (the city's history);
//                      a thing owns by a compound (the toolbar icon)
//   negative-potentials verb (base form) whose negative says it cannot be
//                      (見つからない: cannot be found)
//   adjective-senses   adjective (base form), the noun it is said of, English:
//                      この店は高い, "expensive"
//   technical-words    word, its English as a noun and as a verb ("-": the
//                      dictionary's) in technical documents (DOCU_KIND manual)
// Compiled: the line "PNJERULES 1", then the same sections and rows, without
// comments, Japanese in code page 932.
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace pennaro::je {

class ClauseRulesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class CaseRole {
    kTopic, kSubject, kObject, kGoal, kPlace, kMeans, kSource, kLimit,
    kComparison, kCompanion, kAgent, kTheme, kAlso
};

struct ParticleRule {
    CaseRole role = CaseRole::kTopic;
    std::string preposition;  // empty: none
};

// ている as an action in progress, a state, a habit or occupation (働いている:
// works), or the state after a change.
enum class TeiruMeaning { kAction, kState, kHabit, kChange };

struct ObjectSense {
    std::string verb;    // English verb
    std::string object;  // "=", "bare" or "-"
};

// How a clause joins the clause after it.
enum class Connective {
    kNone, kAnd, kIf, kWhen, kBecause, kBut, kAlthough, kBefore, kAfter, kWhile, kPurpose, kThat
};

struct TechnicalWord {
    std::string noun, verb;  // empty: the dictionary's
};

struct AdverbSenses {
    std::string english;
    std::string negativeOrPotential;  // in a negative or potential clause
    std::string nonPast;              // in a non-past affirmative clause
};

struct BareSense {
    std::string english;      // with no object and no goal
    std::string progressive;  // the same in ている
};

struct PronounForms {
    std::string subject, object, possessive;
    int person = 3;
    bool plural = false;
};

struct ClauseRules {
    std::map<std::string, ParticleRule> particles;        // keys code page 932
    std::map<std::string, std::string> gaObjectPredicates;
    std::map<std::string, TeiruMeaning> teiru;
    std::map<std::string, std::string> verbalNouns;
    std::set<std::string> niPlaceVerbs;
    std::set<std::string> niObjectVerbs;
    std::map<std::pair<std::string, std::string>, std::string> weather;
    std::set<std::string> degreeAdverbs;
    std::set<std::string> ownFamily;
    std::set<std::string> futureTimeWords;
    std::map<std::string, std::string> whWords;
    std::map<std::string, std::string> whNegative;
    std::map<std::string, std::string> relationalNouns;
    std::map<std::string, PronounForms> pronouns;  // by subject form, lower case
    std::set<std::string> uncountable, unique, bareNouns;
    std::map<std::string, std::string> timePrepositions;
    std::set<std::string> persons;
    std::set<std::string> placeGapVerbs;
    std::map<std::string, std::string> thoughtVerbs;  // verb, English subject when missing (empty: none)
    std::set<std::string> toInfinitiveVerbs;
    std::set<std::string> frequencyAdverbs;
    std::map<std::string, AdverbSenses> adverbs;
    std::map<std::pair<std::string, std::string>, std::string> gaAdjectives;
    std::map<std::string, Connective> subordinateNouns;
    std::map<std::string, TechnicalWord> technicalWords;
    std::set<std::string> impersonalVerbs;
    std::map<std::string, std::string> teiruAdjectives;
    std::map<std::pair<std::string, std::string>, ObjectSense> objectSenses;  // verb, object
    std::map<std::string, std::string> copulaAdjectives;
    std::map<std::string, std::string> quantityNouns;
    std::set<std::string> atPlaces;
    std::map<std::string, std::string> ownThings;
    std::set<std::string> knownNouns;
    std::map<std::string, std::string> pathVerbs;
    std::set<std::string> pluralNouns;
    std::map<std::string, BareSense> bareSenses;
    std::map<std::string, std::string> personPronouns;
    std::map<std::string, std::string> meansNouns;
    std::set<std::string> ownCircle;
    std::set<std::string> statePast;
    std::set<std::string> dativeVerbs;
    std::set<std::string> personalAdjectives;
    std::set<std::string> owners;
    std::set<std::string> negativePotentials;
    std::map<std::pair<std::string, std::string>, std::string> adjectiveSenses;  // adjective, subject

    TeiruMeaning TeiruOf(const std::string& verb) const;
    // The pronoun whose subject, object or possessive form the word is.
    const PronounForms* PronounOf(std::string_view english) const;
};

// Each throws ClauseRulesError naming the line and what is wrong.
ClauseRules ParseClauseRuleSource(std::string_view utf8);
std::string CompileClauseRules(std::string_view utf8Source);
ClauseRules ReadCompiledClauseRules(std::string_view bytes);
// Reads a compiled file; the error names the file.
ClauseRules LoadClauseRules(const std::string& path);

inline constexpr char kClauseRulesFileName[] = "jerules.tbl";

}  // namespace pennaro::je
