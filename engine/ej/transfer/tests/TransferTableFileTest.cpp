// The transfer table file: what is written reads back the same, and damaged
// files or tables are refused instead of giving indices the interpreter would
// follow out of bounds.
#include <gtest/gtest.h>

#include "engine/ej/transfer/TransferTableFile.h"
#include "engine/ej/transfer/tests/TransferFixture.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

using namespace transfer_fixture;

// Turns the outcome into one string, so a single search in it checks both that the bytes were
// refused and for which reason. An exception of another type passes through and fails the test.
std::string Refusal(const std::string& bytes) {
    try {
        DeserializeTransferTables(bytes);
    } catch (const TransferTableError& e) {
        return e.what();
    }
    return "(accepted)";
}

// Goes straight to the constructor, with no bytes in between, so the damage meets the checks on
// the tables themselves. None of the texts searched for below occurs in "(accepted)", so damage
// that goes unnoticed fails its case.
std::string RefusalOf(TransferTableData data) {
    try {
        TransferTables tables(std::move(data));
    } catch (const TransferTableError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(TransferTableFile, ReadsBackWhatItWrites) {
    auto tables = Compile(kRules);
    std::string bytes = SerializeTransferTables(*tables);
    std::string path = testing::TestHome() + "/EJTransfer.dat";
    testing::WriteTestFile(path, bytes);
    auto loaded = LoadTransferTables(path);
    // The two sets of tables are compared through a second write, byte for byte. The checks after
    // it look at the loaded object itself.
    EXPECT_EQ(SerializeTransferTables(*loaded), bytes);
    EXPECT_EQ(loaded->RuleCount(), tables->RuleCount());
    EXPECT_EQ(loaded->UnconditionalCount(), tables->UnconditionalCount());
    const TransferRule& rule = RuleAtLine(*loaded, 9);
    // The keys are looked up in the loaded tables, so the key numbers stored in the rule must
    // still agree with those its tries give.
    EXPECT_TRUE(TransferTables::RequiredKeysPresent(
        rule, KeysOf(*loaded, {{KeyTrieKind::Labels, "NP"},
                               {KeyTrieKind::Forms, "NAna"},
                               {KeyTrieKind::Japanese, "taberu"}})));
}

TEST(TransferTableFile, RefusesDamagedFiles) {
    std::string good = SerializeTransferTables(*Compile(kRules));
    EXPECT_NE(Refusal(good.substr(0, good.size() - 1)).find("truncated"), std::string::npos);
    EXPECT_NE(Refusal(good + "x").find("after the last section"), std::string::npos);
    std::string magic = good;
    // Byte 0 belongs to the signature and byte 8 to the version number, so each copy breaks one of
    // the two and leaves the other good.
    magic[0] = 'X';
    EXPECT_NE(Refusal(magic).find("not a transfer table file"), std::string::npos);
    std::string version = good;
    version[8] = 9;
    EXPECT_NE(Refusal(version).find("unknown version"), std::string::npos);
    // The rule count of the header against the rule section.
    std::string count = good;
    // Offset 24 lies in the header's rule count. Changing it there leaves the rule section whole,
    // so the refusal has to come from comparing the two.
    count[12 + 12] = char(count[12 + 12] + 1);
    EXPECT_NE(Refusal(count).find("rule count"), std::string::npos);
    // An empty input is reported as too short, not as a wrong signature, so the length has to be
    // looked at before the first bytes are.
    EXPECT_NE(Refusal("").find("truncated"), std::string::npos);
    try {
        LoadTransferTables(testing::TestHome() + "/missing.dat");
        // Without this line a load that returned normally would skip the handler, and the test
        // would pass having checked nothing.
        FAIL() << "loaded a missing file";
    } catch (const TransferTableError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos);
    }
}

// Every index and value the interpreter relies on is checked when the tables
// are built.
TEST(TransferTables, RefusesInconsistentData) {
    // Kept by value, because the compiled tables are a temporary that is gone after this
    // statement.
    const TransferTableData good = Compile(kRules)->Data();
    struct Case {
        const char* what;
        void (*damage)(TransferTableData&);
    };
    // Each case pairs one piece of damage with a part of the message it must cause. One message
    // comes back for each attempt, so the damage has to be what the checks meet first; a change to
    // their order or wording can fail a case here. The lambdas capture nothing, which lets them
    // convert to plain function pointers.
    const Case cases[] = {
        {"elements run past",
         [](TransferTableData& d) { d.rules[0].firstElement = uint32_t(d.elements.size()); }},
        {"no elements", [](TransferTableData& d) { d.rules[0].elementCount = 0; }},
        {"unknown rule flags", [](TransferTableData& d) { d.rules[0].ruleFlags = 0x20; }},
        {"mask D has a bit", [](TransferTableData& d) { d.rules[0].masks[3] = 1 << 5; }},
        {"mask K", [](TransferTableData& d) { d.rules[0].maskK = 1u << 20; }},
        {"after the end",
         [](TransferTableData& d) {
             // A zero ends the list of required keys. Here the list is just 5, and the 7 stands
             // behind its end.
             d.rules[0].requiredKeys = {5, 0, 7};
         }},
        {"outside the key set", [](TransferTableData& d) { d.rules[0].requiredKeys[0] = 16384; }},
        {"more unconditional",
         [](TransferTableData& d) { d.unconditionalCount = uint32_t(d.rules.size() + 1); }},
        {"items run past",
         [](TransferTableData& d) { d.elements[0].firstItem = uint32_t(d.items.size()); }},
        {"too many items", [](TransferTableData& d) { d.elements[0].itemCount = 16; }},
        {"element flags", [](TransferTableData& d) { d.elements[0].flags = 0x0C; }},
        {"text outside", [](TransferTableData& d) { d.items[0].text = uint32_t(d.texts.size()); }},
        {"unknown item flags", [](TransferTableData& d) { d.items[0].flags |= 0x08; }},
        {"a test with a target",
         [](TransferTableData& d) { d.items[0].flags = PatternItem::MakeFlags(false, 1, 1); }},
        {"word slot number",
         [](TransferTableData& d) {
             // The flags come first because they decide what the operand means: for this kind of
             // test it is a slot number, and 3 is refused.
             d.items[0].flags = PatternItem::MakeFlags(false, transfer_test::kWordSlot);
             d.items[0].operand = 3;
         }},
        {"second text outside",
         [](TransferTableData& d) {
             // For a rewrite the operand is the position of the second text, so the size of the
             // text block is the first value out of range.
             d.items[0].flags = PatternItem::MakeFlags(true, transfer_action::kRewrite);
             d.items[0].operand = uint32_t(d.texts.size());
         }},
        {"target selector",
         [](TransferTableData& d) { d.items[0].flags = PatternItem::MakeFlags(true, 1, 5); }},
        {"both before and after",
         [](TransferTableData& d) {
             d.items[0].flags =
                 PatternItem::MakeFlags(true, 21, 0, 0, kItemInsertAfter | kItemInsertBefore);
         }},
        {"terminator", [](TransferTableData& d) { d.texts.back() = 'x'; }},
        {"label trie: its keys start",
         [](TransferTableData& d) { d.tries[1].forward.firstWord = 2; }},
        {"entry-word suffix trie must be absent",
         [](TransferTableData& d) { d.tries[2].suffix.nodes.resize(1); }},
        {"form suffix trie: node count",
         [](TransferTableData& d) { d.tries[4].suffix.nodes.clear(); }},
        {"root",
         [](TransferTableData& d) {
             // Nodes are numbered from 0, so the node count itself is the smallest root index that
             // is out of range.
             d.tries[1].forward.root = uint16_t(d.tries[1].forward.nodes.size());
         }},
        {"children run past",
         [](TransferTableData& d) {
             // The child count stays as it was, at least 2, so the run of children now starts
             // where the nodes end.
             d.tries[1].forward.nodes[0].firstChild = uint16_t(d.tries[1].forward.nodes.size());
         }},
        {"not sorted",
         [](TransferTableData& d) {
             auto& nodes = d.tries[1].forward.nodes;
             // Exchanges the first two children of node 0, which puts siblings that must be in
             // order the wrong way round.
             std::swap(nodes[nodes[0].firstChild], nodes[nodes[0].firstChild + 1]);
         }},
        {"exact key outside",
         [](TransferTableData& d) { d.tries[4].suffix.nodes[0].exactKey = 32; }},
        {"prefix key outside",
         [](TransferTableData& d) { d.tries[1].forward.nodes[0].prefixKey = -1; }},
    };
    // The "not sorted" case swaps two children of node 0. With fewer than two it would move an
    // unrelated node or reach past the array, so the test stops here instead.
    ASSERT_GE(good.tries[1].forward.nodes[0].childCount, 2);
    // The undamaged data must pass first, or the refusals below would not show that the damage
    // caused them.
    EXPECT_EQ(RefusalOf(good), "(accepted)");
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so damage from one does not carry over and hide the
        // message of the next.
        TransferTableData d = good;
        c.damage(d);
        std::string refusal = RefusalOf(std::move(d));
        // All cases fail on this same line, so the output names the case and the message that
        // really came.
        EXPECT_NE(refusal.find(c.what), std::string::npos) << c.what << " -> " << refusal;
    }
}

}  // namespace
}  // namespace pennaro
