/*
 * Checks the table of word templates, how a template is written into a dictionary entry, and the
 * guesses built from templates for unknown words. The first tests read the shipped rows directly:
 * letters at fixed places in the feature strings, a few rows in full, and a round trip of each row
 * through the feature parser. The later tests apply rows by label, or let the guesser choose them,
 * and look at the fine POS and paraphrase that result. A fine POS gets half of the row's weight,
 * so expected values differ from the table by that factor.
 */
#include "engine/ej/morphology/WordTemplates.h"

#include <gtest/gtest.h>

#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/morphology/MorphologySource.h"
#include "engine/ej/morphology/tests/MorphologyFixtures.h"

namespace pennaro {
namespace {

using namespace testing;

const MorphologyTables& Shipped() { return *ShippedTables().morphology; }

// The size test comes first because the subtraction is unsigned and would wrap round when the
// suffix is longer than the string.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The inflection letters that the user dictionary and the browsing service
// read from string 0: (place, letter) pairs that must be there and pairs
// that must not.
struct Letters {
    std::vector<std::pair<std::size_t, char>> present, absent;
};

// Derives from a row's label the letters its string 0 must and must not carry. "_PAST", for
// example, needs '2' at place 1 and forbids 'D' at place 3 and 'S' at place 0. A label that fits
// no case returns two empty lists, so its row passes unchecked; the count in the test below keeps
// that from spreading unnoticed.
Letters ExpectedLetters(const std::string& label) {
    if (EndsWith(label, "_3RD")) return {{{0, 'S'}}, {{1, '2'}, {3, 'D'}}};
    if (EndsWith(label, "_PPL_ONLY")) return {{{3, 'D'}}, {{1, '2'}, {0, 'S'}}};
    if (EndsWith(label, "_PPL")) return {{{1, '2'}, {3, 'D'}}, {{0, 'S'}}};
    if (EndsWith(label, "_PAST")) return {{{1, '2'}}, {{3, 'D'}, {0, 'S'}}};
    if (EndsWith(label, "_GERUND")) return {{{2, 'G'}}, {{1, '2'}, {3, 'D'}}};
    if (EndsWith(label, "_INF") || label == "UD_INTR" || label == "UD_TRANS" || label == "intr." ||
        label == "trans.")
        return {{{2, 'I'}}, {{0, 'S'}, {1, '2'}, {3, 'D'}}};
    if (label == "PL_N" || label == "UD_PL_N" || label == "UD_PN_PL" || label == "N_S") return {{{0, 'P'}}, {}};
    if (label == "sb." || label == "UD_N" || label == "UD_PN_SING" || label == "PN_SING") return {{{0, 'S'}}, {}};
    return {};
}

TEST(WordTemplates, InflectionLettersOfEveryRow) {
    ASSERT_EQ(Shipped().wordTemplates.size(), 150u);
    // Counts the rows that have at least one required letter. If a label were renamed and fell
    // through to the empty case, the loop would still pass, but the total would drop below 74.
    int checked = 0;
    for (const WordTemplate& t : Shipped().wordTemplates) {
        const Letters letters = ExpectedLetters(t.label);
        const std::string& s = t.features[0];
        for (auto [at, c] : letters.present) {
            // An assertion rather than an expectation: it ends the test before s[at] could read
            // past the end of a short string.
            ASSERT_GT(s.size(), at) << t.label;
            EXPECT_EQ(s[at], c) << t.label;
        }
        // A string too short to reach the place counts as not having the letter.
        for (auto [at, c] : letters.absent)
            EXPECT_TRUE(s.size() <= at || s[at] != c) << t.label;
        checked += !letters.present.empty();
    }
    EXPECT_EQ(checked, 74);
    // A guessed plural name may still be singular (Jones): either number.
    EXPECT_EQ(FindWordTemplate(Shipped(), "PN_PL")->features[0][0], 'C');
}

TEST(WordTemplates, TellingRows) {
    // One row of the table as stored, before it is applied: the weight is still the full one and
    // "#" still stands in string 0.
    struct Row {
        const char* label;
        int pos;
        std::array<std::string, 3> features;
        int target;
        const char* suffix;
        int weight;
    } rows[] = {
        {"sb.", 22, {"SSSC1101110M0__", "000000000000000", std::string(24, '_')}, 134, "", -2304},
        {"intr.", 51, {"P1I0__0000______________", "", ""}, 194, "su- ", -2304},
        {"adv.", 5, {"111100100000____________", "", ""}, 49, "ni ", -2304},
        {"PN_SING", 22, {"SSSC1112110U0__", "014000000000000", "_____________0__1_______"}, 134, "", -815},
        {"PN_PL", 22, {"CCCC1110120U0_1", "014000000000000", "_____________0__1_______"}, 134, "", -815},
        {"VI01_S", 51, {"S1____0000______________", "", ""}, 194, "su- ", -10241},
        {"PREP_Adjectival", 31, {"#", "00010__________", ""}, 138, "", -2048},
        {"N_YEAR", 713, {"", "", ""}, 134, "", -1071},
    };
    for (const Row& r : rows) {
        const WordTemplate* t = FindWordTemplate(Shipped(), r.label);
        // Ends the test on a missing label, since the lines below dereference the pointer.
        ASSERT_NE(t, nullptr) << r.label;
        EXPECT_EQ(t->pos, r.pos) << r.label;
        EXPECT_EQ(t->features, r.features) << r.label;
        EXPECT_EQ(t->targetPOS, r.target) << r.label;
        EXPECT_EQ(t->suffix, r.suffix) << r.label;
        EXPECT_EQ(t->weight, r.weight) << r.label;
        EXPECT_FALSE(t->markA0);
    }
    int pos = 0, target = 0, weight = 0;
    FeatureStrings strings;
    EXPECT_TRUE(FindWordTemplate(Shipped(), "VI01_S", &pos, &strings, &target, &weight));
    EXPECT_EQ(weight, -10241);
    EXPECT_STREQ(strings.Field(0), "S1____0000______________");
    // The caller may pass null for each output it doesn't want; the label alone decides the
    // result.
    EXPECT_TRUE(FindWordTemplate(Shipped(), "adv.", nullptr, nullptr, nullptr, nullptr));
    // The 7 is a marker: finding it unchanged afterwards shows that a failed lookup leaves the
    // caller's variable alone.
    pos = 7;
    EXPECT_FALSE(FindWordTemplate(Shipped(), "ADV.", &pos, nullptr, nullptr, nullptr));  // exact labels
    EXPECT_EQ(pos, 7);
}

// Writes each row into an entry, reads the strings back, parses them to bits, prints the bits and
// parses again. The two sets of bits are compared rather than the texts, so the printed form may
// differ from the row's own spelling as long as it means the same.
TEST(WordTemplates, EveryRowBuildsAnEntryWhoseFeaturesRoundTrip) {
    const FeatureTable& features = *ShippedTables().features;
    Dictionary_EX d = MakeTemporaryDictionary();
    for (const WordTemplate& t : Shipped().wordTemplates) {
        Entry_EX e = d.AddEntry("about");
        FinePOS_EX fp = e.AddFinePOS();
        Paraphrase_EX pp = fp.AddParaphrase();
        ApplyWordTemplate(fp, pp, "about", "tr", t);
        const FeatureStrings stored = fp.GetFeatureStrings();
        std::array<std::string, 3> expected = t.features;
        // A "#" in the table stands for the headword and is replaced when the template is applied.
        if (expected[0] == "#") expected[0] = "about";
        // These views point into the strings held by stored, which therefore has to live until the
        // parse below is done.
        std::array<std::string_view, 3> read;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(stored.Field(k), expected[k]) << t.label << " " << k;
            read[k] = stored.Field(k);
        }
        EXPECT_EQ(fp.GetPOS(), t.pos);
        EXPECT_EQ(fp.GetFinePOSWeight(), t.weight / 2);
        EXPECT_EQ(pp.GetTargetPOS(), t.targetPOS);
        // Recorded before parsing so that a message left by an earlier row can't be taken for one
        // from this row.
        RecordCoreDiagnostic("", "");
        const FeatureBits once = StringsToFeatures(features, static_cast<unsigned>(t.pos), read);
        EXPECT_EQ(LastCoreDiagnostic(), "") << t.label;
        std::array<std::string, 3> text;
        for (unsigned k = 0; k < 3; ++k) text[k] = FeatureGroupToString(features, once.data(), k);
        const FeatureBits twice = StringsToFeatures(features, static_cast<unsigned>(t.pos), {text[0], text[1], text[2]});
        EXPECT_EQ(once, twice) << t.label;
        // Every string the row writes is a group of the category.
        for (unsigned k = 0; k < 3; ++k)
            EXPECT_EQ(HeaderGroupType(once[0], k) != 0, !expected[k].empty()) << t.label << " " << k;
    }
}

// The same fine POS and paraphrase take one template after another, so each check also shows that
// the new row replaces what the last one wrote.
TEST(WordTemplates, ApplyWritesTheTemplate) {
    Dictionary_EX d = MakeTemporaryDictionary();
    Entry_EX e = d.AddEntry("about");
    FinePOS_EX fp = e.AddFinePOS();
    Paraphrase_EX pp = fp.AddParaphrase();
    ApplyWordTemplateByLabel(Shipped(), fp, pp, "about", "ni-tuite", "PREP_Adjectival");
    EXPECT_STREQ(fp.GetFeatureStrings().Field(0), "about");
    EXPECT_EQ(fp.GetFinePOSWeight(), -1024);
    EXPECT_EQ(pp.GetTargetText(), "ni-tuite");
    ApplyWordTemplateByLabel(Shipped(), fp, pp, "walk", "aruk-", "intr.");
    EXPECT_EQ(fp.GetFinePOSWeight(), -1152);
    // The row's suffix is "su- ", yet the text ends without a space: the suffix is joined with one
    // space and its own trailing space is dropped.
    EXPECT_EQ(pp.GetTargetText(), "aruk- su-");
    ApplyWordTemplateByLabel(Shipped(), fp, pp, "walks", "x", "VI01_S");
    // -10241 / 2 is -5120 in C++ integer division; an arithmetic right shift would give -5121.
    EXPECT_EQ(fp.GetFinePOSWeight(), -5120);  // halved toward zero
    ApplyWordTemplateByLabel(Shipped(), fp, pp, "London", "rondon", "sb.");
    EXPECT_EQ(fp.GetPOS(), 22);
    EXPECT_EQ(pp.GetSemanticSlots()[0].atoms[1], ProperNounSemanticSlots()[0].atoms[1]);
    ApplyWordTemplateByLabel(Shipped(), fp, pp, "walks", "y", "NO_SUCH_LABEL");
    // An unknown label changes nothing, so the text is still the one from the "sb." call and not
    // "y".
    EXPECT_EQ(pp.GetTargetText(), "rondon");
}

// Names each guess by finding the first row with the same part of speech, string 0, halved weight
// and target part of speech, then adds the headword after "@". A guess that fits no row is left
// out, so it shows up as a list that is too short.
std::vector<std::string> Labels(const std::vector<Paraphrase_EX>& guesses) {
    std::vector<std::string> out;
    for (const Paraphrase_EX& g : guesses) {
        const FinePOS_EX fp = g.GetFinePOS();
        const FeatureStrings s = fp.GetFeatureStrings();
        for (const WordTemplate& t : Shipped().wordTemplates)
            if (t.pos == fp.GetPOS() && t.features[0] == s.Field(0) && t.weight / 2 == fp.GetFinePOSWeight() &&
                t.targetPOS == g.GetTargetPOS()) {
                out.push_back(t.label + "@" + g.GetEntry().GetHeadword());
                break;
            }
    }
    return out;
}

// The guesses from the ending "s" go under the small-letter headword "cats" and the proper noun
// goes under "Cats" as written. That is why six guesses make two entries.
TEST(GuessedEntries, EndingGuessesThenAProperNoun) {
    Dictionary_EX d = MakeTemporaryDictionary();
    std::vector<Paraphrase_EX> guesses;
    AddGuessedEntries(Shipped(), guesses, "Cats", false, d);
    EXPECT_EQ(Labels(guesses), (std::vector<std::string>{"N_S@cats", "VI01_S@cats", "VT01_S@cats", "ADJ_S@cats",
                                                         "ADV_S@cats", "PN_PL@Cats"}));
    EXPECT_EQ(EntryCount(d), 2u);
    EXPECT_EQ(guesses[1].GetTargetText(), "zxqUSE_SURFACE_FORM su-");
    EXPECT_EQ(guesses[0].GetTargetText(), "zxqUSE_SURFACE_FORM");

    // Emptied so that the list compared next holds the second call's guesses alone.
    guesses.clear();
    AddGuessedEntries(Shipped(), guesses, "Cats", true, d);  // ending guesses skipped
    EXPECT_EQ(Labels(guesses), std::vector<std::string>{"PN_PL@Cats"});
}

TEST(GuessedEntries, NamesFromEntryTemplates) {
    Dictionary_EX d = MakeTemporaryDictionary();
    std::vector<Paraphrase_EX> guesses;
    AddGuessedEntries(Shipped(), guesses, "McIntosh", false, d);
    ASSERT_EQ(guesses.size(), 2u);  // the name template, then the proper noun
    const FinePOS_EX fp = guesses[0].GetFinePOS();
    EXPECT_EQ(fp.GetPOS(), 22);
    EXPECT_EQ(fp.GetFinePOSWeight(), 10856);
    EXPECT_STREQ(fp.GetFeatureStrings().Field(0), "SSSC111212010__");
    EXPECT_EQ(guesses[0].GetTargetText(), "{McIntosh}");
    EXPECT_EQ(guesses[0].GetSemanticSlots()[0].atoms[0], 320);  // personname
    EXPECT_EQ(guesses[0].GetSemanticSlots()[0].flags, 3);
    // The first guess comes from a name template and is checked field by field above; just the
    // second is looked up among the word templates.
    EXPECT_EQ(Labels({guesses[1]}), std::vector<std::string>{"PN_SING@McIntosh"});

    guesses.clear();
    AddGuessedEntries(Shipped(), guesses, "Kowalski", false, d);
    ASSERT_FALSE(guesses.empty());
    // Another name gets a weight of its own, -94 against 10856 above, so the weight is not one
    // fixed value for names.
    EXPECT_EQ(guesses[0].GetFinePOS().GetFinePOSWeight(), -94);
}

// The first two rows differ in label and weight (-2 and -4) but agree in the other columns, so
// they yield one guess together. The VT01 row yields the second.
TEST(GuessedEntries, EquivalentTemplatesGiveOneGuess) {
    MorphologyTables t;
    ReadMorphologySource(t,
                         "word-templates\n"
                         "N_GENERIC | N | S | - | - | 134 | \"\" | -2\n"
                         "VI01_GENERIC | N | S | - | - | 134 | \"\" | -4\n"
                         "VT01_GENERIC | VT01 | P1I0 | - | - | 194 | \"su- \" | -2\n"
                         "end\n",
                         "t");
    // Called once the source text has been read and before the guesser uses the tables.
    t.Resolve();
    Dictionary_EX d = MakeTemporaryDictionary();
    std::vector<Paraphrase_EX> guesses;
    AddGuessedEntries(t, guesses, "blick", false, d);
    EXPECT_EQ(guesses.size(), 2u);
}

// The mask tells which kinds of word the ending allows, with 0 for no guess. A null base means
// that no base form may be returned. Base forms follow the ending rules and are not checked
// against a dictionary: "making" gets its e back, while "stopped" just loses "ed" and gives
// "stopp".
TEST(GuessPOS, EndingsAndSuffixes) {
    struct Case {
        const char* word;
        int mask;
        const char* base;
    } cases[] = {
        {"happiness", 4, nullptr}, {"making", 8, "make"},   {"Happiness", 4, nullptr},
        {"cities", 4, "city"},     {"agreed", 4, nullptr},  {"xyzzy", 0, nullptr},
        {"quickly", 2, nullptr},   {"stopped", 8, "stopp"}, {"ponies", 0, nullptr},
    };
    for (const Case& c : cases) {
        const POSGuess g = GuessPOS(Shipped(), c.word);
        EXPECT_EQ(g.mask, c.mask) << c.word;
        // Whether there is a base form is compared first, so that a missing one is reported
        // instead of being dereferenced below.
        EXPECT_EQ(g.baseForm.has_value(), c.base != nullptr) << c.word;
        if (c.base && g.baseForm) {
            EXPECT_EQ(*g.baseForm, c.base) << c.word;
        }
    }
}

}  // namespace
}  // namespace pennaro
