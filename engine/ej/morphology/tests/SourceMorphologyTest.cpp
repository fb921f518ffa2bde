/*
 * Pins down how source words are respelled before dictionary lookup, and how a rewriting
 * dictionary uses those respellings. The first tests call the variant and elongation functions and
 * the rule sets directly and compare whole lists, so the order of candidates is part of what is
 * tested. The fixture tests then wrap a small base dictionary and look words up through the
 * wrapper, checking headwords, weights and copied entries. Most of the tests read the shipped
 * tables, whose variant cache is shared state: a call in one test can leave words there for the
 * next. The last test uses that cache from four threads at once.
 */
#include "engine/ej/morphology/SourceMorphology.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/ej/morphology/RewritingDictionary.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"

namespace pennaro {
namespace {

using namespace testing;
using V = std::vector<std::string>;

const MorphologyTables& Shipped() { return *ShippedTables().morphology; }

// Drains the rule set's iterator into a list, in the order the candidates come. The callback goes
// straight to Apply, so a test can also count the notices a rule set sends while it rewrites.
std::vector<std::string> Candidates(const RuleSetRep_& set, const std::string& word,
                                    MaybeAnyLongerCallback* callback = nullptr) {
    std::vector<std::string> words;
    for (auto it = set.Apply({word, MakeTrivialAcceptor()}, callback); !it.AtEnd(); it.Advance())
        words.push_back(it.Current().word);
    return words;
}

TEST(SpellingVariants, BritishAndOtherSpellings) {
    struct Case {
        const char* word;
        V variants;
    } cases[] = {
        {"colour", {"color"}},           {"realise", {"realize"}},        {"fourth", {}},
        {"centre", {"center"}},          {"travelling", {"traveling"}},   {"traveled", {"travelled"}},
        {"catalogue", {"catalog"}},      {"encyclopaedia", {"encyclopedia"}}, {"cactuses", {"cacti"}},
        {"plateaux", {"plateaus"}},      {"organisation", {"organization"}},
    };
    for (int pass = 0; pass < 2; ++pass)  // the second pass answers from the cache
        for (const Case& c : cases) EXPECT_EQ(SpellingVariants(Shipped(), c.word), c.variants) << c.word;
}

// The cache is read directly here because SpellingVariants returns the same list whether or not it
// was remembered, so its result can't show what was stored.
TEST(SpellingVariants, OnlyShortWordsWithOneVariantAreRemembered) {
    const std::string long25 = "internationalisationsxyz";  // 24 characters
    SpellingVariants(Shipped(), "colour");
    auto& slot = Shipped().variantCache.SlotOf("colour");
    EXPECT_EQ(slot.word, "colour");
    EXPECT_EQ(slot.count, 1);
    EXPECT_EQ(slot.variant, "color");
    const std::string word25(25, 'a');
    SpellingVariants(Shipped(), word25);
    // The slot may hold some other word from an earlier call, so the test asks that it not hold
    // this one rather than that it be empty.
    EXPECT_NE(Shipped().variantCache.SlotOf(word25).word, word25);
    SpellingVariants(Shipped(), "colouring");  // two variants: color-ing, colour-ing? only one: coloring
    SpellingVariants(Shipped(), "sooooo");     // two variants
    EXPECT_NE(Shipped().variantCache.SlotOf("sooooo").word, "sooooo");
}

// A run of three or more equal letters is cut to one and to two letters, which gives two choices
// per run. With two runs the choices multiply and the first run changes slowest: "noooo wayyy"
// gives no/noo times way/wayy, four strings in all. The empty lists are the cases where the word
// is left alone, each for the reason beside it.
TEST(Elongations, Table) {
    struct Case {
        const char* word;
        V variants;
    } cases[] = {
        {"sooooo", {"so", "soo"}},
        {"yesss", {"yes", "yess"}},
        {"Sooo", {"So", "Soo"}},
        {"hiii", {}},              // a short final i run is kept: nothing else is long
        {"noooo wayyy", {"no way", "no wayy", "noo way", "noo wayy"}},
        {"hello", {}},             // no run of three
        {"sssh", {}},              // no vowel
        {"aaaa", {}},              // one run
        {"Aaaa", {}},              // two runs of one letter
        {"sOOO", {}},              // a capital after the first letter
        {"so00", {}},              // a digit
    };
    for (const Case& c : cases) EXPECT_EQ(FindElongationVariants(c.word), c.variants) << c.word;
}

TEST(RuleSets, PunctuationTokensHyphensVariantsAndCase) {
    // These tokens are replaced outright: the rewritten text is the sole candidate and the
    // spelling with the tokens isn't offered beside it. The hyphen rules below differ, as they put
    // the original first and add the joined and the spaced forms after it.
    ZXJRewriter_EX_RewriterRuleSetRep zxj(ShippedTables());
    EXPECT_EQ(Candidates(zxj, "zxjOPENQhellozxjCLOSEQ"), V{"\"hello\""});
    EXPECT_EQ(Candidates(zxj, "azxjDASHbzxjDASHc zxjPLUS"), V{"a--b--c +"});
    EXPECT_EQ(Candidates(zxj, "plain"), V{"plain"});

    HyphenRewriter_EX_RewriterRuleSetRep hyphen;
    EXPECT_EQ(Candidates(hyphen, "e-mail"), (V{"e-mail", "email", "e mail"}));
    EXPECT_EQ(Candidates(hyphen, "state-of-the-art"),
              (V{"state-of-the-art", "stateoftheart", "state of the art"}));
    // With a digit after the hyphen no joined or spaced form is offered.
    EXPECT_EQ(Candidates(hyphen, "a-1"), V{"a-1"});
    EXPECT_EQ(Candidates(hyphen, "prezxqHYPHEN"), V{"pre-"});
    // Counts the notices. The counter is not reset between the two calls below, so finding 1 again
    // after "e-mail" shows that a hyphen inside a word sends none, while the final hyphen of
    // "anti-" sent one.
    struct Counting final : MaybeAnyLongerCallback {
        void MaybeAnyLonger() override { ++calls; }
        int calls = 0;
    } callback;
    EXPECT_EQ(Candidates(hyphen, "anti-", &callback), V{"anti-"});
    EXPECT_EQ(callback.calls, 1);
    Candidates(hyphen, "e-mail", &callback);
    EXPECT_EQ(callback.calls, 1);

    Morphology_E_Source_RewriterRuleSetRep morphology(ShippedTables());
    // A candidate changes one word at a time: two words with a variant each give the original and
    // two single changes, without the string in which both are changed. The double space between
    // the words is kept as it was.
    EXPECT_EQ(Candidates(morphology, "colour scheme"), (V{"colour scheme", "color scheme"}));
    EXPECT_EQ(Candidates(morphology, "colour  centre"),
              (V{"colour  centre", "color  centre", "colour  center"}));

    // The arguments are not interchangeable. A capital in the first matches either case in the
    // second, but a small letter in the first matches just a small letter.
    EXPECT_TRUE(KeyCaseMatches("Apple", "Apple"));
    EXPECT_TRUE(KeyCaseMatches("Apple", "apple"));
    EXPECT_FALSE(KeyCaseMatches("apple", "Apple"));
    EXPECT_FALSE(KeyCaseMatches("apple", "apples"));
    // 0x83 is a lead byte in code page 932, so the 0x41 after it is half of a two-byte character
    // although it has the value of 'A'.
    EXPECT_TRUE(KeyCaseMatches("\x83\x41", "\x83\x41"));
    EXPECT_FALSE(KeyCaseMatches("\x83\x41", "\x83\x61"));  // a trail byte is never folded
}

// A base dictionary with a few entries and a rewriting dictionary over it. The member initializer
// creates base before the constructor body fills it, and the wrapper is made last. The color and
// traveling handles are kept so that tests can tell a base entry from a copy.
class Variants : public ::testing::Test {
protected:
    Variants() {
        base.SetDictionaryId(2);
        color = AddEntry(base, "color", {CountNoun("iro", 100)});
        AddEntry(base, "travel", {Verb("VI01", "ryokousu-")});
        // The weight is near the bottom of the 16-bit range on purpose: lowering it by 4096 would
        // give -34096, which is below -32768, so the clamp is exercised.
        traveling = AddEntry(base, "traveling", {Verb("VI01", "ryokousu-", -30000)});
        // traveling is the present participle of travel
        traveling.GetFinePOSes().Current().SetCFLeader(
            Entries(base.Lookup("travel")).at(0).GetFinePOSes().Current());
        AddEntry(base, "email", {CountNoun("me-ru")});
        AddEntry(base, "apple", {CountNoun("ringo")});
        AddEntry(base, "Apple", {CountNoun("appuru")});
        AddEntry(base, "so", {{"ADV", "111100100000", "", "", "sonnani", 0, 49}});
        AddEntry(base, "yes", {{"ADV", "111100100000", "", "", "hai", 0, 49}});
        rewriting = MakeRewriting(base, ShippedTables());
    }
    Dictionary_EX base = MakeTemporaryDictionary();
    Dictionary_EX rewriting;
    Entry_EX color, traveling;
};

TEST_F(Variants, SpellingVariantsAreFoundWithALowerWeight) {
    auto found = Entries(rewriting.Lookup("colour"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].GetHeadword(), "color");
    // The entry found has the headword of the base entry but is a different one, which lets its
    // weight be lowered to 100 - 4096 = -3996 apart from the base entry.
    EXPECT_FALSE(found[0].IsSameEntry(color));
    EXPECT_EQ(found[0].GetFinePOSes().Current().GetFinePOSWeight(), 100 - 4096);
    EXPECT_EQ(found[0].GetFinePOSes().Current().GetParaphrases().Current().GetTargetText(), "iro");
    // The plural of the stem found through its variant: the variant's entry.
    EXPECT_EQ(Headwords(rewriting.Lookup("colours")), V{"colors"});
    EXPECT_EQ(Headwords(rewriting.Lookup("e-mail")), V{"email"});
    EXPECT_EQ(Headwords(rewriting.Lookup("email")), V{"email"});
    // The elongation rules offer both "so" and "soo", but the base has an entry for "so" alone, so
    // one headword comes back.
    EXPECT_EQ(Headwords(rewriting.Lookup("sooooo")), V{"so"});
    EXPECT_EQ(Headwords(rewriting.Lookup("yesss")), V{"yes"});
}

TEST_F(Variants, AVariantCopyOfAGroupMemberJoinsACopyOfItsLeader) {
    auto found = Entries(rewriting.Lookup("travelling"));
    ASSERT_EQ(found.size(), 1u);
    FinePOS_EX fp = found[0].GetFinePOSes().Current();
    EXPECT_EQ(fp.GetFinePOSWeight(), -32768);  // -30000 lowered, clamped
    FinePOS_EX leader = fp.GetCFLeader();
    EXPECT_FALSE(leader.IsSame(fp));
    EXPECT_EQ(leader.GetEntry().GetHeadword(), "travel");
    EXPECT_EQ(leader.GetParaphrases().Current().GetTargetText(), "ryokousu-");
    // Looked up again: the same copies, nothing new.
    auto& scratch = dynamic_cast<RewritingDictionaryRep_&>(*rewriting.Body()).Scratch();
    const std::size_t entries = EntryCount(scratch.Dictionary());
    auto again = Entries(rewriting.Lookup("travelling"));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].IsSameEntry(found[0]));
    EXPECT_EQ(EntryCount(scratch.Dictionary()), entries);
    // An equal entry count would not reveal a second fine POS added to the old copy, so that is
    // checked separately.
    EXPECT_EQ(FinePOSCount(again[0]), 1u);
}

