// The cost of part access (counted in part visits, never timed), the kept
// multipartSize, and header values that can never start a field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "servers/mailmodel/MailBodyCoder.h"
#include "servers/mailmodel/MailPartVisits.h"
#include "servers/mailmodel/TranslatedMailComposer.h"
#include "servers/mailmodel/tests/FakeTranslator.h"
#include "servers/mailmodel/tests/MailCorpus.h"

namespace pennaro {
namespace {

using Lines = std::vector<std::string>;

// A multipart mail of n small text parts, alternately plain and
// quoted-printable, Western and Japanese.
Lines ManyPartMail(int n) {
    // The empty third line ends the mail header; the parts follow, each opened by its own "--b"
    // line.
    Lines lines{"Subject: many parts", "Content-Type: multipart/mixed; boundary=\"b\"", ""};
    for (int i = 0; i < n; ++i) {
        lines.push_back("--b");
        if (i % 2 == 0) {
            lines.push_back("Content-Type: text/plain; charset=iso-8859-1");
            lines.push_back("Content-Transfer-Encoding: quoted-printable");
            lines.push_back("");
            lines.push_back("Caf=E9 number " + std::to_string(i) + ".");
        } else {
            lines.push_back("Content-Type: text/plain; charset=iso-2022-jp");
            lines.push_back("");
            lines.push_back("Part \x1b$BF|K\\8l\x1b(B " + std::to_string(i) + ".");
        }
    }
    lines.push_back("--b--");
    return lines;
}

// Returns part visits divided by n for one decode, compose and encode round. The counter is
// created after SetMail, once the mail has been parsed.
double VisitsPerPart(int n) {
    EMail2 mail;
    mail.SetMail(ManyPartMail(n));
    testing::FakeTranslator translator;
    PartVisitCount count;
    EXPECT_TRUE(MailBodyCoder().DecodeMail(mail));
    EXPECT_TRUE(ComposeTranslatedMail(mail, translator));
    EXPECT_TRUE(MailBodyCoder().EncodeMail(mail));
    // One text per part shows that no part was skipped, which would make the visit count look
    // cheaper than it is.
    EXPECT_EQ(static_cast<int>(translator.texts.size()), n);
    return static_cast<double>(count.Visits()) / n;
}

TEST(MailPartAccessTest, DecodeComposeEncodeVisitEachPartAFixedNumberOfTimes) {
    const double base = VisitsPerPart(1000);
    EXPECT_GT(base, 0.0);
    // If each access walked the tree from the start, visits per part would grow with n, and 16000
    // parts would give many times the figure for 1000. One percent leaves room only for costs that
    // do not depend on n.
    for (int n : {4000, 16000}) EXPECT_NEAR(VisitsPerPart(n), base, base * 0.01) << n << " parts";
}

// A copy counted afresh over the whole tree.
std::int32_t Recounted(const EMail2& mail) { return EMail2(mail).UpdateMultipartSize(); }

TEST(MailPartAccessTest, TheKeptSizeEqualsACountAfreshAfterEveryStep) {
    auto files = testing::MailCorpusFiles();
    // MailCorpusFiles does not go into subfolders, so these mails from charsets are added by name.
    for (const char* name : {"iso-8859-2.eml", "big5.eml", "x-unknown-charset.eml", "utf-8-invalid.eml"}) {
        files.push_back(testing::MailCorpusFolder() / "charsets" / name);
    }
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        Lines lines;
        // ReadMailFile puts the corpus folder in front of the name it gets, so the full path is
        // first made relative, for example to charsets/big5.eml.
        EMail2::SplitLines(testing::ReadMailFile(std::filesystem::relative(file, testing::MailCorpusFolder()).string()), lines);
        EMail2 mail;
        mail.SetMail(lines);
        EXPECT_EQ(mail.multipartSize, Recounted(mail)) << name;
        ASSERT_TRUE(MailBodyCoder().DecodeMail(mail)) << name;
        EXPECT_EQ(mail.multipartSize, Recounted(mail)) << name << " decoded";
        testing::FakeTranslator translator;
        ASSERT_TRUE(ComposeTranslatedMail(mail, translator)) << name;
        EXPECT_EQ(mail.multipartSize, Recounted(mail)) << name << " composed";
        ASSERT_TRUE(MailBodyCoder().EncodeMail(mail)) << name;
        EXPECT_EQ(mail.multipartSize, Recounted(mail)) << name << " encoded";
        if (mail.GetPartCount() > 0) {
            MailPart first;
            mail.GetPart(0, first);
            // GetPart fills a separate object, so the added line reaches the mail only through
            // SetPart, which must then bring the kept size up to date.
            first.bodyLines.emplace_back("one more line");
            ASSERT_TRUE(mail.SetPart(0, first)) << name;
            EXPECT_EQ(mail.multipartSize, Recounted(mail)) << name << " part replaced";
        }
    }
}

TEST(MailPartAccessTest, TheIndexFollowsAReplacedSubtree) {
    EMail2 mail;
    mail.SetMail(ManyPartMail(3));
    const std::int32_t count = mail.GetPartCount();
    MailPart replacement;
    mail.GetPart(1, replacement);
    // Part 1 is a leaf when it is copied, so the pushed copy has no parts below it and the count
    // grows by exactly one.
    replacement.subParts.push_back(replacement);  // one part more below index 1
    ASSERT_TRUE(mail.SetPart(1, replacement));
    EXPECT_EQ(mail.GetPartCount(), count + 1);
    // Pre-order: the new part below index 1 is 2, the part that was 2 is 3.
    Lines body;
    ASSERT_TRUE(mail.GetPartBody(2, body));
    // The child is a copy of part 1, so its text carries the number 1 as well.
    EXPECT_EQ(body, Lines{"Part \x1b$BF|K\\8l\x1b(B 1."});
    ASSERT_TRUE(mail.GetPartBody(3, body));
    // The mail was never decoded, so the quoted-printable =E9 is still in the body.
    EXPECT_EQ(body, Lines{"Caf=E9 number 2."});
    EXPECT_EQ(mail.multipartSize, Recounted(mail));
}

// Each CR or LF in a value becomes one blank, so CR LF gives two and a lone CR or LF gives one. A
// line break followed by a blank or tab is a fold and stays. In the last case the first break is
// such a fold, while the second stands before "c" and turns into two blanks, giving "\tb  c".
TEST(MailHeaderValueTest, NoValueSetStartsAnotherField) {
    const struct {
        std::string value;
        Lines written;  // the field's lines as written
    } cases[] = {
        {"a\r\nBcc: x", {"Subject: a  Bcc: x"}},
        {"a\nBcc: x", {"Subject: a Bcc: x"}},
        {"a\rBcc: x", {"Subject: a Bcc: x"}},
        {"a\r\n", {"Subject: a  "}},
        {"a\r\n b", {"Subject: a", " b"}},        // a fold stays
        {"a\r\n\tb\r\nc", {"Subject: a", "\tb  c"}},
    };
    for (const auto& c : cases) {
        Lines expected = c.written;
        expected.push_back("");
        expected.push_back("x");

        // Both mail classes get the same value and must write the same lines.
        Email single;
        single.SetMail({"Subject: old", "", "x"});
        ASSERT_TRUE(single.SetHeaderField("Subject", c.value));
        Lines out;
        // With -1 the body comes back in full.
        single.GetMail(-1, out);
        EXPECT_EQ(out, expected) << c.value;
        EXPECT_EQ(single.size, single.GetHeaderSize() + single.GetBodySize() + 5);

        EMail2 mail;
        mail.SetMail({"Subject: old", "", "x"});
        // Index -1 means the header of the mail itself; parts count from 0.
        ASSERT_TRUE(mail.SetHeaderField(-1, "Subject", c.value));
        out.clear();
        mail.GetMail(out);
        EXPECT_EQ(out, expected) << c.value;
        EXPECT_EQ(mail.multipartSize, Recounted(mail)) << c.value;
    }
}

TEST(MailHeaderValueTest, PrefixSubjectWritesNoLineBreak) {
    Email single;
    single.SetMail({"Subject: s", "", "x"});
    // The two line break characters become two blanks, so "Bcc:" stays inside the subject. The
    // blank at the end of the prefix is what separates it from the old subject "s".
    ASSERT_TRUE(single.PrefixSubject("TR:\r\nBcc: y "));
    Lines out;
    single.GetMail(-1, out);
    EXPECT_EQ(out, (Lines{"Subject: TR:  Bcc: y s", "", "x"}));

    EMail2 mail;
    mail.SetMail({"Subject: s", "", "x"});
    ASSERT_TRUE(mail.PrefixSubject("TR:\nBcc: y "));
    out.clear();
    mail.GetMail(out);
    EXPECT_EQ(out, (Lines{"Subject: TR: Bcc: y s", "", "x"}));
}

}  // namespace
}  // namespace pennaro
