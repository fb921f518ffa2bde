// The transfer rule compiler: the records a fixture rule set gives, the rules
// it refuses (with their line), the examples of the language document, and
// the bundled rule set as the build installs it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/ej/japanese/ConjugationTable.h"
#include "engine/ej/transfer/TransferTableFile.h"
#include "engine/ej/transfer/tests/TransferFixture.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using namespace transfer_fixture;

// Reads the bytes unchanged, since binary mode keeps line ends from being translated. A path that
// does not open gives an empty string and no error, so a caller notices only through its own
// checks, as DocumentExamplesCompile does when it looks for the code fence.
std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compiles kRules afresh for each test, so no test sees tables that another one has used. The
// tests find a rule by its source line through RuleAtLine, because an index does not follow source
// order once the number rule has been moved to the end.
class FixtureRules : public ::testing::Test {
  protected:
    // If the compiler refuses kRules, the exception leaves SetUp and the test fails before its
    // body can use the null pointer.
    void SetUp() override { tables = Compile(kRules); }
    std::unique_ptr<TransferTables> tables;
};

TEST_F(FixtureRules, NumberRulesComeLastAndAreCounted) {
    // Fatal on a mismatch, because the loop below reads rules 0 to 6 without asking again.
    ASSERT_EQ(tables->RuleCount(), 7u);
    EXPECT_EQ(tables->UnconditionalCount(), 6u);
    const int lines[] = {2, 9, 11, 13, 15, 19, 5};
    for (uint32_t r = 0; r < 7; ++r) EXPECT_EQ(tables->Rule(r).grammarLine, lines[r]) << r;
}

TEST_F(FixtureRules, ElementsCarryTheirGapAndAttachModes) {
    const TransferRule& rule = RuleAtLine(*tables, 15);
    auto elements = tables->Elements(rule);
    ASSERT_EQ(elements.size(), 3u);
    // The first element, written with "at", has no earlier element to keep a distance from and
    // stores kGapNone.
    EXPECT_EQ(elements[0].GapMode(), kGapNone);
    EXPECT_EQ(elements[0].AttachMode(), kAttachNone);
    EXPECT_EQ(elements[1].GapMode(), kGapClause);
    // "share" looks forward and "same" looks back: either one lets two neighbouring elements bind
    // to one node. This rule writes both, and each mode is stored on the element that carries the
    // word.
    EXPECT_EQ(elements[1].AttachMode(), kAttachShareWithNext);
    // "next" stores the same mode as the first element, so adjacency is the plain case, while
    // "clause" above and "optional" and "any" below have modes of their own.
    EXPECT_EQ(elements[2].GapMode(), kGapNone);
    EXPECT_EQ(elements[2].AttachMode(), kAttachSameAsPrevious);

    auto numberElements = tables->Elements(RuleAtLine(*tables, 5));
    ASSERT_EQ(numberElements.size(), 3u);
    EXPECT_EQ(numberElements[1].GapMode(), kGapOptional);
    EXPECT_EQ(tables->Elements(RuleAtLine(*tables, 2))[1].GapMode(), kGapAny);
}

