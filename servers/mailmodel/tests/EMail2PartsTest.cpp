/*
 * Feeds small mails to EMail2, reads or edits single parts by index, and compares the written
 * lines and stored sizes with the expected ones. SetMail parses the lines into a tree of parts,
 * the part methods reach into that tree through one running index, and GetMail turns the result
 * back into lines. Edits are therefore judged by their written form as well as by the analysed
 * type, charset and size. kMixed is shared by several tests and is constant, so a test that needs
 * another text changes its own copy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "servers/mailmodel/EMail2.h"

namespace pennaro {
namespace {

using Lines = std::vector<std::string>;

Lines Written(const EMail2& mail) {
    Lines out;
    mail.GetMail(out);
    return out;
}

// Computes the size that multipartSize has to match: the length of each line plus two for its line
// end, empty lines included, and five once for the mail. The lines "A: b", "" and "x" give 5 + 6 +
// 2 + 3 = 16.
std::int64_t Octets(const Lines& lines) {
    std::int64_t total = 5;
    for (const std::string& line : lines) total += static_cast<std::int64_t>(line.size()) + 2;
    return total;
}

// multipart/mixed: an alternative (plain, HTML), then an attachment.
const Lines kMixed{"Subject: Hello", "Content-Type: multipart/mixed; boundary=\"out\"", "", "--out",
                   "Content-Type: multipart/alternative; boundary=\"in\"", "", "--in",
                   "Content-Type: text/plain", "", "ab", "c", "--in", "Content-Type: text/html", "", "<p>x</p>",
                   "--in--", "", "--out", "Content-Type: text/plain; name=\"a.txt\"",
                   "Content-Disposition: attachment; filename=\"a.txt\"", "", "file", "--out--"};

// Indices run depth first: a part comes before its sub-parts, and these come before its next
// sibling. A closing delimiter takes an index of its own, so the three "in" lines sit at 1 to 3
// and push the attachment to 4.
TEST(EMail2PartsTest, PreOrderIndices) {
    EMail2 mail;
    mail.SetMail(kMixed);
    ASSERT_EQ(mail.GetPartCount(), 6);
    const struct {
        int index;
        const char* firstLine;
        bool text;
    } cases[] = {
        {0, "--out", false}, {1, "--in", true},  {2, "--in", true},
        {3, "--in--", false}, {4, "--out", false}, {5, "--out--", false},
    };
    for (const auto& c : cases) {
        MailPart part;
        ASSERT_TRUE(mail.GetPart(c.index, part));
        // The delimiter line is kept as the name of the part's first header entry, so the real
        // fields start at entry 1.
        EXPECT_EQ(part.headers.at(0).name, c.firstLine) << c.index;
        EXPECT_EQ(mail.IsTextPart(c.index), c.text) << c.index;
    }
    EXPECT_EQ(mail.GetPartType(2), MailContentType::TextHtml);
    EXPECT_EQ(mail.GetPartType(4), MailContentType::TextPlain);  // but an attachment
}

TEST(EMail2PartsTest, IndicesOutOfRange) {
    EMail2 mail;
    mail.SetMail(kMixed);
    // With six parts, 6 is the first index past the end. The outputs are filled beforehand to show
    // that a refused call leaves them as they were.
    for (int index : {6, -1, 1000}) {
        MailPart part;
        part.charsetName = "unchanged";
        EXPECT_FALSE(mail.GetPart(index, part));
        EXPECT_EQ(part.charsetName, "unchanged");
        EXPECT_FALSE(mail.IsTextPart(index));
        EXPECT_EQ(mail.GetPartType(index), MailContentType::None);
        EXPECT_EQ(mail.GetPartEncoding(index), MailTransferEncoding::None);
        Lines body{"kept"};
        EXPECT_FALSE(mail.GetPartBody(index, body));
        EXPECT_EQ(body, Lines{"kept"});
        EXPECT_FALSE(mail.SetPartBody(index, {"x"}));
        EXPECT_FALSE(mail.SetPart(index, part));
    }
    // -1 is not tried here, because SetHeaderField takes it as the header of the mail itself.
    EXPECT_FALSE(mail.SetHeaderField(6, "X", "y"));
    EXPECT_EQ(Written(mail), kMixed);
}

TEST(EMail2PartsTest, SinglePartMailIsPartZero) {
    const struct {
        const char* type;
        bool text;
    } cases[] = {{"text/plain", true}, {"text/html", true}, {"application/pdf", false}, {nullptr, false}};
    // A null type stands for a mail without Content-Type. It still has its one part, but that part
    // does not count as text.
    for (const auto& c : cases) {
        Lines input{"Subject: s"};
        if (c.type) input.push_back(std::string("Content-Type: ") + c.type);
        input.insert(input.end(), {"", "body"});
        EMail2 mail;
        mail.SetMail(input);
        EXPECT_EQ(mail.GetPartCount(), 1);
        EXPECT_EQ(mail.IsTextPart(0), c.text) << (c.type ? c.type : "none");
    }
}

TEST(EMail2PartsTest, BodyRoundTripChangesNothing) {
    EMail2 mail;
    Lines input = kMixed;
    // Entry 9 is "ab", the first body line of part 1. The quotation mark gives it a prefix that
    // must be split off and put back.
    input[9] = "> ab";
    mail.SetMail(input);
    const std::int32_t size = mail.multipartSize;
    std::vector<MailBody> lines;
    ASSERT_TRUE(mail.GetPartBodyLines(1, lines));
    EXPECT_EQ(lines[0].prefix, "> ");
    Lines body;
    ASSERT_TRUE(mail.GetPartBody(1, body));
    EXPECT_EQ(body, (Lines{"> ab", "c"}));
    ASSERT_TRUE(mail.SetPartBody(1, body));
    EXPECT_EQ(Written(mail), input);
    EXPECT_EQ(mail.multipartSize, size);
}

TEST(EMail2PartsTest, MultipartSizeFollowsBodyChanges) {
    EMail2 mail;
    mail.SetMail(kMixed);
    EXPECT_EQ(mail.multipartSize, Octets(kMixed));
    const std::int32_t before = mail.multipartSize;
    ASSERT_TRUE(mail.SetPartBody(1, {"abcdef"}));  // (2 + 2) + (1 + 2) become 6 + 2
    EXPECT_EQ(mail.multipartSize, before + 1);
    EXPECT_EQ(mail.multipartSize, Octets(Written(mail)));
}

TEST(EMail2PartsTest, SetHeaderFieldReplacesTheFirstAndReanalyses) {
    EMail2 mail;
    // The part starts with two Content-Type fields. The new field takes the place of the first,
    // with the name spelled as the caller gives it, the second is dropped, and X-Other stays.
    // IsTextPart changing to true shows that the type is worked out again after the edit.
    mail.SetMail({"Content-Type: multipart/mixed; boundary=b", "", "--b", "Content-Type: image/png",
                  "Content-Type: image/gif", "X-Other: o", "", "data", "--b--"});
    EXPECT_FALSE(mail.IsTextPart(0));
    ASSERT_TRUE(mail.SetHeaderField(0, "content-type", "text/plain; charset=iso-2022-jp"));
    EXPECT_TRUE(mail.IsTextPart(0));
    EXPECT_EQ(Written(mail), (Lines{"Content-Type: multipart/mixed; boundary=b", "", "--b",
                                    "content-type: text/plain; charset=iso-2022-jp", "X-Other: o", "", "data",
                                    "--b--"}));
    EXPECT_EQ(mail.multipartSize, Octets(Written(mail)));
}

TEST(EMail2PartsTest, ReplacingTheLastFieldKeepsTheEmptyLineAndPreamble) {
    EMail2 mail;
    // In both headers the replaced Content-Type is the last field before the empty line, so the
    // edit must not lose the line that separates header and body. X-Added then has to go in front
    // of that line, not behind it.
    mail.SetMail({"Subject: s", "Content-Type: multipart/mixed; boundary=b", "", "preamble", "--b",
                  "Content-Type: text/html", "", "<p>x</p>", "--b--"});
    // Index -1 addresses the mail header, 0 the first part.
    ASSERT_TRUE(mail.SetHeaderField(-1, "Content-Type", "multipart/mixed; boundary=\"b\""));
    ASSERT_TRUE(mail.SetHeaderField(0, "Content-Type", "text/html; charset=iso-2022-jp"));
    ASSERT_TRUE(mail.SetHeaderField(0, "X-Added", "yes"));
    EXPECT_EQ(Written(mail), (Lines{"Subject: s", "Content-Type: multipart/mixed; boundary=\"b\"", "", "preamble",
                                    "--b", "Content-Type: text/html; charset=iso-2022-jp", "X-Added: yes", "",
                                    "<p>x</p>", "--b--"}));
    EXPECT_TRUE(mail.topInfo.isMultipart);
    // The analysed boundary is held in upper case, while the written header keeps the caller's b.
    EXPECT_EQ(mail.topInfo.boundary, "B");
    EXPECT_EQ(mail.multipartSize, Octets(Written(mail)));
}

TEST(EMail2PartsTest, DroppedLastFieldLeavesTheBlockEndToTheNewLast) {
    EMail2 mail;
    // The second Subject, with its folded line, stands last and is dropped as a duplicate. The
    // empty line has to stay behind the first one, or "x" would be read as part of the header.
    mail.SetMail({"Subject: a", "Subject: b", " folded", "", "x"});
    ASSERT_TRUE(mail.SetHeaderField(-1, "Subject", "c"));
    EXPECT_EQ(Written(mail), (Lines{"Subject: c", "", "x"}));
}

TEST(EMail2PartsTest, HeaderFieldsOfASinglePartMailGoToTheMailHeader) {
    EMail2 mail;
    mail.SetMail({"Content-Type: text/html", "", "<p>x</p>"});
    // In a mail without sub-parts, index 0 edits the field in the mail header, and the type and
    // charset of parts[0] have to follow.
    ASSERT_TRUE(mail.SetHeaderField(0, "Content-Type", "text/plain; charset=iso-2022-jp"));
    EXPECT_EQ(Written(mail), (Lines{"Content-Type: text/plain; charset=iso-2022-jp", "", "<p>x</p>"}));
    EXPECT_EQ(mail.GetPartType(0), MailContentType::TextPlain);
    EXPECT_EQ(mail.parts[0].charset, MailCharset::Iso2022Jp);
}

TEST(EMail2PartsTest, PrefixSubject) {
    EMail2 mail;
    mail.SetMail({"Subject: Hello", "", "x"});
    ASSERT_TRUE(mail.PrefixSubject("TR: "));
    EXPECT_EQ(Written(mail), (Lines{"Subject: TR: Hello", "", "x"}));

    // Without a Subject there is nothing to prefix: the call returns false and adds no field.
    EMail2 bare;
    bare.SetMail({"From: a", "", "x"});
    EXPECT_FALSE(bare.PrefixSubject("TR: "));
    EXPECT_EQ(Written(bare), (Lines{"From: a", "", "x"}));
}

TEST(EMail2PartsTest, SetPartWithAnotherSubtreeMovesLaterIndices) {
    EMail2 mail;
    mail.SetMail(kMixed);
    MailPart flat;
    ASSERT_TRUE(mail.GetPart(4, flat));  // the attachment, no sub-parts
    ASSERT_TRUE(mail.SetPart(0, flat));  // replaces the alternative and its three parts
    // Entries 0 to 3 become one, so 6 - 4 + 1 = 3 remain. The attachment moves from 4 to 1 and the
    // closing delimiter from 5 to 2.
    EXPECT_EQ(mail.GetPartCount(), 3);
    MailPart part;
    ASSERT_TRUE(mail.GetPart(1, part));
    EXPECT_EQ(part.headers.at(1).name, "Content-Type");
    EXPECT_EQ(part.headers.at(1).value, "text/plain; name=\"a.txt\"");
    // A part may be put in place of its own ancestor.
    ASSERT_TRUE(mail.SetPart(0, mail.parts[0]));
    // The source lies inside the tree being changed; a count of 3 shows that no part was lost or
    // doubled.
    EXPECT_EQ(mail.GetPartCount(), 3);
}

TEST(EMail2PartsTest, FindPartType) {
    EMail2 mail;
    mail.SetMail(kMixed);
    // The result is the type asked for, or None when no part has it.
    EXPECT_EQ(mail.FindPartType(MailContentType::TextPlain), MailContentType::TextPlain);
    EMail2 html;
    html.SetMail({"Content-Type: multipart/alternative; boundary=b", "", "--b", "Content-Type: text/html", "",
                  "<p>x</p>", "--b--"});
    EXPECT_EQ(html.FindPartType(MailContentType::TextPlain), MailContentType::None);
    EXPECT_EQ(html.FindPartType(MailContentType::TextHtml), MailContentType::TextHtml);
}

TEST(EMail2PartsTest, Pop3MailCopiesTheWholeMail) {
    EMail2 mail;
    mail.SetMail(kMixed);
    mail.singlePartMode = true;
    Pop3Mail copy(mail);
    EXPECT_EQ(copy.uniqueId, mail.uniqueId);
    EXPECT_EQ(copy.multipartSize, mail.multipartSize);
    EXPECT_EQ(copy.size, mail.size);
    EXPECT_TRUE(copy.singlePartMode);
    EXPECT_EQ(copy.messageNumber, 0);
    EXPECT_FALSE(copy.deleted);
    // The single-part view does not show the state of the parts. Switching it off makes GetMail
    // write from the copied part tree.
    copy.singlePartMode = false;
    EXPECT_EQ(Written(copy), kMixed);
    EXPECT_EQ(copy.GetPartCount(), 6);
}

}  // namespace
}  // namespace pennaro
