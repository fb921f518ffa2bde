// User dictionaries in the engine's dictionary model: lookups with the
// dead-end shortcut, named interfaces, ids, and the entries made from each
// form of a stored entry.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/lexicon/DictionaryExceptions.h"
#include "engine/ej/morphology/MorphologyTableFile.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "engine/ej/userdict/UDUtf8.h"
#include "engine/ej/userdict/UserDictionaryModel.h"
#include "engine/ej/userdict/UserDictionaryOpening.h"
#include "engine/ej/userdict/tests/UDFileTestSupport.h"
#include "engine/ej/userdict/tests/UserDictionaryModelFixture.h"
#include "platform/com/ComPtr.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

using test::Counting;
using test::Headwords;
using test::NounEntry;
using test::Tables;
using test::UserDictionaryModel;
using test::VerbEntry;

// The rows run in order against one dictionary, because each lookup leaves state for the next. A
// key with nothing longer in the file becomes the dead end, and a later key that extends it is
// answered as empty without asking the file. After "bookcase", "bookcases" costs no file lookup;
// "boo" has longer keys, so it clears the dead end and "bookcasex" reaches the file again. Moving
// or inserting a row changes what the rows after it must expect.
TEST_F(UserDictionaryModel, DeadEndShortcutAndMaybeLonger) {
    Dictionary_EX d = Make({NounEntry(u"book"), NounEntry(u"bookcase")});
    auto* body = Body(d);
    Counting callback;
    struct Row {
        const char* key;
        std::vector<std::string> found;
        bool reachesFile;
        // A running total over the rows so far, not the calls of this row: "boo" raises it to 1
        // and "BOOK" to 2.
        int callbacks;  // callback calls after the row
    };
    const Row rows[] = {
        {"bookcase", {"bookcase"}, true, 0},   // nothing longer: the dead end is "bookcase"
        {"bookcases", {}, false, 0},           // one byte more: no file call
        {"bookcase", {"bookcase"}, true, 0},   // equal to the dead end: the file again
        {"boo", {}, true, 1},                  // longer keys exist: callback, shortcut cleared
        {"bookcasex", {}, true, 1},            // reaches the file after the clearing
        {"BOOK", {"book"}, true, 2},           // without regard to case; longer ones exist
        {"zebra", {}, true, 2},                // no candidate groups: empty, no error
        {"zebras", {}, false, 2},
    };
    for (const Row& row : rows) {
        // The body's counter keeps growing, so the row is judged by the difference, which is one
        // or nothing.
        const std::uint64_t before = body->FileLookupCount();
        EXPECT_EQ(Headwords(d.Lookup(row.key, &callback)), row.found) << row.key;
        EXPECT_EQ(body->FileLookupCount() - before, row.reachesFile ? 1u : 0u) << row.key;
        EXPECT_EQ(callback.calls, row.callbacks) << row.key;
    }
}

// Guards the shortcut against going stale. The lookup of "kettle" leaves a dead end that would
// answer "kettles" as empty, which is right only until the file gains that word.
TEST_F(UserDictionaryModel, AWordAddedThroughTheFileObjectIsFoundByTheNextLookup) {
    Dictionary_EX d = Make({NounEntry(u"kettle")});
    EXPECT_TRUE(Headwords(d.Lookup("kettle")).size() == 1);
    EXPECT_TRUE(Headwords(d.Lookup("kettles")).empty());  // dead end "kettle" ... then:
    // The entry goes straight into the file object, not through the dictionary. If the dead end
    // outlived this change, the next lookup would still come back empty.
    Add(object, NounEntry(u"kettles"));
    EXPECT_EQ(Headwords(d.Lookup("kettles")), std::vector<std::string>{"kettles"});
}

