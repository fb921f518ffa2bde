// Generation alone: clause trees written here, English out.
#include "engine/je/vendor/generate/EnglishGenerator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/je/vendor/lexicon/tests/SampleDictionary.h"

namespace pennaro::je {
namespace {

const ClauseRules& Rules() {
    static const ClauseRules rules = [] {
        std::ifstream in(PENNARO_JE_RULE_SOURCE, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return ParseClauseRuleSource(bytes.str());
    }();
    return rules;
}

// Source indices are given in the order words are made.
std::size_t next = 0;
TreeWord W(const char* english) { return {next++, english}; }

NounPhrase Noun(const char* head) {
    NounPhrase np;
    np.head = W(head);
    return np;
}
NounPhrase Pronoun(const char* head) {
    NounPhrase np = Noun(head);
    np.pronoun = true;
    return np;
}
NounPhrase The(const char* head) {
    NounPhrase np = Noun(head);
    np.definite = true;
    return np;
}
NounPhrase Counted(const char* number, const char* head) {
    NounPhrase np;
    np.quantity.push_back(W(number));
    np.head = W(head);
    np.plural = std::string(number) != "one";
    return np;
}
NounPhrase Name(const char* head) {
    NounPhrase np = Noun(head);
    np.proper = true;
    return np;
}

Argument Arg(CaseRole role, NounPhrase np, const char* preposition = "") {
    Argument a;
    a.role = role;
    a.noun = std::move(np);
    if (*preposition) a.preposition = W(preposition);
    return a;
}

Clause Verb(const char* verb, std::vector<Argument> arguments) {
    Clause c;
    c.kind = PredicateKind::kVerb;
    c.predicate = W(verb);
    c.arguments = std::move(arguments);
    c.end = W(".");
    c.endMark = ".";
    return c;
}

std::string English(const Clause& c, const GenerationOptions& options = {}) {
    return JoinedText(GenerateEnglish(c, Rules(), EnglishForms(&testing::SampleIndex()), options));
}

struct Case {
    const char* name;
    std::function<Clause()> tree;
    const char* english;
};

void RunTable(const std::vector<Case>& cases, const GenerationOptions& options = {}) {
    for (const auto& c : cases) EXPECT_EQ(English(c.tree(), options), c.english) << c.name;
}

TEST(EnglishGenerator, DoSupportInNegationAndQuestions) {
    RunTable({
        {"present negative, third person", [] {
             Clause c = Verb("eat", {Arg(CaseRole::kSubject, Pronoun("he")), Arg(CaseRole::kObject, Noun("meat"))});
             c.features.negative = true;
             return c;
         }, "He does not eat meat."},
        {"past negative", [] {
             Clause c = Verb("go", {Arg(CaseRole::kSubject, Pronoun("I")), Arg(CaseRole::kGoal, Noun("school"), "to")});
             c.features.negative = true;
             c.features.past = true;
             return c;
         }, "I did not go to a school."},
        {"yes-no question", [] {
             Clause c = Verb("like", {Arg(CaseRole::kSubject, Pronoun("you")), Arg(CaseRole::kObject, Noun("music"))});
             c.features.question = true;
             c.end = W("?");
             c.endMark = "?";
             return c;
         }, "Do you like music?"},
        {"past question", [] {
             Clause c = Verb("read", {Arg(CaseRole::kSubject, The("student")), Arg(CaseRole::kObject, Noun("book"))});
             c.features.question = true;
             c.features.past = true;
             c.endMark = "?";
             return c;
         }, "Did the student read a book?"},
        {"be needs no do", [] {
             Clause c;
             c.kind = PredicateKind::kAdjective;
             c.predicate = W("big");
             c.arguments = {Arg(CaseRole::kSubject, The("room"))};
             c.features.negative = true;
             c.endMark = ".";
             return c;
         }, "The room is not big."},
        {"question with a question word as object", [] {
             NounPhrase what = Noun("what");
             what.question = true;
             Clause c = Verb("eat", {Arg(CaseRole::kSubject, Pronoun("you")), Arg(CaseRole::kObject, what)});
             c.features.question = true;
             c.features.past = true;
             c.endMark = "?";
             return c;
         }, "What did you eat?"},
        {"question word as subject: no do", [] {
             NounPhrase who = Noun("who");
             who.question = true;
             Clause c = Verb("come", {Arg(CaseRole::kSubject, who)});
             c.features.question = true;
             c.features.past = true;
             c.endMark = "?";
             return c;
         }, "Who came?"},
    });
}

TEST(EnglishGenerator, MissingSubjectUnderThePassiveChoice) {
    // The default choice makes an object the subject of a passive; without
    // an object, a clause of doing is the speaker's (the hearer's when
    // asked) and an impersonal verb has "it".
    RunTable({
        {"object: passive", [] { return Verb("read", {Arg(CaseRole::kObject, Noun("book"))}); }, "The book is read."},
        {"no object: the speaker", [] {
             Clause c = Verb("go", {Arg(CaseRole::kGoal, Name("Japan"), "to")});
             c.features.desire = true;
             return c;
         }, "I want to go to Japan."},
        {"no object, past negative", [] {
             Clause c = Verb("go", {Arg(CaseRole::kGoal, Noun("work"), "to")});
             c.features.negative = c.features.past = true;
             return c;
         }, "I did not go to work."},
        {"no object, asked: the hearer", [] {
             Clause c = Verb("come", {});
             c.features.question = true;
             c.endMark = "?";
             return c;
         }, "Do you come?"},
        {"impersonal verb", [] { return Verb("clear up", {}); }, "It clears up."},
    });
}

TEST(EnglishGenerator, AVerbsPrepositionNeedsItsObject) {
    RunTable({
        {"with an object", [] {
             return Verb("wait for", {Arg(CaseRole::kSubject, Pronoun("he")), Arg(CaseRole::kObject, Noun("friend"))});
         }, "He waits for a friend."},
        {"without one", [] {
             Clause c = Verb("wait for", {Arg(CaseRole::kSubject, Pronoun("I"))});
             c.features.past = true;
             return c;
         }, "I waited."},
        {"a passive keeps it", [] {
             Clause c = Verb("search for", {Arg(CaseRole::kSubject, The("key"))});
             c.features.voice = Voice::Passive;
             return c;
         }, "The key is searched for."},
    });
}

TEST(EnglishGenerator, AgreementAndThirdPersonS) {
    RunTable({
        {"watches", [] { return Verb("watch", {Arg(CaseRole::kSubject, The("cat")), Arg(CaseRole::kObject, Noun("bird"))}); },
         "The cat watches a bird."},
        {"studies", [] { return Verb("study", {Arg(CaseRole::kSubject, Name("Taro")), Arg(CaseRole::kObject, Noun("history"))}); },
         "Taro studies history."},
        {"I: no s", [] { return Verb("play", {Arg(CaseRole::kSubject, Pronoun("I")), Arg(CaseRole::kObject, Noun("tennis"))}); },
         "I play tennis."},
        {"plural subject: no s", [] { return Verb("run", {Arg(CaseRole::kSubject, Counted("two", "dog"))}); },
         "Two dogs run."},
        {"has for have", [] { return Verb("have", {Arg(CaseRole::kSubject, Pronoun("she")), Arg(CaseRole::kObject, Noun("car"))}); },
         "She has a car."},
        {"am, are, is", [] {
             Clause c;
             c.kind = PredicateKind::kCopula;
             c.copula = W("be");
             c.complement = Noun("student");
             c.arguments = {Arg(CaseRole::kSubject, Pronoun("I"))};
             c.endMark = ".";
             return c;
         }, "I am a student."},
    });
}

TEST(EnglishGenerator, IrregularPastsComeFromTheIndex) {
    RunTable({
        {"went", [] {
             Clause c = Verb("go", {Arg(CaseRole::kSubject, Pronoun("she")), Arg(CaseRole::kGoal, The("station"), "to")});
             c.features.past = true;
             return c;
         }, "She went to the station."},
        {"ate", [] {
             Clause c = Verb("eat", {Arg(CaseRole::kSubject, The("child")), Arg(CaseRole::kObject, Noun("apple"))});
             c.features.past = true;
             return c;
         }, "The child ate an apple."},
        {"bought, a phrase", [] {
             Clause c = Verb("buy", {Arg(CaseRole::kSubject, Pronoun("we")), Arg(CaseRole::kObject, Counted("three", "book"))});
             c.features.past = true;
             return c;
         }, "We bought three books."},
        {"regular past", [] {
             Clause c = Verb("stop", {Arg(CaseRole::kSubject, The("bus"))});
             c.features.past = true;
             return c;
         }, "The bus stopped."},
    });
}

TEST(EnglishGenerator, ArticleByTheSoundThatFollows) {
    auto isA = [](const char* noun, const char* adjective) {
        return [=] {
            Clause c;
            c.kind = PredicateKind::kCopula;
            c.copula = W("be");
            c.complement = Noun(noun);
            if (*adjective) c.complement.adjectives.push_back(W(adjective));
            c.arguments = {Arg(CaseRole::kSubject, Pronoun("it"))};
            c.endMark = ".";
            return c;
        };
    };
    RunTable({
        {"vowel", isA("apple", ""), "It is an apple."},
        {"consonant", isA("dog", ""), "It is a dog."},
        {"silent h", isA("hour", ""), "It is an hour."},
        {"u as you", isA("university", ""), "It is a university."},
        {"the adjective decides", isA("egg", "big"), "It is a big egg."},
        {"an adjective with a vowel", isA("car", "old"), "It is an old car."},
        {"uncountable: none", isA("water", ""), "It is water."},
    });
}

TEST(EnglishGenerator, PluralAfterANumberAboveOne) {
    RunTable({
        {"three cats", [] { return Verb("see", {Arg(CaseRole::kSubject, Pronoun("I")), Arg(CaseRole::kObject, Counted("three", "cat"))}); },
         "I see three cats."},
        {"one cat", [] { return Verb("see", {Arg(CaseRole::kSubject, Pronoun("I")), Arg(CaseRole::kObject, Counted("one", "cat"))}); },
         "I see one cat."},
        {"irregular plural", [] { return Verb("see", {Arg(CaseRole::kSubject, Pronoun("I")), Arg(CaseRole::kObject, Counted("two", "child"))}); },
         "I see two children."},
        {"there are", [] {
             Clause c;
             c.kind = PredicateKind::kExistence;
             c.predicate = W("be");
             c.arguments = {Arg(CaseRole::kSubject, Counted("two", "box")), Arg(CaseRole::kGoal, The("room"), "in")};
             c.endMark = ".";
             return c;
         }, "There are two boxes in the room."},
        {"there is", [] {
             Clause c;
             c.kind = PredicateKind::kExistence;
             c.predicate = W("be");
             c.arguments = {Arg(CaseRole::kSubject, Noun("cat")), Arg(CaseRole::kGoal, The("garden"), "in")};
             c.endMark = ".";
             return c;
         }, "There is a cat in the garden."},
    });
}

TEST(EnglishGenerator, PassiveWithBy) {
    RunTable({
        {"past passive", [] {
             Clause c = Verb("write", {Arg(CaseRole::kSubject, The("letter")), Arg(CaseRole::kAgent, Pronoun("he"), "to")});
             c.features.voice = Voice::Passive;
             c.features.past = true;
             return c;
         }, "The letter was written by him."},
        {"present passive, plural", [] {
             NounPhrase books = The("book");
             books.plural = true;
             Clause c = Verb("read", {Arg(CaseRole::kSubject, books), Arg(CaseRole::kAgent, Name("Hanako"), "by")});
             c.features.voice = Voice::Passive;
             return c;
         }, "The books are read by Hanako."},
        {"negative passive", [] {
             Clause c = Verb("open", {Arg(CaseRole::kSubject, The("door"))});
             c.features.voice = Voice::Passive;
             c.features.negative = true;
             c.features.past = true;
             return c;
         }, "The door was not opened."},
    });
    GenerationOptions perfect;
    perfect.pastPassive = GenerationOptions::PastPassive::kPerfect;
    Clause c = Verb("write", {Arg(CaseRole::kSubject, The("letter")), Arg(CaseRole::kAgent, Pronoun("she"), "by")});
    c.features.voice = Voice::Passive;
    c.features.past = true;
    EXPECT_EQ(English(c, perfect), "The letter has been written by her.");
}

TEST(EnglishGenerator, AspectModalsAndTime) {
    RunTable({
        {"progressive", [] {
             Clause c = Verb("read", {Arg(CaseRole::kSubject, Pronoun("he")), Arg(CaseRole::kObject, Noun("book"))});
             c.features.progressive = true;
             return c;
         }, "He is reading a book."},
        {"can", [] {
             Clause c = Verb("swim", {Arg(CaseRole::kSubject, Pronoun("she"))});
             c.features.voice = Voice::Potential;
             return c;
         }, "She can swim."},
        {"cannot do", [] {
             Clause c = Verb("swim", {Arg(CaseRole::kSubject, Pronoun("she"))});
             c.features.voice = Voice::Potential;
             c.features.negative = true;
             return c;
         }, "She cannot swim."},
        {"must", [] {
             Clause c = Verb("sleep", {Arg(CaseRole::kSubject, Pronoun("you"))});
             c.features.obligation = true;
             c.adverbs.push_back(W("early"));
             return c;
         }, "You must sleep early."},
        {"want to", [] {
             Clause c = Verb("drink", {Arg(CaseRole::kSubject, Pronoun("I")), Arg(CaseRole::kObject, Noun("coffee"))});
             c.features.desire = true;
             return c;
         }, "I want to drink coffee."},
        {"future and time last", [] {
             Clause c = Verb("return", {Arg(CaseRole::kSubject, Pronoun("he"))});
             c.future = true;
             NounPhrase week = Noun("next week");
             week.noArticle = true;
             c.times.push_back(Arg(CaseRole::kTheme, week));
             return c;
         }, "He will return next week."},
    });
}

TEST(EnglishGenerator, ImperativesAndTitles) {
    auto open = [] {
        Clause c = Verb("open", {Arg(CaseRole::kObject, The("window"))});
        c.imperative = true;
        return c;
    };
    EXPECT_EQ(English(open()), "Open the window.");
    GenerationOptions please;
    please.imperativeForm = GenerationOptions::ImperativeForm::kPlease;
    EXPECT_EQ(English(open(), please), "Please open the window.");
    Clause dont = open();
    dont.features.negative = true;
    EXPECT_EQ(English(dont), "Do not open the window.");

    Clause title;
    title.nounOnly = true;
    title.complement = Noun("history");
    title.complement.possessor = std::make_shared<NounPhrase>(Name("Japan"));
    GenerationOptions all;
    all.titleCapitals = GenerationOptions::TitleCapitals::kAll;
    GenerationOptions none;
    none.titleCapitals = GenerationOptions::TitleCapitals::kNone;
    EXPECT_EQ(English(title), "Japan's history");
    EXPECT_EQ(English(title, all), "Japan's History");
    EXPECT_EQ(English(title, none), "Japan's history");  // no capitals added
    title.complement.possessor->proper = false;
    title.complement.possessor->head.english = "city";
    title.complement.possessor->definite = true;
    EXPECT_EQ(English(title, none), "the city's history");
    EXPECT_EQ(English(title), "The city's history");
}

TEST(EnglishGenerator, AddedWordsCarryNoSourceAndTheTextIsTheWords) {
    Clause c = Verb("eat", {Arg(CaseRole::kSubject, The("child")), Arg(CaseRole::kObject, Noun("apple"))});
    c.features.past = true;
    c.features.negative = true;
    c.negation = W("not");
    const std::size_t eat = c.predicate.source;
    const auto pieces = GenerateEnglish(c, Rules(), EnglishForms(&testing::SampleIndex()), {});
    std::vector<std::string> texts;
    for (const auto& p : pieces) texts.push_back(p.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"The", "child", "did", "not", "eat", "an", "apple", "."}));
    EXPECT_EQ(pieces[0].source, kAddedWord);   // the
    EXPECT_EQ(pieces[2].source, kAddedWord);   // did
    EXPECT_EQ(pieces[3].source, c.negation.source);
    EXPECT_EQ(pieces[4].source, eat);
    EXPECT_EQ(pieces[5].source, kAddedWord);   // an
    EXPECT_TRUE(pieces[7].attached);
    std::string joined;
    for (const auto& t : SpacedTexts(pieces)) joined += t;
    EXPECT_EQ(joined, "The child did not eat an apple.");
    EXPECT_EQ(SpacedTexts(pieces)[1], " child");
}

TEST(EnglishGenerator, ArticleOptions) {
    auto sentence = [] {
        return Verb("move", {Arg(CaseRole::kSubject, Noun("program")), Arg(CaseRole::kGoal, Noun("table"), "to")});
    };
    GenerationOptions o;
    EXPECT_EQ(English(sentence(), o), "A program moves to a table.");
    o.articles = GenerationOptions::Articles::kThe;
    EXPECT_EQ(English(sentence(), o), "The program moves to the table.");
    o.articles = GenerationOptions::Articles::kA;
    EXPECT_EQ(English(sentence(), o), "A program moves to a table.");
    o.articles = GenerationOptions::Articles::kNone;
    EXPECT_EQ(English(sentence(), o), "Program moves to table.");
    Clause known = sentence();
    known.arguments[0].noun.definite = true;
    EXPECT_EQ(English(known, o), "Program moves to table.");  // none at all when off
}

}  // namespace
}  // namespace pennaro::je
