// Random trees through the entry patterns, the fix-ups and the number
// expressions: links stay consistent and every node is freed with the tree.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/fixups/EntryPatterns.h"
#include "engine/ej/fixups/NumberExpressions.h"
#include "engine/ej/fixups/TreeFixups.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/tree/ParseTreeNode.h"
#include "engine/ej/tree/testing/TreeNotation.h"

namespace {

// A trap stops the run at the first broken rule, so the fuzzer keeps the input that caused it.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// Labels and forms the three steps look at, and a few they do not.
const char* const kLabels[] = {"S",     "S0",     "RC1",   "Q1",      "NP",    "VP",         "VPI",
                               "N",     "Nom",    "Acc",   "BE",      "AUX",   "VT01",       "ADV",
                               "ADVP",  "ADJP",   "BUT",   "NEG",     "NEG-DET", "ADVONLY",  "Tns",
                               "Past",  "Present", "NCOMP", "PREP",   "ART",   "NPPOS1",     "PRN",
                               "PP",    "GONE",   "CLOSEQ", "OPENQ",  "5SKIP", "DECINUMBER", "NUMBER1000"};
const int kForms[] = {0, 2, 134, 151, 186, 192};
// Notes that cover several operations, an optional group and a suffix match; the empty one leaves
// the node without a pattern.
const char* const kNotes[] = {"", "(NP :=ni :PostP)", "(??NP :+Acc-wo)", "(NP :-Nom) (?ADVP :@x)",
                              "(*P :#PP)"};
const char* const kTexts[] = {"", "BE", "BE-Neg", "\x82\x51,\x82\x54\x82\x4f\x82\x4f", "\x82\x4f.\x82\x4f"};
// The fix-ups read tense marks, the preposition "for" and the article mark from a node's word.
const char* const kWords[] = {"", "x1", "x2", "for", "xx1"};
const char* const kHeadwords[] = {"2,500", "1.234", "0.05", "12345678901234567890", "5-6", "thousand", "million"};

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool More() const { return pos_ < size_; }
    // Gives 0 once the input is used up, so a node begun with the last bytes is still completed.
    unsigned Next() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

template <typename T, size_t N>
const T& Pick(const T (&items)[N], unsigned byte) {
    // The remainder keeps the index in range for any byte value.
    return items[byte % N];
}

// One sense per headword, made once so that runs do not grow the dictionary.
using SenseList = pennaro::FinePOS_EX[std::size(kHeadwords)];
const SenseList& Senses() {
    // Static like the handles below, so the entries stay in place from one input to the next.
    static pennaro::Dictionary_EX dictionary = pennaro::MakeTemporaryDictionary();
    static SenseList senses;
    // The initialiser of a static local runs once, so later calls skip the loop and return the
    // filled list.
    static bool made = [] {
        for (size_t i = 0; i < std::size(kHeadwords); ++i)
            senses[i] = dictionary.AddEntry(kHeadwords[i]).AddFinePOS();
        return true;
    }();
    (void)made;
    return senses;
}

void CheckLinks(const pennaro::ParseTreeNode* node) { Check(pennaro::test::LinksAgree(node)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    // Other nodes may exist already, so the final check compares with this count.
    long live = ParseTreeNode::LiveCount();
    ByteReader bytes(data, size);

    // Each node takes five bytes: label, form and prime, text, word, and
    // how many levels to climb before the next node is placed.
    ParseTreeNode* root = new ParseTreeNode;
    root->label = CategoryCodeOfName("S");
    // The path from the root to the node placed last; the next node goes under its last entry.
    std::vector<ParseTreeNode*> open{root};
    // The cap keeps the tree small and each run short, however long the input is.
    for (int count = 0; bytes.More() && count < 200; ++count) {
        auto* node = new ParseTreeNode;
        node->label = CategoryCodeOfName(Pick(kLabels, bytes.Next()));
        // This byte serves three purposes. For example 0xC1, or 193, picks form 2 (193 % 6 is 1),
        // sets the prime through bit 0x80, and through bit 0x40 adds a sense: 193 >> 3 is 24, and
        // 24 % 7 picks headword 3.
        unsigned formByte = bytes.Next();
        node->formIndex = Pick(kForms, formByte);
        if (formByte & 0x80) node->labelFlags |= ParseTreeNode::kPrimed;
        unsigned textByte = bytes.Next();
        node->japanese = Pick(kTexts, textByte);
        // The upper half of the text byte picks the note, so text and note vary without a sixth
        // byte.
        node->secondText = Pick(kNotes, textByte >> 4);
        node->SetWord(0, Pick(kWords, bytes.Next()));
        node->heads[0].AddCode(static_cast<std::uint16_t>(textByte & 0x3F));
        if (formByte & 0x40) {
            node->sense = std::make_unique<DictionaryChoice>();
            node->sense->finePOS = Pick(Senses(), formByte >> 3);
        }
        open.back()->AppendChild(node);
        open.push_back(node);
        // Climbing by 0 places the next node under this one, by 1 beside it. The root is never
        // popped, so there is always a parent to append to.
        unsigned climb = bytes.Next() % 4;
        while (climb-- > 0 && open.size() > 1) open.pop_back();
    }

    // Links are checked after each of the three steps, so a crash shows which one broke them.
    ApplyEntryPatterns(root);
    CheckLinks(root);
    // The simplest relation between semantic codes: a listed code holds for itself alone.
    ApplyTreeFixups(root, [](std::uint16_t listed, std::uint16_t code) { return listed == code; });
    CheckLinks(root);
    ConvertNumberExpressions(root);
    CheckLinks(root);
    ParseTreeNode::ReleaseTree(root);
    // Covers nodes that the steps made or took out as well as those built above: a leak or a
    // double release would make the counts differ.
    Check(ParseTreeNode::LiveCount() == live);
    return 0;
}
