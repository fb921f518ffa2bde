// Trees of any shape and content through output and alignment: nothing may
// crash, every node's output range lies inside the output, and every record
// points inside both texts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/output/Alignment.h"
#include "engine/ej/output/OutputString.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {
namespace {

const char* const kTokens[] = {"John", "New", "York", "IBM", "\x93\x8c\x8b\x9e", "the", "book", "zxjCR"};
constexpr std::size_t kTokenCount = sizeof(kTokens) / sizeof(kTokens[0]);

const char* const kTexts[] = {
    "", "sono", "{IBM}", "{New York}", "hon", "\x96\x7b", "{", "}", "{zxjCR}", "{ a }",
    "yom", "ka-", "\x81\x40", "\x81\x61", "(", ")", "{ \x82\x60 }", "zxjX", "kyu-", "n"};
const char* const kHeadwords[] = {"John", "the", "(capseq)", "book", "IBM"};
const char* const kCategories[] = {"N", "DET", "CAPSEQ", "VT01", "GLOM"};
const std::int16_t kDictionaries[] = {1, 30002, 30003, 10001};

// Traps instead of using assert, so a failed check stops the run in builds with NDEBUG too.
void Check(bool holds) {
    if (!holds) __builtin_trap();
}

// Walks the sibling list and recurses into children, so siblings of the root are covered too. The
// start is tested first: once 0 <= start <= end holds, the cast of the end to an unsigned size
// cannot turn a negative number into a huge one.
void CheckRanges(const ParseTreeNode* node, std::size_t length) {
    for (; node != nullptr; node = node->next) {
        Check(node->outputStart >= 0 && node->outputStart <= node->outputEnd);
        Check(static_cast<std::size_t>(node->outputEnd) <= length);
        CheckRanges(node->child, length);
    }
}

}  // namespace
}  // namespace pennaro

// The libFuzzer entry point. Byte 0 sets the output options and each further group of four bytes
// makes one node, so equal input rebuilds the same tree. Alignment runs only after output has been
// built on that tree.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    if (size < 1) return 0;
    std::vector<AnalysisToken> tokens;
    std::uint16_t offset = 0;
    for (const char* text : kTokens) {
        AnalysisToken token;
        token.text = text;
        token.start = offset;
        token.end = static_cast<std::uint16_t>(offset + token.text.size());
        // One byte separates the tokens: John takes 0..4, New 5..8, York 9..13.
        offset = static_cast<std::uint16_t>(token.end + 1);
        tokens.push_back(token);
    }
    std::vector<Dictionary_EX> dictionaries;
    for (std::int16_t id : kDictionaries) {
        dictionaries.push_back(MakeTemporaryDictionary());
        dictionaries.back().SetDictionaryId(id);
    }

    OutputOptions options;
    // The remainder gives 11, 12 or 13, the three proper noun modes; a first byte of 5 gives 13
    // and also shows articles.
    options.properNounMode = 11 + data[0] % 3;
    options.showArts = (data[0] & 4) != 0;
    options.noSpace = (data[0] & 8) != 0;

    // Four bytes a node: where it goes, its flags, its text and its span.
    ParseTreeNode* root = nullptr;
    ParseTreeNode* current = nullptr;
    // A tail of fewer than four bytes is ignored, and i reaches at most 797, which limits the tree
    // to 200 nodes and with it the recursion depth.
    for (std::size_t i = 1; i + 4 <= size && i < 1 + 4 * 200; i += 4) {
        auto* node = new ParseTreeNode;
        const std::uint8_t where = data[i], flags = data[i + 1], text = data[i + 2], span = data[i + 3];
        // Bits 1 and 2 are kept out of the label flags and become mark bits 10 and 11 instead, as
        // in 0x06 << 9 = 0xC00.
        node->labelFlags = static_cast<std::uint16_t>(flags & 0xF9);
        node->markBits = static_cast<std::uint16_t>((flags & 0x06) << 9);
        node->japanese = kTexts[text % (sizeof(kTexts) / sizeof(kTexts[0]))];
        // The top bit doubles the text: 0x82 is 130, 130 % 20 picks yom, and the node gets yomyom.
        if (text & 0x80) node->japanese += node->japanese;
        const std::size_t first = span % kTokenCount;
        // Clamped so that the span stays inside the tokens: a span byte of 0x17 gives first 7 and
        // asks for 8, but last becomes 7.
        const std::size_t last = std::min(kTokenCount - 1, first + (span >> 4) % 3);
        node->lastWord = static_cast<std::uint16_t>(last);
        node->spanLengthMinus1 = static_cast<std::uint16_t>(last - first);
        node->sourceStart = tokens[first].start;
        node->sourceEnd = tokens[last].end;
        node->label = CategoryCodeOfName(kCategories[(where >> 2) % 5]);
        node->formIndexCopy = where;
        if (where & 0x40) {
            const Dictionary_EX& dictionary = dictionaries[(where >> 4) % 4];
            const FinePOS_EX finePOS = dictionary.AddEntry(kHeadwords[span % 5]).AddFinePOS();
            finePOS.SetPOS(node->label);
            Paraphrase_EX paraphrase = finePOS.AddParaphrase();
            paraphrase.SetTargetText(node->japanese);
            node->sense = std::make_unique<DictionaryChoice>(DictionaryChoice{finePOS, paraphrase});
        }
        // The newest node has no child or next sibling yet, so linking below or after it cuts off
        // no part of the tree.
        if (root == nullptr) {
            root = current = node;
        } else if (where % 3 == 0) {
            current->AppendChild(node);
            current = node;
        } else if (where % 3 == 1 || current->Parent() == nullptr) {
            ParseTreeNode::SetNext(current, node);
            current = node;
        } else {
            ParseTreeNode* parent = current->Parent();
            ParseTreeNode::SetNext(parent->LastChild(), node);
            current = node;
        }
    }
    if (root == nullptr) return 0;

    const auto output = BuildOutputString(root, options, tokens);
    // Without a result the ranges are meaningless, so nothing is checked, but the tree is still
    // released below.
    if (output) {
        Check(output->size() <= kMaxOutputBytes);
        CheckRanges(root, output->size());
        TranslatorOptions translatorOptions;
        SentenceAnalysis analysis(translatorOptions);
        analysis.tokens = tokens;
        for (const AlignmentRecord& r : CollectAlignment(root, analysis, nullptr)) {
            Check(std::size_t{r.targetStart} + r.targetLength <= output->size());
            Check(std::size_t{r.sourceStart} + r.sourceLength <= offset);
        }
    }
    ParseTreeNode::ReleaseTree(root);
    return 0;
}
