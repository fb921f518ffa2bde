/*
 * Checks the table that gives each form of a user's entry its template code. The table is compared
 * with the word template file on disk, where each code needs a template of the right weight, and
 * then with rows written out here. Further tests build entries and search for the row of a form,
 * which depends on part of speech, subtype, form number, capitals and whether a verb has its own
 * past participle. Some checks pin row numbers, so inserting or moving rows in the table breaks
 * them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "engine/ej/userdict/UDEntryInOSS_EX.h"
#include "engine/ej/userdict/UserEntryCodeTable.h"

namespace pennaro {
namespace {

// Collects the text before the first " | " of each line, passing over blank lines, lines starting
// with # and lines without that separator. A file that cannot be opened gives an empty set and no
// error.
std::set<std::string> TemplateLabels() {
    std::ifstream in(PENNARO_EJ_WORD_TEMPLATES);
    std::set<std::string> labels;
    for (std::string line; std::getline(in, line);) {
        const auto bar = line.find(" | ");
        if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
        labels.insert(line.substr(0, bar));
    }
    return labels;
}

TEST(UserEntryCodeTable, SixtyFiveRowsWithUniqueNamesThatEachHaveAWordTemplate) {
    const auto table = UserEntryCodeTable();
    ASSERT_EQ(table.size(), 65u);
    const std::set<std::string> labels = TemplateLabels();
    // Catches a template file that is missing or hardly read. Without this check each row below
    // would fail with a misleading message.
    ASSERT_GT(labels.size(), 100u) << PENNARO_EJ_WORD_TEMPLATES;
    std::set<std::string> names;
    for (const UserEntryCode& row : table) {
        // The second member of the result is false when the name was already in the set, which is
        // how a duplicate is noticed.
        EXPECT_TRUE(names.insert(row.codeName).second) << row.codeName;
        EXPECT_TRUE(labels.count(row.codeName)) << row.codeName << " has no word template";
    }
}

// A user's word weighs as much as a dictionary word in every form: each row's
// template has the weight 0 (guessed words' templates weigh less, and a user
// verb read through one lost its past to the system dictionary's reading).
TEST(UserEntryCodeTable, EveryRowsTemplateWeighsAsADictionaryWord) {
    std::ifstream in(PENNARO_EJ_WORD_TEMPLATES);
    std::map<std::string, std::string> weights;
    for (std::string line; std::getline(in, line);) {
        const auto bar = line.find(" | ");
        // The weight is the last field, however many stand between. From "A | b | 0" the label is
        // "A" and the weight "0"; the 3 added below skips the separator itself.
        const auto last = line.rfind(" | ");
        if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
        weights[line.substr(0, bar)] = line.substr(last + 3);
    }
    int checked = 0;
    for (const UserEntryCode& row : UserEntryCodeTable()) {
        const auto found = weights.find(row.codeName);
        ASSERT_NE(found, weights.end()) << row.codeName;
        // Compared as text, so "0.0" or a trailing blank would fail as well.
        EXPECT_EQ(found->second, "0") << row.codeName;
        ++checked;
    }
    EXPECT_EQ(checked, 65);
}

// Pins sample rows by index. The second number of a category is the form: 0 base, 1 past, 2 past
// participle, 3 third person, 4 gerund. Row 12 holds a past that also serves as past participle,
// and row 16 a past participle stored on its own.
TEST(UserEntryCodeTable, RowsOfTheVerbGroups) {
    const auto table = UserEntryCodeTable();
    const struct {
        int index;
        const char* name;
        UserEntryCategory category;
        PastParticipleRule rule;
    } rows[] = {
        {7, "UD_INTR", {UserEntryPOS::Verb, 0, AdvancedVerbSubtype::VI, 0, 0}, PastParticipleRule::Always},
        {8, "UD_INTR_3RD", {UserEntryPOS::Verb, 3, AdvancedVerbSubtype::VI, 0, 0}, PastParticipleRule::Always},
        {12, "UD_INTR_PPL", {UserEntryPOS::Verb, 1, AdvancedVerbSubtype::VI, 0, 0},
         PastParticipleRule::PastIsPastParticiple},
        {16, "UD_TRANS_PPL_ONLY", {UserEntryPOS::Verb, 2, AdvancedVerbSubtype::VT, 0, 0},
         PastParticipleRule::OwnPastParticiple},
        {37, "TRANS_PART_INF", {UserEntryPOS::Verb, 0, AdvancedVerbSubtype::VT_part, 0, 0},
         PastParticipleRule::Always},
        {59, "INTR_REPORTING_GERUND", {UserEntryPOS::Verb, 4, AdvancedVerbSubtype::VReporting, 0, 0},
         PastParticipleRule::Always},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_STREQ(table[row.index].codeName, row.name);
        EXPECT_EQ(table[row.index].category, row.category);
        EXPECT_EQ(table[row.index].pastParticipleRule, row.rule);
        EXPECT_EQ(table[row.index].translationClass, 3);
    }
}

// Builds an entry whose forms are numbered from 0 in the order given. The subtype goes to the
// setter that belongs to the part of speech and is ignored for others, such as nouns. An empty
// string holds a place: in "walk" it keeps "walks" at form 3.
UDEntryInOSS_EX Entry(int pos, int subtype, std::initializer_list<std::u16string> forms) {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(pos);
    if (pos == UserEntryPOS::Verb) entry.SetVerbSubtype(subtype);
    if (pos == UserEntryPOS::Preposition) entry.SetPrepositionSubtype(subtype);
    if (pos == UserEntryPOS::Adjective) entry.SetAdjectiveSubtype(subtype);
    int i = 0;
    for (const auto& form : forms) entry.SetSourceForm(i++, form);
    return entry;
}

// A leading capital makes "London" a proper noun; a digit, Japanese text or a full-width capital
// in the plural does not. The verbs show the participle rule: "walk" has none of its own, so its
// past takes UD_INTR_PPL and form 2 has no row, while "go" gets separate rows for "went" and
// "gone".
TEST(UserEntryCodeTable, TheRowOfEachForm) {
    using namespace UserEntryPOS;
    using namespace AdvancedVerbSubtype;
    const UDEntryInOSS_EX london = Entry(Noun, 0, {u"London", u"Londons"});
    const UDEntryInOSS_EX table = Entry(Noun, 0, {u"table", u"tables"});
    const UDEntryInOSS_EX digit = Entry(Noun, 0, {u"3D printer", u"3D printers"});
    const UDEntryInOSS_EX japanese = Entry(Noun, 0, {u"東京", u"Ｔｏｋｙｏ"});
    const UDEntryInOSS_EX walk = Entry(Verb, VI, {u"walk", u"walked", u"", u"walks", u"walking"});
    const UDEntryInOSS_EX go = Entry(Verb, VI, {u"go", u"went", u"gone", u"goes", u"going"});
    const UDEntryInOSS_EX take = Entry(Verb, VT_part, {u"take off", u"took off", u"taken off"});
    const UDEntryInOSS_EX fond = Entry(Adjective, AdjectiveType::Adj_prep, {u"fond of"});
    const UDEntryInOSS_EX odd = Entry(Adjective, AdjectiveType::NotApplicable, {u"odd"});
    const UDEntryInOSS_EX verbNone = Entry(Verb, NotApplicable, {u"do"});
    const UDEntryInOSS_EX over = Entry(Preposition, PrepositionType::Adverbish, {u"over"});
    const struct {
        const UDEntryInOSS_EX* entry;
        int form;
        const char* code;  // null: no row
    } rows[] = {
        {&london, 0, "UD_PN_SING"},  {&london, 1, "UD_PN_PL"},       {&table, 0, "UD_N"},
        {&table, 1, "UD_PL_N"},      {&digit, 0, "UD_N"},            {&japanese, 0, "UD_N"},
        {&japanese, 1, "UD_PL_N"},   {&walk, 0, "UD_INTR"},          {&walk, 1, "UD_INTR_PPL"},
        {&walk, 2, nullptr},         {&walk, 3, "UD_INTR_3RD"},      {&walk, 4, "UD_INTR_GERUND"},
        {&go, 1, "UD_INTR_PAST"},    {&go, 2, "UD_INTR_PPL_ONLY"},      {&take, 1, "TRANS_PART_PAST"},
        {&take, 2, "TRANS_PART_PPL_ONLY"}, {&fond, 0, "ADJ_PREP"},   {&odd, 0, nullptr},
        {&verbNone, 0, nullptr},     {&over, 0, "PREPADV"},
    };
    for (const auto& row : rows) {
        const std::optional<int> found = FindUserEntryCodeRow(*row.entry, row.form);
        SCOPED_TRACE(::testing::Message() << row.form << " " << (row.code ? row.code : "none"));
        if (!row.code) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        // Must stop the test here, since the next line reads the value.
        ASSERT_TRUE(found.has_value());
        EXPECT_STREQ(UserEntryCodeTable()[*found].codeName, row.code);
    }
    // The same searches by row number. An empty result is unequal to any number, so it fails the
    // check without being read.
    EXPECT_EQ(FindUserEntryCodeRow(london, 0), 5);
    EXPECT_EQ(FindUserEntryCodeRow(table, 0), 3);
    EXPECT_EQ(FindUserEntryCodeRow(walk, 1), 12);
    EXPECT_EQ(FindUserEntryCodeRow(go, 1), 9);
    EXPECT_EQ(FindUserEntryCodeRow(go, 2), 10);
}

// Nouns, adverbs, conjunctions and prepositional phrases have a class without a subtype. Verbs,
// adjectives and prepositions need a valid one and give -1 otherwise, as does the part of speech
// 8, which has no class. Prepositional phrases share class 0 with adjectives, so the class does
// not lead back to the part of speech.
TEST(UserEntryCodeTable, TranslationClassOfCategory) {
    using namespace UserEntryPOS;
    const struct {
        int pos, verb, preposition, adjective, translationClass;
    } rows[] = {
        {Noun, 0, 0, 0, 2},
        {Adjective, 0, 0, AdjectiveType::Adj_plain, 0},
        {Adjective, 0, 0, AdjectiveType::Adj_prep, 0},
        {Adjective, 0, 0, AdjectiveType::NotApplicable, -1},
        {Adverb, 0, 0, 0, 1},
        {Verb, AdvancedVerbSubtype::VReporting, 0, 0, 3},
        {Verb, AdvancedVerbSubtype::NotApplicable, 0, 0, -1},
        {Conjunction, 0, 0, 0, 4},
        {Preposition, 0, PrepositionType::Adjectivish, 0, 5},
        {Preposition, 0, PrepositionType::Adverbish, 0, 6},
        {Preposition, 0, 0, 0, -1},
        {PrepositionalPhrase, 0, 0, 0, 0},
        {8, 0, 0, 0, -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TranslationClassOfCategory(row.pos, row.verb, row.preposition, row.adjective),
                  row.translationClass)
            << row.pos << "/" << row.verb << "/" << row.preposition << "/" << row.adjective;
}

}  // namespace
}  // namespace pennaro
