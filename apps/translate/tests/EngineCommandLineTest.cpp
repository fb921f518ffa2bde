// The command line over the engine, with the bundled data: what goes in as
// lines and paragraphs comes out as lines and paragraphs, reports name the
// user's own lines, alignments the user's own words, and long inputs are cut
// into several jobs without changing the result.
#include "apps/translate/EngineCommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <stdexcept>
#include <streambuf>
#include <sstream>

#include "engine/ej/entry/SentenceCollection.h"
#include "engine/ej/service/DictionaryLocations.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/CodePage.h"

namespace pennaro {
using testing::MakeTestFolder;
namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome Translate(std::vector<std::string> args, const std::string& input,
              const std::string& data = PENNARO_EJ_DATA_DIR) {
    args.insert(args.begin(), {"--data", data});
    std::istringstream in(input);
    std::ostringstream out, err;
    Outcome run;
    run.status = RunEngineCommandLine(ParseTranslateArguments(args), in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

const std::string kCat = "The cat sat on the mat.";

// Parsed whole: the object before the verb, which only a parse gives (the
// fallback glosses the words in English order).
TEST(EngineCommandLineTest, ASentenceTranslatesAsBefore) {
    const Outcome run = Translate({"I read a book."}, "");
    EXPECT_EQ(run.status, 0) << run.err;
    // read with a first-person subject and no sign of the present is past.
    EXPECT_EQ(run.out, "私は本を読みました。\n");
    EXPECT_EQ(run.err, "");
}

TEST(EngineCommandLineTest, OneLineOutForEachLineIn) {
    const std::string longWord = Repeat("x", 81);
    const Outcome run = Translate({}, "I read a book.\nThe " + longWord + " is here.\n\nBest regards\n" + kCat + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_TRUE(lines[0].starts_with("私は本を読み")) << lines[0];
    EXPECT_EQ(lines[1], "The " + longWord + " is here.");  // refused: unchanged
    EXPECT_EQ(lines[2], "");
    EXPECT_FALSE(Holds(lines[3], "猫")) << "a line without an end ran into the next";
    EXPECT_TRUE(Holds(lines[4], "猫")) << lines[4];
}

// Standard input typed a line at a time: a line can be read only when the
// command line asks for it, and what standard output held at that moment is
// noted. (The engine's worker reads the lines after the first while the
// command line waits for the job: output and notes are never touched at once.)
class TypedLines : public std::streambuf {
  public:
    TypedLines(std::vector<std::string> lines, const std::ostringstream& out)
        : lines_(std::move(lines)), out_(out) {}

    // What standard output held as each line was read.
    std::vector<std::string> outputBefore;

  protected:
    int_type underflow() override {
        if (next_ == lines_.size()) return traits_type::eof();
        outputBefore.push_back(out_.str());
        line_ = lines_[next_++];
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

  private:
    std::vector<std::string> lines_;
    const std::ostringstream& out_;
    std::size_t next_ = 0;
    std::string line_;
};

// In line mode each line's translation, with its line end, is out before
// the next line is read: someone typing sees each line answered at once.
TEST(EngineCommandLineTest, EachLineIsAnsweredBeforeTheNextIsRead) {
    // A line longer than the sentence-end window is cut into sentences, and
    // the blank it ends with is handed on with the next line's sentence.
    const std::vector<std::string> lines = {"I read a book.\n", "\n", "It rains. It snows.\n",
                                            Repeat("( ", 5000) + "\n", "Best regards\n", kCat + "\n"};
    // The lines of output there are as each input line is read: the blank
    // line's own end goes out with the line after it.
    const std::size_t linesOutBefore[] = {0, 1, 1, 3, 4, 5};
    std::ostringstream out, err;
    TypedLines typed(lines, out);
    std::istream in(&typed);
    const int status =
        RunEngineCommandLine(ParseTranslateArguments({"--data", PENNARO_EJ_DATA_DIR}), in, out, err);
    EXPECT_EQ(status, 0) << err.str();
    const std::string all = out.str();
    ASSERT_EQ(Lines(all).size(), lines.size()) << all;
    EXPECT_TRUE(Lines(all)[3].starts_with("( ( (")) << all;
    EXPECT_TRUE(Holds(Lines(all)[5], "猫")) << all;
    ASSERT_EQ(typed.outputBefore.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("before line " + std::to_string(i + 1));
        const std::string& before = typed.outputBefore[i];
        EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), static_cast<long>(linesOutBefore[i])) << before;
        EXPECT_TRUE(before.empty() || before.back() == '\n') << before;
        EXPECT_TRUE(all.starts_with(before)) << before;
    }
}

TEST(EngineCommandLineTest, ParagraphsKeepTheirBlankLine) {
    const std::string text = "I read a book. " + kCat + "\n\nShe reads a book.\n";
    for (const bool prose : {false, true}) {
        SCOPED_TRACE(prose ? "prose" : "lines");
        const Outcome run = Translate(prose ? std::vector<std::string>{"--prose"} : std::vector<std::string>{}, text);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 3u) << run.out;
        EXPECT_TRUE(Holds(lines[0], "本") && Holds(lines[0], "猫")) << lines[0];
        // Two sentences: each translated whole, the first ending before the second.
        EXPECT_LT(lines[0].find("本"), lines[0].find("猫")) << lines[0];
        EXPECT_EQ(lines[1], "");
        EXPECT_TRUE(Holds(lines[2], "本")) << lines[2];
    }
}

TEST(EngineCommandLineTest, ProseJoinsWrappedSentences) {
    // A sentence wrapped over two lines is one sentence in prose, two pieces by line.
    const std::string wrapped = "The cat sat\non the mat.\n";
    const Outcome prose = Translate({"--prose"}, wrapped);
    const Outcome whole = Translate({}, kCat + "\n");
    EXPECT_EQ(prose.status, 0) << prose.err;
    EXPECT_EQ(prose.out, whole.out);
    EXPECT_EQ(Lines(Translate({}, wrapped).out).size(), 2u);
}

TEST(EngineCommandLineTest, ReportNamesTheInputLineOfEachSentence) {
    const std::string words = Repeat("word ", 121);
    const Outcome run = Translate({"--report"}, "I read a book.\n\n" + kCat + " She reads a book.\n" + words + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 4u);
    EXPECT_EQ(run.err,
              "report: line 1: parsed\n"
              "report: line 3: parsed\n"
              "report: line 3: parsed\n"
              "report: line 4: refused (more than 120 words)\n"
              "report: 4 sentences in 4 lines, 1 job: 3 parsed, 0 fallback, 1 refused, "
              "0 ended by the effort budget, 0 not translated\n");
}

TEST(EngineCommandLineTest, AlignmentsSelectTheUsersOwnWords) {
    const std::string input = "I read a book. The cat sat.\nShe reads a book. The dog sat.\n";
    const Outcome run = Translate({"--align"}, input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 2u);
    const std::u16string wide = DecodeCodePage(input, kCodePageUtf8).value();
    const std::regex pair(R"re(align: target \d+\+\d+ "[^"]*" source (\d+)\+(\d+) "([^"]*)" dictionary)re");
    std::vector<std::size_t> books;
    std::size_t pairs = 0;
    for (const std::string& line : Lines(run.err)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, pair)) << line;
        const std::size_t start = std::stoul(m[1]), length = std::stoul(m[2]);
        ASSERT_LE(start + length, wide.size()) << line;
        EXPECT_EQ(EncodeCodePage(wide.substr(start, length), kCodePageUtf8).value(), m[3].str()) << line;
        if (m[3] == "book") books.push_back(start);
        ++pairs;
    }
    EXPECT_GE(pairs, 8u);
    EXPECT_EQ(books, (std::vector<std::size_t>{input.find("book"), input.rfind("book")}));
}