TEST_F(FixtureRules, ItemsCarryKindTextOperandTargetAndInsertion) {
    // What one stored item must give back. Selector 0 with offset 0 means that no target word was
    // written. The second text of a two-text action is checked after the loop.
    struct Expect {
        bool action;
        uint8_t kind;
        const char* text;
        uint8_t selector;
        int offset;
        uint32_t insert;
    };
    const Expect expected[3][5] = {
        {{false, transfer_test::kOpens, "S", 0, 0, 0},
         {false, transfer_test::kCloses, "", 0, 0, 0},
         {true, transfer_action::kRelabel, "GONE", kSelectFound, 0, 0}},
        {{false, transfer_test::kLabel, "VP", 0, 0, 0},
         {true, transfer_action::kSetForm, "VCk", kSelectUp, 1, 0},
         {true, transfer_action::kMark, "3", kSelectSibling, 2, kItemInsertAfter}},
        {{false, transfer_test::kWordSlot, "1&&C", 0, 0, 0},
         {true, transfer_action::kSetWordSlot, "X2", 0, 0, 0},
         {true, transfer_action::kReplaceEnding, "r", 0, 0, 0},
         {true, transfer_action::kReplacePrefix, "ka", 0, 0, 0},
         {true, transfer_action::kSetJapanese, "x", kSelectSibling, -3, 0}},
    };
    // The first two rows fill only three of their five places. The rest are zeroed and hold a null
    // text, so the loop must stop at these counts and not at the row length.
    const size_t counts[3] = {3, 3, 5};
    auto elements = tables->Elements(RuleAtLine(*tables, 15));
    for (size_t e = 0; e < 3; ++e) {
        auto items = tables->Items(elements[e]);
        // Fatal, so that items[i] below cannot run past the stored items.
        ASSERT_EQ(items.size(), counts[e]) << e;
        for (size_t i = 0; i < counts[e]; ++i) {
            const Expect& x = expected[e][i];
            SCOPED_TRACE(::testing::Message() << "element " << e << " item " << i);
            EXPECT_EQ(items[i].IsAction(), x.action);
            EXPECT_EQ(items[i].Kind(), x.kind);
            EXPECT_STREQ(tables->ItemText(items[i]), x.text);
            EXPECT_EQ(items[i].Selector(), x.selector);
            EXPECT_EQ(items[i].Offset(), x.offset);
            EXPECT_EQ(items[i].InsertsAfter(), x.insert == kItemInsertAfter);
            EXPECT_FALSE(items[i].InsertsBefore());
        }
    }
    auto last = tables->Items(elements[2]);
    // The slot number is kept in operand and is not part of the text: "slot 0 1&&C" stores operand
    // 0 and the text "1&&C".
    EXPECT_EQ(last[0].operand, 0u);  // word slot 0
    EXPECT_EQ(last[1].operand, 1u);  // word slot 1
    // An action with two texts keeps the one to look for as ItemText and the one to put there as
    // SecondText, here "r" and "reru".
    EXPECT_STREQ(tables->SecondText(last[2]), "reru");
    EXPECT_STREQ(tables->SecondText(last[3]), "ga");
}

TEST_F(FixtureRules, SavesPastesAndTextsAreStoredInCodePage932) {
    auto elements = tables->Elements(RuleAtLine(*tables, 5));
    auto first = tables->Items(elements[0]);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1].Kind(), transfer_test::kSave);
    // The number of a save or a paste is stored as text, so both must read "1" for the paste to
    // name this save.
    EXPECT_STREQ(tables->ItemText(first[1]), "1");
    auto last = tables->Items(elements[2]);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[1].Kind(), transfer_action::kPaste);
    EXPECT_TRUE(last[1].InsertsBefore());
    EXPECT_STREQ(tables->ItemText(last[1]), "1");
    EXPECT_EQ(tables->ItemText(last[2]), test::Sjis("千"));
    // 千 takes three bytes in UTF-8 and two in code page 932, so a length of 2 shows that the text
    // was converted.
    EXPECT_EQ(std::strlen(tables->ItemText(last[2])), 2u);
}

TEST_F(FixtureRules, RuleConditionsBecomeFlagsAndMasks) {
    const TransferRule& rule = RuleAtLine(*tables, 9);
    // "politeness Desu", "you Remove" and "bottom-up" each become one flag. The option and the
    // tech switch of the same line go to the masks checked next.
    EXPECT_EQ(rule.ruleFlags, kRuleOnlyPolite | kRuleOnlyYouRemoved | kRuleBottomUp);
    EXPECT_EQ(rule.masks[3], 1u << 14);  // option 8 value 1 is D14
    // One option demand sets one bit in one mask. A stray bit elsewhere would be a demand the rule
    // never wrote.
    for (int m = 0; m < kRuleOptionMasks; ++m)
        EXPECT_EQ(rule.masks[m], m == 3 ? 1u << 14 : 0u) << m;
    // "tech 3" sets bit 3 of maskK, the value 8.
    EXPECT_EQ(rule.maskK, 1u << 3);
    // A rule without conditions stores no flags.
    EXPECT_EQ(RuleAtLine(*tables, 2).ruleFlags, 0);
}

