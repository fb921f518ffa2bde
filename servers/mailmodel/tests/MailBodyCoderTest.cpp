/*
 * Checks how mail bodies and header values are turned into readable text and back.
 * Transfer-encoded lines are decoded first and then converted by charset: Japanese text becomes
 * Shift_JIS whatever code it came in, while text labelled as Western or Unicode becomes UTF-8.
 * Encoding goes the other way, to ISO-2022-JP or to the labelled charset. The first tests pass
 * plain vectors of lines to the body functions; the later ones run whole mails through DecodeMail
 * and then EncodeMail, which work on the mail object in place. The last test covers encoded words
 * in header values.
 */
#include "servers/mailmodel/MailBodyCoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "servers/mailmodel/Base64Codec.h"

namespace pennaro {
namespace {

using Lines = std::vector<std::string>;

// 日本語 in the three codes.
const std::string kSjis = "\x93\xfa\x96\x7b\x8c\xea";
// The same row and cell pairs as the ISO-2022-JP form with the high bit set: "F|" is 46 7C there
// and C6 FC here.
const std::string kEuc = "\xc6\xfc\xcb\xdc\xb8\xec";
const std::string kJis = "\x1b$BF|K\\8l\x1b(B";

std::string Base64(const std::string& text) {
    ByteArray out;
    Base64Codec().Encode(StringToBytes(text), out);
    return BytesToString(out);
}

// Cuts a text into lines of n characters.
Lines Cut(const std::string& text, size_t n) {
    Lines lines;
    for (size_t i = 0; i < text.size(); i += n) lines.push_back(text.substr(i, n));
    return lines;
}

TEST(MailBodyCoderTest, Base64BodiesComeOutAsShiftJisLines) {
    for (const std::string& japanese : {kSjis, kEuc, kJis}) {
        Lines out;
        // Five is no multiple of four, so base64 groups run across line ends and decode properly
        // only when the lines are joined first. The 13 bytes of the Shift_JIS case become 20
        // characters on four lines.
        ASSERT_TRUE(MailBodyCoder().DecodeBase64Body(Cut(Base64("A " + japanese + "\r\n\r\nz"), 5), out));
        // The second CR LF in a row yields the empty line, and "z" counts as a line although no
        // break follows it.
        EXPECT_EQ(out, (Lines{"A " + kSjis, "", "z"}));
    }
}

TEST(MailBodyCoderTest, Base64LineBreaks) {
    // CR LF and a bare LF both end a line, while a lone CR stays in the text. A break at the very
    // end adds no empty line, so two breaks there leave just one.
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\r\n\r\n", {"a", "b", ""}},
        {"a\rb\r\n", {"a\rb"}},
    };
    for (const auto& c : cases) {
        Lines out;
        ASSERT_TRUE(MailBodyCoder().DecodeBase64Body(Cut(Base64(c.text), 3), out));
        EXPECT_EQ(out, c.lines) << c.text;
    }
    Lines out;
    // Four A's stand for three zero bytes, which the decoder drops. An empty result is reported as
    // failure.
    EXPECT_FALSE(MailBodyCoder().DecodeBase64Body({"AAAA"}, out));  // decodes to nothing
}

TEST(MailBodyCoderTest, QuotedPrintableBodies) {
    Lines out;
    // Hex digits count in either case and "=G1" stays as text. A final "=" joins the next line
    // even when that one is empty, so "abc=" and "" give one line "abc". The escapes of the last
    // line must be undone before its ISO-2022-JP can be recognised.
    ASSERT_TRUE(MailBodyCoder().DecodeQuotedPrintableBody(
        {"one =3D two, =e9=E9 =G1", "joined=", " here", "", "abc=", "", "def", "=1B$BF|K\\8l=1B(B"}, out));
    EXPECT_EQ(out, (Lines{"one = two, \xe9\xe9 =G1", "joined here", "", "abc", "def", kSjis}));
    out.clear();
    ASSERT_TRUE(MailBodyCoder().DecodeQuotedPrintableBody({"a=0D=0Ab=0A", "c"}, out));
    // Encoded breaks split lines too. The =0A after "b" ends that line, and the real end of the
    // input line then closes an empty one before "c".
    EXPECT_EQ(out, (Lines{"a", "b", "", "c"}));
}

TEST(MailBodyCoderTest, SevenBitBodiesAreConvertedLineByLine) {
    Lines out;
    // Each line is in a code of its own, so one detection for the whole body would misread some of
    // them. The half-width pair B6 DE, カ and its voicing mark, comes out as the single full-width
    // ガ, 83 4B.
    ASSERT_TRUE(MailBodyCoder().DecodeSevenBitBody({kJis, "", "ascii", kEuc, kSjis + "\xb6\xde"}, out));
    EXPECT_EQ(out, (Lines{kSjis, "", "ascii", kSjis, kSjis + "\x83\x4b"}));
}

TEST(MailBodyCoderTest, LabelledWesternAndUnicodeTextIsReadAsUtf8) {
    Lines out;
    ASSERT_TRUE(MailBodyCoder().DecodeQuotedPrintableBody({"=93Caf=E9=94 =80"}, out, "windows-1252"));
    // The literal is split after \x9c because C, a and f are hex digits and would be read as part
    // of the escape.
    EXPECT_EQ(out, Lines{"\xe2\x80\x9c" "Caf\xc3\xa9\xe2\x80\x9d \xe2\x82\xac"});
    out.clear();
    ASSERT_TRUE(MailBodyCoder().DecodeSevenBitBody({"caf\xc3\xa9"}, out, "utf-8"));
    EXPECT_EQ(out, Lines{"caf\xc3\xa9"});
    out.clear();
    // The encoder takes UTF-8 and must go back to the labelled charset before escaping: the three
    // bytes of the opening quote become the single byte 93.
    ASSERT_TRUE(MailBodyCoder().EncodeQuotedPrintableBody({"\xe2\x80\x9c" "Caf\xc3\xa9\xe2\x80\x9d"}, out, "windows-1252"));
    EXPECT_EQ(out, Lines{"=93Caf=E9=94"});
}

TEST(MailBodyCoderTest, EncodersWriteIsoTwoThousandTwentyTwoJp) {
    Lines out;
    ASSERT_TRUE(MailBodyCoder().EncodeSevenBitBody({kSjis, "", "From x"}, out));
    EXPECT_EQ(out, (Lines{kJis, "", "From x"}));
    out.clear();
    // Quoted-printable also escapes a leading "From " and a leading dot, which the seven-bit
    // encoder above leaves alone.
    ASSERT_TRUE(MailBodyCoder().EncodeQuotedPrintableBody({kSjis, "", "From x", ".x"}, out));
    EXPECT_EQ(out, (Lines{"=1B$BF|K\\8l=1B(B", "", "=46rom x", "=2Ex"}));
    // Shift_JIS whose pairs also read as EUC-JP is still converted.
    out.clear();
    ASSERT_TRUE(MailBodyCoder().EncodeSevenBitBody({"\xe0\xa1"}, out));
    // As Shift_JIS, E0 A1 is the JIS pair 60 23, "`#". Read as EUC-JP it would have come out as 60
    // 21, "`!".
    EXPECT_EQ(out, Lines{"\x1b$B`#\x1b(B"});
}

TEST(MailBodyCoderTest, QuotedPrintableLinesStayWithin76AndNeverEndInASoftBreak) {
    // The codec puts 73 plain characters before a soft break, so 73 and 146 are the lengths where
    // a needless break could fall right at the end of the text.
    for (size_t length : {size_t{72}, size_t{73}, size_t{74}, size_t{146}, size_t{300}}) {
        Lines out;
        ASSERT_TRUE(MailBodyCoder().EncodeQuotedPrintableBody({std::string(length, 'x'), "next"}, out));
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out.back(), "next");
        std::string joined;
        // Leaves out the last line, which is "next", so that joined ends where the long text ends.
        for (size_t i = 0; i + 1 < out.size(); ++i) {
            EXPECT_LE(out[i].size(), 76u);
            joined += out[i];
        }
        // A soft break here would make the decoder glue "next" onto the long line.
        EXPECT_NE(joined.back(), '=') << length;
        Lines decoded;
        MailBodyCoder().DecodeQuotedPrintableBody(out, decoded);
        EXPECT_EQ(decoded, (Lines{std::string(length, 'x'), "next"})) << length;
    }
}