TEST(EngineCommandLineTest, ADataFolderWithoutASystemDictionaryFailsCleanly) {
    const Outcome run = Translate({}, "I read a book.\n", MakeTestFolder("empty-data"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(Holds(run.err, "severity 3, code 2: ")) << run.err;
}

TEST(EngineCommandLineTest, ANulReadsAsABlank) {
    const Outcome nul = Translate({}, std::string("The cat\0sat on the mat.\n", 24));
    const Outcome blank = Translate({}, kCat + "\n");
    EXPECT_EQ(nul.status, 0) << nul.err;
    EXPECT_EQ(nul.out, blank.out);
    EXPECT_TRUE(Holds(nul.out, "マット")) << nul.out;
}

// Lines built to stall or break the translator: each gives one line out,
// unchanged when the engine refuses it, and the line after it translates.
TEST(EngineCommandLineTest, HostileLinesGiveOneLineEachAndTheNextTranslates) {
    const std::string costly = Repeat("' ", kMaxParserTokens - 1) + ".";
    const std::string brackets = "\xff\xfe br" + Repeat("[", 13) + "\xff\xff\xff" + Repeat("[", 30) +
                                 "\x82\xb5 the cat ' ' ' d " + Repeat("[", 60) + "\xe9" + Repeat("[", 40) +
                                 "oken \xc3";
    const struct {
        const char* name;
        std::string line;
        const char* translated;  // null: comes back unchanged
        const char* report;
    } rows[] = {
        {"5000 quotes", Repeat("' ", 5000), nullptr, "refused (too many words and signs)"},
        {"5000 parentheses", Repeat("( ", 5000), nullptr, "refused (too many words and signs)"},
        {"2000 nested brackets", Repeat("[", 2000) + Repeat("]", 2000), nullptr, "refused"},
        {"10000 semicolons", Repeat("; ", 10000), nullptr, "refused"},
        {"1 MB of punctuation", Repeat("' ( [ ; ", 1 << 17), nullptr, "refused"},
        {"1 MB of words", Repeat("the cat ", 1 << 17), nullptr, "refused"},
        {"10000 commas", Repeat(", ", 10000), nullptr, "refused (more than 120 words)"},
        {"a 70000-character token", "The " + Repeat("a", 70000) + " sat.", nullptr,
         "refused (a word of more than 80 letters)"},
        {"just under the token limit", costly, nullptr, "ended by the effort budget"},
        {"brackets and invalid UTF-8", brackets, "猫", nullptr},
        {"a NUL", std::string("The cat\0sat on the mat.", 23), "マット", "parsed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome run = Translate({"--report"}, row.line + "\n" + kCat + "\n");
        EXPECT_EQ(run.status, 0);
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 2u) << run.out.size() << " bytes out";
        if (row.translated) {
            EXPECT_TRUE(Holds(lines[0], row.translated)) << lines[0];
        } else {
            // Unchanged, as UTF-8 (invalid bytes as U+FFFD).
            const std::string expected =
                EncodeCodePage(DecodeCodePage(row.line, kCodePageUtf8).value(), kCodePageUtf8).value();
            EXPECT_TRUE(lines[0] == expected) << lines[0].size() << " bytes, " << expected.size() << " expected";
        }
        EXPECT_TRUE(Holds(lines[1], "猫")) << lines[1];
        if (row.report) {
            EXPECT_TRUE(Holds(run.err, std::string("report: line 1: ") + row.report)) << run.err.substr(0, 400);
        }
        EXPECT_TRUE(Holds(run.err, "report: line 2: parsed")) << run.err.substr(0, 400);
        EXPECT_FALSE(Holds(run.err, "severity")) << run.err.substr(0, 400);
    }
}

// A sentence of nothing but quotes has no Japanese: it comes back as it was,
// never as an empty line.
TEST(EngineCommandLineTest, NothingButQuotesComesBackUnchanged) {
    for (const std::string line : {"'", "\"\"", "' ' '"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Translate({}, line + "\n").out, line + "\n");
    }
}

// The job tests' input: 100 KB; a fifth of it (and of the job limits) under
// the sanitizers, whose unoptimised chain is some fifty times slower. Either
// way the input spans several jobs.
#ifdef PENNARO_SANITIZED
constexpr std::size_t kScale = 5;
#else
constexpr std::size_t kScale = 1;
#endif
constexpr std::size_t kJobInput = 100 * 1024 / kScale;
const std::string kThreshold = std::to_string(20000 / kScale);
const std::string kCap = std::to_string(40000 / kScale);

std::size_t JobsReported(const std::string& err) {
    std::smatch m;
    static const std::regex summary(R"re(report: \d+ sentences in \d+ lines, (\d+) jobs?:)re");
    return std::regex_search(err, m, summary) ? std::stoul(m[1]) : 0;
}

TEST(EngineCommandLineTest, LongInputsAreCutIntoJobsWithoutChangingTheResult) {
    // 100 KB of one-sentence lines: line for line, as in one job.
    const char* sentences[] = {"I read a book.", "The cat sat on the mat.", "She reads a book.", "The dog sat."};
    std::string lines;
    std::size_t count = 0;
    while (lines.size() < kJobInput) lines += std::string(sentences[count++ % 4]) + "\n";
    const Outcome cut = Translate({"--report", "--job-threshold", kThreshold, "--job-cap", kCap}, lines);
    EXPECT_EQ(cut.status, 0);
    EXPECT_GT(JobsReported(cut.err), 1u) << cut.err.substr(cut.err.size() - 200);
    const std::vector<std::string> out = Lines(cut.out);
    ASSERT_EQ(out.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<std::string> alone = Lines(Translate({}, std::string(sentences[i % 4]) + "\n").out);
        ASSERT_EQ(alone.size(), 1u);
        const std::string expected = alone[0];
        ASSERT_EQ(out[i], expected) << "line " << i + 1;
        if (i == 3) break;  // each kind once; the rest must equal them
    }
    for (std::size_t i = 4; i < count; ++i) ASSERT_EQ(out[i], out[i % 4]) << "line " << i + 1;

    // A 100 KB line without an end: over several jobs, still one line.
    const std::string line = Repeat("many words ", kJobInput / 11);
    const Outcome long_ = Translate({"--report", "--job-threshold", kThreshold, "--job-cap", kCap}, line + "\n");
    EXPECT_EQ(long_.status, 0);
    EXPECT_GT(JobsReported(long_.err), 1u);
    EXPECT_EQ(Lines(long_.out).size(), 1u);
}

TEST(EngineCommandLineTest, ProseJobsEndOnlyBetweenParagraphs) {
    // Paragraphs of sentences wrapped across lines, 100 KB in all.
    const std::string paragraph =
        "I read a book. The cat sat\non the mat. She reads a\nbook. The dog sat on\nthe mat.\n\n";
    const std::string text = Repeat(paragraph, kJobInput / paragraph.size() + 1);
    const Outcome cut = Translate({"--prose", "--report", "--job-threshold", kThreshold}, text);
    const Outcome alone = Translate({"--prose", "--report", "--job-threshold", "1"}, text);
    EXPECT_EQ(cut.status, 0);
    EXPECT_GT(JobsReported(cut.err), 1u);
    EXPECT_EQ(JobsReported(alone.err), kJobInput / paragraph.size() + 1);  // each paragraph alone
    EXPECT_TRUE(cut.out == alone.out);
    const std::vector<std::string> lines = Lines(cut.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(Holds(lines[0], "猫") && Holds(lines[0], "犬")) << lines[0];
    EXPECT_EQ(lines[1], "");
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos; at = tab + 1)
        fields.push_back(line.substr(at, tab - at));
    fields.push_back(line.substr(at));
    return fields;
}

// Each line's alternates, best first and distinct, on one line.
TEST(EngineCommandLineTest, AlternativesGiveEachLinesTranslationsSeparatedByTabs) {
    const std::string input = "I saw the bank.\n\n" + kCat + "\n";
    const Outcome plain = Translate({}, input);
    const Outcome three = Translate({"--alternatives", "3"}, input);
    ASSERT_EQ(three.status, 0) << three.err;
    const std::vector<std::string> plainLines = Lines(plain.out), lines = Lines(three.out);
    ASSERT_EQ(lines.size(), 3u) << three.out;
    EXPECT_EQ(lines[1], "");
    for (std::size_t i : {0u, 2u}) {
        const std::vector<std::string> fields = Fields(lines[i]);
        EXPECT_GE(fields.size(), 1u);
        EXPECT_LE(fields.size(), 3u);
        EXPECT_EQ(fields[0], plainLines[i]);
        EXPECT_EQ(std::set<std::string>(fields.begin(), fields.end()).size(), fields.size()) << lines[i];
    }
    EXPECT_GE(Fields(lines[0]).size(), 2u);

    // The selected word varies; a line without it varies as a whole.
    const Outcome bank = Translate({"--alternatives", "20", "--select", "bank"}, "I saw the bank.\n" + kCat + "\n");
    ASSERT_EQ(bank.status, 0) << bank.err;
    const std::vector<std::string> selected = Lines(bank.out);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_GE(Fields(selected[0]).size(), 2u);
    EXPECT_EQ(Fields(selected[0])[0], plainLines[0]);
    EXPECT_GE(Fields(selected[1]).size(), 2u);
    EXPECT_EQ(Fields(selected[1]), Fields(Lines(Translate({"--alternatives", "20"}, kCat + "\n").out)[0]));
}

TEST(EngineCommandLineTest, AlternativesTakeTwoToTwenty) {
    for (const char* k : {"1", "21", "0", "x", "-3"})
        EXPECT_THROW(ParseTranslateArguments({"--alternatives", k, "text"}), std::invalid_argument) << k;
    EXPECT_THROW(ParseTranslateArguments({"--select", "bank", "text"}), std::invalid_argument);
    EXPECT_EQ(ParseTranslateArguments({"--alternatives", "20", "text"}).alternatives, 20u);
}

// A sentence holding a selection is not pre-edited: the rule that rewrites
// "saw" changes the whole sentence's alternates but not those of "bank".
TEST(EngineCommandLineTest, ASelectionKeepsItsSentenceFromThePreEditRules) {
    // Rule files live in the user's folder of their kind, by name.
    const std::string rules = "saw.PREEJ";
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("1\t1\tsaw\t1\t1\t\t1\t0\t0\tnoticed\r\n")) bytes += {c, '\0'};
    testing::WriteTestFile(DictionaryLocationToPath(rules), bytes);
    const std::vector<std::string> edit = {"--pref", "UsePreEdit=1", "--pref", "PreEditFile_0=" + rules};
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), edit.begin(), edit.end());
        return args;
    };
    const std::string sentence = "I saw the bank.\n";
    const Outcome noticed = Translate(with({}), "I noticed the bank.\n");
    const Outcome edited = Translate(with({}), sentence);
    ASSERT_EQ(edited.status, 0) << edited.err;
    ASSERT_EQ(edited.out, noticed.out);  // the rule applies
    EXPECT_EQ(Fields(Lines(Translate(with({"--alternatives", "5"}), sentence).out)[0])[0], Lines(noticed.out)[0]);

    const Outcome bank = Translate(with({"--alternatives", "20", "--select", "bank"}), sentence);
    ASSERT_EQ(bank.status, 0) << bank.err;
    const std::vector<std::string> fields = Fields(Lines(bank.out)[0]);
    EXPECT_GE(fields.size(), 2u);
    EXPECT_EQ(fields, Fields(Lines(Translate({"--alternatives", "20", "--select", "bank"}, sentence).out)[0]));
    EXPECT_EQ(fields[0], Lines(Translate({}, sentence).out)[0]);
}

}  // namespace
}  // namespace pennaro