// Covers what the dictionary offers besides lookups: an id that starts at 10000 and can be
// changed, interfaces asked for by name, and the operations it refuses.
TEST_F(UserDictionaryModel, IdsInterfacesAndRefusals) {
    Dictionary_EX d = Make({NounEntry(u"book")});
    EXPECT_EQ(d.GetDictionaryId(), 10000);
    d.SetDictionaryId(10003);
    EXPECT_EQ(d.GetDictionaryId(), 10003);
    for (const char* name : {kLowerCaseWordsInterfaceName, kCanUseUpPeriodInterfaceName,
                             kSingleWordsWithPeriodsInterfaceName, kMiscelaneousDictionaryInfoInterfaceName}) {
        DictionaryInterface_* first = d.GetInterface(name);
        ASSERT_NE(first, nullptr) << name;
        // Asking again must give the same pointer, so a caller may compare interface pointers or
        // ask repeatedly.
        EXPECT_EQ(d.GetInterface(name), first) << name;
    }
    // These names are known to the engine but not offered by a user dictionary, and the answer is
    // null, not an exception. The last one is a literal close to a supported name; it shows that
    // the name must match the constant's own text.
    for (const char* name : {kAlmightyIdiomInterfaceName, kCannotBeginSentInterfaceName, kCannotEndSentInterfaceName,
                             kCannotBeginAndEndSentInterfaceName, kGrammaticalFormWordsInterfaceName,
                             kDictionaryLearningInterfaceName, "LowerCaseWordsInterface"}) {
        EXPECT_EQ(d.GetInterface(name), nullptr) << name;
    }
    auto* info = dynamic_cast<MiscelaneousDictionaryInfoInterface_*>(
        d.GetInterface(kMiscelaneousDictionaryInfoInterfaceName));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->NumberOfEntries(), 1u);
    EXPECT_TRUE(info->Modifiable());
    // Modifiable is true, yet domains and entry edits at the level of the dictionary are refused.
    // Words get in through the file object, as Add does it.
    EXPECT_THROW(d.SetDomains(DomainSet{}), NotSupportedOnDictionary<Dictionary_EX>);
    EXPECT_THROW(d.AddEntry("x"), NotSupportedOnDictionary<Dictionary_EX>);
    EXPECT_THROW(d.FindEntry(Entry_EX()), NotSupportedOnDictionary<Dictionary_EX>);
    EXPECT_THROW(d.DeleteEntry(Entry_EX()), NotSupportedOnDictionary<Dictionary_EX>);
    // EXPECT_THROW cannot look inside the exception, so the call is repeated to check which
    // dictionary it carries. A missing throw would pass silently here, but the same call has been
    // checked above.
    try {
        d.SetDomains(DomainSet{});
    } catch (const NotSupportedOnDictionary<Dictionary_EX>& e) {
        EXPECT_EQ(e.GetDictionary().Body(), d.Body());
    }
}

TEST_F(UserDictionaryModel, OpenerNumbersTheDictionaryAndSeesReadOnlyFiles) {
    // Called only to write the file; the returned dictionary is dropped at once.
    Make({NounEntry(u"book")});
    // Lets go of the fixture's file object, so that the opener below works from the path and not
    // beside an object that is still held.
    object = nullptr;
    Dictionary_EX writable = OpenUserDictionaryForEngine(path, 10002, Tables());
    EXPECT_EQ(writable.GetDictionaryId(), 10002);
    EXPECT_TRUE(writable.IsWritable());
    // Drops the writable dictionary before the mode of its file changes, so the read-only case
    // starts from a fresh open.
    writable = Dictionary_EX();
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Root may write to a file whatever its mode says, so under root the dictionary would not come
    // out as read-only and the check is skipped.
    if (::geteuid() != 0) {
        Dictionary_EX readOnly = OpenUserDictionaryForEngine(path, 10001, Tables());
        EXPECT_FALSE(readOnly.IsWritable());
        EXPECT_EQ(Headwords(readOnly.Lookup("book")), std::vector<std::string>{"book"});
    }
    try {
        OpenUserDictionaryForEngine(folder.Path() + "/missing.MQUEJ", 10001, Tables());
        // Reached only when the opener returns normally; without it a missing exception would let
        // the test pass.
        ADD_FAILURE() << "a missing file opened";
    } catch (const FileException& e) {
        EXPECT_EQ(e.FileName(), folder.Path() + "/missing.MQUEJ");
    }
}

