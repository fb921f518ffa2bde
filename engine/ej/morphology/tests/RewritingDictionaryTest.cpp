/*
 * Tests the dictionary wrapper that answers for inflected and prefixed words by deriving them from
 * entries of a base dictionary. Most tests share a fixture that fills an in-memory base and wraps
 * it; a lookup then returns either the base's own entries or derived ones carrying the changed
 * features, weight and target. Other tests cover reuse of derived entries after an edit, the
 * choice of rule sets by dictionary number, refused operations and the record of where a derived
 * entry came from.
 */
#include "engine/ej/morphology/RewritingDictionary.h"

#include <gtest/gtest.h>

#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/lexicon/DictionaryExceptions.h"
#include "engine/ej/morphology/WordTemplates.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"
#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

using namespace testing;
using V = std::vector<std::string>;

// Targets hold code page bytes, so an expected Japanese text written in Unicode is converted
// before it is compared.
std::string Cp932(std::u16string_view text) { return *EncodeCodePage(text, kCodePageShiftJis); }

// A new object is made for each test, so tests may edit entries or renumber the base without
// disturbing one another.
class Rewriting : public ::testing::Test {
protected:
    Rewriting() {
        base.SetDictionaryId(5);
        AddEntry(base, "box", {CountNoun("hako", -100)});
        AddEntry(base, "class", {CountNoun("kurasu")});
        AddEntry(base, "analysis", {CountNoun("bunseki")});
        AddEntry(base, "wolf", {CountNoun("ookami")});
        glass = AddEntry(base, "glass", {CountNoun("garasu")});
        news = AddEntry(base, "news", {CountNoun("nyu-su")});
        AddEntry(base, "new", {Adjective("atarasii")});
        AddEntry(base, "make", {Verb("VT01", "tukur-")});
        AddEntry(base, "Make", {Verb("VT01", "MAKE", 1000)});
        // Close enough to the 16-bit minimum that the prefix templates' lowering by 6144 would
        // pass it.
        AddEntry(base, "wash", {Verb("VT01", "araw-", -30000)});
        AddEntry(base, "ax", {CountNoun("ono")});
        AddEntry(base, "bill of lading", {CountNoun("funani-syouken")});
        // Wrapped last, when the base already has its number and its entries.
        rewriting = MakeRewriting(base, ShippedTables());
    }

    Dictionary_EX base = MakeTemporaryDictionary();
    Dictionary_EX rewriting;
    Entry_EX glass, news;
};

// Follows one derived entry through all its parts: headword and features are those of the plural,
// while weight, target text and target POS come over unchanged from "box".
TEST_F(Rewriting, RegularPluralIsDerivedFromItsStem) {
    auto found = Entries(rewriting.Lookup("boxes"));
    ASSERT_EQ(found.size(), 1u);
    const Entry_EX& boxes = found[0];
    EXPECT_EQ(boxes.GetHeadword(), "boxes");
    EXPECT_EQ(boxes.GetDictionary().GetDictionaryId(), 5);  // the wrapped dictionary's number
    ASSERT_EQ(FinePOSCount(boxes), 1u);
    FinePOS_EX fp = boxes.GetFinePOSes().Current();
    EXPECT_EQ(fp.GetPOS(), CategoryCode("N"));
    EXPECT_EQ(fp.GetFinePOSWeight(), -100);
    const FeatureStrings strings = fp.GetFeatureStrings();
    // Against the stem's "SSSC1101110M0__", the plural has P for S in the first three places, 0
    // for 1 at place 7 and 2 for 1 at place 9.
    EXPECT_STREQ(strings.Field(0), "PPPC1100120M0__");
    EXPECT_STREQ(strings.Field(1), "000000000000000");
    EXPECT_EQ(std::string(strings.Field(2)), kNounString2);
    Paraphrase_EX pp = fp.GetParaphrases().Current();
    EXPECT_EQ(pp.GetTargetText(), "hako");
    EXPECT_EQ(pp.GetTargetPOS(), 134);
}

// A noun made from a word template (a user's noun, a guessed noun) takes the
// regular plural like a noun of the system dictionary.
TEST(RewritingTemplates, NounsMadeFromEveryCountNounTemplateTakeThePlural) {
    // Counts the templates that pass the filter below; without it the test would succeed even if
    // none did.
    int rows = 0;
    for (const WordTemplate& t : ShippedTables().morphology->wordTemplates) {
        // Every noun string (15 places) writes place 13 (genitive) '_', like
        // the plural's pattern.
        if (t.features[0].size() == 15) {
            EXPECT_EQ(t.features[0][13], '_') << t.label;
        }
        // Only templates with exactly the feature string the plural asks for go on to the lookups;
        // the check on place 13 above covers the other noun strings too.
        if (t.category != "N" || t.features[0] != kCountNoun) continue;
        ++rows;
        // A new dictionary for each template, so that a plural found can only come from the
        // template under test.
        Dictionary_EX user = MakeTemporaryDictionary();
        for (const char* word : {"widget", "box"}) {
            FinePOS_EX fp = user.AddEntry(word).AddFinePOS();
            ApplyWordTemplate(fp, fp.AddParaphrase(), word, "x", t);
        }
        Dictionary_EX rewriting = MakeRewriting(user, ShippedTables());
        EXPECT_EQ(Headwords(rewriting.Lookup("widgets")), V{"widgets"}) << t.label;
        EXPECT_EQ(Headwords(rewriting.Lookup("boxes")), V{"boxes"}) << t.label;
    }
    EXPECT_GE(rows, 9);  // sb., UD_N and the guessed nouns
}

