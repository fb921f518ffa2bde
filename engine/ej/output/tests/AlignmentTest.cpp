/*
 * Checks the records that tie byte ranges of the Japanese output to byte ranges of the English
 * sentence. Each case builds a small tree by hand and, where it collects records, runs
 * BuildOutputString first, because that call sets the node output ranges that the target side
 * rests on. The records are then compared by position, dictionary number or word length.
 */
#include <gtest/gtest.h>

#include "TreeFixture.h"
#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/core/Chart.h"
#include "engine/ej/output/Alignment.h"
#include "engine/ej/output/OutputString.h"

namespace pennaro {
namespace {

using testing::Sjis;
using testing::TreeFixture;

// Only the four positions of a record, so a case can compare ranges without stating dictionary,
// flags or category.
struct Span {
    int targetStart, targetLength, sourceStart, sourceLength;
    friend bool operator==(const Span&, const Span&) = default;
};

std::vector<Span> Spans(const std::vector<AlignmentRecord>& records) {
    std::vector<Span> spans;
    for (const auto& r : records)
        spans.push_back({r.targetStart, r.targetLength, r.sourceStart, r.sourceLength});
    return spans;
}

class AlignmentTest : public ::testing::Test {
protected:
    TranslatorOptions options_;
    SentenceAnalysis analysis_{options_};
};

TEST_F(AlignmentTest, RecordsPointAtEachWordOnBothSides) {
    // "I read a book": 私 読んだ 本, the article has no Japanese.
    TreeFixture tree({"I", "read", "a", "book"});
    tree.Phrase("S", {tree.Word(0, Sjis(u"私ha"), "I", "PRON"),
                      tree.Word(3, Sjis(u"本wo"), "book"),
                      tree.Word(2, "", "a", "DET"),
                      tree.Word(1, Sjis(u"読nda"), "read", "VT01")});
    // Only the node's text changes to its inflected form; its dictionary sense still holds 読nda.
    tree.Root()->child->next->next->next->japanese = Sjis(u"読んだ");
    const auto out = BuildOutputString(tree.Root(), {}, tree.Tokens());
    ASSERT_EQ(out, Sjis(u"私は本を読んだ"));
    const auto records = CollectAlignment(tree.Root(), analysis_, nullptr);
    // The tokens lie at 0..1, 2..6, 7..8 and 9..13, and each output character takes two bytes. So
    // 本を covers target bytes 4..8 and points back to book at 9, while 読んだ covers 8..14 and points
    // to read at 2: records follow the Japanese order.
    EXPECT_EQ(Spans(records), (std::vector<Span>{{0, 4, 0, 1}, {4, 4, 9, 4}, {8, 6, 2, 4}}));
    EXPECT_EQ(records[0].dictionaryId, 1);
    EXPECT_EQ(records[0].sourcePOS,
              static_cast<std::uint32_t>(CategoryIndexToPOSCode(CategoryCodeOfName("PRON"))));
}

TEST_F(AlignmentTest, ADroppedArticleHasNoRecord) {
    TreeFixture tree({"the", "book"});
    tree.Phrase("NP", {tree.Word(0, "sono", "the", "DET"), tree.Word(1, Sjis(u"本"), "book")});
    ASSERT_EQ(BuildOutputString(tree.Root(), {}, tree.Tokens()), Sjis(u"本"));
    // The book starts at target byte 0 because the article left no bytes, yet at source byte 4,
    // after the article and its space.
    EXPECT_EQ(Spans(CollectAlignment(tree.Root(), analysis_, nullptr)),
              (std::vector<Span>{{0, 2, 4, 4}}));
}

TEST_F(AlignmentTest, SentenceDictionariesAreReportedByTheirNumbers) {
    // Numbers are reported unchanged except 30003, which comes out as 30001.
    const struct {
        std::int16_t dictionary;
        std::uint16_t reported;
    } rows[] = {{1, 1}, {101, 101}, {10001, 10001}, {30002, 30002}, {30003, 30001}};
    for (const auto& row : rows) {
        TreeFixture tree({"Smith"}, row.dictionary);
        tree.SetRoot(tree.Word(0, Sjis(u"スミス"), "Smith"));
        ASSERT_TRUE(BuildOutputString(tree.Root(), {}, tree.Tokens()));
        const auto records = CollectAlignment(tree.Root(), analysis_, nullptr);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].dictionaryId, row.reported) << row.dictionary;
    }
}

TEST_F(AlignmentTest, ARememberedChoiceNamesItsOwnDictionary) {
    TreeFixture tree({"book"});
    ParseTreeNode* node = tree.Word(0, Sjis(u"本"), "book");
    node->labelFlags |= ParseTreeNode::kChoiceFlag80;
    tree.SetRoot(node);
    const Dictionary_EX user = MakeTemporaryDictionary();
    user.SetDictionaryId(10005);
    FinePOS_EX remembered = user.AddEntry("book").AddFinePOS();
    remembered.AddParaphrase().SetTargetText(Sjis(u"書籍"));
    Chart chart;
    chart.Reset(1);
    // The chart cell of the node's only word holds another choice than the node's own sense:
    // dictionary 10005 with 書籍, against 1 with 本. The record must take both number and length from
    // here; 本 would give 2 bytes, not 4.
    chart.Cell(0, 0).representative = std::make_unique<FinePOS_EX>(remembered);
    ASSERT_TRUE(BuildOutputString(tree.Root(), {}, tree.Tokens()));
    const auto records = CollectAlignment(tree.Root(), analysis_, &chart);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].dictionaryId, 10005);
    EXPECT_EQ(records[0].flags, AlignmentRecord::kChoiceKept);
    // 書籍 is four bytes in any spelling.
    EXPECT_EQ(records[0].dictionaryWordLength, 4);
}

TEST_F(AlignmentTest, DictionaryWordLengthCountsCanonicalRomaji) {
    TreeFixture tree({"read"});
    ParseTreeNode* node = tree.Word(0, Sjis(u"読m"), "read", "VT01");
    const struct {
        std::string target;
        int length;
    } rows[] = {
        {Sjis(u"読m"), 3},
        {"tukau", 5},
        {"kyaku", 5},
    };
    for (const auto& row : rows) {
        node->sense->paraphrase.SetTargetText(row.target);
        EXPECT_EQ(DictionaryWordLength(*node, node->sense->paraphrase, analysis_), row.length)
            << row.target;
    }
    // The fixture frees only what hangs on its root, so the node is handed over here.
    tree.SetRoot(node);
}

}  // namespace
}  // namespace pennaro