TEST(MailBodyCoderTest, Base64OutputLines) {
    Lines out;
    // 72 bytes of text and CR LF encode to 100 characters.
    ASSERT_TRUE(MailBodyCoder().EncodeBase64Body({std::string(72, 'a') + "b"}, out));
    // The line's 73 characters and CR LF make 75 bytes, or 25 groups of four; the 100 characters
    // are cut into 76 and 24.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].size(), 76u);
    EXPECT_EQ(out[1].size(), 24u);
    out.clear();
    // An empty body is a success with no lines, unlike decoding, where an empty result is a
    // failure.
    ASSERT_TRUE(MailBodyCoder().EncodeBase64Body({}, out));
    EXPECT_TRUE(out.empty());
    // A line "." is content like any other.
    out.clear();
    ASSERT_TRUE(MailBodyCoder().EncodeBase64Body({"a", ".", "b"}, out));
    Lines decoded;
    ASSERT_TRUE(MailBodyCoder().DecodeBase64Body(out, decoded));
    EXPECT_EQ(decoded, (Lines{"a", ".", "b"}));
}

TEST(MailBodyCoderTest, PartEncodingComesFromTheAnalysisWithoutCase) {
    EMail2 mail;
    mail.SetMail({"Content-Type: text/plain", "Content-Transfer-Encoding: BASE64", "", Base64("Hello\r\n")});
    ASSERT_TRUE(MailBodyCoder().DecodeMail(mail));
    Lines body;
    mail.GetPartBody(0, body);
    EXPECT_EQ(body, Lines{"Hello"});

    // The single-part view reads the field without case too.
    EMail2 single;
    single.SetMail({"Content-Type: text/plain", "Content-Transfer-Encoding: BASE64 ", "", Base64("Hello\r\n")});
    // Set after parsing and before decoding, so that the coder works on the mail's one body, which
    // GetBody then returns.
    single.singlePartMode = true;
    ASSERT_TRUE(MailBodyCoder().DecodeMail(single));
    single.GetBody(body);
    EXPECT_EQ(body, Lines{"Hello"});
}

