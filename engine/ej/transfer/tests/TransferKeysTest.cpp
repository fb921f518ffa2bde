// Required keys and key tries: which tests give a rule its keys, and that the
// strings of a tree set exactly the bits those keys name, suffix tries
// included.
#include <gtest/gtest.h>

#include <set>

#include "engine/ej/transfer/tests/TransferFixture.h"

namespace pennaro {
namespace {

using namespace transfer_fixture;
using K = KeyTrieKind;

class FixtureKeys : public ::testing::Test {
  protected:
    void SetUp() override { tables = Compile(kRules); }
    bool Applies(int line, std::initializer_list<std::pair<KeyTrieKind, std::string>> strings) {
        return TransferTables::RequiredKeysPresent(RuleAtLine(*tables, line),
                                                   KeysOf(*tables, strings));
    }
    std::unique_ptr<TransferTables> tables;
};

TEST_F(FixtureKeys, RulesNameTheKeysOfTheirTests) {
    struct Case {
        int line;
        size_t keys;
    };
    // 2: NP, VCk. 5: DECINUMBER, NUMBER1000 (CMA is optional). 9: prefix NP,
    // suffixes na and ru. 11: ga, can, take and suffix P. 13: animate, human,
    // S, NP, prefix NP. 15: S, VP. 19: only wildcards, case-blind,
    // negated and headword-ending tests.
    const Case cases[] = {{2, 2}, {5, 2}, {9, 3}, {11, 4}, {13, 5}, {15, 2}, {19, 0}};
    for (const Case& c : cases) EXPECT_EQ(KeyCount(RuleAtLine(*tables, c.line)), c.keys) << c.line;
}

TEST_F(FixtureKeys, ExactKeysNeedTheWholeString) {
    EXPECT_TRUE(Applies(2, {{K::Labels, "NP"}, {K::Forms, "VCk"}}));
    EXPECT_FALSE(Applies(2, {{K::Labels, "NP"}}));
    EXPECT_FALSE(Applies(2, {{K::Labels, "NPX"}, {K::Forms, "VCk"}}));
    EXPECT_FALSE(Applies(2, {{K::Labels, "N"}, {K::Forms, "VCk"}}));
    EXPECT_FALSE(Applies(2, {{K::Labels, "NP"}, {K::Forms, "VCik"}}));
    // Each kind of string has its own trie.
    EXPECT_FALSE(Applies(2, {{K::Forms, "NP"}, {K::Labels, "VCk"}}));
    EXPECT_TRUE(Applies(5, {{K::Labels, "DECINUMBER"}, {K::Labels, "NUMBER1000"}}));
    EXPECT_TRUE(Applies(
        11,
        {{K::Labels, "NP"}, {K::Japanese, "ga"}, {K::EntryWords, "can"}, {K::GroupWords, "take"}}));
    EXPECT_FALSE(Applies(
        11,
        {{K::Labels, "NP"}, {K::Japanese, "ga"}, {K::GroupWords, "can"}, {K::EntryWords, "take"}}));
    EXPECT_FALSE(Applies(11, {{K::Labels, "NP"},
                              {K::Japanese, "gaga"},
                              {K::EntryWords, "can"},
                              {K::GroupWords, "take"}}));
}

TEST_F(FixtureKeys, PrefixesAndSuffixesMatchTheirEnds) {
    // Prefix NP, form suffix na, Japanese suffix ru.
    EXPECT_TRUE(Applies(9, {{K::Labels, "NP"}, {K::Forms, "NAna"}, {K::Japanese, "taberu"}}));
    EXPECT_TRUE(Applies(9, {{K::Labels, "NP_CommaList"}, {K::Forms, "na"}, {K::Japanese, "ru"}}));
    EXPECT_FALSE(Applies(9, {{K::Labels, "N"}, {K::Forms, "NAna"}, {K::Japanese, "taberu"}}));
    EXPECT_FALSE(Applies(9, {{K::Labels, "NP"}, {K::Forms, "NAnano"}, {K::Japanese, "taberu"}}));
    EXPECT_FALSE(Applies(9, {{K::Labels, "NP"}, {K::Forms, "NAna"}, {K::Japanese, "rut"}}));
    // A label that ends with P, through the label suffix trie.
    EXPECT_TRUE(Applies(
        11,
        {{K::Labels, "VP"}, {K::Japanese, "ga"}, {K::EntryWords, "can"}, {K::GroupWords, "take"}}));
    EXPECT_FALSE(Applies(
        11,
        {{K::Labels, "PN"}, {K::Japanese, "ga"}, {K::EntryWords, "can"}, {K::GroupWords, "take"}}));
}

TEST_F(FixtureKeys, AncestorAndSemanticTestsGiveKeys) {
    const std::initializer_list<std::pair<KeyTrieKind, std::string>> all = {
        {K::SemanticCodes, "animate"},
        {K::SemanticCodes, "human"},
        {K::Labels, "S"},
        {K::Labels, "NP"}};
    EXPECT_TRUE(Applies(13, all));
    EXPECT_FALSE(Applies(13, {{K::SemanticCodes, "animate"}, {K::Labels, "S"}, {K::Labels, "NP"}}));
    EXPECT_FALSE(Applies(
        13, {{K::SemanticCodes, "animate"}, {K::SemanticCodes, "human"}, {K::Labels, "NP"}}));
    EXPECT_TRUE(Applies(15, {{K::Labels, "S"}, {K::Labels, "VP"}}));
    EXPECT_TRUE(Applies(19, {}));
}

// The bits a string sets are those of the keys that its string satisfies, and
// lie in its trie's run of the key set.
TEST_F(FixtureKeys, LookupsSetTheExpectedBits) {
    struct Case {
        KeyTrieKind kind;
        const char* text;
        int line;         // a rule whose keys include those of the string
        size_t firstKey;  // index of its first key among the rule's keys
        size_t bits;      // bits the string sets
    };
    const Case cases[] = {
        {K::Labels, "NP", 2, 0, 3},   // exact NP, prefix NP, suffix P
        {K::Labels, "NPX", 9, 0, 1},  // prefix NP only
        {K::Forms, "VCk", 2, 1, 1},
        {K::Forms, "NAna", 9, 1, 1},       // suffix na
        {K::Japanese, "taberu", 9, 2, 1},  // suffix ru
        {K::Japanese, "ga", 11, 0, 1},
        {K::EntryWords, "can", 11, 1, 1},
        {K::GroupWords, "take", 11, 2, 1},
        {K::Labels, "VP", 11, 3, 2},  // exact VP, suffix P
        {K::SemanticCodes, "animate", 13, 0, 1},
        {K::Labels, "DECINUMBER", 5, 0, 1},
        {K::Labels, "", 2, 0, 0},
        {K::Japanese, "zzz", 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TransferKeySet keys = KeysOf(*tables, {{c.kind, c.text}});
        std::set<uint32_t> set;
        for (uint32_t bit = 0; bit < uint32_t(kTransferKeyBits); ++bit)
            if (keys.Has(bit)) set.insert(bit);
        EXPECT_EQ(set.size(), c.bits);
        if (c.bits == 0) continue;
        EXPECT_TRUE(set.count(RuleAtLine(*tables, c.line).requiredKeys[c.firstKey]));
        const KeyTrieRanges& ranges = KeyRangesOf(c.kind);
        for (uint32_t bit : set) {
            bool forward =
                bit > ranges.forward.firstWord * 32u && bit < ranges.forward.endWord * 32u;
            bool suffix = ranges.suffix.Exists() && bit > ranges.suffix.firstWord * 32u &&
                          bit < ranges.suffix.endWord * 32u;
            EXPECT_TRUE(forward || suffix) << bit;
        }
    }
}

TEST(TransferKeys, RangesFollowEachOtherToTheEndOfTheKeySet) {
    std::vector<KeyRange> ranges;
    for (int t = 0; t < kKeyTrieCount; ++t) {
        ranges.push_back(KeyRangesOf(KeyTrieKind(t)).forward);
        if (KeyRangesOf(KeyTrieKind(t)).suffix.Exists())
            ranges.push_back(KeyRangesOf(KeyTrieKind(t)).suffix);
    }
    std::sort(ranges.begin(), ranges.end(),
              [](auto& a, auto& b) { return a.firstWord < b.firstWord; });
    EXPECT_EQ(ranges.front().firstWord, 1);
    for (size_t i = 0; i + 1 < ranges.size(); ++i)
        EXPECT_EQ(ranges[i].endWord, ranges[i + 1].firstWord);
    EXPECT_EQ(ranges.back().endWord, kTransferKeyWords);
}

TEST(TransferKeys, OptionalElementsAndWildcardsGiveNoKeys) {
    auto tables = Compile(
        "rule\n"
        "  at japanese * ; group-nocase X\n"
        "  optional label NP ; form VCk\n"
        "  next japanese-like ka ; slot 0 -a,b ; holds 1 animate ; sem -human ; entry *ing ; label "
        "*\n"
        "  any label *N*P ; first-in \"\" ; last-in * ; opens *\n");
    EXPECT_EQ(KeyCount(tables->Rule(0)), 0u);
}

// Nodes emptied or inserted by actions carry these names without their keys.
TEST(TransferKeys, NamesActionsGiveWithoutKeysGiveNoKeys) {
    auto tables = Compile(
        "rule\n"
        "  at label GONE ; form <<BAD>>\n"
        "  next label G* ; form *>\n"
        "  next label *NE ; ancestors \"S GONE\"\n"
        "  next label <<BAD>> ; first-in GO*'\n");
    const TransferRule& rule = tables->Rule(0);
    ASSERT_EQ(KeyCount(rule), 1u);  // only S
    EXPECT_TRUE(TransferTables::RequiredKeysPresent(rule, KeysOf(*tables, {{K::Labels, "S"}})));
    // A prefix that "GONE" does not begin with keeps its key.
    EXPECT_EQ(KeyCount(Compile("rule\n  at label GL*\n")->Rule(0)), 1u);
}

TEST(TransferKeys, AtMostTenKeysExactOnesFirst) {
    auto tables = Compile(
        "rule\n"
        "  at label NP* ; ancestors \"S NP VP PP ADJP ADVP N ADJ ADV PREP ART AUX\"\n");
    const TransferRule& rule = tables->Rule(0);
    EXPECT_EQ(KeyCount(rule), 10u);
    // The prefix key of NP* is not kept: the exact keys come first.
    TransferKeySet exact = KeysOf(*tables, {{K::Labels, "S"},
                                            {K::Labels, "NP"},
                                            {K::Labels, "VP"},
                                            {K::Labels, "PP"},
                                            {K::Labels, "ADJP"},
                                            {K::Labels, "ADVP"},
                                            {K::Labels, "N"},
                                            {K::Labels, "ADJ"},
                                            {K::Labels, "ADV"},
                                            {K::Labels, "PREP"}});
    EXPECT_TRUE(TransferTables::RequiredKeysPresent(rule, exact));
}

// More strings than a trie part has bits: they share bits, every rule still
// finds its own key, and every key stays in the part's run.
TEST(TransferKeys, KeysFoldIntoTheirRange) {
    std::string source;
    std::vector<std::string> endings;
    for (char a = 'a'; a < 'a' + 8; ++a)
        for (char b = 'a'; b < 'a' + 6; ++b) endings.push_back(std::string(1, a) + b);
    for (const std::string& e : endings) source += "rule\n  at form *" + e + "\n";
    auto tables = Compile(source);
    const KeyRange range = KeyRangesOf(K::Forms).suffix;
    ASSERT_GT(endings.size(), size_t(range.Capacity()));
    std::set<uint16_t> distinct;
    for (size_t r = 0; r < endings.size(); ++r) {
        const TransferRule& rule = tables->Rule(uint32_t(r));
        ASSERT_EQ(KeyCount(rule), 1u);
        uint16_t key = rule.requiredKeys[0];
        distinct.insert(key);
        EXPECT_GT(key, range.firstWord * 32);
        EXPECT_LT(key, range.endWord * 32);
        EXPECT_TRUE(TransferTables::RequiredKeysPresent(
            rule, KeysOf(*tables, {{K::Forms, "X" + endings[r]}})));
    }
    EXPECT_EQ(distinct.size(), size_t(range.Capacity()));
}

// A hand-built trie part: children are scanned highest first and the walk
// stops at the first lower byte, at a node without children, and keeps the
// exact key only when every byte was consumed.
TEST(TransferKeys, PartWalkFollowsTheNodeLayout) {
    KeyTriePart part;
    part.firstWord = 2;
    part.root = 0;
    // root -> 'b' (1), 'a' (2); 'a' -> 'c' (3)
    part.nodes = {
        {0, 0, 0, 2, 1},
        {'b', 5, 0, 0, 0},
        {'a', 0, 6, 1, 3},
        {'c', 7, 8, 0, 0},
    };
    auto bits = [&](std::string_view text, bool reversed) {
        TransferKeySet keys;
        AddPartKeys(part, text, reversed, keys);
        std::set<uint32_t> out;
        for (uint32_t bit = 0; bit < 128; ++bit)
            if (keys.Has(bit)) out.insert(bit - 64);
        return out;
    };
    EXPECT_EQ(bits("b", false), (std::set<uint32_t>{5}));
    EXPECT_EQ(bits("a", false), (std::set<uint32_t>{6}));
    EXPECT_EQ(bits("ac", false), (std::set<uint32_t>{6, 7, 8}));
    EXPECT_EQ(bits("ca", true), (std::set<uint32_t>{6, 7, 8}));
    EXPECT_EQ(bits("acx", false), (std::set<uint32_t>{6, 8}));  // stopped: no exact key
    EXPECT_EQ(bits("bx", false), (std::set<uint32_t>{}));       // no children under b
    EXPECT_EQ(bits("c", false), (std::set<uint32_t>{}));
    EXPECT_EQ(bits("", false), (std::set<uint32_t>{}));
}

}  // namespace
}  // namespace pennaro