// Each source breaks one rule of the language. Most errors name the line of the bad word, but some
// show only once the whole rule is known and name the line where the rule starts: a paste without
// its save, "found" without "closes", and "share" without a next element.
TEST(TransferCompiler, RefusesMalformedRulesWithTheirLine) {
    // where is the source name and line the message must contain, and message is a piece of its
    // wording.
    struct Case {
        const char* source;
        const char* where;
        const char* message;
    };
    // The limits are tested just past their edge: option 28, tech 20, and an element with 16 items
    // where 15 are allowed. AcceptsPatternsOfUnlistedNamesAndEveryVerb takes option 27 and tech
    // 19, so the two tests together fix the ranges.
    const Case cases[] = {
        {"rule\n  at label NOSUCH\n", "fixture:2:", "unknown label"},
        {"rule\n  at label NP\n  next form NOSUCH\n", "fixture:3:", "unknown form"},
        {"rule\n  any label NP\n", "fixture:2:", "first element"},
        {"rule\n  at label NP\n  at label VP\n", "fixture:3:", "only a rule's first element"},
        {"# x\n  at label NP\n", "fixture:2:", "outside a rule"},
        {"\n\nrule\n", "fixture:3:", "without elements"},
        {"rule\n  at label NP\nrule\nrule\n  at label VP\n", "fixture:3:", "without elements"},
        {"rule\n  at label NP\n  optional label VP ; set-japanese x\n",
         "fixture:3:", "optional element"},
        {"rule\n  at label NP\n  optional label VP ; save 2\n", "fixture:3:", "optional element"},
        {"rule\n  at label NP ; paste 1\n", "fixture:2:", "insert-after or insert-before"},
        {"rule\n  at label NP ; insert-after paste 2\n", "fixture:1:", "without a save 2"},
        {"rule\n  at label NP ; save 1\n  next label VP ; save 1\n", "fixture:3:", "saved twice"},
        {"rule option 0=4\n  at label NP\n", "fixture:1:", "option 0 has no value 4"},
        {"rule option 28=1\n  at label NP\n", "fixture:1:", "option number"},
        {"rule option 0=1 option 0=2\n  at label NP\n", "fixture:1:", "demanded twice"},
        {"rule option 5\n  at label NP\n", "fixture:1:", "<option>=<value>"},
        {"rule tech 20\n  at label NP\n", "fixture:1:", "switch number"},
        {"rule tech 2 tech 2\n  at label NP\n", "fixture:1:", "named twice"},
        {"rule politeness Keigo\n  at label NP\n", "fixture:1:", "Da, Desu or Dearu"},
        {"rule politeness Da politeness Desu\n  at label NP\n", "fixture:1:", "named twice"},
        {"rule you\n  at label NP\n", "fixture:1:", "value of you"},
        {"rule often\n  at label NP\n", "fixture:1:", "unknown rule condition"},
        {"rule\n  at label \"NP\n", "fixture:2:", "closing quote"},
        {"rule\n  at label \"N\\P\"\n", "fixture:2:", "unknown escape"},
        {"rule\n  at closes\n", "fixture:2:", "without an opens"},
        {"rule\n  at label NP ; frobnicate\n", "fixture:2:", "unknown test or action"},
        {"rule\n  at label NP ;\n", "fixture:2:", "empty item"},
        {"rule\n  at label NP ; ; label VP\n", "fixture:2:", "empty item"},
        {"rule\n  at label NP VP\n", "fixture:2:", "unexpected"},
        {"rule\n  at label\n", "fixture:2:", "missing"},
        {"rule\n  at mark 7\n", "fixture:2:", "a mark"},
        {"rule\n  at slot 3 1&\n", "fixture:2:", "word slot number"},
        {"rule\n  at right 16 mark 1\n", "fixture:2:", "count of right"},
        {"rule\n  at label NP ; found relabel GONE\n", "fixture:1:", "found without a closes"},
        {"rule\n  at share label NP\n", "fixture:1:", "no next element"},
        {"rule\n  at same label NP\n", "fixture:2:", "no previous element"},
        {"rule\n  at label NP\n  next same share label VP\n", "fixture:3:", "one attach mode"},
        {"rule\n  at relabel NOSUCH\n", "fixture:2:", "unknown label"},
        {"rule\n  at set-form NOSUCH\n", "fixture:2:", "unknown form"},
        {"rule\n  at sem nosuchatom\n", "fixture:2:", "unknown semantic atom"},
        {"rule\n  at sem SUBJ\n", "fixture:2:", "gives no code"},
        {"rule\n  at children x\n", "fixture:2:", "child count"},
        {"rule\n  at ancestors \" \"\n", "fixture:2:", "names no label"},
        {"rule\n  at first-in NOSUCH'\n", "fixture:2:", "unknown label"},
        {"rule\n  at japanese \"\xF0\x9F\x98\x80\"\n", "fixture:2:", "outside code page 932"},
        {"rule\n  at japanese \xFF\n", "fixture:2:", "not valid UTF-8"},
        {"rule\n  at rewrite \"\" x\n", "fixture:2:", "empty text to replace"},
        {"rule\n  at conjugate Nonesuch\n", "fixture:2:", "names no form"},
        {"rule\n  at conjugate Polite+\n", "fixture:2:", "empty suffix"},
        {"rule\n  at conjugate Past>\n", "fixture:2:", "names no form"},
        {"rule\n  at label NP\nlabel VP\n", "fixture:3:", "unknown statement"},
        {"rule\n  at \"label\" NP\n", "fixture:2:", "not with a text"},
        {"rule\n  at label NP\"VP\"\n", "fixture:2:", "quote inside"},
        {"rule\n  at label \"NP\"VP\n", "fixture:2:", "runs into other text"},
        {"rule\n  at label NP ; label NP ; label NP ; label NP ; label NP ; label NP ; label NP ; "
         "label NP ; "
         "label NP ; label NP ; label NP ; label NP ; label NP ; label NP ; label NP ; label NP\n",
         "fixture:2:", "at most 15 items"},
    };
    for (const Case& c : cases) {
        // If a source compiles after all, this is "(accepted)". Neither piece is found in it, so
        // both checks below fail and print the source.
        std::string error = CompileError(c.source);
        EXPECT_NE(error.find(c.where), std::string::npos) << c.source << " -> " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.source << " -> " << error;
    }
}