TEST(MailBodyCoderTest, APartThatDecodesToNothingIsLeftAsItCame) {
    // Part 0 is base64 that decodes to nothing; part 1 is 日 in ISO-2022-JP with no transfer
    // encoding named.
    const Lines input{"Content-Type: multipart/mixed; boundary=b", "", "--b", "Content-Type: text/plain",
                      "Content-Transfer-Encoding: base64", "", "AAAA", "--b", "Content-Type: text/plain", "",
                      "\x1b$BF|\x1b(B", "--b--"};
    EMail2 mail;
    mail.SetMail(input);
    Lines out;
    EXPECT_FALSE(MailBodyCoder().DecodePart(0, mail, out));
    // The failure of one part does not fail the mail: part 0 keeps its encoded line and part 1 is
    // still converted.
    ASSERT_TRUE(MailBodyCoder().DecodeMail(mail));
    Lines body;
    mail.GetPartBody(0, body);
    EXPECT_EQ(body, Lines{"AAAA"});
    mail.GetPartBody(1, body);
    EXPECT_EQ(body, Lines{"\x93\xfa"});
}

TEST(MailBodyCoderTest, SinglePartRoundTrip) {
    EMail2 mail;
    mail.SetMail({"Content-Type: text/plain", "Content-Transfer-Encoding: quoted-printable", "",
                  "=1B$BF|K\\8l=1B(B"});
    mail.singlePartMode = true;
    ASSERT_TRUE(MailBodyCoder().DecodeMail(mail));
    Lines body;
    mail.GetBody(body);
    EXPECT_EQ(body, Lines{kSjis});
    // The header still names quoted-printable, so encoding the decoded body must give back the
    // line that came in.
    ASSERT_TRUE(MailBodyCoder().EncodeMail(mail));
    mail.GetBody(body);
    EXPECT_EQ(body, Lines{"=1B$BF|K\\8l=1B(B"});
}