// A derived entry is remembered between lookups but must not outlive a change to its stem. The
// edits are made through the base after "boxes" has been derived, so a stale copy would still
// answer "hako".
TEST_F(Rewriting, AnEditOfTheStemIsSeenAtTheNextLookup) {
    auto Target = [&](const char* word) {
        auto found = Entries(rewriting.Lookup(word));
        EXPECT_EQ(found.size(), 1u) << word;
        // The size check above does not end the lambda, so this return keeps found[0] from being
        // read when nothing was found.
        if (found.empty()) return std::string();
        return found[0].GetFinePOSes().Current().GetParaphrases().Current().GetTargetText();
    };
    ASSERT_EQ(Target("boxes"), "hako");
    // Comparing body pointers tells a reused entry from an equal one derived anew.
    const EntryRep_EX* remembered = Entries(rewriting.Lookup("boxes"))[0].Body();
    EXPECT_EQ(Entries(rewriting.Lookup("boxes"))[0].Body(), remembered);  // unchanged: reused
    Entry_EX box = Entries(base.Lookup("box"))[0];
    box.GetFinePOSes().Current().GetParaphrases().Current().SetTargetText("bokkusu");
    EXPECT_EQ(Target("boxes"), "bokkusu");
    // A paraphrase added to the stem is seen too.
    box.GetFinePOSes().Current().AddParaphrase().SetTargetText("hakomono");
    auto boxes = Entries(rewriting.Lookup("boxes"));
    ASSERT_EQ(boxes.size(), 1u);
    int paraphrases = 0;
    for (auto p = boxes[0].GetFinePOSes().Current().GetParaphrases(); !p.AtEnd(); p.Advance()) ++paraphrases;
    EXPECT_EQ(paraphrases, 2);
}

// Each word needs a different change at its end: "analyses" goes back to "analysis" and "wolves"
// to "wolf". The single result also shows that no stem is delivered twice.
TEST_F(Rewriting, PluralsReachTheirStems) {
    for (const char* word : {"classes", "analyses", "wolves", "glasses"}) {
        EXPECT_EQ(Headwords(rewriting.Lookup(word)), V{word}) << word;
    }
    // "ax" is in the base, so the empty result comes from the length of the stem and not from a
    // missing entry.
    EXPECT_EQ(Headwords(rewriting.Lookup("axes")), V{});  // a two-letter stem is never used
    EXPECT_EQ(Headwords(rewriting.Lookup("zebras")), V{});
}

// Both words end in "s" and could be taken for plurals. An exact headword stops the stemming, and
// the entry returned is the base's own, not a copy.
TEST_F(Rewriting, AHeadwordIsHandedOutAsItselfAndNotStemmed) {
    auto g = Entries(rewriting.Lookup("glass"));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_TRUE(g[0].IsSameEntry(glass));
    auto n = Entries(rewriting.Lookup("news"));
    ASSERT_EQ(n.size(), 1u);  // new (an adjective) is not even tried
    EXPECT_TRUE(n[0].IsSameEntry(news));
}

TEST_F(Rewriting, PrefixedVerbFromACapitalisedStemWithALoweredWeight) {
    auto found = Entries(rewriting.Lookup("Remake"));
    ASSERT_EQ(found.size(), 1u);  // only the stem that begins with a capital
    FinePOS_EX fp = found[0].GetFinePOSes().Current();
    EXPECT_EQ(found[0].GetHeadword(), "Remake");
    EXPECT_EQ(fp.GetPOS(), CategoryCode("VT01"));
    // 1000 - 6144 = -5144, well inside the 16-bit range, so nothing is clamped here.
    EXPECT_EQ(fp.GetFinePOSWeight(), 1000 - 6144);
    // The stem's own feature string has only ten characters, so this mark at place 32 comes from
    // the derivation.
    EXPECT_EQ(fp.GetFeatureStrings().Field(0)[32], '1');
    EXPECT_EQ(fp.GetParaphrases().Current().GetTargetText(), Cp932(u"再び") + "MAKE");
    // A small-letter key does not take the capitalised stem.
    EXPECT_EQ(Headwords(rewriting.Lookup("remake")), V{"remake"});
}

TEST_F(Rewriting, LoweringAWeightClampsInsteadOfWrapping) {
    auto found = Entries(rewriting.Lookup("rewash"));
    ASSERT_EQ(found.size(), 1u);
    // -30000 - 6144 = -36144, which is held at the lowest 16-bit value.
    EXPECT_EQ(found[0].GetFinePOSes().Current().GetFinePOSWeight(), -32768);
}

