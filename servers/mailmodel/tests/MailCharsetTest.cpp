// Parts in charsets other than Japanese: each fixture mail is decoded,
// composed with a fake translator, encoded and read back. Text the platform
// can read keeps every letter in the rewritten UTF-8 part; text it cannot
// read stays byte for byte as it came.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "servers/mailmodel/MailBodyCoder.h"
#include "servers/mailmodel/MailPartCharset.h"
#include "servers/mailmodel/TranslatedMailComposer.h"
#include "servers/mailmodel/tests/FakeTranslator.h"
#include "servers/mailmodel/tests/MailCorpus.h"

namespace pennaro {
namespace {

using Lines = std::vector<std::string>;

// The fixtures put this part first; in those with unreadable text, part 1 is the English one.
constexpr int kCharsetPart = 0;  // the part in the fixture's charset

// Splits and parses only. Bodies stay in their transfer encoding and charset until DecodeMail
// runs.
EMail2 Parse(const std::string& text) {
    Lines lines;
    EMail2::SplitLines(text, lines);
    EMail2 mail;
    mail.SetMail(lines);
    return mail;
}

// Decode, compose and encode; the mail as written.
std::string TranslateText(const std::string& text, bool singlePart = false) {
    EMail2 mail = Parse(text);
    mail.singlePartMode = singlePart;
    testing::FakeTranslator translator;
    // The order matters: the translator needs decoded text, and EncodeMail must come last to cover
    // the lines the composition added. EXPECT is used because the fatal ASSERT forms work only in
    // functions that return void.
    EXPECT_TRUE(MailBodyCoder().DecodeMail(mail));
    EXPECT_TRUE(TranslateMail(mail, translator));
    EXPECT_TRUE(MailBodyCoder().EncodeMail(mail));
    Lines written;
    mail.GetMail(written);
    std::string out;
    EMail2::JoinLines(written, out);
    return out;
}

std::string Label(const EMail2& mail, int index) {
    MailPart part;
    mail.GetPart(index, part);
    return part.charsetName;
}

// Each mail goes through the whole path twice: it is translated and written, then parsed and
// decoded again as a recipient's program would do. The comparison therefore covers the new label
// and the new bytes together.
TEST(MailCharsetTest, ReadableCharsetsKeepTheirTextBesideTheTranslation) {
    const struct {
        const char* file;
        std::string text;  // the part's first line, in UTF-8
    } cases[] = {
        {"iso-8859-2.eml", "Zażółć gęślą jaźń. Łódź is a city."},
        {"iso-8859-5.eml", "Съешь же ещё этих мягких французских булок."},
        {"koi8-r.eml", "Съешь же ещё этих мягких французских булок."},
        {"windows-1250.eml", "Příliš žluťoučký kůň úpěl ďábelské ódy."},
        {"gb2312.eml", "我们明天在会议室见面。"},
        {"big5.eml", "我們明天在會議室見面。"},
        {"euc-kr.eml", "내일 회의실에서 만나요."},
    };
    for (const auto& c : cases) {
        const std::string original = testing::ReadMailFile(std::string("charsets/") + c.file);
        ASSERT_FALSE(original.empty()) << c.file;
        EMail2 reread = Parse(TranslateText(original));
        // Checked before decoding, since the decoder relies on this label to read the rewritten
        // bytes.
        EXPECT_EQ(Label(reread, kCharsetPart), "utf-8") << c.file;
        // The rewritten part read by its new label.
        ASSERT_TRUE(MailBodyCoder().DecodeMail(reread)) << c.file;
        // A part the decoder could not read would be kept with its raw bytes, so this shows that
        // the text below was really converted.
        EXPECT_FALSE(reread.IsPartKeptAsReceived(kCharsetPart)) << c.file;
        Lines body;
        reread.GetPartBody(kCharsetPart, body);
        ASSERT_FALSE(body.empty()) << c.file;
        EXPECT_EQ(body[0], c.text) << c.file;
        // The translation follows it, in UTF-8 too (訳).
        ASSERT_GE(body.size(), 2u) << c.file;
        // rfind with position 0 looks at the start of the string only, so this is a prefix test:
        // the second line must open with the translation mark.
        EXPECT_EQ(body[1].rfind("|\xe8\xa8\xb3", 0), 0u) << c.file << ": " << body[1];
    }
}

TEST(MailCharsetTest, UnreadablePartsStayAsTheyCame) {
    // Two ways to be unreadable: a charset the platform does not know, and a known one whose bytes
    // are not valid in it.
    for (const char* file : {"x-unknown-charset.eml", "utf-8-invalid.eml"}) {
        const std::string original = testing::ReadMailFile(std::string("charsets/") + file);
        ASSERT_FALSE(original.empty()) << file;
        // Neither mail is decoded here, so the bodies are compared as raw bytes and the headers as
        // written.
        const EMail2 before = Parse(original);
        const EMail2 after = Parse(TranslateText(original));
        MailPart was, is;
        before.GetPart(kCharsetPart, was);
        after.GetPart(kCharsetPart, is);
        Lines wasBody, isBody;
        before.GetPartBody(kCharsetPart, wasBody);
        after.GetPartBody(kCharsetPart, isBody);
        EXPECT_EQ(isBody, wasBody) << file;
        EXPECT_EQ(is.charsetName, was.charsetName) << file;
        // Must be fatal, because the loop below indexes both header lists with one counter.
        ASSERT_EQ(is.headers.size(), was.headers.size()) << file;
        for (size_t i = 0; i < is.headers.size(); ++i) EXPECT_EQ(is.headers[i].Text(), was.headers[i].Text()) << file;
        // Translated lines open with "|", so none may appear in a part that nobody could read.
        for (const std::string& line : isBody) EXPECT_NE(line.rfind("|", 0), 0u) << file << ": " << line;
        // The other text part is still translated (訳 in UTF-8).
        EMail2 decoded = Parse(TranslateText(original));
        // Decoding succeeds for the mail as a whole although part 0 cannot be read.
        ASSERT_TRUE(MailBodyCoder().DecodeMail(decoded)) << file;
        Lines english;
        decoded.GetPartBody(1, english);
        EXPECT_EQ(english, (Lines{"The English part.", "|\xe8\xa8\xb3 The English part."})) << file;
    }
}

TEST(MailCharsetTest, SinglePartModeFollowsTheSameRule) {
    // The five KOI8-R bytes are the five letters of Съешь. The mail names no transfer encoding.
    const std::string koi8 = "Subject: s\r\nContent-Type: text/plain; charset=koi8-r\r\n\r\n\xf3\xdf\xc5\xdb\xd8\r\n";
    EMail2 reread = Parse(TranslateText(koi8, true));
    Lines body;
    // The result is read at mail level, with DecodeBody and the mail's own label, because in this
    // mode the text belongs to the mail and not to a numbered part.
    ASSERT_TRUE(MailBodyCoder().DecodeBody(reread, body));
    EXPECT_EQ(MailCharsetLabel(reread), "utf-8");
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body[0], "Съешь");

