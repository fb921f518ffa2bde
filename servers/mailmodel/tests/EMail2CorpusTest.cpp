#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/testsupport/TestHome.h"
#include "servers/mailmodel/EMail2.h"
#include "servers/mailmodel/tests/MailCorpus.h"

namespace pennaro {
namespace {

using Lines = std::vector<std::string>;

std::int64_t Octets(const Lines& lines) {
    std::int64_t total = 5;
    for (const std::string& line : lines) total += static_cast<std::int64_t>(line.size()) + 2;
    return total;
}

TEST(EMail2CorpusTest, EveryMailIsWrittenBackAsItCameIn) {
    const auto files = testing::MailCorpusFiles();
    ASSERT_GE(files.size(), 20u);
    for (const auto& file : files) {
        const std::string input = testing::ReadMailFile(file.filename().string());
        Lines lines;
        EMail2::SplitLines(input, lines);
        EMail2 mail;
        mail.SetMail(lines);
        Lines written;
        mail.GetMail(written);
        std::string output;
        EMail2::JoinLines(written, output);
        EXPECT_EQ(output, input) << file.filename();
        EXPECT_EQ(mail.multipartSize, Octets(written)) << file.filename();

        // The single-part view writes the same lines.
        mail.singlePartMode = true;
        written.clear();
        mail.GetMail(written);
        EXPECT_EQ(written, lines) << file.filename();
    }
}

TEST(EMail2CorpusTest, SaveToFileWritesTheMail) {
    const std::string input = testing::ReadMailFile("12-dot-line.eml");
    Lines lines;
    EMail2::SplitLines(input, lines);
    EMail2 mail;
    mail.SetMail(lines);
    const std::string path = testing::MakeTestFolder("out") + "/mail.eml";
    ASSERT_TRUE(mail.SaveToFile(path));
    EXPECT_EQ(testing::ReadTestFile(path), input);
    EXPECT_FALSE(mail.SaveToFile(testing::TestHome() + "/missing/folder/mail.eml"));
}

// Parts of each test mail: how many, and which are translatable text of which type.
TEST(EMail2CorpusTest, PartTrees) {
    const std::map<std::string, std::pair<int, std::map<int, MailContentType>>> expected = {
        {"01-plain-iso2022jp.eml", {1, {{0, MailContentType::TextPlain}}}},
        {"06-alternative-html.eml", {3, {{0, MailContentType::TextPlain}, {1, MailContentType::TextHtml}}}},
        {"07-mixed-attachment.eml", {4, {{0, MailContentType::TextPlain}}}},
        {"08-nested.eml", {6, {{1, MailContentType::TextPlain}, {2, MailContentType::TextHtml}}}},
        {"09-preamble-epilogue.eml", {2, {{0, MailContentType::TextPlain}}}},
        {"10-unquoted-boundary.eml", {3, {{0, MailContentType::TextPlain}, {1, MailContentType::TextHtml}}}},
        {"11-boundary-in-prose.eml", {2, {{0, MailContentType::TextPlain}}}},
        {"14-multipart-empty-value.eml", {3, {{0, MailContentType::TextPlain}, {1, MailContentType::TextPlain}}}},
        {"17-related-html.eml", {3, {{0, MailContentType::TextHtml}}}},
        {"18-no-boundary.eml", {1, {}}},
        {"19-shiftjis-multipart.eml", {3, {{0, MailContentType::TextPlain}, {1, MailContentType::TextPlain}}}},
        {"21-html-only.eml", {1, {{0, MailContentType::TextHtml}}}},
    };
    for (const auto& [name, tree] : expected) {
        Lines lines;
        EMail2::SplitLines(testing::ReadMailFile(name), lines);
        EMail2 mail;
        mail.SetMail(lines);
        ASSERT_EQ(mail.GetPartCount(), tree.first) << name;
        for (int i = 0; i < tree.first; ++i) {
            const auto it = tree.second.find(i);
            EXPECT_EQ(mail.IsTextPart(i), it != tree.second.end()) << name << " part " << i;
            if (it != tree.second.end()) {
                EXPECT_EQ(mail.GetPartType(i), it->second) << name << " part " << i;
            }
        }
    }
}

TEST(EMail2CorpusTest, ProseThatQuotesTheBoundaryStaysInItsPart) {
    Lines lines;
    EMail2::SplitLines(testing::ReadMailFile("11-boundary-in-prose.eml"), lines);
    EMail2 mail;
    mail.SetMail(lines);
    Lines body;
    ASSERT_TRUE(mail.GetPartBody(0, body));
    EXPECT_EQ(body, (Lines{"The delimiter of this mail is --sep, and a line such as", "  --sep",
                           "inside a paragraph is not a delimiter, nor is", "--separate"}));
}

}  // namespace
}  // namespace pennaro