// Two orders are at work. The groups come sorted, "apple" before "mouse" although it was added
// second, while the forms inside a group keep their stored order, so "mouse" comes before "mice"
// against the alphabet.
TEST_F(UserDictionaryModel, BeginAndEndWalkEveryFormOfTheGroupsInOrder) {
    Dictionary_EX d = Make({NounEntry(u"mouse", u"mice"), NounEntry(u"apple")});
    std::vector<std::string> forms;
    for (auto it = d.Begin(); !it.AtEnd(); it.Advance()) forms.push_back(it.Current().GetHeadword());
    EXPECT_EQ(forms, (std::vector<std::string>{"apple", "mouse", "mice"}));
    auto end = d.End();
    EXPECT_TRUE(end.AtEnd());
    // End stands one past the last form. The first step back must land on the last form of the
    // last group, and the second must stay inside that group.
    end.Retreat();
    EXPECT_EQ(end.Current().GetHeadword(), "mice");
    end.Retreat();
    EXPECT_EQ(end.Current().GetHeadword(), "mouse");
}

// ---------------------------------------------------------------- entries

TEST_F(UserDictionaryModel, MouseAndMiceAreOneEntryInflectedSingularThenPlural) {
    // Both forms come from one stored group. Each has its own key and its own entry object, but
    // the two must count as the same entry and show the same inflections.
    Dictionary_EX d = Make({NounEntry(u"mouse", u"mice", u"ネズミ")});
    const std::vector<std::string> mouse = Headwords(d.Lookup("mouse"));
    ASSERT_EQ(mouse, std::vector<std::string>{"mouse"});
    Entry_EX singular = d.Lookup("mouse").Current();
    Entry_EX plural = d.Lookup("mice").Current();
    EXPECT_TRUE(singular.IsSameEntry(plural));
    EXPECT_TRUE(plural.IsSameEntry(singular));
    // Starting from the plural must give the same list and the same leader as starting from the
    // singular: the leader is the base form, not the form that was looked up.
    for (const Entry_EX& entry : {singular, plural}) {
        FinePOS_EX fp = entry.GetFinePOSes().Current();
        std::vector<std::string> forms;
        for (auto it = fp.GetCFGroup(); !it.AtEnd(); it.Advance()) forms.push_back(it.Current().GetEntry().GetHeadword());
        EXPECT_EQ(forms, (std::vector<std::string>{"mouse", "mice"}));
        EXPECT_EQ(fp.GetCFLeader().GetEntry().GetHeadword(), "mouse");
        EXPECT_EQ(fp.GetPOS(), 22);
    }
    // The stored plural is the plural's template ("P..." code); the singular's
    // is the singular's.
    EXPECT_EQ(singular.GetFinePOSes().Current().GetFeatureStrings().fields[0][0], 'S');
    EXPECT_EQ(plural.GetFinePOSes().Current().GetFeatureStrings().fields[0][0], 'P');
    Paraphrase_EX pp = singular.GetFinePOSes().Current().GetParaphrases().Current();
    // The stored translation is wide text and the model hands out narrow text, so the expected
    // value goes through the same conversion.
    EXPECT_EQ(pp.GetListedTargetText(), ConvertWideToNarrowAnsi(u"ネズミ"));
    // Comparing with an empty entry must answer false, not fail.
    EXPECT_FALSE(d.Lookup("mouse").Current().IsSameEntry(Entry_EX()));
}

TEST_F(UserDictionaryModel, AVerbWithoutItsOwnPastParticipleHasNoEntryForForm2) {
    // Forms: base, past, past participle (empty), third person, gerund.
    Dictionary_EX d = Make({VerbEntry(AdvancedVerbSubtype::VT, {u"grok", u"grokked", u"", u"groks", u"grokking"}, {u"を"})});
    // Found once, through the past form alone. A verb that stores its past participle separately
    // gives two results for the same spelling, as the phrasal verb test shows.
    EXPECT_EQ(Headwords(d.Lookup("grokked")), std::vector<std::string>{"grokked"});
    FinePOS_EX fp = d.Lookup("grok").Current().GetFinePOSes().Current();
    std::vector<std::string> forms;
    for (auto it = fp.GetCFGroup(); !it.AtEnd(); it.Advance()) forms.push_back(it.Current().GetEntry().GetHeadword());
    // Five forms are stored and four are walked: the empty one is skipped, without ending the walk
    // or showing up as an empty headword.
    EXPECT_EQ(forms, (std::vector<std::string>{"grok", "grokked", "groks", "grokking"}));
}

