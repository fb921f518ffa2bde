#include "apps/translate/CommandLineInput.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "platform/testsupport/TestHome.h"
#include "platform/text/CodePage.h"

namespace pennaro {
using testing::MakeTestFolder;
using testing::WriteTestFile;
namespace {

using Kind = TranslateInput::Kind;

std::string Narrow(const std::u16string& text) {
    return EncodeCodePage(text, kCodePageUtf8).value_or("(not UTF-8)");
}

// Every job of the input as the chunks it was handed in.
std::vector<std::vector<std::string>> Jobs(CommandLineInput& input) {
    std::vector<std::vector<std::string>> jobs;
    while (input.StartJob()) {
        std::vector<std::string> chunks;
        for (std::u16string chunk = input.NextChunk(); !chunk.empty(); chunk = input.NextChunk())
            chunks.push_back(Narrow(chunk));
        EXPECT_EQ(input.NextChunk(), u"") << "a job goes on after its end";
        jobs.push_back(std::move(chunks));
    }
    return jobs;
}

std::vector<std::vector<std::string>> JobsOf(const std::string& text, bool prose, JobLimits limits) {
    std::istringstream in(text);
    CommandLineInput input({}, in, prose, limits);
    return Jobs(input);
}

using JobList = std::vector<std::vector<std::string>>;

TEST(CommandLineInputTest, JobsEndWhereTheyMay) {
    const struct {
        const char* name;
        std::string text;
        bool prose;
        JobLimits limits;
        JobList jobs;
    } rows[] = {
        {"one line a chunk, its end leading the next", "A b.\nC d.\n", false, {}, {{"A b.", "\nC d."}}},
        {"a last line without its end", "A b.\nC d.", false, {}, {{"A b.", "\nC d."}}},
        {"nothing in, no job", "", false, {}, {}},
        {"blank lines lead the next line", "\n\nA.\n\nB.\n", false, {}, {{"\n\nA.", "\n\nB."}}},
        {"CR LF stays", "A.\r\nB.\r\n", false, {}, {{"A.", "\r\nB."}}},
        {"past the threshold, the next line end", "aaaa\nbb\ncc\n", false, {5, 100},
         {{"aaaa", "\nbb"}, {"cc"}}},
        {"prose waits for a blank line", "aaaa\nbb\ncc\n\ndd\n", true, {5, 100},
         {{"aaaa", "\nbb", "\ncc"}, {"dd"}}},
        {"a line past the cap is cut at a blank", "aaa bbb ccc\n", false, {4, 6},
         {{"aaa"}, {" bbb"}, {" ccc"}}},
        {"prose is cut at the cap too", "aaa bbb\n", true, {4, 6}, {{"aaa"}, {" bbb"}}},
        {"a word past the cap is cut at the cap", "abcdefgh\n", false, {2, 3},
         {{"abc"}, {"def"}, {"gh"}}},
        {"never inside a character", "\xc3\xa9\xc3\xa9\xc3\xa9\n", false, {2, 3},
         {{"\xc3\xa9"}, {"\xc3\xa9"}, {"\xc3\xa9"}}},
        {"the cap counts the line end", "ab\ncd\n", false, {3, 3}, {{"ab"}, {"cd"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(JobsOf(row.text, row.prose, row.limits), row.jobs);
    }
}

TEST(CommandLineInputTest, TextsAndFilesInOrderEachEndingItsLine) {
    const std::string file = MakeTestFolder("input") + "/lines.txt";
    WriteTestFile(file, "From a file.\nNo line end");
    std::istringstream standardInput("From standard input.\n");
    CommandLineInput input({{Kind::Text, "A text."},
                            {Kind::File, file},
                            {Kind::Text, ""},
                            {Kind::File, "-"}},
                           standardInput, false, {});
    EXPECT_EQ(Jobs(input), (JobList{{"A text.", "\nFrom a file.", "\nNo line end",
                                     "\n\nFrom standard input."}}));
    EXPECT_EQ(input.Lines(), 5u);
    EXPECT_EQ(input.Jobs(), 1u);

    std::istringstream none;
    CommandLineInput missing({{Kind::Text, "First."}, {Kind::File, file + ".missing"}}, none,
                             false, {});
    ASSERT_TRUE(missing.StartJob());
    EXPECT_EQ(missing.NextChunk(), u"First.");
    EXPECT_THROW(missing.NextChunk(), std::runtime_error);
}

TEST(CommandLineInputTest, OffsetsNameTheirInputLines) {
    // Three jobs: line 1; the blank line 2 and line 3 cut; the rest of 3 and 4.
    std::istringstream in("One. Two.\n\n  Three four five.\nSix.\n");
    CommandLineInput input({}, in, false, {8, 14});
    auto drain = [&] {
        while (!input.NextChunk().empty()) {
        }
    };
    ASSERT_TRUE(input.StartJob());
    drain();
    EXPECT_EQ(input.JobText(), u"One. Two.");
    EXPECT_EQ(input.LineAt(0), 1u);
    EXPECT_EQ(input.LineAt(4), 1u);  // " Two." begins on line 1
    EXPECT_EQ(input.LineAt(8), 1u);
    ASSERT_TRUE(input.StartJob());
    drain();
    EXPECT_EQ(input.JobStart(), 10u);
    EXPECT_EQ(input.JobText(), u"\n  Three four");
    EXPECT_EQ(input.PendingLineEnds(), 0u);
    EXPECT_EQ(input.LineAt(0), 3u);  // the blank line and the blanks belong to "Three"
    ASSERT_TRUE(input.StartJob());
    drain();
    EXPECT_EQ(input.JobStart(), 23u);
    EXPECT_EQ(input.JobText(), u" five.\nSix.");
    EXPECT_EQ(input.LineAt(0), 3u);  // the rest of the cut line
    EXPECT_EQ(input.LineAt(6), 4u);  // "\nSix." starts at its line end
    EXPECT_FALSE(input.StartJob());
    EXPECT_EQ(input.Lines(), 4u);
    EXPECT_EQ(input.Jobs(), 3u);
}

// The input is read a bounded piece at a time: a line longer than the cap
// is never held whole.
TEST(CommandLineInputTest, AHugeLineIsReadInBoundedPieces) {
    std::string line;
    for (int i = 0; i < 50000; ++i) line += "word ";
    std::istringstream in(line + "\n");
    CommandLineInput input({}, in, false, {1000, 2000});
    std::size_t jobs = 0, characters = 0;
    while (input.StartJob()) {
        ++jobs;
        for (std::u16string chunk = input.NextChunk(); !chunk.empty(); chunk = input.NextChunk()) {
            EXPECT_LE(chunk.size(), 2000u);
            characters += chunk.size();
        }
        EXPECT_LE(input.JobText().size(), 2000u);
    }
    EXPECT_EQ(characters, line.size());  // its line end is left to the caller
    EXPECT_GE(jobs, line.size() / 2000);
}

}  // namespace
}  // namespace pennaro
