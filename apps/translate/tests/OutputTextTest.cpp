// The command line's output text: line ends written ahead of the next text
// are not written twice, blanks before them are dropped, and a job's line
// ends are made up only where missing.
#include "apps/translate/CommandLineObjects.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace pennaro {
namespace {

// One step: line ends written ahead (writes empty), or a text written.
struct Step {
    std::size_t ahead = 0;
    std::u16string text;
};

TEST(OutputTextTest, LineEndsWrittenAheadAreNotWrittenAgain) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::string out;
    } rows[] = {
        {"no line ends ahead", {{0, u"a"}, {0, u"\nb"}}, "a\nb"},
        {"one ahead", {{0, u"a"}, {1, u""}, {0, u"\nb"}}, "a\nb"},
        {"a blank line after it", {{0, u"a"}, {1, u""}, {0, u"\n\nb"}}, "a\n\nb"},
        {"two ahead", {{0, u"a"}, {2, u""}, {0, u"\n\nb"}}, "a\n\nb"},
        {"the next line indented", {{0, u"a"}, {1, u""}, {0, u"\n  b"}}, "a\n  b"},
        {"trailing blanks of the line before", {{0, u"a"}, {1, u""}, {0, u" \t\nb"}}, "a\nb"},
        {"nothing but those blanks", {{0, u"a"}, {1, u""}, {0, u"  "}, {0, u"\nb"}}, "a\nb"},
        {"a text without the line end", {{0, u"a"}, {1, u""}, {0, u"b"}, {0, u"\nc"}}, "a\nb\nc"},
        {"only the first text", {{0, u"a"}, {1, u""}, {0, u"\nb"}, {0, u"\nc"}}, "a\nb\nc"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::ostringstream out;
        OutputText text;
        text.SetStream(&out);
        text.StartJob();
        for (const Step& step : row.steps) {
            if (step.ahead > 0) {
                text.WriteLineEndsAhead(step.ahead);
            } else {
                text.Write(step.text);
            }
        }
        EXPECT_EQ(out.str(), row.out);
    }
}

TEST(OutputTextTest, AJobsLineEndsCountThoseWrittenAhead) {
    std::ostringstream out;
    OutputText text;
    text.SetStream(&out);
    text.StartJob();
    text.Write(u"a");
    text.WriteLineEndsAhead(1);
    text.EndWithLineEnds(1);
    EXPECT_EQ(out.str(), "a\n");
    text.EndWithLineEnds(2);
    EXPECT_EQ(out.str(), "a\n\n");
    // A new job forgets what the last one wrote ahead.
    text.WriteLineEndsAhead(1);
    text.StartJob();
    text.Write(u"\nb");
    EXPECT_EQ(out.str(), "a\n\n\n\nb");
}

}  // namespace
}  // namespace pennaro
