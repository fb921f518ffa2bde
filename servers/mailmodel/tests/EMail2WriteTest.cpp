/*
 * Checks that EMail2 gives back the lines it was fed, how the line limit of GetMail applies, and
 * how text is cut into lines and joined again. Mails go in through SetMail and come out through
 * GetMail, which appends to the caller's list. With singlePartMode set, the same call writes a
 * separate view that part edits do not reach.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "servers/mailmodel/EMail2.h"

namespace pennaro {
namespace {

using Lines = std::vector<std::string>;

Lines Written(const EMail2& mail, std::int32_t limit = -1) {
    Lines out;
    mail.GetMail(limit, out);
    return out;
}

const Lines kTwoTextParts{"Subject: two", "Content-Type: multipart/alternative; boundary=\"b\"", "", "preamble",
                          "--b", "Content-Type: text/plain", "", "plain 1", "plain 2", "--b",
                          "Content-Type: text/html", "X-Note: ", "", "<p>html</p>", "--b--", "epilogue"};

TEST(EMail2WriteTest, EveryLineComesBack) {
    const Lines cases[] = {
        {"Subject: s", "", "one", "", "two"},
        {"Received: from a", "  by b", "\tfor c", "Subject: s", "", "x"},
        {"From: a", "X-Empty: ", "", "x"},
        kTwoTextParts,
    };
    for (const Lines& input : cases) {
        EMail2 mail;
        mail.SetMail(input);
        EXPECT_EQ(Written(mail), input) << input[0];
    }
}

TEST(EMail2WriteTest, LimitCountsBodyLinesOverTheWholeMail) {
    EMail2 single;
    single.SetMail({"Subject: s", "", "1", "2", "3"});
    EXPECT_EQ(Written(single, 0), (Lines{"Subject: s", ""}));
    EXPECT_EQ(Written(single, 2), (Lines{"Subject: s", "", "1", "2"}));

    EMail2 multi;
    multi.SetMail(kTwoTextParts);
    // "plain 1" uses up the limit, so "plain 2" and the HTML line are left out. Preamble,
    // delimiters, part headers and epilogue are not counted and still appear.
    EXPECT_EQ(Written(multi, 1), (Lines{"Subject: two", "Content-Type: multipart/alternative; boundary=\"b\"", "",
                                        "preamble", "--b", "Content-Type: text/plain", "", "plain 1", "--b",
                                        "Content-Type: text/html", "X-Note: ", "", "--b--", "epilogue"}));
}

TEST(EMail2WriteTest, GetMailAppendsAndSinglePartModeUsesTheSinglePartView) {
    EMail2 mail;
    mail.SetMail(kTwoTextParts);
    mail.SetPartBody(0, {"changed"});
    Lines out{"+OK"};
    mail.GetMail(out);
    EXPECT_EQ(out.front(), "+OK");
    // The mail has 16 lines: one less after the edit, one more for "+OK", so 16 again.
    EXPECT_EQ(out.size(), kTwoTextParts.size());  // "plain 1", "plain 2" became one line
    mail.singlePartMode = true;
    EXPECT_EQ(Written(mail), kTwoTextParts);  // the part edit is not in this view
}

TEST(EMail2WriteTest, SplitAndJoinLines) {
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"a\r\nb\r\n\r\nc\r\n", {"a", "b", "", "c"}},
        {"a\nb\n\nc\n", {"a", "b", "", "c"}},
        {"a\rb\nc", {"ab", "c"}},
        {"no line feed", {"no line feed"}},
        {"", {}},
        {"\n\n", {"", ""}},
    };
    // A line feed ends a line, a carriage return is dropped wherever it stands, and a last line
    // without line feed still counts. The old content of the output is replaced.
    for (const auto& c : cases) {
        Lines lines{"stale"};
        EMail2::SplitLines(c.text, lines);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
    std::string text = "stale";
    EMail2::JoinLines({}, text);
    EXPECT_EQ(text, "");
    EMail2::JoinLines({"a", "", "b"}, text);
    EXPECT_EQ(text, "a\r\n\r\nb\r\n");
}

}  // namespace
}  // namespace pennaro
