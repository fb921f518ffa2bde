// Invariants of the shipped feature design and the strings that dictionaries,
// word templates and derivation templates write in it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/features/FeatureTableFile.h"

namespace pennaro {
namespace {

// The table is loaded on first use and then shared by the tests here, so names that one test adds
// stay for the next. Built-in ids are unaffected, since they come before any added name.
const FeatureTable& Shipped() {
    static std::unique_ptr<FeatureTable> table = LoadFeatureTable(PENNARO_EJ_FEATURE_TABLE);
    return *table;
}

// Looks codes up by name, so the cases below do not depend on the numbering of categories. A
// negative code means the name is unknown and fails the test that asked.
unsigned Category(const char* name) {
    int code = CategoryCodeOfName(name);
    EXPECT_GE(code, 0) << name;
    return unsigned(code);
}

// A group string in which none of the first 24 features is set. It is shorter than the 62 features
// of XNP3, whose remaining places take their defaults.
const std::string k24(24, '_');

TEST(ShippedFeatureDesign, GroupTypeTable) {
    // The first column is a running sum of the features before it: XADV starts at 38, XART at 38 +
    // 36 = 74, XAUX at 79, and XS, with one feature at 253, brings the total to 254. A feature
    // added to one type therefore shifts the start of each later type.
    struct Row {
        const char* name;
        int words, features, first;
    } rows[16] = {
        {"", 0, 0, 0},       {"XADJ", 3, 38, 0},    {"XADV", 3, 36, 38},   {"XART", 1, 5, 74},
        {"XAUX", 5, 12, 79}, {"XVP", 5, 35, 91},    {"XNP1", 3, 15, 126},  {"XNP2", 2, 15, 141},
        {"XNP3", 7, 62, 156}, {"XPP2", 2, 16, 218}, {"XPLUS", 1, 6, 234},  {"XS0", 2, 13, 240},
        {"XS", 1, 1, 253},   {"", 0, 0, 0},         {"", 0, 0, 0},         {"", 1, 0, 0},
    };
    const auto& t = Shipped();
    for (unsigned type = 0; type < 16; ++type) {
        const auto& g = t.GroupType(type);
        EXPECT_EQ(g.name, rows[type].name) << type;
        EXPECT_EQ(g.words, rows[type].words) << type;
        EXPECT_EQ(g.featureCount, rows[type].features) << type;
        // The start index means nothing for a type without features, such as the atom type 15, so
        // it is left unchecked there.
        if (g.featureCount) {
            EXPECT_EQ(g.firstFeature, rows[type].first) << type;
        }
    }
    EXPECT_EQ(t.Features().size(), 254u);
    const auto& first = t.Features()[0];
    EXPECT_EQ(first.width, 1);
    EXPECT_EQ(first.bit, 0);
    EXPECT_EQ(first.ValueOf('0')->pattern, 1);
    EXPECT_EQ(first.ValueOf('1')->pattern, 0);
    EXPECT_EQ(first.defaultCharacter, '0');
}

TEST(ShippedFeatureDesign, FeaturesFitTheirGroupsWithoutOverlap) {
    const auto& t = Shipped();
    for (unsigned type = 1; type < 16; ++type) {
        const auto& g = t.GroupType(type);
        // One entry per bit of the group, holding the index of the feature that claims it, or -1
        // while it is free. A feature of width 2 at bit 3 claims entries 3 and 4; a second claim
        // on either is an overlap, and the message names both features.
        std::vector<int> owner(g.words * 16, -1);
        for (unsigned i = 0; i < g.featureCount; ++i) {
            const auto& f = t.FeatureOf(type, i);
            ASSERT_GE(f.width, 1);
            ASSERT_LE(f.width, 5);
            // Must stay a fatal check and come before the loop below, which would otherwise index
            // past the end of owner.
            ASSERT_LE(f.bit + f.width, g.words * 16) << g.name << " " << i;
            for (unsigned b = f.bit; b < f.bit + f.width; ++b) {
                EXPECT_EQ(owner[b], -1) << g.name << " features " << owner[b] << " and " << i;
                owner[b] = int(i);
            }
            // Patterns must differ within a feature, or bits could not be turned back into one
            // character. Characters must differ, or a string could not be turned into one pattern.
            // A pattern must also fit the width: at width 2 the largest is 3.
            std::set<uint8_t> patterns;
            std::set<char> chars;
            for (const auto& v : f.values) {
                EXPECT_LT(v.pattern, 1u << f.width) << g.name << " " << i;
                EXPECT_TRUE(patterns.insert(v.pattern).second) << g.name << " " << i;
                EXPECT_TRUE(chars.insert(v.character).second) << g.name << " " << i;
            }
            // A zero character means no default. Any other default has to be one of the feature's
            // own values, because it is converted like a written character.
            if (f.defaultCharacter) {
                EXPECT_NE(f.ValueOf(f.defaultCharacter), nullptr);
            }
        }
    }
}

TEST(ShippedFeatureDesign, CategoryGroupTypes) {
    const auto& t = Shipped();
    // Codes 0 to 1942 belong to the design, so 1943 is the first one that must come back without
    // group types, like the larger codes below.
    EXPECT_EQ(t.CategoryCount(), 1943u);
    EXPECT_EQ(t.GroupTypesOf(3), (CategoryGroupTypes{1, 0, 0}));
    for (unsigned c : {12u, 22u, 26u}) EXPECT_EQ(t.GroupTypesOf(c), (CategoryGroupTypes{6, 7, 8}));
    for (unsigned c : {1943u, 2000u, 2162u, 15000u, 65535u})
        EXPECT_EQ(t.GroupTypesOf(c), (CategoryGroupTypes{0, 0, 0})) << c;
    for (unsigned c = 0; c < t.CategoryCount(); ++c) {
        // Present groups must come first, without a gap: {6, 7, 0} is fine and {6, 0, 8} is not.
        // Conversion stops at the first empty string, so a group behind a gap could not be
        // reached.
        auto g = t.GroupTypesOf(c);
        EXPECT_FALSE((!g[0] && (g[1] || g[2])) || (!g[1] && g[2])) << GetCategoryName(int(c));
    }
}

TEST(ShippedFeatureDesign, BuiltInFreeFeatures) {
    auto& atoms = Shipped().Atoms();
    // Ids 1 to 206 follow from this count. The first names are checked from id 1 and the last
    // eight from 199, which ends at 199 + 7 = 206. Dictionary data or rules that hold ids would
    // change meaning if a name were inserted in between.
    EXPECT_EQ(Shipped().BuiltInFreeFeatures().size(), 206u);
    EXPECT_EQ(atoms.NameOf(0), "<<FreeFeaturesBadValue>>");
    const char* head[] = {"aboard", "about", "above", "above_all", "according_to"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(atoms.NameOf(uint16_t(i + 1)), head[i]);
    const char* tail[] = {"with",         "with_no", "with_ones_feet_first", "with_to_come",
                          "with_to_play", "without", "worth",                "x_times"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(atoms.NameOf(uint16_t(199 + i)), tail[i]);
}

// Converts and checks that nothing was reported.
FeatureBits Quiet(unsigned category, const std::array<std::string, 3>& s) {
    // Conversion leaves the last message alone when it has nothing to report, so an earlier one
    // must be cleared first.
    RecordCoreDiagnostic("", "");
    FeatureBits v = StringsToFeatures(Shipped(), category, {s[0], s[1], s[2]});
    EXPECT_EQ(LastCoreDiagnostic(), "") << GetCategoryName(int(category));
    return v;
}

// Absent groups become empty strings, so the result can go straight back into Quiet, where an
// empty string ends the groups at the same place.
std::array<std::string, 3> ToStrings(const FeatureBits& v) {
    return {FeatureGroupToString(Shipped(), v.data(), 0), FeatureGroupToString(Shipped(), v.data(), 1),
            FeatureGroupToString(Shipped(), v.data(), 2)};
}

// A category name and the three group strings written for it; an empty string means that the group
// is not written.
struct WordTemplate {
    const char* category;
    std::array<std::string, 3> strings;
};

const WordTemplate kWordTemplates[] = {
    {"N", {"SSSC1101110M0__", "000000000000000", k24}},
    {"VI01", {"P1I0__0000______________", "", ""}},
    {"ADV", {"111100100000____________", "", ""}},
    {"N", {"SSSC1112110U0__", "014000000000000", "_____________0__1_______"}},
    {"N", {"CCCC1110120U0_1", "014000000000000", "_____________0__1_______"}},
    {"VI01", {"S1____0000______________", "", ""}},
    {"PREP", {"#", "00010__________", ""}},
    {"PREP", {"about", "00010__________", ""}},
};

TEST(ShippedFeatureDesign, WordTemplateStringsConvertWithoutReportAndRoundTrip) {
    for (const auto& w : kWordTemplates) {
        unsigned category = Category(w.category);
        // Compares vectors and texts after a second pass, not with the template itself, because
        // defaults may fill places the template leaves out. A "#" in an atom group comes back as
        // the name of the bad value and must convert to the same word again.
        FeatureBits once = Quiet(category, w.strings);
        auto text = ToStrings(once);
        FeatureBits twice = Quiet(category, text);
        EXPECT_EQ(once, twice) << w.strings[0];
        EXPECT_EQ(ToStrings(twice), text) << w.strings[0];
        // Every group the template writes is present (a "#" atom included).
        for (unsigned g = 0; g < 3; ++g)
            EXPECT_EQ(HeaderGroupType(once[0], g) != 0, !w.strings[g].empty()) << w.strings[0] << g;
    }
    // The header is word 0 and the atom word 1. The id is 2 because "aboard" comes before "about"
    // in the built-in names.
    FeatureBits prep = Quiet(Category("PREP"), {"about", "00010__________", ""});
    EXPECT_EQ(prep[1], 2);
}

// Derivation templates: the stem must match the required patterns; the
// derived strings are the stem's overwritten by the output patterns.
bool Matches(const std::string& feature, const std::string& pattern) {
    // A star accepts any character. Where the pattern is longer than the string, the extra places
    // may only be a star or an underscore: "S1" matches "S***" but not "S*1". A string longer than
    // its pattern is matched on the pattern's length alone.
    size_t i = 0;
    for (; i < feature.size() && i < pattern.size(); ++i)
        if (pattern[i] != '*' && pattern[i] != feature[i]) return false;
    for (; i < pattern.size(); ++i)
        if (pattern[i] != '*' && pattern[i] != '_') return false;
    return true;
}

std::string Output(std::string feature, const std::string& pattern) {
    // The word NO drops the group, which the empty string then expresses on conversion.
    if (pattern == "NO") return {};
    if (feature == "#") feature.clear();
    // Places beyond the stem are filled with question marks, so conversion gives them the default.
    // The stem "S" with the pattern "$$1" becomes "S?1". A "#" is cleared first, or it would be
    // kept as the character of place 0.
    feature.resize(std::max(feature.size(), pattern.size()), '?');
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '$' && pattern[i] != '*' && pattern[i] != '.') feature[i] = pattern[i];
    return feature;
}

// A stem that meets the required patterns: the pattern's fixed characters
// over the feature defaults.
std::string StemFor(unsigned category, unsigned group, const std::string& required) {
    // The question mark is needed to get the defaults at all, since a string without one comes
    // back unfilled. For the required pattern "S**********1" the result has S at place 0, 1 at
    // place 11 and defaults elsewhere.
    std::string stem = CompleteFeatureString(Shipped(), category, group, "?");
    if (required.size() > stem.size()) stem.resize(required.size(), '_');
    for (size_t i = 0; i < required.size(); ++i)
        if (required[i] != '*') stem[i] = required[i];
    return stem;
}

// Every pattern character that sets a feature is a legal value there.
void ExpectLegal(unsigned category, unsigned group, const std::string& pattern) {
    // The word NO is a command and not a row of feature values, so its letters are not looked up.
    if (pattern == "NO") return;
    unsigned type = Shipped().GroupTypesOf(category)[group];
    const auto& t = Shipped().GroupType(type);
    // Complements Quiet, which relies on conversion to report a bad character: conversion is
    // silent about the 14th place, but here it is checked like the others. Places that keep the
    // stem's character or set nothing are skipped, so they may even lie beyond the group's last
    // feature.
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '*' || c == '$' || c == '.' || c == '_') continue;
        ASSERT_LT(i, t.featureCount) << pattern << " in " << t.name;
        EXPECT_NE(Shipped().FeatureOf(type, unsigned(i)).ValueOf(c), nullptr)
            << "'" << c << "' at " << i << " of " << pattern << " (" << t.name << ")";
    }
}

// One derivation rule: the required patterns are matched against the stem's groups, and the output
// patterns are laid over them to give the strings of the target category.
struct Derivation {
    const char* stem;
    const char* target;
    std::array<std::string, 3> required;
    std::array<std::string, 3> output;
};

// A pattern that keeps every place but one and sets that one to 1: Dollars(4, 2) is "$$1$". The
// place must be smaller than the length.
std::string Dollars(size_t n, size_t at) {
    std::string s(n, '$');
    s[at] = '1';
    return s;
}

std::vector<Derivation> Derivations() {
    // An empty required pattern sets no condition, and an empty output pattern leaves the stem's
    // string unchanged. In the first rule the stem's S at place 0 becomes C, places 3 to 6 are
    // kept, and the 1 at place 11 is written again.
    std::vector<Derivation> d = {
        {"N", "N", {"S**********1", "", ""}, {"CPP$$$$02131", "", ""}},
        {"N", "N", {"S**********2", "", ""}, {"CCC$$$$02032", "", ""}},
        {"N", "N", {"S**********3", "", ""}, {"CCC$$$$02033", "", ""}},
        {"N", "N", {"S**********6", "", ""}, {"CCC$$$$01036", "", ""}},
        {"N", "N", {"S**********8", "", ""}, {"CCC$$$$01038", "", ""}},
        {"N", "N", {"SSSC1101110M0__", "000000000000000", k24},
         {"PPPC1100120M0__", "000000000000000", k24}},
        {"N", "N", {"", "", ""}, {"SSSC111212010__", "014000000000000", "_____________0__1_______"}},
        {"N", "ADJ", {"***********1***", "", ""}, {"", "", ""}},
        {"N", "ADJ", {"***********2***", "", ""}, {"", "", ""}},
        {"ADJ", "ADJ", {"", "", ""}, {Dollars(38, 27), "", ""}},
        {"N", "N", {"", "", ""}, {std::string(15, '$'), std::string(15, '$'), Dollars(62, 44)}},
    };
    // Each of these verbs derives to itself, with no condition on the stem, and only place 32 is
    // set.
    for (const char* verb : {"VI01", "VT01", "VT02", "VT16", "VT16a", "VT16b", "VT16bb", "VT16c",
                             "VT16f", "VT16g", "VT20", "VT21", "VT22", "VI03", "VT03", "VT03b",
                             "VT07"})
        d.push_back({verb, verb, {"", "", ""}, {Dollars(34, 32), "", ""}});
    return d;
}

TEST(ShippedFeatureDesign, DerivationPatternsAreLegalAndTheirResultsConvert) {
    for (const auto& d : Derivations()) {
        unsigned stem = Category(d.stem), target = Category(d.target);
        std::array<std::string, 3> stemStrings, derived;
        for (unsigned g = 0; g < 3; ++g) {
            // Required patterns are read in the stem's layout and output patterns in the target's,
            // which differ for a noun that becomes an adjective.
            ExpectLegal(stem, g, d.required[g]);
            ExpectLegal(target, g, d.output[g]);
            stemStrings[g] = StemFor(stem, g, d.required[g]);
            // Confirms that StemFor really built a stem this rule applies to; without it the rest
            // of the round could pass on a string the rule would never see.
            ASSERT_TRUE(Matches(stemStrings[g], d.required[g])) << stemStrings[g];
        }
        // The stem is converted as well, so a report on the target below points at the output
        // pattern and not at a bad stem.
        Quiet(stem, stemStrings);
        for (unsigned g = 0; g < 3; ++g) derived[g] = Output(stemStrings[g], d.output[g]);
        // Only output strings are converted for the target; a stem string of
        // another category keeps its own layout.
        if (std::string(d.stem) == d.target) Quiet(target, derived);
    }
}

TEST(ShippedFeatureDesign, FixedPositionsReadBack) {
    unsigned noun = Category("N"), verb = Category("VT01");
    // The strings stop at different lengths, since only the character at the given place, counted
    // from 0, is compared. Later places take their defaults.
    struct Case {
        unsigned category;
        std::string string;
        size_t at;
        char expected;
    } cases[] = {
        {noun, "PPPC1100120M0__", 0, 'P'},
        {noun, "SSSC1101110M00_", 11, 'M'},
        {noun, "SSSC1101110N00_", 11, 'N'},
        {noun, "SSSC1112110U00_", 11, 'U'},
        {noun, "SSSC1112110900_", 11, '9'},
        {verb, "S1____0000", 0, 'S'},
        {verb, "P1I0__0000", 0, 'P'},
        {verb, "C2__", 1, '2'},
        {verb, "P1I0", 1, '1'},
        {verb, "P1I0", 2, 'I'},
        {verb, "C_G0", 2, 'G'},
        {verb, "C2_D", 3, 'D'},
        {verb, "C__D", 3, 'D'},
        {Category("ART"), "C31", 2, '1'},
        {Category("PREP"), "00010", 3, '1'},
        {Category("PREP"), "00001", 4, '1'},
    };
    for (const auto& c : cases) {
        // For PREP the features are in group 1 and group 0 is an atom. Group 0 still needs a word,
        // here "about", because an empty first string would end the conversion before group 1.
        unsigned group = c.category == Category("PREP") ? 1 : 0;
        std::array<std::string, 3> s;
        s[0] = group ? "about" : c.string;
        if (group) s[1] = c.string;
        auto text = ToStrings(Quiet(c.category, s));
        // Fatal, because the next check indexes the text at this place.
        ASSERT_GT(text[group].size(), c.at) << c.string;
        EXPECT_EQ(text[group][c.at], c.expected) << c.string;
    }
    // Place 11 takes the digits 1 to 9 beside the letters M, N and U tried above, so each digit is
    // put there in turn and must come back unchanged.
    for (char digit = '1'; digit <= '9'; ++digit) {
        std::string s = "SSSC1101110M00_";
        s[11] = digit;
        EXPECT_EQ(ToStrings(Quiet(noun, {s, "", ""}))[0][11], digit);
    }
    // The noun plural's required pattern reads back as it stands.
    EXPECT_EQ(ToStrings(Quiet(noun, {"SSSC1101110M0__", "", ""}))[0], "SSSC1101110M0__");
}

}  // namespace
}  // namespace pennaro

