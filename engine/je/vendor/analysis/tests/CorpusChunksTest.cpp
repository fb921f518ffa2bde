// The project's Japanese regression corpus (apps/translate/tests/corpus/ja-en,
// one file per construction group) through the analysis: every sentence's
// words keep the engine's contract, and the chunk table gives each listed
// sentence's chunks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/je/vendor/VendorLibrary.h"
#include "engine/je/vendor/analysis/AnalysisReport.h"
#include "engine/je/vendor/analysis/Bunsetsu.h"
#include "engine/je/vendor/analysis/SentenceSplitter.h"
#include "engine/je/vendor/testing/SentenceResultContract.h"
#include "platform/text/CodePage.h"

namespace pennaro::je {
namespace {

// The corpus is UTF-8 and the analysis takes code page 932. A conversion without a value gives an
// empty string.
std::string Cp932(const std::string& utf8) {
    const auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    return wide ? EncodeCodePage(*wide, kCodePageShiftJis).value_or("") : "";
}

std::string Utf8(const std::string& cp932) {
    const auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    return wide ? EncodeCodePage(*wide, kCodePageUtf8).value_or("") : "";
}

// Empty fields are kept, and the last field needs no tab after it: "a\t\tb" gives "a", "" and "b".
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// Rows of a tab-separated file, without comment lines.
std::vector<std::vector<std::string>> Rows(const std::filesystem::path& path) {
    // A file that cannot be opened gives no rows and no error here; for a group file the test's
    // minimum of eight rows then fails.
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') rows.push_back(Fields(line));
    return rows;
}

// Writes a sentence's chunks in the form of the table's second column, such as "本を[本,を,P]", with
// one space between chunks.
std::string DescribeChunks(const std::vector<JapaneseWord>& words, const std::vector<Chunk>& chunks) {
    std::string text;
    for (const Chunk& chunk : chunks) {
        std::string piece;
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) piece += Utf8(words[i].text);
        const char attachment = chunk.modifies == Attachment::Noun        ? 'N'
                                : chunk.modifies == Attachment::Predicate ? 'P'
                                                                          : '-';
        if (!text.empty()) text += ' ';
        text += piece + "[" + Utf8(words[chunk.head].text) + "," + chunk.particle + "," + attachment + "]";
    }
    return text;
}

// Wraps the words in a sentence result and returns what the contract checker objects to; an empty
// list is a pass.
std::vector<std::string> ContractProblems(const std::string& sentence, const std::vector<JapaneseWord>& words) {
    // The entries point into the strings of the words and own nothing, so the words must stay
    // alive and unchanged until the check is done.
    std::vector<VendorSourceWord> sourceWords;
    std::uint32_t id = 1;
    for (const JapaneseWord& word : words) sourceWords.push_back({id++, word.text.c_str(), 0, word.label.c_str(), 0});
    // No count goes with the array, so this entry has to mark its end.
    sourceWords.push_back({VMT_END_OF_WORDS, nullptr, 0, nullptr, 0});
    // Only the source side is under test: the translation is empty, and the target words and tags
    // are one blank entry each.
    const VendorTargetWord noTargets[] = {{0, nullptr, 0, 0, nullptr, 0, 0, 0, 0}};
    const VendorDictionaryTag noTags[] = {{"", ""}};
    VendorSentenceResult result{};
    result.source = sentence.c_str();
    result.translation = "";
    result.sourceWords = sourceWords.data();
    result.targetWords = noTargets;
    result.dictionaryTags = noTags;
    return testing::CheckSentenceResult(result);
}

TEST(JapaneseCorpus, EveryGroupAnalysesWithinTheContractAndItsChunksAsListed) {
    const std::filesystem::path corpus = PENNARO_JE_CORPUS_DIR;
    std::map<std::string, std::string> chunkTable;
    // Rows that do not have exactly two fields are passed over. A sentence listed twice keeps its
    // last row and counts once in the table's size.
    for (const auto& row : Rows(corpus / "ja-en-chunks.tsv"))
        if (row.size() == 2) chunkTable[row[0]] = row[1];
    JapaneseAnalyzer analyzer;
    int groups = 0;
    std::size_t checkedChunks = 0;
    // Each entry of the folder counts as a group, so adding or removing a file also means changing
    // the number expected at the end.
    for (const auto& entry : std::filesystem::directory_iterator(PENNARO_JE_QUALITY_CORPUS_DIR)) {
        ++groups;
        const auto rows = Rows(entry.path());
        EXPECT_GE(rows.size(), 8u) << entry.path();
        for (const auto& row : rows) {
            // The quality corpus's row: direction, style (none for ja-en), source, references.
            ASSERT_GE(row.size(), 3u) << entry.path();
            EXPECT_EQ(row[0], "ja-en");
            EXPECT_EQ(row[1], "-");
            const std::string& source = row[2];
            // Just the first sentence of a row is analysed, and its words are checked against the
            // normalised text, not the text as written in the file.
            const SourceSentence sentence = NextSentence(Cp932(source), 0);
            const std::vector<JapaneseWord> words = analyzer.Words(sentence.normalised);
            EXPECT_EQ(ContractProblems(sentence.normalised, words), std::vector<std::string>()) << source;
            // Looked up by the source exactly as the corpus row has it. A sentence that is not
            // listed gets the contract check alone.
            const auto expected = chunkTable.find(source);
            if (expected == chunkTable.end()) continue;
            ++checkedChunks;
            EXPECT_EQ(DescribeChunks(words, ChunkWords(words, &analyzer)), expected->second);
        }
    }
    EXPECT_EQ(groups, 28);
    // Catches a table row whose sentence was changed or removed in the corpus, as it is never met
    // and leaves the count short. A listed sentence that stands in two corpus rows is counted
    // twice and fails here too.
    EXPECT_EQ(checkedChunks, chunkTable.size());
}

}  // namespace
}  // namespace pennaro::je
