/*
 * Pins down the byte-level rules of the base64 and quoted-printable codecs, with no mail or
 * charset involved. Small helpers turn strings into bytes, run a fresh codec and turn the result
 * back, so the cases can be plain tables of input and output. The last test checks line folding
 * and the way back.
 */
#include <gtest/gtest.h>

#include <string>

#include "servers/mailmodel/Base64Codec.h"
#include "servers/mailmodel/QuotedPrintableCodec.h"

namespace pennaro {
namespace {

std::string B64Decode(const std::string& in) {
    ByteArray out;
    Base64Codec().Decode(StringToBytes(in), out);
    return BytesToString(out);
}

std::string B64Encode(const std::string& in) {
    ByteArray out;
    Base64Codec().Encode(StringToBytes(in), out);
    return BytesToString(out);
}

std::string QpDecode(const std::string& in) {
    ByteArray out;
    QuotedPrintableCodec().Decode(StringToBytes(in), out);
    return BytesToString(out);
}

std::string QpEncode(const std::string& in) {
    ByteArray out;
    QuotedPrintableCodec().Encode(StringToBytes(in), out);
    return BytesToString(out);
}

TEST(Base64CodecTest, Decode) {
    // In "AGEA" the bytes are 00 61 00 and only the "a" comes out. For "Y!==", Y is 011000 and "!"
    // counts as 111111, which gives 63 F0 and then a zero byte that is dropped.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"YQ0KYg==", "a\r\nb"},
        {"YWJj", "abc"},
        {"YW\nJj\n", "abc"},                 // line feeds are skipped
        {"AGEA", "a"},                       // zero bytes never come out
        {"YWJjZA", "abcd"},                  // a short last group reads as zero-filled
        {"Y!==", std::string("\x63\xf0", 2)},  // "!" mixes in all bits set
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(B64Decode(c.in), c.out) << c.in;
}

TEST(Base64CodecTest, Encode) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"\x1b$B", "GyRC"}, {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(B64Encode(c.in), c.out) << c.in;
        // The way back holds because no sample has a zero byte; the decoder would drop it.
        EXPECT_EQ(B64Decode(c.out), c.in) << c.in;
    }
}

TEST(QuotedPrintableCodecTest, Decode) {
    // Only "=" with CR LF after it is a soft break. Before a lone CR or LF the "=" goes and the
    // break stays. An underscore is plain text here, not a blank.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a=3Db", "a=b"},
        {"=e9=E9", "\xe9\xe9"},
        {"=G1x", "=G1x"},
        {"=4Gx", "=4Gx"},
        {"ab=\r\ncd", "abcd"},
        {"ab=\ncd", "ab\ncd"},
        {"ab=\rcd", "ab\rcd"},
        {"ab=4", "ab=4"},  // fewer than three bytes left
        {"ab=", "ab="},
        {"_x_", "_x_"},
    };
    for (const auto& c : cases) EXPECT_EQ(QpDecode(c.in), c.out) << c.in;
}

TEST(QuotedPrintableCodecTest, Encode) {
    // "F" and "Fro" are escaped because the input ends while the line could still become "From";
    // "Fred" cannot. A blank at the end of the input becomes =20, but before a line break it is
    // guarded by a soft break, so the real break follows on a line of its own. A bare LF is
    // written as CR LF.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain text", "plain text"},
        {"a=b", "a=3Db"},
        {"\x1b$BF|\x1b(B", "=1B$BF|=1B(B"},
        {"From here", "=46rom here"},
        {"Fred", "Fred"},
        {"F", "=46"},
        {"Fro", "=46ro"},
        {".dot", "=2Edot"},
        {"a.b", "a.b"},
        {"caf\xe9", "caf=E9"},
        {"end ", "end=20"},
        {"a \r\nb", "a =\r\n\r\nb"},
        {"a\nFrom b", "a\r\n=46rom b"},
    };
    for (const auto& c : cases) EXPECT_EQ(QpEncode(c.in), c.out) << c.in;
}

TEST(QuotedPrintableCodecTest, LongLinesGetSoftBreaksWithin76Characters) {
    const std::string in(200, 'x');
    const std::string out = QpEncode(in);
    size_t start = 0;
    std::string joined;
    for (size_t at; (at = out.find("\r\n", start)) != std::string::npos; start = at + 2) {
        const std::string line = out.substr(start, at - start);
        EXPECT_LE(line.size(), 76u);
        // The input has no line breaks, so every break found must be a soft one.
        EXPECT_EQ(line.back(), '=');
        joined += line.substr(0, line.size() - 1);
    }
    // The rest after the last soft break ends without "=" and is added whole.
    joined += out.substr(start);
    EXPECT_EQ(joined, in);
    EXPECT_EQ(out.substr(0, 74), std::string(73, 'x') + "=");
    EXPECT_EQ(QpDecode(out), in);
}

}  // namespace
}  // namespace pennaro
