/*
 * Runs the cleanup and ordering functions for translation candidates on small hand-made lists,
 * mostly through tables with one row per rule. A candidate that gives way keeps its slot but ends
 * up with an empty target text, and where two candidates merge, the choice of the lost one moves
 * to the one that stays. Particle groups link the steps: they are built from the current
 * candidate, then decide which phrasal candidates stay, help to settle equal texts and drive the
 * sort. Random lists finally check that the comparison is a valid sort order.
 */
#include "engine/ej/alternates/CandidateOrdering.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/POSCodes.h"

namespace pennaro {
namespace {

// A choice told apart from others by its fine POS id alone.
TranslationChoice Choice(FinePOSId id) {
    // The entry and the paraphrase are default-built, so two choices made here differ in nothing
    // but the id, and a test can follow a choice through a merge by that number.
    return {FinePOS_EX(Entry_EX(), id), Paraphrase_EX()};
}

// Keeps the order in which the choices were merged, so a comparison with the result checks the
// sequence as well as the contents.
std::vector<FinePOSId> MergedIds(const AlternateCandidate& candidate) {
    std::vector<FinePOSId> ids;
    for (const TranslationChoice& c : candidate.mergedChoices) ids.push_back(c.finePOS.GetId());
    return ids;
}

// A candidate with a phrasal text: `headword` followed by `particles`.
AlternateCandidate Phrasal(const std::string& target, const std::string& headword,
                           const std::string& particles, int sourcePOS = 28) {
    // With "look" and "up to" the source text becomes "look up to" and the offset 5, the first
    // byte after the space. Without particles both the source text and the offset keep their
    // defaults, so such a candidate has a headword but an empty source text.
    AlternateCandidate c;
    c.targetText = target;
    c.sourcePOS = sourcePOS;
    c.headword = headword;
    if (!particles.empty()) {
        c.sourceText = headword + " " + particles;
        c.particleOffset = static_cast<std::uint16_t>(headword.size() + 1);
    }
    return c;
}

// The fixed headword "look" keeps headwords from deciding anything between two plain candidates.
AlternateCandidate Plain(const std::string& target) {
    return Phrasal(target, "look", "");
}

// Only the addresses of these two matter: they stand for two different dictionary bodies, and
// their values are not used.
const int kBodyA = 0;
const int kBodyB = 1;

// The rows rank the criteria: length of the prefix shared with "abc", then source POS, then having
// a source text, then position in the list. To show that a criterion is weaker, a row sets it
// against a stronger one, as where "axx" has the right source POS but shares one byte against
// three.
TEST(FindCurrentCandidate, LongestSharedPrefixThenSourcePOSThenSourceText) {
    const int vi = CategoryCodeOfName("VI01");
    const int vt = CategoryCodeOfName("VT01");
    // The candidates carry the category index while the function is given the POS code, so a match
    // on source POS needs a conversion between the two.
    const std::uint32_t viCode = static_cast<std::uint32_t>(CategoryIndexToPOSCode(vi));
    ASSERT_GE(vi, 0);
    ASSERT_GE(vt, 0);
    // If both categories had the same code, the rows that tell candidates apart by source POS
    // would prove nothing.
    ASSERT_NE(CategoryIndexToPOSCode(vi), CategoryIndexToPOSCode(vt));
    const struct {
        const char* name;
        std::vector<AlternateCandidate> candidates;
        // Index into the row's candidates. In the "longest prefix" row both "abcd" and "abc" share
        // three bytes with "abc", so the expected 1 also shows that an exact match does not beat
        // an earlier, longer text.
        std::optional<std::size_t> current;
    } cases[] = {
        {"none", {}, std::nullopt},
        {"only empty texts", {Plain(""), Plain("")}, std::nullopt},
        {"longest prefix", {Plain("abx"), Plain("abcd"), Plain("abc")}, 1},
        {"no shared byte still gives the first", {Plain("x"), Plain("y")}, 0},
        {"empty texts skipped", {Plain(""), Plain("q")}, 1},
        {"source POS on equal length",
         {Phrasal("abx", "look", "", vt), Phrasal("aby", "look", "", vi)},
         1},
        {"source POS does not beat a longer prefix",
         {Phrasal("abc", "look", "", vt), Phrasal("axx", "look", "", vi)},
         0},
        {"a source text when equally placed",
         {Phrasal("abx", "look", "", vi), Phrasal("aby", "look", "up", vi)},
         1},
        {"source POS before a source text",
         {Phrasal("abx", "look", "up", vt), Phrasal("aby", "look", "", vi)},
         1},
        {"a source text does not beat the source POS",
         {Phrasal("abx", "look", "", vi), Phrasal("aby", "look", "up", vt)},
         0},
        {"ties keep the first",
         {Phrasal("abx", "look", "up", vi), Phrasal("aby", "look", "out", vi)},
         0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindCurrentCandidate(c.candidates, "abc", viCode), c.current) << c.name;
}

// A candidate whose offset was not set gives its whole source text, and an offset beyond the text
// (9 in a text of 4 bytes) gives an empty string instead of reading past the end.
TEST(ParticleText, FromTheOffsetOrWhole) {
    EXPECT_EQ(ParticleText(Phrasal("t", "look", "up to")), "up to");
    EXPECT_EQ(ParticleText(Plain("t")), "");
    AlternateCandidate whole;
    whole.sourceText = "look up";
    EXPECT_EQ(ParticleText(whole), "look up");
    AlternateCandidate past;
    past.sourceText = "look";
    past.particleOffset = 9;
    EXPECT_EQ(ParticleText(past), "");
}

// Leading, trailing and repeated separators produce no empty words, so text made only of spaces
// gives an empty list.
TEST(SplitWords, RunsOfAsciiSpace) {
    EXPECT_EQ(SplitWords("  out \t of\n"), (std::vector<std::string>{"out", "of"}));
    EXPECT_TRUE(SplitWords("").empty());
    EXPECT_TRUE(SplitWords(" \t ").empty());
}

// Each row is one ordered pair of candidates with the same target text. Folding can go either way:
// the earlier one may fold into the later or the later into the earlier, so both outcomes are
// stated for each row.
TEST(MergeDuplicateCandidates, Table) {
    // The fields that may differ between the two candidates; everything else is set alike in the
    // loop below.
    struct Side {
        int kind, a;
        const void* body;
        int enabled;
        const char* source;
    };
    const struct {
        const char* name;
        Side first, second;
        // Which side is expected to end with an empty target text. In the last row the first side
        // cannot fold into kind 0, but the kind 0 side folds into the first, hence false and true.
        bool firstFolded, secondFolded;
    } cases[] = {
        // A plural noun reading folds into the singular reading of the same text.
        {"plural into singular", {3, 1, &kBodyA, 1, ""}, {3, 0, &kBodyA, 1, ""}, true, false},
        {"singular stays, plural later folds",
         {3, 0, &kBodyA, 1, ""},
         {3, 1, &kBodyA, 1, ""},
         false,
         true},
        {"two singular readings stay apart",
         {3, 0, &kBodyA, 1, ""},
         {3, 0, &kBodyA, 1, ""},
         false,
         false},
        {"another dictionary", {3, 1, &kBodyA, 1, ""}, {3, 0, &kBodyB, 1, ""}, false, false},
        {"another enabled flag", {3, 1, &kBodyA, 0, ""}, {3, 0, &kBodyA, 1, ""}, false, false},
        {"another source text",
         {4, 1, &kBodyA, 1, "look up"},
         {4, 1, &kBodyA, 1, "look out"},
         false,
         false},
        {"kind 0 into a receiver with a",
         {0, 0, &kBodyA, 1, ""},
         {4, 1, &kBodyA, 1, ""},
         true,
         false},
        {"kind 0 not into a receiver without a",
         {0, 0, &kBodyA, 1, ""},
         {4, 0, &kBodyA, 1, ""},
         false,
         false},
        {"never into kind 0", {3, 1, &kBodyA, 1, ""}, {0, 1, &kBodyA, 1, ""}, false, true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        AlternateCandidates candidates(2);
        const Side* sides[] = {&tc.first, &tc.second};
        for (int i = 0; i < 2; ++i) {
            // Both get the same text, so that only the fields of the row can keep them apart.
            candidates[i].targetText = "hon";
            candidates[i].descriptor.kind = sides[i]->kind;
            candidates[i].descriptor.a = sides[i]->a;
            candidates[i].dictionaryBody = sides[i]->body;
            candidates[i].enabled = sides[i]->enabled;
            candidates[i].sourceText = sides[i]->source;
            // Ids 1 and 2 for the first and second side, which is what the merged id checks below
            // rely on.
            candidates[i].choice = Choice(static_cast<FinePOSId>(i + 1));
        }
        MergeDuplicateCandidates(candidates);
        // The vector is not shortened by a merge. An emptied target text marks the folded slot, so
        // indexes taken before the call still point to the same candidates.
        EXPECT_EQ(candidates[0].targetText.empty(), tc.firstFolded);
        EXPECT_EQ(candidates[1].targetText.empty(), tc.secondFolded);
        if (tc.firstFolded) {
            EXPECT_EQ(MergedIds(candidates[1]), std::vector<FinePOSId>{1});
        }
        if (tc.secondFolded) {
            EXPECT_EQ(MergedIds(candidates[0]), std::vector<FinePOSId>{2});
        }
        // A pair that stays apart must not exchange choices either.
        if (!tc.firstFolded && !tc.secondFolded) {
            EXPECT_TRUE(candidates[0].mergedChoices.empty());
            EXPECT_TRUE(candidates[1].mergedChoices.empty());
        }
    }
}

TEST(MergeDuplicateCandidates, FoldedChoicesTravelOn) {
    // The first folds into the second, which then (as a plural) folds into the
    // third: the third holds all three choices, so switching off reaches all.
    AlternateCandidates candidates(3);
    // The first cannot go straight into the third: the table above shows that kind 0 does not fold
    // into a receiver whose second value is 0. It has to pass through the second.
    const int kinds[][2] = {{0, 0}, {3, 1}, {3, 0}};
    for (int i = 0; i < 3; ++i) {
        candidates[i].targetText = "hon";
        candidates[i].dictionaryBody = &kBodyA;
        candidates[i].descriptor.kind = kinds[i][0];
        candidates[i].descriptor.a = kinds[i][1];
        candidates[i].choice = Choice(static_cast<FinePOSId>(i + 1));
    }
    MergeDuplicateCandidates(candidates);
    EXPECT_TRUE(candidates[0].targetText.empty());
    EXPECT_TRUE(candidates[1].targetText.empty());
    EXPECT_EQ(candidates[2].targetText, "hon");
    // The second brings its own choice first and then the one it had collected, which gives 2, 1
    // and not 1, 2.
    EXPECT_EQ(MergedIds(candidates[2]), (std::vector<FinePOSId>{2, 1}));
}

// The current candidate comes first, followed in list order by candidates with the same target
// text and source POS whose particles are not yet present. With candidate 1 as current, the groups
// are 1 and 0: candidate 2 repeats "up", 3 has another text, 4 another source POS, and 5 has no
// particles.
TEST(BuildParticleGroups, Table) {
    const AlternateCandidates candidates = {
        Phrasal("shiraberu", "look", "up"),        // 0
        Phrasal("shiraberu", "look", "up to"),     // 1
        Phrasal("shiraberu", "look", "up"),        // 2: same particles as 0
        Phrasal("miru", "look", "out"),            // 3: another target text
        Phrasal("shiraberu", "look", "into", 27),  // 4: another source POS
        Plain("shiraberu"),                        // 5: no particles
        Phrasal("", "look", "over"),               // 6: folded away
    };
    const struct {
        const char* name;
        // May be absent or lie beyond the list, as 99 does here; both give no groups at all.
        std::optional<std::size_t> current;
        std::vector<std::size_t> groupCandidates;
        // One word list per group. The {{}} in the row for candidate 5 means one group with no
        // words, which is not the same as having no groups; the tests for dropping candidates use
        // both cases.
        std::vector<std::vector<std::string>> groupWords;
    } cases[] = {
        {"no current candidate", std::nullopt, {}, {}},
        {"current outside the list", 99, {}, {}},
        {"current without particles", 5, {5}, {{}}},
        {"current with particles and its readings", 0, {0, 1}, {{"up"}, {"up", "to"}}},
        {"current from a later reading", 1, {1, 0}, {{"up", "to"}, {"up"}}},
        {"no reading with the same target", 3, {3}, {{"out"}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Groups refer to candidates by index, so they fit only the list they were built from and
        // in the order it had then.
        const ParticleGroups groups = BuildParticleGroups(candidates, tc.current);
        std::vector<std::size_t> indexes;
        std::vector<std::vector<std::string>> words;
        for (const ParticleGroup& g : groups) {
            indexes.push_back(g.candidate);
            words.push_back(g.words);
        }
        EXPECT_EQ(indexes, tc.groupCandidates);
        EXPECT_EQ(words, tc.groupWords);
    }
}

// A text matches when its words occur in the group's list in the same order, gaps allowed: "up
// out" fits {"up", "to", "out"}, but "out to" fits neither list. Case counts, and the amount of
// space between words does not.
TEST(FindMatchingGroup, Table) {
    const ParticleGroups groups = {{0, {"out", "of"}}, {1, {"up", "to", "out"}}};
    const struct {
        const char* text;
        // The first matching group wins, so "out", which occurs in both lists, gives 0. An empty
        // text has no word that could fail and so also gives the first group.
        std::optional<std::size_t> group;
    } cases[] = {
        {"out of", 0},
        {"out", 0},
        {"of", 0},
        {"up", 1},
        {"to out", 1},
        {"up out", 1},
        {"of out", std::nullopt},
        {"out to", std::nullopt},
        {"in", std::nullopt},
        {"", 0},
        {"OUT", std::nullopt},
        {"out  of", 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.text);
        EXPECT_EQ(FindMatchingGroup(groups, tc.text), tc.group);
    }
    // With no groups there is nothing to match, and even the empty text, which would match the
    // first group of any list, finds none.
    EXPECT_EQ(FindMatchingGroup({}, "out"), std::nullopt);
    EXPECT_EQ(FindMatchingGroup({}, ""), std::nullopt);
}

// Slots that were folded or dropped show up as "", so one comparison checks both which candidates
// are left and that the positions did not move.
std::vector<std::string> Targets(const AlternateCandidates& candidates) {
    std::vector<std::string> targets;
    for (const AlternateCandidate& c : candidates) targets.push_back(c.targetText);
    return targets;
}

// Particles must agree with a group for a phrasal candidate to stay, while a candidate without
// particles stays in all four cases. Each block works on its own copy because the function changes
// the list in place.
TEST(DropUnmatchedParticleCandidates, PhrasalReadingsFollowTheSentence) {
    const AlternateCandidates base = {
        Phrasal("shiraberu", "look", "up"),  // 0
        Phrasal("miageru", "look", "up"),    // 1
        Phrasal("sagasu", "look", "for"),    // 2
        Plain("miru"),                       // 3
    };
    {
        SCOPED_TRACE("the sentence used look up");
        AlternateCandidates candidates = base;
        // This yields the single group {"up"} of candidate 0. "miageru" has another target text
        // and is in no group itself, yet stays because its particles match; "for" matches nothing
        // and goes.
        const ParticleGroups groups = BuildParticleGroups(candidates, 0);
        DropUnmatchedParticleCandidates(candidates, groups);
        EXPECT_EQ(Targets(candidates),
                  (std::vector<std::string>{"shiraberu", "miageru", "", "miru"}));
    }
    {
        SCOPED_TRACE("the sentence used look without particles");
        AlternateCandidates candidates = base;
        // The group of candidate 3 has no words, so neither "up" nor "for" can match it and all
        // three phrasal readings are dropped.
        const ParticleGroups groups = BuildParticleGroups(candidates, 3);
        DropUnmatchedParticleCandidates(candidates, groups);
        EXPECT_EQ(Targets(candidates), (std::vector<std::string>{"", "", "", "miru"}));
    }
    {
        SCOPED_TRACE("the sentence's translation is not among the candidates");
        AlternateCandidates candidates = base;
        DropUnmatchedParticleCandidates(candidates, {});
        EXPECT_EQ(Targets(candidates), (std::vector<std::string>{"", "", "", "miru"}));
    }
    {
        SCOPED_TRACE("a group's candidate stays even when its text matches no earlier group");
        AlternateCandidates candidates = base;
        // Written by hand, since building from one current candidate gives only groups of one
        // target text, and "sagasu" could not share a list with "shiraberu".
        const ParticleGroups groups = {{0, {"up"}}, {2, {"for"}}};
        DropUnmatchedParticleCandidates(candidates, groups);
        EXPECT_EQ(Targets(candidates),
                  (std::vector<std::string>{"shiraberu", "miageru", "sagasu", "miru"}));
    }
}

// The rows agree with one rule: the two first characters must both be upper case or both not be.
// The rest of the word does not count, so "Paris" fits "Bill" and "books" fits "book". An empty
// text and a leading digit count as not upper case.
TEST(HeadwordMatchesLookup, Table) {
    const struct {
        const char* headword;
        const char* lookedUp;
        bool matches;
    } cases[] = {
        {"book", "book", true},   {"Book", "book", false},  {"book", "Book", false},
        {"Bill", "Bill", true},   {"books", "book", true},  {"Paris", "Bill", true},
        {"bill", "Paris", false}, {"Bill", "paris", false}, {"", "", true},
        {"", "A", false},         {"1st", "go", true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.headword) + " / " + tc.lookedUp);
        EXPECT_EQ(HeadwordMatchesLookup(tc.headword, tc.lookedUp), tc.matches);
    }
}

TEST(ResolveSameTargetText, RulesInOrder) {
    // Each row sets up two candidates with the same text and dictionary id
    // that differ from the row's rule on; `loser` says which one gives way.
    struct Side {
        // Whether the candidate is named by a particle group, the strongest of the rules.
        bool group;
        int sourcePOS;
        const char* headword;
        bool marked;
        int fineWeight, paraphraseWeight;
    };
    // Several rows give the loser the better values for weaker rules, so they would turn round if
    // the order of rules changed. In the first row the loser has the current source POS, the right
    // headword, no mark and weights of 9 against 0, and still gives way to the group's candidate.
    const struct {
        const char* name;
        Side first, second;
        int loser;  // 0, 1, or -1 when both stay
    } cases[] = {
        {"a group's candidate wins",
         {false, 28, "book", false, 9, 9},
         {true, 27, "Book", true, 0, 0},
         0},
        {"both groups' candidates stay",
         {true, 28, "book", false, 0, 0},
         {true, 28, "book", false, 0, 0},
         -1},
        {"the current source POS wins",
         {false, 28, "book", false, 9, 9},
         {false, 27, "book", true, 0, 0},
         1},
        {"the headword of the lookup wins",
         {false, 28, "Book", false, 9, 9},
         {false, 28, "book", true, 0, 0},
         0},
        {"an unmarked choice wins",
         {false, 28, "book", true, 9, 9},
         {false, 28, "book", false, 0, 0},
         0},
        {"the higher fine POS weight wins",
         {false, 28, "book", false, 1, 9},
         {false, 28, "book", false, 2, 0},
         0},
        {"the higher paraphrase weight wins",
         {false, 28, "book", false, 1, 9},
         {false, 28, "book", false, 1, 0},
         1},
        {"on a full tie the later one gives way",
         {false, 28, "book", false, 1, 1},
         {false, 28, "book", false, 1, 1},
         1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Candidate 2 is the current one (source POS 28); it has another text.
        AlternateCandidates candidates(3);
        const Side* sides[] = {&tc.first, &tc.second};
        // The current candidate has its own group from the start. Sides marked as group members
        // are appended below, with no words, because here only the candidate index matters.
        ParticleGroups groups = {{2, {}}};
        for (int i = 0; i < 2; ++i) {
            AlternateCandidate& c = candidates[i];
            c.targetText = "hon";
            c.dictionaryId = 7;
            c.sourcePOS = sides[i]->sourcePOS;
            c.headword = sides[i]->headword;
            c.marked = sides[i]->marked;
            c.finePOSWeight = static_cast<std::int16_t>(sides[i]->fineWeight);
            c.paraphraseWeight = static_cast<std::int16_t>(sides[i]->paraphraseWeight);
            // The id is the index plus one, so the merged id expected below is the loser plus one.
            c.choice = Choice(static_cast<FinePOSId>(i + 1));
            if (sides[i]->group) groups.push_back({static_cast<std::size_t>(i), {}});
        }
        // Its different text keeps it out of the comparison; it only supplies source POS 28 as the
        // reference for the source POS rule.
        candidates[2].targetText = "sho";
        candidates[2].sourcePOS = 28;
        ResolveSameTargetText(candidates, groups, 2, "book");
        if (tc.loser < 0) {
            EXPECT_EQ(Targets(candidates), (std::vector<std::string>{"hon", "hon", "sho"}));
            continue;
        }
        // With two sides, 1 minus the loser is the other one.
        const int winner = 1 - tc.loser;
        EXPECT_TRUE(candidates[tc.loser].targetText.empty());
        EXPECT_EQ(candidates[winner].targetText, "hon");
        EXPECT_EQ(MergedIds(candidates[winner]),
                  std::vector<FinePOSId>{static_cast<FinePOSId>(tc.loser + 1)});
        EXPECT_EQ(candidates[2].targetText, "sho");
    }
}

// An equal text is not enough: the second "hon" differs in dictionary id and must survive, and so
// must the first, as their texts are compared only within one dictionary.
TEST(ResolveSameTargetText, OtherDictionariesAndTextsStayApart) {
    AlternateCandidates candidates = {Plain("hon"), Plain("hon"), Plain("sho")};
    candidates[1].dictionaryId = 3;
    ResolveSameTargetText(candidates, {}, std::nullopt, "look");
    EXPECT_EQ(Targets(candidates), (std::vector<std::string>{"hon", "hon", "sho"}));
}

TEST(ResolveSameTargetText, ALoserIsNotComparedFurther) {
    // The first loses to the second; the third then meets only the second,
    // and loses to it as the later one, so the second holds both choices.
    AlternateCandidates candidates = {Plain("hon"), Plain("hon"), Plain("hon")};
    // Beats the default weight of the two others, so the middle one wins both against an earlier
    // and against a later candidate.
    candidates[1].finePOSWeight = 5;
    for (int i = 0; i < 3; ++i) candidates[i].choice = Choice(static_cast<FinePOSId>(i + 1));
    ResolveSameTargetText(candidates, {}, std::nullopt, "look");
    EXPECT_EQ(Targets(candidates), (std::vector<std::string>{"", "hon", ""}));
    // The order 1, 3 shows that the pairs are handled from the front of the list.
    EXPECT_EQ(MergedIds(candidates[1]), (std::vector<FinePOSId>{1, 3}));
}

// Reduces a comparison result to -1, 0 or 1, since only its sign has a meaning and the size may
// vary.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// The deciding steps are, in turn: empty target last, empty source text last, group position, word
// positions inside the group, and target text only where there is no source text. That is why many
// rows pair "zzz" with "aaa": if target text counted for phrasal candidates, they would come out
// differently.
TEST(CompareCandidates, Table) {
    // In the first list "up to" has positions 0, 1 and "up out" has 0, 2, so "up to" goes first
    // although "out" is smaller than "to" as text.
    const ParticleGroups groups = {{0, {"up", "to", "out"}}, {1, {"out", "of"}}};
    const struct {
        const char* name;
        AlternateCandidate x, y;
        int order;
    } cases[] = {
        {"empty targets last", Plain("hon"), Plain(""), -1},
        {"two empty targets are equal", Plain(""), Phrasal("", "look", "up"), 0},
        {"empty sources last", Phrasal("zzz", "look", "up"), Plain("aaa"), -1},
        {"the earlier group first", Phrasal("zzz", "look", "up"), Phrasal("aaa", "look", "out of"),
         -1},
        {"no group before a group", Phrasal("zzz", "look", "in"), Phrasal("aaa", "look", "up"), -1},
        {"the earlier word in the group first", Phrasal("zzz", "look", "up out"),
         Phrasal("aaa", "look", "up to"), 1},
        {"a finished list first", Phrasal("zzz", "look", "up"), Phrasal("aaa", "look", "up to"),
         -1},
        {"the same words are equal", Phrasal("zzz", "look", "up to"),
         Phrasal("aaa", "give", "up to"), 0},
        {"without group the words do not order", Phrasal("zzz", "look", "in"),
         Phrasal("aaa", "look", "on"), 0},
        {"targets in byte order", Plain("hon"), Plain("honya"), -1},
        {"targets compare as unsigned bytes", Plain("\x82\xa0"), Plain("z"), 1},
        {"equal targets are equal", Plain("hon"), Plain("hon"), 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(Sign(CompareCandidates(tc.x, tc.y, groups)), tc.order);
        // Swapping the arguments must flip the sign, or leave 0, as a sort may ask for a pair in
        // either order.
        EXPECT_EQ(Sign(CompareCandidates(tc.y, tc.x, groups)), -tc.order);
    }
}

// Ties keep their earlier order, so 5 stays before 7 and 4 before 6. The full result is: both "up"
// candidates, "up to", the second group, the plain texts by bytes ("hon" before "miru") and last
// the empty target.
TEST(SortCandidates, OrderOfTheOfferKeepsTies) {
    AlternateCandidates candidates = {
        Plain("miru"),                        // 0
        Plain(""),                            // 1
        Phrasal("sagasu", "look", "out of"),  // 2: second group
        Phrasal("aaa", "look", "up to"),      // 3: first group, after "up"
        Plain("hon"),                         // 4
        Phrasal("bbb", "look", "up"),         // 5: first group
        Plain("hon"),                         // 6: ties with 4
        Phrasal("ccc", "give", "up"),         // 7: ties with 5
    };
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // The id records the starting index, which makes the two equal "hon" candidates
        // distinguishable after the sort.
        candidates[i].choice = Choice(static_cast<FinePOSId>(i));
    }
    const ParticleGroups groups = {{5, {"up", "to"}}, {2, {"out", "of"}}};
    SortCandidates(candidates, groups);
    std::vector<FinePOSId> order;
    for (const AlternateCandidate& c : candidates) order.push_back(c.choice.finePOS.GetId());
    EXPECT_EQ(order, (std::vector<FinePOSId>{5, 7, 3, 2, 4, 6, 0, 1}));
}

// The first violation of a strict weak order by `less` over `items`, or "".
// Each pair is compared once; the triples are checked on the results.
template <class T>
std::string StrictWeakOrderViolation(const std::vector<T>& items,
                                     const std::function<bool(const T&, const T&)>& less) {
    // Calls the comparison n * n times and stores the answers, so the check over triples costs
    // only table lookups: for 10 items, 100 calls instead of several for each of 1000 triples.
    const std::size_t n = items.size();
    std::vector<std::vector<bool>> before(n, std::vector<bool>(n));
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = 0; b < n; ++b) before[a][b] = less(items[a], items[b]);
    }
    // Two items are equivalent when neither comes before the other. Sorting needs this to carry
    // over from a to b to c, or items that tie could not be put in consistent groups.
    const auto equivalent = [&](std::size_t a, std::size_t b) {
        return !before[a][b] && !before[b][a];
    };
    const auto at = [](const char* what, std::size_t a, std::size_t b, std::size_t c) {
        return std::string(what) + " at " + std::to_string(a) + "," + std::to_string(b) + "," +
               std::to_string(c);
    };
    for (std::size_t a = 0; a < n; ++a) {
        if (before[a][a]) return at("not irreflexive", a, a, a);
        for (std::size_t b = 0; b < n; ++b) {
            // Only two indexes matter here, so b is given twice to fill the three places of the
            // message.
            if (before[a][b] && before[b][a]) return at("not asymmetric", a, b, b);
            for (std::size_t c = 0; c < n; ++c) {
                if (before[a][b] && before[b][c] && !before[a][c]) {
                    return at("not transitive", a, b, c);
                }
                if (equivalent(a, b) && equivalent(b, c) && !equivalent(a, c)) {
                    return at("equivalence not transitive", a, b, c);
                }
            }
        }
    }
    return "";
}

// Makes sure the checker itself can fail, one comparison for each kind of violation; otherwise an
// empty result in the random test would mean little.
TEST(StrictWeakOrderViolation, CatchesBrokenComparisons) {
    const std::vector<int> items = {1, 2, 3, 4};
    EXPECT_EQ(StrictWeakOrderViolation<int>(items, [](int a, int b) { return a < b; }), "");
    // Fails on the first item, because 1 <= 1 puts it before itself.
    EXPECT_NE(StrictWeakOrderViolation<int>(items, [](int a, int b) { return a <= b; }), "");
    // Passes for equal items but puts 1 before 2 and 2 before 1, so the asymmetry check catches
    // it.
    EXPECT_NE(StrictWeakOrderViolation<int>(items, [](int a, int b) { return a != b; }), "");
    // Rock-paper-scissors: asymmetric but not transitive.
    EXPECT_NE(
        StrictWeakOrderViolation<int>({0, 1, 2}, [](int a, int b) { return (a + 1) % 3 == b; }),
        "");
    // Near values equivalent: equivalence does not carry over.
    EXPECT_NE(StrictWeakOrderViolation<int>(items, [](int a, int b) { return a + 1 < b; }), "");
}

TEST(CompareCandidates, IsAStrictWeakOrderOnRandomLists) {
    // The fixed seed gives the same lists on each run of one build, so a reported list number can
    // be found again.
    std::mt19937 random(20261218);
    // The pools are small on purpose: with at most ten candidates, equal texts, repeated particles
    // and empty values come up often, and those are the cases where an order tends to break.
    const std::vector<std::string> targets = {"", "hon", "honya", "sho", "\x82\xa0", "a"};
    const std::vector<std::string> particles = {"",       "up", "up to", "out",   "out of",
                                                "to out", "of", "in",    "up up", "up out of"};
    const std::vector<std::string> headwords = {"look", "give"};
    // Each call advances the shared generator, so adding or removing a call changes all lists that
    // follow.
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    for (int list = 0; list < 10000; ++list) {
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 10)(random);
        AlternateCandidates candidates;
        for (std::size_t i = 0; i < size; ++i) {
            candidates.push_back(Phrasal(pick(targets), pick(headwords), pick(particles)));
        }
        std::optional<std::size_t> current;
        // About one non-empty list in four goes without a current candidate and so without groups.
        // The size test comes first because the remainder by 0 is undefined.
        if (size > 0 && random() % 4 != 0) current = random() % size;
        const ParticleGroups groups = BuildParticleGroups(candidates, current);
        const std::string violation = StrictWeakOrderViolation<AlternateCandidate>(
            candidates, [&groups](const AlternateCandidate& x, const AlternateCandidate& y) {
                // Turns the three-way result into the "comes before" form that the checker
                // expects.
                return CompareCandidates(x, y, groups) < 0;
            });
        // Stops at the first bad list, and the message gives its number together with the indexes
        // of the offending candidates.
        ASSERT_EQ(violation, "") << "list " << list;
    }
}

}  // namespace
}  // namespace pennaro
