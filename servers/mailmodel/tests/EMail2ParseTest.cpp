#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "servers/mailmodel/EMail2.h"

namespace pennaro {
namespace {

using Lines = std::vector<std::string>;
using Types = std::vector<MailContentType>;

Lines Written(const EMail2& mail, std::int32_t limit = -1) {
    Lines out;
    mail.GetMail(limit, out);
    return out;
}

Lines Body(const EMail2& mail, int index) {
    Lines body;
    mail.GetPartBody(index, body);
    return body;
}

TEST(EMail2ParseTest, StatusLineBecomesAFieldWithoutValue) {
    EMail2 mail;
    mail.SetMail({"+OK 1234 octets", "Subject: s", "", "x"});
    ASSERT_EQ(mail.topInfo.headers.size(), 2u);
    EXPECT_EQ(mail.topInfo.headers[0].name, "+OK 1234 octets");
    EXPECT_EQ(mail.topInfo.headers[0].value, "");
}

TEST(EMail2ParseTest, ContinuationsAndEmptyValues) {
    EMail2 mail;
    const Lines input{"Subject: a", "Subject:Hello", "\tTabbed", ".", "X-Note: ", "", "x"};
    mail.SetMail(input);
    ASSERT_EQ(mail.topInfo.headers.size(), 2u);
    EXPECT_EQ(mail.topInfo.headers[0].value, "a\r\nSubject:Hello\r\n\tTabbed\r\n.");
    EXPECT_EQ(mail.topInfo.headers[1].name, "X-Note");
    EXPECT_EQ(mail.topInfo.headers[1].value, "");
    EXPECT_EQ(Written(mail), input);
}

TEST(EMail2ParseTest, ContentTypeAnalysis) {
    const struct {
        const char* value;
        bool multipart;
        std::int32_t hasBoundary;
        const char* boundary;
        Types types;
    } cases[] = {
        {"Multipart/Mixed; boundary=\"abc\"", true, 1, "ABC", {}},
        {"Multipart/Mixed; boundary=abc", true, 1, "ABC", {}},
        {"multipart/mixed; BOUNDARY = \"a b;c\"; x=y", true, 1, "A B;C", {}},
        {"multipart/mixed; boundary=abc; charset=x", true, 1, "ABC", {}},
        {"multipart/mixed; boundary=\"unclosed", true, 1, "UNCLOSED", {}},
        {"multipart/mixed", true, 0, "", {}},
        {"multipart/mixed; x-boundary=abc", true, 1, "", {}},
        {"multipart/alternative; boundary=\"q\"; x=\"text/html text/plain\"", true, 1, "Q",
         {MailContentType::TextHtml, MailContentType::TextPlain}},
        {"multipart/related; boundary=q; type=\"text/plain\"", true, 1, "Q", {}},
        {"text/plain; charset=us-ascii", false, 0, "", {MailContentType::TextPlain}},
        {"Text/HTML", false, 0, "", {MailContentType::TextHtml}},
        {"application/pdf; name=\"a.pdf\"", false, 0, "", {MailContentType::Application}},
        {"image/png", false, 0, "", {MailContentType::OtherType}},
        {"multipart/signed; boundary=s", false, 0, "", {MailContentType::OtherType}},
    };
    for (const auto& c : cases) {
        EMail2 mail;
        mail.SetMail({std::string("Content-Type: ") + c.value, ""});
        EXPECT_EQ(mail.topInfo.isMultipart, c.multipart) << c.value;
        EXPECT_EQ(mail.topInfo.hasBoundary, c.hasBoundary) << c.value;
        EXPECT_EQ(mail.topInfo.boundary, c.boundary) << c.value;
        EXPECT_EQ(mail.topInfo.contentTypes, c.types) << c.value;
    }
}

TEST(EMail2ParseTest, TwoContentTypeFieldsGiveNoCodes) {
    EMail2 mail;
    mail.SetMail({"Content-Type: multipart/mixed; boundary=a", "Content-Type: text/plain; charset=iso-2022-jp", ""});
    EXPECT_FALSE(mail.topInfo.isMultipart);
    EXPECT_TRUE(mail.topInfo.contentTypes.empty());
    EXPECT_EQ(mail.topInfo.charset, MailCharset::None);
}

TEST(EMail2ParseTest, CharsetAnalysis) {
    const struct {
        const char* value;
        MailCharset code;
        const char* name;
    } cases[] = {
        {"text/plain; charset=iso-2022-jp", MailCharset::Iso2022Jp, "iso-2022-jp"},
        {"text/plain; charset=\"iso-2022-jp\"", MailCharset::Iso2022Jp, "iso-2022-jp"},
        {"text/plain; CHARSET=\"Shift_JIS\"", MailCharset::ShiftJis, "Shift_JIS"},
        {"text/plain; charset=US-ASCII; format=flowed", MailCharset::UsAscii, "US-ASCII"},
        {"text/plain; charset=iso-8859-1", MailCharset::Iso8859_1, "iso-8859-1"},
        {"text/plain; charset=\"utf-8\"", MailCharset::None, "utf-8"},
        {"text/plain; charset=windows-1252", MailCharset::None, "windows-1252"},
        {"text/plain", MailCharset::None, ""},
    };
    for (const auto& c : cases) {
        EMail2 mail;
        mail.SetMail({std::string("Content-Type: ") + c.value, ""});
        EXPECT_EQ(mail.topInfo.charset, c.code) << c.value;
        EXPECT_EQ(mail.topInfo.charsetName, c.name) << c.value;
    }
}

TEST(EMail2ParseTest, TransferEncodingAndDisposition) {
    EMail2 mail;
    mail.SetMail({"Content-Transfer-Encoding: Base64", "Content-Disposition: attachment;", " FileName=\"a.txt\"", ""});
    EXPECT_EQ(mail.topInfo.transferEncoding, MailTransferEncoding::Base64);
    EXPECT_TRUE(mail.topInfo.hasFileName);
}

TEST(EMail2ParseTest, DelimiterLines) {
    const struct {
        const char* line;
        bool delimiter;
    } cases[] = {
        {"--Abc", true},  {"--abc--", true}, {"--ABC  ", true},   {"--abc--\t", true}, {"--abcd", false},
        {"abc", false},   {"-abc", false},   {" --abc", false},   {"x --abc", false},  {"--abc-- x", false},
        {"--ab", false},  {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsDelimiterLine(c.line, "ABC"), c.delimiter) << c.line;
}

TEST(EMail2ParseTest, PartsInheritCodesFromTheirMultipart) {
    EMail2 mail;
    mail.SetMail({"Content-Type: multipart/alternative; boundary=b; x=\"TEXT/HTML, TEXT/PLAIN\"",
                  "Content-Transfer-Encoding: quoted-printable", "", "--b", "", "one", "--b", "", "two", "--b",
                  "Content-Transfer-Encoding: base64", "", "three", "--b--"});
    ASSERT_EQ(mail.GetPartCount(), 4);
    EXPECT_EQ(mail.GetPartType(0), MailContentType::TextHtml);
    EXPECT_EQ(mail.GetPartType(1), MailContentType::TextPlain);
    EXPECT_EQ(mail.GetPartType(2), MailContentType::TextHtml);
    EXPECT_EQ(mail.GetPartEncoding(0), MailTransferEncoding::QuotedPrintable);
    EXPECT_EQ(mail.GetPartEncoding(2), MailTransferEncoding::Base64);
}

TEST(EMail2ParseTest, DotLinesAreKeptInBodies) {
    EMail2 mail;
    const Lines input{"Content-Type: multipart/mixed; boundary=b", "", "--b", "", ".", "..", "--b--"};
    mail.SetMail(input);
    EXPECT_EQ(Body(mail, 0), (Lines{".", ".."}));
    EXPECT_EQ(Written(mail), input);
}

TEST(EMail2ParseTest, EnclosingDelimiterEndsANestedMultipart) {
    EMail2 mail;
    const Lines input{"Content-Type: multipart/mixed; boundary=out", "", "--out",
                      "Content-Type: multipart/alternative; boundary=in", "", "--in", "Content-Type: text/plain", "",
                      "inner text", "--out", "Content-Type: text/plain", "", "outer text", "--out--"};
    mail.SetMail(input);
    // 0: the alternative, 1: its plain part, 2: the next outer part, 3: the closing part.
    ASSERT_EQ(mail.GetPartCount(), 4);
    EXPECT_EQ(Body(mail, 1), (Lines{"inner text"}));
    MailPart next;
    ASSERT_TRUE(mail.GetPart(2, next));
    ASSERT_FALSE(next.headers.empty());
    EXPECT_EQ(next.headers[0].name, "--out");
    EXPECT_EQ(Body(mail, 2), (Lines{"outer text"}));
    EXPECT_EQ(Written(mail), input);
}

TEST(EMail2ParseTest, SinglePartMailHasOneHeaderlessPart) {
    EMail2 mail;
    mail.SetMail({"Content-Type: text/plain", "", "first", "", "third"});
    ASSERT_EQ(mail.GetPartCount(), 1);
    EXPECT_TRUE(mail.parts[0].headers.empty());
    EXPECT_EQ(Body(mail, 0), (Lines{"first", "", "third"}));
    EXPECT_TRUE(mail.IsTextPart(0));
}

TEST(EMail2ParseTest, MultipartWithoutItsBoundaryHasNoParts) {
    EMail2 mail;
    const Lines input{"Content-Type: multipart/mixed; boundary=zz", "", "preamble only", "--other"};
    mail.SetMail(input);
    EXPECT_EQ(mail.GetPartCount(), 0);
    EXPECT_EQ(Written(mail), input);
}

TEST(EMail2ParseTest, MultipartWithoutBoundaryIsOneOpaquePart) {
    EMail2 mail;
    const Lines input{"Content-Type: multipart/mixed", "", "--x", "Content-Type: text/plain", "", "text", "--x--"};
    mail.SetMail(input);
    ASSERT_EQ(mail.GetPartCount(), 1);
    EXPECT_FALSE(mail.IsTextPart(0));
    EXPECT_EQ(Body(mail, 0), (Lines{"--x", "Content-Type: text/plain", "", "text", "--x--"}));
    EXPECT_FALSE(mail.SetHeaderField(0, "X-A", "b"));  // an opaque part has no header block
    EXPECT_EQ(Written(mail), input);
}

TEST(EMail2ParseTest, EdgesOfTheHeaderBlock) {
    const Lines cases[] = {
        {"", "body after an empty first line"},
        {"Subject: no empty line"},
        {"Content-Type: multipart/mixed; boundary=b", "", "--b", "Content-Type: text/plain"},
        {"Content-Type: multipart/mixed; boundary=b", "", "--b", "--b", "", "x"},
        {},
    };
    for (const Lines& input : cases) {
        EMail2 mail;
        mail.SetMail(input);
        EXPECT_EQ(Written(mail), input) << (input.empty() ? "" : input[0]);
    }
}

// Builds a mail whose multiparts are nested depth times.
Lines NestedMail(int depth) {
    Lines lines{"Subject: deep", "Content-Type: multipart/mixed; boundary=\"b0\"", ""};
    for (int i = 0; i < depth; ++i) {
        lines.push_back("--b" + std::to_string(i));
        lines.push_back("Content-Type: multipart/mixed; boundary=\"b" + std::to_string(i + 1) + "\"");
        lines.push_back("");
    }
    lines.push_back("--b" + std::to_string(depth));
    lines.push_back("Content-Type: text/plain");
    lines.push_back("");
    lines.push_back("innermost");
    for (int i = depth; i >= 0; --i) lines.push_back("--b" + std::to_string(i) + "--");
    return lines;
}

TEST(EMail2ParseTest, DeepNestingIsCappedAndKeepsEveryLine) {
    const Lines input = NestedMail(10000);
    auto mail = std::make_unique<EMail2>();
    mail->SetMail(input);
    EXPECT_EQ(Written(*mail), input);
    EXPECT_LE(mail->GetPartCount(), 2 * EMail2::kMaxPartDepth + 2);
    std::int64_t octets = 5;
    for (const std::string& line : input) octets += static_cast<std::int64_t>(line.size()) + 2;
    EXPECT_EQ(mail->multipartSize, octets);
    const EMail2 copy(*mail);
    mail.reset();
    EXPECT_EQ(Written(copy), input);
}

TEST(EMail2ParseTest, NestingWithinTheCapIsParsed) {
    const Lines input = NestedMail(5);
    EMail2 mail;
    mail.SetMail(input);
    EXPECT_EQ(Written(mail), input);
    int text = -1;
    for (int i = 0; i < mail.GetPartCount(); ++i) {
        if (mail.IsTextPart(i)) text = i;
    }
    ASSERT_EQ(text, 5);
    EXPECT_EQ(Body(mail, text), (Lines{"innermost"}));
}

TEST(EMail2ParseTest, UniqueIdsDifferForMailsBuiltOneAfterTheOther) {
    std::set<std::string> ids;
    for (int i = 0; i < 200; ++i) {
        auto mail = std::make_unique<EMail2>();
        mail->SetMail({"Subject: x", "", "y"});
        ASSERT_EQ(mail->uniqueId.size(), 32u);
        ids.insert(mail->uniqueId);
    }
    EXPECT_EQ(ids.size(), 200u);
}

}  // namespace
}  // namespace pennaro