TEST(TransferCompiler, NamesEachSourceInItsMessages) {
    try {
        CompileTransferRules(
            {{"first", "rule\n  at label NP\n"}, {"second", "rule\n  at label NOSUCH\n"}});
        // Reached only if the bad label compiles. FAIL does not throw, so the catch below cannot
        // swallow it.
        FAIL() << "accepted";
    } catch (const TransferCompileError& e) {
        EXPECT_NE(std::string(e.what()).find("second:2:"), std::string::npos) << e.what();
    }
}

// A name with a star is a pattern and is not looked up in the list of labels or forms, so
// "NOSUCH*" passes here where plain "NOSUCH" is refused above. The source also covers an empty
// quoted text, an escaped quote and child count 0.
TEST(TransferCompiler, AcceptsPatternsOfUnlistedNamesAndEveryVerb) {
    EXPECT_EQ(
        CompileError("rule bottom-up politeness Dearu you Include option 27=4 tech 19\n"
                     "  at label NOSUCH* ; form *xx ; group-nocase x ; first-in * ; last-in NP'\n"
                     "  next enter-skips ; children 0 ; japanese \"\" ; holds 2 \"-animal human\"\n"
                     "  any nth 2 insert-before set-japanese \"a \\\"b\\\"\" ; rewrite * \\1-u\n"),
        "(accepted)");
}