namespace pennaro {
namespace {

// The layout document beside the data mirrors the design's feature tables;
// a change to one without the other fails here.
TEST(ShippedFeatureDesign, LayoutDocumentMatchesTheDesign) {
    std::ifstream in(PENNARO_EJ_FEATURE_LAYOUT);
    // Without this check a missing document would only show as wrong counts at the end.
    ASSERT_TRUE(in) << PENNARO_EJ_FEATURE_LAYOUT;
    const auto& t = Shipped();
    int type = -1;
    unsigned rows = 0;
    std::set<int> typesSeen;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("### ", 0) == 0) {
            // Takes the word after the heading mark, up to the next space. A heading that names no
            // group type gives -1, which also makes the rows under it be skipped until the next
            // known type.
            std::string name = line.substr(4, line.find(' ', 4) - 4);
            type = t.FindGroupType(name);
            if (type > 0) typesSeen.insert(type);
            continue;
        }
        // Keeps only table rows whose first cell starts with a digit, which drops prose, column
        // titles and separator rows.
        if (type <= 0 || line.rfind("| ", 0) != 0 || !std::isdigit(uint8_t(line[2]))) continue;
        std::istringstream cells(line);
        std::string pos, name, bits, cell;
        // The row begins with a bar, so the first piece is the empty text before it and is thrown
        // away.
        std::getline(cells, cell, '|');
        std::getline(cells, pos, '|');
        std::getline(cells, name, '|');
        std::getline(cells, bits, '|');
        // The cell still has its surrounding spaces; stoul skips the leading one and stops at the
        // trailing one, so " 12 " gives 12.
        unsigned i = unsigned(std::stoul(pos));
        ASSERT_LT(i, t.GroupType(unsigned(type)).featureCount) << line;
        const auto& f = t.FeatureOf(unsigned(type), i);
        EXPECT_EQ(name, " `" + f.name + "` ") << line;
        // A feature of width 1 is written as its bit alone, such as 5, and a wider one as a range
        // with both ends included: width 2 at bit 16 gives 16-17. The spaces inside the cell are
        // part of the comparison.
        std::string expected = f.width == 1 ? std::to_string(f.bit)
                                            : std::to_string(f.bit) + "-" +
                                                  std::to_string(f.bit + f.width - 1);
        EXPECT_EQ(bits, " " + expected + " ") << line;
        ++rows;
    }
    // The comparisons above cover only rows that are there. The totals catch rows or sections left
    // out: 12 types have features, 254 in all.
    EXPECT_EQ(typesSeen.size(), 12u);
    EXPECT_EQ(rows, 254u);
}

}  // namespace
}  // namespace pennaro
