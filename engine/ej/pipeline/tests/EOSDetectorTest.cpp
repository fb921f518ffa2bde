// The end-of-sentence detectors over the bundled data: the sentence that
// begins at a position of a caller's text, as the text gave it.
#include "engine/ej/pipeline/EOSDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BundledPreferences.h"
#include "FakeTranslationSources.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/common/CharacterStreamSources.h"
#include "engine/ej/service/LocalPreferences.h"

namespace pennaro {
namespace {

using testing::BundledPreferences;
using testing::FakeCharacterSource;
using testing::MakeObject;

enum class Mode { Plain, HTML };

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

class EOSDetectorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tables_ = SharedCoreTables(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    }
    static void TearDownTestSuite() { tables_.reset(); }

    // The sentence at `start` of the text, given in `chunks` pieces.
    std::u16string Find(Mode mode, const std::vector<std::u16string>& chunks, std::uint32_t start) {
        auto source = MakeObject<FakeCharacterSource>();
        source->chunks.assign(chunks.begin(), chunks.end());
        MyStreamSrcWithNativeToNL stream(static_cast<ITranslationSource*>(source.Get()));
        const LocalPreferences view(preferences.Dispatch(), nullptr, false);
        const DecorePrefs prefs = view.GetDecorePrefs();
        if (mode == Mode::HTML) return FindSentenceTextHTML(stream, prefs, "", start, nullptr, *tables_);
        return FindSentenceText(stream, start, prefs, *tables_);
    }
    std::u16string Find(Mode mode, const std::u16string& text, std::uint32_t start) {
        return Find(mode, std::vector<std::u16string>{text}, start);
    }
    // Every sentence of the text, each found from where the one before ended.
    std::vector<std::u16string> Sentences(Mode mode, const std::u16string& text) {
        std::vector<std::u16string> sentences;
        for (std::uint32_t at = 0; at < text.size();) {
            std::u16string sentence = Find(mode, text, at);
            if (sentence.empty()) break;
            at += static_cast<std::uint32_t>(sentence.size());
            sentences.push_back(std::move(sentence));
        }
        return sentences;
    }

    BundledPreferences preferences;
    static std::shared_ptr<const CoreTables> tables_;
};

std::shared_ptr<const CoreTables> EOSDetectorTest::tables_;

TEST_F(EOSDetectorTest, SentenceFromEachStart) {
    const struct {
        Mode mode;
        std::u16string text;
        std::uint32_t start;
        std::u16string expected;
    } rows[] = {
        {Mode::Plain, u"One. Two.", 0, u"One."},
        {Mode::Plain, u"One. Two.", 5, u"Two."},
        {Mode::Plain, u"One. Two.", 4, u" Two."},
        {Mode::Plain, u"One. Two.", 9, u""},
        {Mode::Plain, u"One. Two.", 40, u""},
        {Mode::Plain, u"", 0, u""},
        // The finder reads "b." as an initial, the translation as well.
        {Mode::HTML, u"a &amp; b. c", 0, u"a &amp; b. c"},
        {Mode::HTML, u"a &amp; bee. Cat", 0, u"a &amp; bee."},
        {Mode::HTML, u"a &amp; bee. Cat", 12, u" Cat"},
        {Mode::HTML, u"<B>x &lt;y&gt; z.</B> Next.", 0, u"<B>x &lt;y&gt; z."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Find(row.mode, row.text, row.start), row.expected)
            << Narrow(row.text) << " from " << row.start;
    }
}

TEST_F(EOSDetectorTest, ChunksAndLineEndsDoNotChangeTheSentence) {
    EXPECT_EQ(Find(Mode::Plain, std::vector<std::u16string>{u"On", u"e. T", u"wo."}, 0), u"One.");
    EXPECT_EQ(Find(Mode::Plain, std::vector<std::u16string>{u"One.\r", u"\nTwo."}, 5), u"Two.");
    // A NUL reads as a blank, as the translation reads it: nothing after it
    // is lost.
    EXPECT_EQ(Find(Mode::Plain, std::u16string(u"One.\0Two.", 9), 4), u" Two.");
}

TEST_F(EOSDetectorTest, MarkupRegionsAndCommentsComeBackAsWritten) {
    const std::u16string page =
        u"<P>Use <CODE>x &lt; y &amp;&amp; z</CODE> in the loop. <!-- a note. Two. --> "
        u"The end comes here.</P>\n";
    const std::vector<std::u16string> sentences = Sentences(Mode::HTML, page);
    // Every character once; the word tokenizer puts a comment after the
    // blanks around it, so only the order of those may change.
    std::u16string joined;
    for (const auto& sentence : sentences) joined += sentence;
    std::u16string sortedJoined = joined, sortedPage = page;
    std::sort(sortedJoined.begin(), sortedJoined.end());
    std::sort(sortedPage.begin(), sortedPage.end());
    EXPECT_EQ(sortedJoined, sortedPage) << Narrow(joined);
    std::size_t code = 0, comment = 0;
    for (const auto& sentence : sentences) {
        code += sentence == u"<CODE>x &lt; y &amp;&amp; z</CODE>" ? 1 : 0;
        comment += sentence.find(u"<!-- a note. Two. -->") != std::u16string::npos ? 1 : 0;
    }
    EXPECT_EQ(code, 1u) << Narrow(joined);
    EXPECT_EQ(comment, 1u) << Narrow(joined);
    EXPECT_EQ(sentences.front(), u"<P>");
}

// Whether the sentence starts a line comes from the text skipped before it:
// a short line of its own is a sentence, the same words inside a line are not.
TEST_F(EOSDetectorTest, TheSkippedTextTellsTheLineStart) {
    const std::u16string body = u"Summary\nThe body text goes on here.";
    EXPECT_EQ(Find(Mode::Plain, body, 0), u"Summary");
    EXPECT_EQ(Find(Mode::Plain, u"ab\n" + body, 3), u"Summary");
    EXPECT_EQ(Find(Mode::Plain, u"ab \t" + body, 4), body);
    EXPECT_EQ(Find(Mode::Plain, u"ab\n \t" + body, 5), u"Summary");
}

TEST_F(EOSDetectorTest, PlainSentencesCoverTheTextExactly) {
    const std::u16string text =
        u"Dr. Smith arrived at 5 p.m. today.  He left.\nA new line starts here!\n\n"
        u"Is it done? Yes \"it is.\" Then 3.5 kg of it.";
    std::u16string joined;
    const std::vector<std::u16string> sentences = Sentences(Mode::Plain, text);
    for (const auto& sentence : sentences) joined += sentence;
    EXPECT_EQ(joined, text);
    EXPECT_GE(sentences.size(), 5u);
}

}  // namespace
}  // namespace pennaro