TEST(MailBodyCoderTest, EightBitUnicodeTextGoesOutAsQuotedPrintable) {
    EMail2 mail;
    mail.SetMail({"Content-Type: text/plain; charset=utf-8", "Content-Transfer-Encoding: 8bit", "", "caf\xc3\xa9"});
    ASSERT_TRUE(MailBodyCoder().DecodeMail(mail));
    ASSERT_TRUE(MailBodyCoder().EncodeMail(mail));
    Lines out;
    mail.GetMail(out);
    // Encoding replaces the value 8bit in the header along with the body, so that the field
    // matches the escaped text. The charset label stays.
    EXPECT_EQ(out, (Lines{"Content-Type: text/plain; charset=utf-8", "Content-Transfer-Encoding: quoted-printable",
                          "", "caf=C3=A9"}));
}

TEST(MailCoderBaseTest, DecodeHeaderWords) {
    // 日本 in UTF-8 split inside its second character over two words.
    const std::string nihonUtf8 = "\xe6\x97\xa5\xe6\x9c\xac";
    // Cutting the six UTF-8 bytes after the fourth leaves 本 incomplete in both words, so the bytes
    // of neighbouring words must be joined before conversion. Breaks are treated by origin: a raw
    // CR LF with a blank after it folds to one blank, while an encoded =0D=0A gives two, one for
    // each byte. A word that is never closed loses its opening mark and keeps its text.
    const struct {
        std::string value;
        std::string out;
    } cases[] = {
        {"=?ISO-2022-JP?B?" + Base64(kJis) + "?=", kSjis},
        // The blank between two encoded words is no text (RFC 2047 6.2), so
        // a Japanese word split over two words reads whole.
        {"=?iso-2022-jp?B?" + Base64(kJis) + "?= =?ISO-2022-JP?B?" + Base64(kJis) + "?=", kSjis + kSjis},
        {"=?ISO-2022-JP?B?" + Base64(kJis) + "?=\r\n\t=?ISO-2022-JP?B?" + Base64(kJis) + "?=", kSjis + kSjis},
        {"=?ISO-2022-JP?B?" + Base64(kJis) + "?=\r\n =?ISO-2022-JP?B?" + Base64(kJis) + "?=", kSjis + kSjis},
        {"=?utf-8?B?" + Base64(nihonUtf8.substr(0, 4)) + "?= =?utf-8?B?" + Base64(nihonUtf8.substr(4)) + "?=",
         "\x93\xfa\x96\x7b"},
        // Text between encoded words keeps its blanks.
        {"=?utf-8?Q?a?= and =?utf-8?Q?b?=", "a and b"},
        {"x =?utf-8?Q?a?=  y", "x a  y"},
        {"=?shift_jis?Q?=83=4B_x?=", "\x83\x4b_x"},
        {"=?EUC-JP?B?" + Base64(kEuc) + "?=", kSjis},
        {"=?ISO-2022-JP?b?" + Base64(kJis) + "?=", Base64(kJis)},
        // Words of other charsets the platform knows become code page 932
        // text, by the best-fit rule where it lacks a character.
        {"=?utf-8?B?" + Base64("caf\xc3\xa9") + "?=", "cafe"},
        {"=?iso-8859-1?Q?caf=E9?=", "cafe"},
        {"=?utf-8?B?" + Base64(nihonUtf8) + "?=", "\x93\xfa\x96\x7b"},
        {"=?koi8-r?Q?=F3?=", "\x84\x52"},
        // Words of an unknown charset keep their bytes.
        {"=?x-unknown?Q?=F3x?=", "\xf3x"},
        // No line break comes out of a value, encoded or not (an underscore
        // of a Q word stays as it is, as in the words above).
        {"=?utf-8?Q?a=0D=0AX-Evil:_1?=", "a  X-Evil:_1"},
        {"=?utf-8?B?" + Base64("a\r\nBcc: x") + "?=", "a  Bcc: x"},
        {"a\rb\nc", "a b c"},
        {"Re: plain\r\n subject", "Re: plain subject"},
        {"before =?utf-8?Q?open", "before open"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Starts out filled to show that the call replaces the string and does not append to it,
        // even for an empty value.
        std::string out = "stale";
        EXPECT_TRUE(MailCoderBase().DecodeHeaderWords(c.value, out));
        EXPECT_EQ(out, c.out) << c.value;
        EXPECT_EQ(out.find_first_of("\r\n"), std::string::npos) << c.value;
    }
}

}  // namespace
}  // namespace pennaro