// The key is the form less the trailing words that its subtype takes: one for VT_part, VI_prep and
// Adj_prep, two for VT_part_prep. "put up with" has two blanks and is cut to "put", while "put up"
// has only one and stays whole. VI_part, plain adjectives and nouns lose nothing, and the case of
// the letters is kept.
TEST(UserEntryKeyForm, TrailingWordsOfTheKind) {
    using namespace AdvancedVerbSubtype;
    struct Row {
        const char* form;
        int pos, verb, adjective;
        const char* key;
    } rows[] = {
        {"look after", UserEntryPOS::Verb, VT_part, 0, "look"},
        {"look", UserEntryPOS::Verb, VT_part, 0, "look"},  // one word stays whole
        {"put up with", UserEntryPOS::Verb, VT_part_prep, 0, "put"},
        {"put up", UserEntryPOS::Verb, VT_part_prep, 0, "put up"},  // too few blanks
        {"give up", UserEntryPOS::Verb, VI_part, 0, "give up"},
        {"rely on", UserEntryPOS::Verb, VI_prep, 0, "rely"},
        {"Look After", UserEntryPOS::Verb, VT_part, 0, "Look"},
        {"fond of", UserEntryPOS::Adjective, 0, AdjectiveType::Adj_prep, "fond"},
        {"fond of", UserEntryPOS::Adjective, 0, AdjectiveType::Adj_plain, "fond of"},
        {"New York", UserEntryPOS::Noun, 0, 0, "New York"},
    };
    for (const Row& r : rows) EXPECT_EQ(KeyForm(r.form, r.pos, r.verb, r.adjective), r.key) << r.form;
}

// For verbs and adjectives the counter picks a word from the end: in "put up with", 0 gives "with"
// and 1 gives "up". A noun gives its whole form with blanks turned into underscores. The first
// character is made lower case, or becomes q when it is not a plain letter, so "3D printer" gives
// "qD_printer"; later letters keep their case.
TEST(UserEntryFormWordText, PlaceholderTexts) {
    struct Row {
        const char* form;
        int pos, counter;
        // In the byte strings a hex escape runs on for as long as hex digits follow. The character
        // after an escape must therefore not be one, or it would be read as part of it.
        const char* text;
    } rows[] = {
        {"look after", UserEntryPOS::Verb, 0, "after"},
        {"put up with", UserEntryPOS::Verb, 0, "with"},
        {"put up with", UserEntryPOS::Verb, 1, "up"},
        {"New York", UserEntryPOS::Noun, 0, "new_York"},
        {"3D printer", UserEntryPOS::Noun, 0, "qD_printer"},
        {"-ish", UserEntryPOS::Noun, 0, "qish"},
        {"\x83\x41 b", UserEntryPOS::Noun, 0, "q\x41_b"},  // a double-byte ' ' is no blank
        {"\x83\x20", UserEntryPOS::Noun, 0, "q\x20"},
        {"Fond of", UserEntryPOS::Adjective, 1, "fond"},
    };
    for (const Row& r : rows) EXPECT_EQ(FormWordText(r.form, r.pos, r.counter), r.text) << r.form;
}

TEST_F(UserDictionaryModel, PhrasalVerbFeatureStringsTakeTheParticle) {
    Dictionary_EX d = Make({VerbEntry(AdvancedVerbSubtype::VT_part,
                                      {u"look up", u"looked up", u"looked up", u"looks up", u"looking up"},
                                      {u"を"})});
    const std::vector<std::string> found = Headwords(d.Lookup("looked"));
    // The stored past and past participle are both "looked up" and both are cut to "looked", so
    // the key leads to two entries.
    ASSERT_EQ(found, (std::vector<std::string>{"looked", "looked"}));  // past and past participle
    FinePOS_EX fp = d.Lookup("look").Current().GetFinePOSes().Current();
    const FeatureStrings strings = fp.GetFeatureStrings();
    bool particle = false;
    // The particle may stand in any of the fields; the test asks only that one of them is exactly
    // "up".
    for (const auto& field : strings.fields) particle |= std::string(field) == "up";
    EXPECT_TRUE(particle);
    Paraphrase_EX pp = fp.GetParaphrases().Current();
    // The を given with the verb is expected in the note in its Latin spelling.
    EXPECT_NE(pp.GetParaphraseNote().find("wo"), std::string::npos) << pp.GetParaphraseNote();
    // Only the one-word key: "look up" itself is no key of a VT_part entry.
    EXPECT_TRUE(Headwords(d.Lookup("look up")).empty());
}