// The examples of the language document compile as the document says.
TEST(TransferCompiler, DocumentExamplesCompile) {
    // Only the first block fenced as transfer is compiled, so an example that is to be tested
    // belongs in that block.
    std::string doc = ReadFile(PENNARO_EJ_TRANSFER_LANGUAGE);
    const std::string open = "```transfer\n";
    size_t at = doc.find(open);
    // Also catches a document that could not be read, since ReadFile then returns an empty string.
    // Going on would add to npos and cut at a wrong place.
    ASSERT_NE(at, std::string::npos);
    at += open.size();
    std::string example = doc.substr(at, doc.find("```", at) - at);
    auto tables = CompileTransferRules({{"example", example}});
    ASSERT_EQ(tables->RuleCount(), 3u);
    // Two rules run for any sentence, so the third, at index 2, is a number rule wherever it
    // stands in the example.
    EXPECT_EQ(tables->UnconditionalCount(), 2u);
    EXPECT_EQ(tables->Rule(2).elementCount, 3);
}

// The bundled rule set completes every conjugable word whose dictionary form
// has a suffix with one rule of a single element that ends in the rewrite,
// and the installed file is what the source compiles to.
TEST(BaseTransferRules, InstallAndLoad) {
    auto installed = LoadTransferTables(PENNARO_EJ_TRANSFER_TABLE);
    auto compiled = CompileTransferRules({{"base", ReadFile(PENNARO_EJ_BASE_TRANSFER)}});
    // Compares the serialized tables in full, so an installed file built from an older rule source
    // fails here.
    EXPECT_EQ(SerializeTransferTables(*installed), SerializeTransferTables(*compiled));
    size_t expectedRules = 0, completions = 0;
    for (bool adjectival : {false, true}) {
        const ConjugationTable& table = GetConjugationTable(adjectival);
        for (int cls = 0; cls < table.ClassCount(); ++cls) {
            std::string suffix(table.DictionaryForm(cls).suffix);
            // With no suffix, or only "_", there is no ending to add, so the class needs no
            // completion rule and is not counted.
            if (suffix.empty() || suffix == "_") continue;
            ++expectedRules;
            std::string form(table.ClassName(cls));
            SCOPED_TRACE(form);
            // Holds the keys of the form name alone, as if the tree offered nothing else to the
            // key filter.
            TransferKeySet keys = KeysOf(*installed, {{KeyTrieKind::Forms, form}});
            int found = 0;
            // Picks out the completion rules of this class: one element, a form test with exactly
            // this class name first, and a rewrite last.
            for (uint32_t r = 0; r < installed->RuleCount(); ++r) {
                const TransferRule& rule = installed->Rule(r);
                if (rule.elementCount != 1) continue;
                auto items = installed->Items(installed->Elements(rule)[0]);
                if (items.back().Kind() != transfer_action::kRewrite) continue;
                if (items[0].Kind() != transfer_test::kForm ||
                    installed->ItemText(items[0]) != form)
                    continue;
                ++found;
                // The form name alone must satisfy the key filter. A rule that demanded a further
                // key would be skipped for some words of this class.
                EXPECT_TRUE(TransferTables::RequiredKeysPresent(rule, keys));
                // Without this, a rule with no required keys would pass the check above while
                // proving nothing.
                EXPECT_GT(KeyCount(rule), 0u);
                const PatternItem& rewrite = items.back();
                EXPECT_EQ(rewrite.Kind(), transfer_action::kRewrite);
                EXPECT_STREQ(installed->ItemText(rewrite), "*");
                // "*" takes the whole text as \1 and the suffix follows a hyphen. With the suffix
                // "u" the second text is "\1-u", which turns 書k into 書k-u.
                EXPECT_EQ(installed->SecondText(rewrite), "\\1-" + suffix);
            }
            // With no such rule the word would keep its bare stem, and a second one could add the
            // suffix again.
            EXPECT_EQ(found, 1);
            completions += size_t(found);
        }
    }
    // The total alone would not be enough, since a missing rule and a doubled one cancel out. The
    // check inside the loop names the class.
    EXPECT_EQ(completions, expectedRules);
}

}  // namespace
}  // namespace pennaro
