/*
 * Checks which faults Validate reports for an entry, and in which order. Noun and VerbEntry build
 * entries that are valid or nearly so, and a test then spoils one thing. FaultsOf validates a copy
 * with a Collector as the callback and returns the collected triples of field, error and index.
 * Most comparisons are between whole lists, so an additional report or a changed order fails them
 * too. The last tests look at the cached verdict and at the text handed over with a fault.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ej/userdict/UDEntryErrors.h"
#include "engine/ej/userdict/UDEntryInOSS_EX.h"

namespace pennaro {
namespace {

using namespace UserEntryPOS;
using namespace AdvancedVerbSubtype;
using Fault = std::tuple<int, int, int>;  // field, error, index

// Records each report in order of arrival. The two lists grow together, so texts[i] belongs to
// faults[i]. The text is copied, so it stays usable after Report returns.
class Collector : public UDEntryInOSS_EX::ErrorCallback {
  public:
    void Report(int field, int error, int index, const char* text) override {
        faults.emplace_back(field, error, index);
        // A report may come without a text, and a std::string must not be built from a null
        // pointer.
        texts.push_back(text ? text : "");
    }
    bool Has(const Fault& fault) const {
        return std::find(faults.begin(), faults.end(), fault) != faults.end();
    }
    int Count(int field, int error) const {
        return static_cast<int>(std::count_if(faults.begin(), faults.end(), [&](const Fault& f) {
            return std::get<0>(f) == field && std::get<1>(f) == error;
        }));
    }
    std::vector<Fault> faults;
    std::vector<std::string> texts;
};

// Valid with its default arguments. Passing an empty singular leaves the plural as the leader,
// which moves the index of a reported form from 0 to 1.
UDEntryInOSS_EX Noun(std::u16string singular = u"rice cooker",
                     std::u16string plural = u"rice cookers") {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(UserEntryPOS::Noun);
    entry.SetSourceForm(0, std::move(singular));
    entry.SetSourceForm(1, std::move(plural));
    entry.SetTranslation(u"炊飯器");
    return entry;
}

// Fills the slots from 0 upwards in the order given; an empty string in the list skips a form
// without shifting the later ones.
UDEntryInOSS_EX VerbEntry(int subtype, std::vector<std::u16string> forms,
                          std::vector<std::u16string> postpositions) {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(Verb);
    entry.SetVerbSubtype(subtype);
    for (std::size_t i = 0; i < forms.size(); ++i)
        entry.SetSourceForm(static_cast<int>(i), forms[i]);
    for (std::size_t i = 0; i < postpositions.size(); ++i)
        entry.SetPostposition(static_cast<int>(i), postpositions[i]);
    entry.SetTranslation(u"調べる");
    entry.SetInflectedTranslation(u"調べた");  // which of its two past forms
    return entry;
}

// Takes the entry by value, so a verdict cached by Validate stays in the copy and the caller's
// entry is unchanged. It also checks on every call that the result is true exactly when nothing
// was reported.
std::vector<Fault> FaultsOf(UDEntryInOSS_EX entry) {
    Collector collector;
    const bool valid = entry.Validate(&collector);
    EXPECT_EQ(valid, collector.faults.empty());
    return collector.faults;
}

TEST(UDEntryValidation, ValidEntriesReportNothing) {
    UDEntryInOSS_EX adjective;
    adjective.SetGrossPOS(Adjective);
    adjective.SetAdjectiveSubtype(AdjectiveType::Adj_prep);
    adjective.SetSourceForm(0, u"fond of");
    adjective.SetPostposition(0, u"が");
    adjective.SetTranslation(u"好きな");
    adjective.SetSemantics(0, u"human");
    // A second semantic label is accepted for this adjective sub-type; the same slot on a noun is
    // a fault in the next test.
    adjective.SetSemantics(1, u"automatic");
    const UDEntryInOSS_EX rows[] = {
        Noun(),
        VerbEntry(VT, {u"look up", u"looked up", u"", u"looks up", u"looking up"}, {u"を"}),
        VerbEntry(VT_part_prep, {u"put up with", u"", u"", u"puts up with"}, {u"を", u"に"}),
        VerbEntry(VI, {u"walk"}, {}),
        VerbEntry(VReporting, {u"say"}, {u"と"}),
        adjective,
    };
    // Comparing with an empty list, not just testing for emptiness, prints the unexpected faults
    // when an entry fails.
    for (const UDEntryInOSS_EX& entry : rows)
        EXPECT_EQ(FaultsOf(entry), std::vector<Fault>{})
            << std::string(entry.SourceForm(0).begin(), entry.SourceForm(0).end());
}

// Each entry breaks one rule or a few related ones, and its expected faults are listed in the
// order Validate reports them. A fault can bring a second one with it: a verb without a sub-type
// has no translation class either, so its translation is reported too.
TEST(UDEntryValidation, FaultsOfOneFieldEach) {
    using namespace UDEntryField;
    using namespace UDEntryError;
    auto withThird = Noun();
    withThird.SetSourceForm(2, u"stray");
    auto twoPostpositions = VerbEntry(VT, {u"take"}, {u"を", u"に"});
    auto badSubtypes = Noun();
    badSubtypes.SetVerbSubtype(VT);
    badSubtypes.SetPrepositionSubtype(1);
    badSubtypes.SetAdjectiveSubtype(1);
    // One more than 2, the highest always-use value accepted.
    badSubtypes.SetAlwaysUse(3);
    auto adverbInflected = Noun();
    adverbInflected.SetInflectedTranslation(u"炊いた");
    auto semantics = Noun();
    // The capital P makes the second atom unknown, while the label in slot 1 is a fault for a noun
    // even though "human" itself is valid.
    semantics.SetSemantics(0, u"human Place");
    semantics.SetSemantics(1, u"human");
    auto tooManyAtoms = Noun();
    // Nine atoms, so that only their number is wrong.
    tooManyAtoms.SetSemantics(
        0, u"abstract action animate artifact business cognition communication document food");
    auto badPostposition = VerbEntry(VT, {u"take"}, {u"\U00020BB7"});
    const struct {
        const char* name;
        UDEntryInOSS_EX entry;
        std::vector<Fault> faults;
    } rows[] = {
        {"noun with a third form", withThird, {{Inflections, InflectionNotValid, 2}}},
        {"transitive without postposition",
         VerbEntry(VT, {u"take"}, {}),
         {{Postposition, PostpositionRequired, 0}}},
        {"transitive with two postpositions",
         twoPostpositions,
         {{Postposition, PostpositionUnexpected, 1}}},
        {"sub-types of other parts of speech",
         badSubtypes,
         {{VerbSubtype, VerbSubtypeForNonVerb, 0},
          {PrepositionSubtype, PrepositionSubtypeForNonPreposition, 0},
          {AdjectiveSubtype, AdjectiveSubtypeForNonAdjective, 0},
          {AlwaysUse, OutOfRange, 0},
          {Translation, BadEnding, 0}}},  // no translation class for such a category
        {"verb without sub-type",
         VerbEntry(NotApplicable, {u"take"}, {}),
         {{VerbSubtype, OutOfRange, 0}, {Translation, BadEnding, 0}}},
        {"noun with an inflected translation",
         adverbInflected,
         {{InflectedTranslation, InflectedTranslationNotExpected, 0},
          {InflectedTranslation, InvalidInflectedTranslation, 0}}},
        {"semantic labels",
         semantics,
         {{Semantics, SemanticsNotExpected, 1}, {Semantics, InvalidSemantics, 0}}},
        {"too many atoms", tooManyAtoms, {{Semantics, TooManySemanticAtoms, 0}}},
        {"postposition outside code page 932",
         badPostposition,
         {{Postposition, InvalidCharacters, 0}}},
        {"transitive/particle with a one-word infinitive",
         VerbEntry(VT_part, {u"take", u"took off", u"taken"}, {u"を"}),
         {{Inflections, ParticleRequired, 0}}},
        {"particle words that differ",
         VerbEntry(VT_part_prep,
                   {u"put up with", u"put down with", u"put up to", u"puts up with", u"put"},
                   {u"を", u"に"}),
         {{Inflections, ParticleMismatch, 1},
          {Inflections, ParticleMismatch, 2},
          {Inflections, ParticleMismatch, 4}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // In the last row the infinitive sets the words "up with". Slots 1, 2 and 4 end
        // differently and are reported, while "puts up with" in slot 3 agrees. In the row before
        // it the infinitive has no particle to compare with, so just slot 0 is reported.
        EXPECT_EQ(FaultsOf(row.entry), row.faults);
    }
}

TEST(UDEntryValidation, AnEmptyEntryReportsItsMissingFields) {
    Collector collector;
    UDEntryInOSS_EX entry;
    EXPECT_FALSE(entry.Validate(&collector));
    // Has is used here because the test asks only that these three faults are among those
    // reported.
    EXPECT_TRUE(collector.Has({1, 11, 0}));
    EXPECT_TRUE(collector.Has({8, 7, 0}));
    EXPECT_TRUE(collector.Has({10, 8, 0}));
}

// The same entry with "fond of" is valid above. Here the preposition is absent, and the
// postposition and translation are filled in so that nothing else is reported.
TEST(UDEntryValidation, AnAdjectiveWithAPrepositionNeedsTwoWords) {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(Adjective);
    entry.SetAdjectiveSubtype(AdjectiveType::Adj_prep);
    entry.SetSourceForm(0, u"fond");
    entry.SetPostposition(0, u"が");
    entry.SetTranslation(u"好きな");
    EXPECT_EQ(FaultsOf(entry), (std::vector<Fault>{{8, 1, 0}}));
}

TEST(UDEntryValidation, OnlyTheFirstFormIsExaminedAndEachRuleReportsOnce) {
    // Both forms contain Japanese characters, yet one fault with index 0 is expected.
    auto japanese = Noun(u"炊飯器 の 釜", u"釜s");
    Collector collector;
    EXPECT_FALSE(japanese.Validate(&collector));
    EXPECT_EQ(collector.faults, (std::vector<Fault>{{8, 4, 0}}));

    // Both words are too long, but the rule reports once for the form and not once for each word.
    auto longWords = Noun(std::u16string(81, u'a') + u" " + std::u16string(90, u'b'), u"");
    EXPECT_EQ(FaultsOf(longWords), (std::vector<Fault>{{8, 5, 0}}));
    std::u16string many;
    // 256 words of one letter make 512 units, well under the length limit, so the number of words
    // is the only fault. With the singular empty the plural is examined, hence index 1.
    for (int i = 0; i < 256; ++i) many += u"a ";
    EXPECT_EQ(FaultsOf(Noun(u"", many)), (std::vector<Fault>{{8, 6, 1}}));
    // A single word of 1024 units breaks the limit for the whole form and the one for a word,
    // reported in that order.
    EXPECT_EQ(FaultsOf(Noun(std::u16string(1024, u'a'), u"")),
              (std::vector<Fault>{{8, 9, 0}, {8, 5, 0}}));
    EXPECT_EQ(FaultsOf(Noun(u"", u"")), (std::vector<Fault>{{8, 7, 0}}));
}

// The rows stand on both sides of each limit. A translation may have 1023 units but not 1024, and
// an inflected one 1039 but not 1040. Both rows with an inflected translation also expect error
// 23, whatever its length.
TEST(UDEntryValidation, LengthLimitsOfTheTranslations) {
    const struct {
        std::size_t translation, inflected;
        std::vector<Fault> faults;
    } rows[] = {
        {1023, 0, {}},
        {1024, 0, {{10, 9, 0}}},
        {1023, 1039, {{11, 23, 0}}},
        {1023, 1040, {{11, 9, 0}, {11, 23, 0}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.translation << "/" << row.inflected);
        UDEntryInOSS_EX entry;
        entry.SetGrossPOS(PrepositionalPhrase);
        entry.SetSourceForm(0, u"at once");
        // Each of these characters is one UTF-16 unit, so the repeat count is the length that is
        // measured.
        entry.SetTranslation(std::u16string(row.translation, u'あ'));
        entry.SetInflectedTranslation(std::u16string(row.inflected, u'い'));
        EXPECT_EQ(FaultsOf(entry), row.faults);
    }
}

TEST(UDEntryValidation, AValidVerdictIsCachedAnInvalidOneIsNot) {
    UDEntryInOSS_EX valid = Noun();
    Collector first, second;
    EXPECT_TRUE(valid.Validate(&first));
    EXPECT_TRUE(valid.IsValidated());
    EXPECT_TRUE(valid.Validate(&second));
    EXPECT_TRUE(second.faults.empty());

    UDEntryInOSS_EX invalid = Noun(u"");
    // The default plural would otherwise still serve as a source form, so it has to go too.
    invalid.SetSourceForm(1, u"");
    Collector again1, again2;
    EXPECT_FALSE(invalid.Validate(&again1));
    // A second run must report everything again; with a cached invalid verdict this callback would
    // receive nothing.
    EXPECT_FALSE(invalid.Validate(&again2));
    EXPECT_EQ(again1.faults, again2.faults);
    EXPECT_FALSE(again2.faults.empty());
    // Without a callback only the verdict is returned.
    EXPECT_FALSE(invalid.Validate(nullptr));

    // Changing a field has to drop the cached verdict, or Validate would still answer true for an
    // entry without a translation.
    valid.SetTranslation(u"");
    EXPECT_FALSE(valid.IsValidated());
    EXPECT_FALSE(valid.Validate(nullptr));
}

TEST(UDEntryValidation, TheTextOfARejectedLabel) {
    auto entry = Noun();
    entry.SetSemantics(0, u"human Place");
    Collector collector;
    entry.Validate(&collector);
    // Stops the test here if nothing was reported, as texts[0] would not exist.
    ASSERT_EQ(collector.faults.size(), 1u);
    // The text is the rejected atom alone, not the whole label "human Place".
    EXPECT_EQ(collector.texts[0], "Place");
}

}  // namespace
}  // namespace pennaro