// Three nouns differ only in their semantics: the text "automatic", none stored, and "food". The
// first two must end with the same default noun record, so "automatic" must not be parsed as if it
// were a category; only "food" may replace the default.
TEST_F(UserDictionaryModel, SemanticsAutomaticKeepsTheDefaultRecord) {
    UDEntryInOSS_EX automatic = NounEntry(u"teapot");
    automatic.SetSemantics(0, u"automatic");
    UDEntryInOSS_EX unset = NounEntry(u"saucer");  // stored without semantics
    UDEntryInOSS_EX food = NounEntry(u"scone");
    food.SetSemantics(0, u"food");
    Dictionary_EX d = Make({automatic, unset, food});
    const SemanticSlots none = d.Lookup("saucer").Current().GetFinePOSes().Current().GetParaphrases().Current().GetSemanticSlots();
    // Compares the whole record byte by byte, so a change in any slot shows.
    EXPECT_EQ(std::memcmp(&none, &NounSemanticSlots(), sizeof none), 0);
    const SemanticSlots kept = d.Lookup("teapot").Current().GetFinePOSes().Current().GetParaphrases().Current().GetSemanticSlots();
    const SemanticSlots parsed = d.Lookup("scone").Current().GetFinePOSes().Current().GetParaphrases().Current().GetSemanticSlots();
    EXPECT_EQ(std::memcmp(&kept, &NounSemanticSlots(), sizeof kept), 0);
    // Here only the first slot is compared, and it has to differ from the default.
    EXPECT_NE(std::memcmp(&parsed[0], &NounSemanticSlots()[0], sizeof parsed[0]), 0);
    EXPECT_EQ(parsed[0].flags & 7, 3);  // a parsed list with the noun flag
}

