/*
 * Checks edits on Email, the class without a part tree, together with the counting of Japanese
 * bytes that its English rate rests on. A mail is set, changed by field name, and then judged by
 * its written lines, its analysed type and its size. The last test calls JapaneseCodeConverter
 * directly for the pair count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "servers/mailmodel/Email.h"
#include "servers/mailmodel/JapaneseCodeConverter.h"

namespace pennaro {
namespace {

using Lines = std::vector<std::string>;

Lines Written(const Email& mail) {
    Lines out;
    mail.GetMail(-1, out);
    return out;
}

TEST(EmailEditingTest, SetHeaderFieldReplacesTheFirstAndDropsTheRest) {
    Email mail;
    mail.SetMail({"Content-Type: text/html", "Subject: s", "content-type: text/x", " folded", "", "x"});
    // Two Content-Type fields leave the type at None. Once the edit has reduced them to one, the
    // type and charset can be told again.
    EXPECT_EQ(mail.contentType, MailContentType::None);
    mail.SetHeaderField("Content-Type", "text/plain; charset=iso-2022-jp");
    EXPECT_EQ(Written(mail), (Lines{"Content-Type: text/plain; charset=iso-2022-jp", "Subject: s", "", "x"}));
    EXPECT_EQ(mail.contentType, MailContentType::TextPlain);
    EXPECT_EQ(mail.charset, MailCharset::Iso2022Jp);
    EXPECT_EQ(mail.size, mail.GetHeaderSize() + mail.GetBodySize() + 5);
}

TEST(EmailEditingTest, SetHeaderFieldWithANewNameAppends) {
    Email mail;
    mail.SetMail({"A: b", "", "x"});
    const std::int32_t before = mail.size;
    mail.SetHeaderField("X-Translated", "yes");
    EXPECT_EQ(Written(mail), (Lines{"A: b", "X-Translated: yes", "", "x"}));
    // "X-Translated: yes" has 17 characters, and its line end adds 2.
    EXPECT_EQ(mail.size, before + 17 + 2);
}

TEST(EmailEditingTest, PrefixSubject) {
    Email mail;
    mail.SetMail({"Subject: Hello", "", "x"});
    EXPECT_TRUE(mail.PrefixSubject("TR: "));
    Lines subjects;
    mail.FindHeaderValues("Subject", subjects);
    EXPECT_EQ(subjects, (Lines{"TR: Hello"}));

    Email bare;
    bare.SetMail({"A: b", "", "x"});
    EXPECT_FALSE(bare.PrefixSubject("TR: "));
    EXPECT_EQ(Written(bare), (Lines{"A: b", "", "x"}));
}

TEST(EmailEditingTest, GetBodyLinesKeepsPrefixesApart) {
    Email mail;
    mail.SetMail({"A: b", "", "> quoted", "plain"});
    // The three entries put in beforehand must be gone afterwards: GetBodyLines replaces the list.
    std::vector<MailBody> lines(3);
    mail.GetBodyLines(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].prefix, "> ");
    EXPECT_EQ(lines[0].text, "quoted");
    Lines joined;
    mail.GetBody(joined);
    EXPECT_EQ(joined[0], "> quoted");
}

TEST(EmailEditingTest, EnglishRate) {
    const struct {
        Lines body;
        std::int32_t japaneseBytes;
        std::int32_t rate;
    } cases[] = {
        {{"0123456789"}, 0, 100},
        // Five double-byte characters: B = 12, J = 10.
        {{"\x93\xfa\x96\x7b\x8c\xea\x82\xc5\x82\xb7"}, 10, 16},
        {{"ab", "", "\x93\xfa"}, 2, (10 - 2) * 100 / 10},
        {{}, 0, 0},  // nothing to measure
    };
    // The rate is (B - J) * 100 / B, rounded down, where B is the body size with two bytes for
    // each line end. Five double-byte characters give (12 - 10) * 100 / 12 = 16, so purely
    // Japanese text does not reach 0. An empty body has B = 0 and must yield 0 without a division.
    for (const auto& c : cases) {
        Email mail;
        Lines lines{"A: b", ""};
        lines.insert(lines.end(), c.body.begin(), c.body.end());
        mail.SetMail(lines);
        EXPECT_EQ(mail.CountJapaneseBytes(), c.japaneseBytes);
        std::int32_t rate = -1;
        EXPECT_TRUE(mail.GetEnglishRate(rate));
        EXPECT_EQ(rate, c.rate);
    }
}

TEST(EmailEditingTest, CountShiftJisPairsInRejectsEmptyInput) {
    JapaneseCodeConverter converter;
    int count = 7;
    EXPECT_FALSE(converter.CountShiftJisPairsIn({}, count));
    EXPECT_FALSE(converter.CountShiftJisPairsInText("", count));
    EXPECT_EQ(count, 7);
    // The literal is split because the hex escape would otherwise swallow the "b". The lead byte
    // 0x82 at the end has no trail byte and is not counted.
    EXPECT_TRUE(converter.CountShiftJisPairsInText("a\x93\xfa" "b\x82", count));
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace pennaro