    // FF and FE occur nowhere in valid UTF-8, so the same body is unreadable under both labels,
    // once for the charset and once for the bytes.
    for (const std::string label : {"x-unknown-charset", "utf-8"}) {
        const std::string kept = "Subject: s\r\nContent-Type: text/plain; charset=" + label +
                                 "\r\nContent-Transfer-Encoding: 8bit\r\n\r\nbad \xff\xfe bytes\r\n";
        EMail2 out = Parse(TranslateText(kept, true));
        Lines keptBody;
        out.GetBody(keptBody);
        EXPECT_EQ(keptBody, Lines{"bad \xff\xfe bytes"}) << label;
        EXPECT_EQ(MailCharsetLabel(out), label);
        std::vector<std::string> encodings;
        out.FindHeaderValues("Content-Transfer-Encoding", encodings);
        // A rewritten body would have changed this field too. One untouched 8bit shows that the
        // encoder passed the mail by and added no second field.
        EXPECT_EQ(encodings, Lines{"8bit"}) << label;
    }
}

TEST(MailCharsetTest, EveryJapaneseLabelSpellingIsDetected) {
    // 日本語 in Shift_JIS, EUC-JP and ISO-2022-JP; whatever the label says,
    // the code is detected.
    const std::string sjis = "\x93\xfa\x96\x7b\x8c\xea";
    const std::string euc = "\xc6\xfc\xcb\xdc\xb8\xec";
    const std::string jis = "\x1b$BF|K\\8l\x1b(B";
    // Covers a missing label, differences in case, common aliases and a label still in its quotes.
    const char* labels[] = {"", "iso-2022-jp", "ISO-2022-JP", "csISO2022JP", "shift_jis", "Shift_JIS",
                            "x-sjis", "sjis", "cp932", "windows-31j", "euc-jp", "EUC-JP", "\"iso-2022-jp\""};
    for (const char* label : labels) {
        EXPECT_EQ(ClassifyCharsetLabel(label), PartTextKind::Japanese) << label;
        // All three codes are tried under each of the 13 labels, 39 mails in all, so in most of
        // them the label is absent or names another code than the bytes use.
        for (const std::string& bytes : {sjis, euc, jis}) {
            // For the empty label the whole charset parameter is left out, so that case tests a
            // field without one.
            EMail2 mail = Parse(std::string("Content-Type: text/plain") + (*label ? "; charset=" : "") + label +
                                "\r\n\r\n" + bytes + "\r\n");
            ASSERT_TRUE(MailBodyCoder().DecodeMail(mail)) << label;
            Lines body;
            mail.GetPartBody(0, body);
            EXPECT_EQ(body, Lines{sjis}) << label;
        }
    }
}

}  // namespace
}  // namespace pennaro