// Reads the values first, tries each setter on the entry, its fine POS and its paraphrase, then
// reads again. A setter that changed something before throwing would pass the throw checks and be
// caught by the second reading.
TEST_F(UserDictionaryModel, EverySetterThrowsReadOnlyAndChangesNothing) {
    Dictionary_EX d = Make({NounEntry(u"book", u"", u"ブック")});
    Entry_EX entry = d.Lookup("book").Current();
    FinePOS_EX fp = entry.GetFinePOSes().Current();
    Paraphrase_EX pp = fp.GetParaphrases().Current();
    // These are copies, so the later comparison is with the old values and not with the object's
    // present state.
    const FeatureStrings strings = fp.GetFeatureStrings();
    const std::string target = pp.GetTargetText();
    const int pos = fp.GetPOS();
    const std::int16_t weight = fp.GetFinePOSWeight();
    using Refused = NotSupportedOnReadOnlyDictionary<Dictionary_EX>;
    EXPECT_THROW(entry.AddFinePOS(), Refused);
    EXPECT_THROW(entry.DeleteFinePOS(fp), Refused);
    EXPECT_THROW(fp.SetCFLeader(fp), Refused);
    EXPECT_THROW(fp.SetPOS(1), Refused);
    EXPECT_THROW(fp.SetMarkA0(true), Refused);
    EXPECT_THROW(fp.SetMarkA1(true), Refused);
    EXPECT_THROW(fp.SetVariantCode(2), Refused);
    EXPECT_THROW(fp.SetMarkB0(true), Refused);
    EXPECT_THROW(fp.SetMarkB1(true), Refused);
    EXPECT_THROW(fp.SetCannotBeginSent(true), Refused);
    EXPECT_THROW(fp.SetCannotEndSent(true), Refused);
    EXPECT_THROW(fp.SetCannotBeginAndEndSent(true), Refused);
    EXPECT_THROW(fp.SetFinePOSWeight(5), Refused);
    EXPECT_THROW(fp.SetFeatureStrings(FeatureStrings{}), Refused);
    EXPECT_THROW(fp.SetDomainCounts({}), Refused);
    EXPECT_THROW(fp.AddParaphrase(), Refused);
    EXPECT_THROW(fp.DeleteParaphrase(pp), Refused);
    EXPECT_THROW(pp.SetListedTargetText("x"), Refused);
    EXPECT_THROW(pp.SetTargetText("x"), Refused);
    EXPECT_THROW(pp.SetTargetPOS(1), Refused);
    EXPECT_THROW(pp.SetParaphraseMark(true), Refused);
    EXPECT_THROW(pp.SetParaphraseWeight(1), Refused);
    EXPECT_THROW(pp.SetParaphraseSerial(1), Refused);
    EXPECT_THROW(pp.SetSemanticSlots(SemanticSlots{}), Refused);
    EXPECT_THROW(pp.SetParaphraseDomains(DomainSet{}), Refused);
    EXPECT_THROW(pp.SetParaphraseNote("x"), Refused);
    EXPECT_THROW(pp.SetParaphraseCode3(1), Refused);
    const FeatureStrings after = fp.GetFeatureStrings();
    EXPECT_EQ(std::memcmp(&strings, &after, sizeof strings), 0);
    EXPECT_EQ(pp.GetTargetText(), target);
    EXPECT_EQ(fp.GetPOS(), pos);
    EXPECT_EQ(fp.GetFinePOSWeight(), weight);
    EXPECT_EQ(pp.GetListedTargetText(), ConvertWideToNarrowAnsi(u"ブック"));
    try {
        fp.SetPOS(1);
    } catch (const Refused& e) {
        // The setter was called on a fine POS, yet the exception must lead back to the dictionary
        // that the entry came from.
        EXPECT_EQ(e.GetDictionary().Body(), d.Body());
    }
}

TEST_F(UserDictionaryModel, AFormWithoutACodeRowYieldsNoEntry) {
    // The dictionary is empty and serves only for its body; the group below is passed to
    // MakeUserEntry directly and never added to the file.
    Dictionary_EX d = Make({});
    UDEntryInOSS_EX adjective;
    adjective.SetGrossPOS(UserEntryPOS::Adjective);
    adjective.SetAdjectiveSubtype(AdjectiveType::NotApplicable);
    adjective.SetSourceForm(0, u"blue");
    adjective.SetTranslation(u"青い");
    ComPtr<IUDEntryGroup> group;
    group.Attach(NewUDEntryGroup(adjective));
    auto* body = Body(d);
    // With this subtype no row of the code table fits the adjective, so the result is empty
    // although the form has text. With Adj_plain the same form yields an entry.
    EXPECT_FALSE(MakeUserEntry(body, group.Get(), 0).has_value());
    adjective.SetAdjectiveSubtype(AdjectiveType::Adj_plain);
    group.Attach(NewUDEntryGroup(adjective));
    EXPECT_TRUE(MakeUserEntry(body, group.Get(), 0).has_value());
    EXPECT_FALSE(MakeUserEntry(body, group.Get(), 1).has_value());  // no such form
}

TEST_F(UserDictionaryModel, CapitalisedNounsAreProperNouns) {
    Dictionary_EX d = Make({NounEntry(u"New York", u"", u"ニューヨーク")});
    FinePOS_EX fp = d.Lookup("New York").Current().GetFinePOSes().Current();
    // The same number as for "mouse", so the POS does not tell a proper noun from a common one;
    // the semantic slots compared below do.
    EXPECT_EQ(fp.GetPOS(), 22);
    const SemanticSlots slots = fp.GetParaphrases().Current().GetSemanticSlots();
    EXPECT_EQ(std::memcmp(&slots, &ProperNounSemanticSlots(), sizeof slots), 0);
}

}  // namespace
}  // namespace pennaro