// The same base and word are tried under two numbers. Under 5 the inner plural is not recognised;
// under 150 "bills" is reduced to "bill" and the entry "bill of lading" is found.
TEST_F(Rewriting, TechnicalDictionariesStripAPluralFromTheFirstWord) {
    EXPECT_EQ(Headwords(rewriting.Lookup("bills of lading")), V{});
    base.SetDictionaryId(150);
    // A second wrapper is made after the number has changed; the fixture's own was built while the
    // base was still number 5.
    Dictionary_EX technical = MakeRewriting(base, ShippedTables());
    auto found = Entries(technical.Lookup("bills of lading"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].GetHeadword(), "bills of lading");
    EXPECT_STREQ(found[0].GetFinePOSes().Current().GetFeatureStrings().Field(0), "PPPC1100120M0__");
    EXPECT_EQ(found[0].GetDictionary().GetDictionaryId(), 150);
}

TEST_F(Rewriting, RuleSetsByDictionaryKind) {
    // The dictionaries stay empty, since the number alone makes the difference between five and
    // six rule sets.
    auto count = [](std::int16_t id) {
        Dictionary_EX d = MakeTemporaryDictionary();
        d.SetDictionaryId(id);
        return RewritingDictionary_EX_Rep::DefaultRuleSets(d, ShippedTables()).size();
    };
    EXPECT_EQ(count(1), 5u);
    EXPECT_EQ(count(150), 6u);
    EXPECT_EQ(count(10000), 6u);
    EXPECT_EQ(count(30001), 5u);  // an in-memory dictionary
}

TEST_F(Rewriting, RefusedOperationsAndInterfaces) {
    EXPECT_THROW(rewriting.LookupByPrefix("bo"), NotSupportedOnDictionary<Dictionary_EX>);
    EXPECT_THROW(rewriting.Begin(), NotSupportedOnDictionary<Dictionary_EX>);
    EXPECT_THROW(rewriting.AddEntry("x"), NotSupportedOnDictionary<Dictionary_EX>);
    EXPECT_THROW(rewriting.SetDictionaryId(3), NotSupportedOnDictionary<Dictionary_EX>);
    EXPECT_FALSE(rewriting.IsWritable());
    EXPECT_NE(base.GetLearningInterface(false), nullptr);
    // The base does offer this interface, as the line before shows; the wrapper answers null and
    // does not pass the base's on.
    EXPECT_EQ(rewriting.GetLearningInterface(false), nullptr);
    auto* lower = rewriting.GetInterface(kLowerCaseWordsInterfaceName);
    ASSERT_NE(lower, nullptr);
    // Asking again gives the same object, so a caller may keep the pointer and must not delete it.
    EXPECT_EQ(rewriting.GetInterface(kLowerCaseWordsInterfaceName), lower);
    // The list answers through the rewriting lookup: a plural is found.
    EXPECT_TRUE(dynamic_cast<WordListInterface_*>(lower)->Contains("boxes"));
}

// The key "Make" gives two entries, enough to move one iterator while the other stays. Advancing
// the copy to its end must leave the original on its first entry.
TEST_F(Rewriting, ACopiedLookupMovesOnItsOwn) {
    ForwardIterator<Entry_EX> original = rewriting.Lookup("Make");  // make and Make
    ASSERT_FALSE(original.AtEnd());
    const Entry_EX first = original.Current();
    ForwardIterator<Entry_EX> copy = original;
    copy.Advance();
    ASSERT_FALSE(copy.AtEnd());
    EXPECT_FALSE(copy.Current().IsSameEntry(first));
    EXPECT_TRUE(original.Current().IsSameEntry(first));
    copy.Advance();
    EXPECT_TRUE(copy.AtEnd());
    original.Advance();
    // The copy ran out after two steps; the original has taken only one and still has an entry
    // left.
    EXPECT_FALSE(original.AtEnd());
}

TEST_F(Rewriting, OriginsAreRecordedWhileTracking) {
    auto& body = dynamic_cast<RewritingDictionaryRep_&>(*rewriting.Body());
    // Derived before tracking is switched on, so no origin is recorded for it.
    Entry_EX untracked = Entries(rewriting.Lookup("wolves")).at(0);
    body.SetOriginTracking(true);
    Entry_EX boxes = Entries(rewriting.Lookup("boxes")).at(0);
    Entry_EX source = body.BaseEntryOf(boxes);
    EXPECT_EQ(source.GetHeadword(), "box");
    EXPECT_TRUE(body.ClaimsEntry(boxes));
    EXPECT_TRUE(body.BaseEntryOf(glass).IsSameEntry(glass));
    // With no recorded origin an entry counts as its own source, both for "glass" from the base
    // and for this earlier derivation.
    EXPECT_TRUE(body.BaseEntryOf(untracked).IsSameEntry(untracked));
    body.SetOriginTracking(false);
    // Once tracking is off, "boxes" no longer leads back to "box", so origins have to be asked for
    // while it is on.
    EXPECT_TRUE(body.BaseEntryOf(boxes).IsSameEntry(boxes));
}

}  // namespace
}  // namespace pennaro