TEST_F(Variants, CaseOfTheKey) {
    EXPECT_EQ(Headwords(rewriting.Lookup("Apple")), (V{"apple", "Apple"}));
    EXPECT_EQ(Headwords(rewriting.Lookup("apple")), V{"apple"});
    EXPECT_EQ(Headwords(rewriting.Lookup("APPLE")), (V{"apple", "Apple"}));  // capitals match either
    EXPECT_EQ(Headwords(rewriting.Lookup("aPPLE")), V{"apple"});  // a small a never takes A
}

TEST_F(Variants, UserDictionariesGetNoVariantsButTheirPunctuation) {
    // The id is changed first and a new wrapper is then made over the same base. The fixture's
    // entries are still there, so "color" is found, and the empty result for "colour" comes from
    // the missing variants and not from a missing entry.
    base.SetDictionaryId(10001);
    AddEntry(base, "\"quoted\"", {CountNoun("inyou")});
    Dictionary_EX user = MakeRewriting(base, ShippedTables());
    EXPECT_EQ(Headwords(user.Lookup("colour")), V{});
    EXPECT_EQ(Headwords(user.Lookup("color")), V{"color"});
    EXPECT_EQ(Headwords(user.Lookup("zxjOPENQquotedzxjCLOSEQ")), V{"\"quoted\""});
}

}  // namespace
}  // namespace pennaro

namespace pennaro {
namespace {

// Every rewriting dictionary of every translation thread shares the tables'
// variant cache: concurrent rewrites see whole slots and the same variants.
TEST(SpellingVariants, ConcurrentRewritesAgree) {
    // The list mixes words with one variant, which the cache keeps, with "fourth", which has none,
    // and "sooooo", which has two and is not kept.
    const std::vector<std::pair<std::string, V>> words = {
        {"colour", {"color"}}, {"centre", {"center"}}, {"fourth", {}}, {"travelling", {"traveling"}},
        {"sooooo", {"so", "soo"}}, {"realise", {"realize"}}, {"honour", {"honor"}}, {"theatre", {"theater"}},
    };
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // Each thread starts one word further on, so in the same round the four ask for
                // different words: thread 3 in round 6 takes (6 + 3) % 8 = 1, "centre". In 200
                // rounds a thread passes over the eight words 25 times.
                const auto& [word, expected] = words[(round + t) % words.size()];
                if (SpellingVariants(*testing::ShippedTables().morphology, word) != expected) ++mismatches;
            }
        });
    // The threads only count mismatches, and the total is read after the joins, when no thread can
    // still add to it.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
}  // namespace pennaro
