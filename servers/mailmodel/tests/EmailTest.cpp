/*
 * Pins down how Email takes a mail apart and puts it together again. SetMail builds header fields
 * up to the first empty line through MailHeader and body lines through MailBody, then derives
 * type, charset, encoding and size. GetMail writes the fields, the empty line and the body, so
 * most tests compare its output with the input. The first tests check MailHeader and MailBody
 * alone, since the later ones depend on their splitting rules.
 */
#include "servers/mailmodel/Email.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pennaro {
namespace {

using Lines = std::vector<std::string>;

Lines Written(const Email& mail, std::int32_t limit = -1) {
    Lines out;
    mail.GetMail(limit, out);
    return out;
}

// A field needs a name and then a colon followed by a blank, and it may not start with a blank or
// tab. The split is at the first such separator, so "A: b: c" gives "A" and "b: c". Further blanks
// belong to the value, which lets Text() restore the line exactly.
TEST(MailHeaderTest, FieldLines) {
    const struct {
        const char* line;
        bool isField;
        const char* name;
        const char* value;
    } cases[] = {
        {"Subject: Hello", true, "Subject", "Hello"},
        {"Subject:  two blanks ", true, "Subject", " two blanks "},
        {"X-Note: ", true, "X-Note", ""},
        {"A: b: c", true, "A", "b: c"},
        {"X-Test:value", false, "", ""},
        {": no name", false, "", ""},
        {" Folded: line", false, "", ""},
        {"\tFolded: line", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        MailHeader field;
        EXPECT_EQ(field.SetFromLine(c.line), c.isField) << c.line;
        EXPECT_EQ(field.name, c.name) << c.line;
        EXPECT_EQ(field.value, c.value) << c.line;
        if (c.isField) {
            EXPECT_EQ(field.Text(), c.line);
        }
    }
}

TEST(MailHeaderTest, FailedLineLeavesTheFieldUnchanged) {
    MailHeader field("Keep", "me");
    EXPECT_FALSE(field.SetFromLine("not a field"));
    EXPECT_EQ(field.Text(), "Keep: me");
}

// The prefix is taken from the start of the line and ends at the first other character: "\t  >x >
// y" is cut before the x, and the later > stays in the text. Prefix and text put together must
// give the line again.
TEST(MailBodyTest, SplitsTheQuotationPrefix) {
    const struct {
        const char* line;
        const char* prefix;
        const char* text;
    } cases[] = {
        {"> > quoted", "> > ", "quoted"},
        {">>>", ">>>", ""},
        {"", "", ""},
        {"plain text", "", "plain text"},
        {"\t  >x > y", "\t  >", "x > y"},
    };
    for (const auto& c : cases) {
        const MailBody body(c.line);
        EXPECT_EQ(body.prefix, c.prefix) << c.line;
        EXPECT_EQ(body.text, c.text) << c.line;
        EXPECT_EQ(body.GetLine(), c.line);
    }
}

TEST(EmailTest, FoldedFieldKeepsItsLines) {
    Email mail;
    mail.SetMail({"From: a", " b", "", "x"});
    ASSERT_EQ(mail.headers.size(), 1u);
    EXPECT_EQ(mail.headers[0].name, "From");
    // The line break stays inside the value, and writing splits the field there again.
    EXPECT_EQ(mail.headers[0].value, "a\r\n b");
    EXPECT_EQ(Written(mail), (Lines{"From: a", " b", "", "x"}));
}

TEST(EmailTest, LineWithoutBlankAfterColonContinuesThePreviousField) {
    Email mail;
    mail.SetMail({"Subject: s", "X-Test:value", ""});
    // Having no blank after its colon, "X-Test:value" is not a field. It joins the Subject as if
    // it were folded, although it does not start with a blank.
    ASSERT_EQ(mail.headers.size(), 1u);
    EXPECT_EQ(mail.headers[0].value, "s\r\nX-Test:value");
}

TEST(EmailTest, FieldWithEmptyValueIsWrittenWithColonAndBlank) {
    Email mail;
    mail.SetMail({"X-Note: ", "", "body"});
    ASSERT_EQ(mail.headers.size(), 1u);
    EXPECT_EQ(mail.headers[0].value, "");
    EXPECT_EQ(Written(mail), (Lines{"X-Note: ", "", "body"}));
}

TEST(EmailTest, SizeCountsHeaderBodyAndFive) {
    Email mail;
    mail.SetMail({"A: b", "", "x"});
    // The header takes 4 + 2 = 6 and the body 1 + 2 = 3. The empty line between them is in neither
    // number, and 6 + 3 + 5 = 14.
    EXPECT_EQ(mail.GetHeaderSize(), 6);
    EXPECT_EQ(mail.GetBodySize(), 3);
    EXPECT_EQ(mail.size, 14);
}

TEST(EmailTest, DotLinesAreContent) {
    Email mail;
    const Lines input{"A: b", "", "one", ".", "..", "two"};
    mail.SetMail(input);
    // A single dot does not end the mail, and ".." is not shortened to ".".
    ASSERT_EQ(mail.bodyLines.size(), 4u);
    EXPECT_EQ(mail.bodyLines[1].GetLine(), ".");
    EXPECT_EQ(mail.bodyLines[2].GetLine(), "..");
    EXPECT_EQ(Written(mail), input);  // no terminator: the POP3 writer adds it
}

TEST(EmailTest, LimitCountsBodyLines) {
    Email mail;
    mail.SetMail({"A: b", "C: d", "", "1", "2", "3", "4", "5"});
    // Header and empty line are written even with a limit of 0, and a limit above the number of
    // body lines gives the whole body.
    EXPECT_EQ(Written(mail, 0), (Lines{"A: b", "C: d", ""}));
    EXPECT_EQ(Written(mail, 2), (Lines{"A: b", "C: d", "", "1", "2"}));
    EXPECT_EQ(Written(mail, 9), (Lines{"A: b", "C: d", "", "1", "2", "3", "4", "5"}));
}

TEST(EmailTest, GetMailAppendsToWhatTheCallerHolds) {
    Email mail;
    mail.SetMail({"A: b", "", "x"});
    Lines out{"+OK"};
    mail.GetMail(-1, out);
    EXPECT_EQ(out, (Lines{"+OK", "A: b", "", "x"}));
}

// Names and values are compared without regard to case. Type and charset are found independently:
// text/html leaves the type at None here, yet its iso-8859-1 is recognised. A quoted charset is
// not recognised, and a field that occurs twice gives None, even when both values agree.
TEST(EmailTest, ContentAnalysis) {
    const struct {
        Lines header;
        MailContentType type;
        MailCharset charset;
        MailTransferEncoding encoding;
    } cases[] = {
        {{"Content-Type: multipart/mixed; boundary=\"xyz\""}, MailContentType::MultipartMixed, MailCharset::None,
         MailTransferEncoding::None},
        {{"Content-Type: text/plain; charset=ISO-2022-JP"}, MailContentType::TextPlain, MailCharset::Iso2022Jp,
         MailTransferEncoding::None},
        {{"content-type: Text/Plain; charset=shift_jis"}, MailContentType::TextPlain, MailCharset::ShiftJis,
         MailTransferEncoding::None},
        {{"Content-Type: text/plain; charset=\"iso-2022-jp\""}, MailContentType::TextPlain, MailCharset::None,
         MailTransferEncoding::None},
        {{"Content-Type: text/plain; charset=us-ascii", "Content-Type: text/plain"}, MailContentType::None,
         MailCharset::None, MailTransferEncoding::None},
        {{"Content-Type: text/html; charset=iso-8859-1"}, MailContentType::None, MailCharset::Iso8859_1,
         MailTransferEncoding::None},
        {{"Content-Transfer-Encoding: Base64"}, MailContentType::None, MailCharset::None,
         MailTransferEncoding::Base64},
        {{"Content-Transfer-Encoding: 7bit"}, MailContentType::None, MailCharset::None,
         MailTransferEncoding::SevenBit},
        {{"Content-Transfer-Encoding: quoted-printable"}, MailContentType::None, MailCharset::None,
         MailTransferEncoding::QuotedPrintable},
        {{"Content-Transfer-Encoding: base64", "Content-Transfer-Encoding: base64"}, MailContentType::None,
         MailCharset::None, MailTransferEncoding::None},
        // The type must stand at the start of the value.
        {{"Content-Type: application/x; name=\"text/plain\""}, MailContentType::None, MailCharset::None,
         MailTransferEncoding::None},
    };
    for (const auto& c : cases) {
        Email mail;
        Lines lines = c.header;
        // The empty line ends the header; the mail has no body.
        lines.push_back("");
        mail.SetMail(lines);
        EXPECT_EQ(mail.contentType, c.type) << c.header[0];
        EXPECT_EQ(mail.charset, c.charset) << c.header[0];
        EXPECT_EQ(mail.transferEncoding, c.encoding) << c.header[0];
    }
}

TEST(EmailTest, FindHeaderValuesIgnoresCaseAndKeepsOrder) {
    Email mail;
    mail.SetMail({"Received: one", "X: y", "RECEIVED: two", "received: three", ""});
    // Matches are added behind what the list already holds, in the order of the mail. The return
    // value tells whether the name was found, not whether the list is filled.
    Lines values{"before"};
    EXPECT_TRUE(mail.FindHeaderValues("received", values));
    EXPECT_EQ(values, (Lines{"before", "one", "two", "three"}));
    EXPECT_FALSE(mail.FindHeaderValues("Subject", values));
}

TEST(EmailTest, ALeadingLineThatIsNoFieldIsKept) {
    Email mail;
    const Lines input{"+OK 1234 octets", " folded", "A: b", "", "x"};
    mail.SetMail(input);
    // The first line becomes a header entry of its own although it is no field, and the folded
    // line is attached to it. Both count towards the header size: 17 + 9 + 6 = 32.
    ASSERT_EQ(mail.headers.size(), 2u);
    EXPECT_EQ(Written(mail), input);
    EXPECT_EQ(mail.GetHeaderSize(), 15 + 2 + 7 + 2 + 4 + 2);
}

TEST(EmailTest, MailWithoutEmptyLineHasOnlyHeaders) {
    Email mail;
    // Only an empty line starts the body, so without one the lines are read as header to the end.
    mail.SetMail({"A: b", "C: d"});
    EXPECT_EQ(mail.headers.size(), 2u);
    EXPECT_TRUE(mail.bodyLines.empty());
}

TEST(EmailTest, SetBodyReplacesTheBodyAndTheSize) {
    Email mail;
    mail.SetMail({"A: b", "", "x"});
    mail.SetBody({"> one", "", "three"});
    ASSERT_EQ(mail.bodyLines.size(), 3u);
    EXPECT_EQ(mail.bodyLines[0].prefix, "> ");
    // The header keeps its 6 bytes and the empty body line costs 2, so the new size is 6 + 7 + 2 +
    // 7 + 5 = 27.
    EXPECT_EQ(mail.size, 6 + (5 + 2) + 2 + (5 + 2) + 5);
    // GetBody replaces the content of the list, whereas GetMail appends to it.
    Lines body{"stale"};
    mail.GetBody(body);
    EXPECT_EQ(body, (Lines{"> one", "", "three"}));
}

TEST(EmailTest, CopyTakesTheData) {
    Email mail;
    mail.SetMail({"Content-Type: text/plain", "", "x"});
    // The copy has to carry the analysed values as well as the lines, since SetMail is not called
    // on it.
    const Email copy(mail);
    EXPECT_EQ(Written(copy), Written(mail));
    EXPECT_EQ(copy.contentType, MailContentType::TextPlain);
    EXPECT_EQ(copy.size, mail.size);
}

}  // namespace
}  // namespace pennaro
