// The markup scheme reader's messages through the engine's report.
#include <gtest/gtest.h>

#include <string>

#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/common/markup/MarkupSchemeErrorReport.h"
#include "platform/text/TextConversions.h"

namespace pennaro::testing {
namespace {

class MarkupSchemeReportTest : public ::testing::Test {
  protected:
    ComPtr<RecordingErrorSink> sink_ = MakeObject<RecordingErrorSink>();
};

TEST_F(MarkupSchemeReportTest, MessagesReachTheClientWithTheirTexts) {
    MarkupSchemeErrorReport report(sink_.Get());
    SGMLMarkupTags tags;
    MarkupSchemeCache cache;
    MarkupSchemeReader reader(cache);
    reader.Parse(tags, "file:///damaged.sgm", "stray <TAG NAME=\"X\" EMPTY TREATASEMPTY>", &report);
    EXPECT_FALSE(reader.Load(tags, "builtin://NoSuchScheme", nullptr, &report));
    ASSERT_EQ(sink_->logged.size(), 3u);
    const std::pair<LONG, std::string> expected[] = {
        {28, "Ignoring unrecognized input in markup scheme file: 'stray'"},
        {31, "Ignoring EMPTY attribute because 'X' is also marked as atomic (TREATASEMPTY)."},
        {27, "Cannot find the markup scheme file 'NoSuchScheme'"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sink_->logged[i].code, expected[i].first);
        EXPECT_EQ(sink_->logged[i].severity, i == 2 ? 3 : 2);
        EXPECT_EQ(ConvertWideToNarrowAnsi(sink_->logged[i].summary), expected[i].second);
    }
    // A failing client does not stop the reader.
    sink_->result = E_ACCESSDENIED;
    SGMLMarkupTags more;
    reader.Parse(more, "file:///damaged.sgm", "stray <TAG NAME=\"Y\">", &report);
    EXPECT_EQ(more.Tags().count(u"Y"), 1u);
}

}  // namespace
}  // namespace pennaro::testing
