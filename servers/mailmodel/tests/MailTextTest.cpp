/*
 * Tests the low-level helpers of the mail model: the MD5 digest, the ids made for mail objects,
 * text comparison and upper-casing without regard to ASCII case, and conversion between strings
 * and byte arrays. The tests share no state; the digest table goes through one small helper that
 * returns the hex form as a string.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "servers/mailmodel/MD5Digest.h"
#include "servers/mailmodel/MailText.h"
#include "servers/mailmodel/MailUniqueId.h"

namespace pennaro {
namespace {

// HexDigest writes 32 characters and no terminator, so the buffer has a zeroed 33rd byte to end
// the string.
std::string Hex(const std::string& text) {
    char out[33] = {};
    MD5Digest().HexDigest(text.c_str(), out);
    return std::string(out);
}

// The inputs are the customary MD5 test strings. The one of 62 characters fits a 64-byte block but
// leaves no room for the padding, and the one of 80 is longer than a block.
TEST(MD5DigestTest, GivesTheReferenceDigests) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(c.text), c.digest) << '"' << c.text << '"';
}

TEST(MD5DigestTest, UpdatesInPiecesGiveTheSameDigest) {
    // Pieces that straddle the 64-byte block and the 56-byte padding edges.
    const std::string text(200, 'x');
    // With 55 bytes the padding byte and the 8-byte length still fit the block; with 56 they no
    // longer do. 63, 64 and 65 lie around the block end, and 130 leaves 2 bytes over after two
    // full blocks.
    for (size_t split : {size_t{1}, size_t{55}, size_t{56}, size_t{63}, size_t{64}, size_t{65}, size_t{130}}) {
        MD5Digest whole, pieces;
        std::uint8_t a[16], b[16];
        whole.Update(text.data(), text.size());
        whole.Final(a);
        pieces.Update(text.data(), split);
        pieces.Update(text.data() + split, text.size() - split);
        pieces.Final(b);
        // Strings built from the byte range compare all 16 bytes, zero bytes included.
        EXPECT_EQ(std::string(a, a + 16), std::string(b, b + 16)) << split;
    }
}

TEST(MD5DigestTest, HexDigestWritesExactly32Characters) {
    char out[40];
    std::fill(std::begin(out), std::end(out), '#');
    MD5Digest().HexDigest("abc", out);
    EXPECT_EQ(std::string(out, 32), "900150983cd24fb0d6963f7d28e17f72");
    // The byte after the digest must keep its filler, as callers may pass a buffer of exactly 32.
    EXPECT_EQ(out[32], '#');
}

TEST(MailUniqueIdTest, ObjectsBuiltAndDestroyedInALoopGetDistinctIds) {
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        // The object is freed at the end of each pass, so an id made from the address alone would
        // repeat and the set would end up smaller than 1000.
        auto mail = std::make_unique<int>(i);  // likely the same address each time
        const std::string id = MakeMailUniqueId(mail.get());
        ASSERT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 1000u);
}

TEST(MailTextTest, EqualsNoCase) {
    EXPECT_TRUE(EqualsNoCase("Content-Type", "CONTENT-TYPE"));
    EXPECT_TRUE(EqualsNoCase("", ""));
    EXPECT_FALSE(EqualsNoCase("Subject", "Subject:"));
    EXPECT_FALSE(EqualsNoCase("Subject", "Subjec"));
}

TEST(MailTextTest, UpperCasingLeavesDoubleByteCharactersAlone) {
    // 0x83 0x61 is a katakana whose trail byte is the code of 'a'.
    EXPECT_EQ(UpperCaseAnsi("ab\x83\x61 c"), "AB\x83\x61 C");
    // 0x61 and 0x41 differ only by ASCII case, but as trail bytes they make two different
    // characters.
    EXPECT_FALSE(EqualsNoCase("\x83\x61", "\x83\x41"));
    EXPECT_EQ(UpperCaseAnsi("x\x83"), "X\x83");  // a lead byte at the end stays
}

TEST(MailTextTest, ContainsNoCase) {
    EXPECT_TRUE(ContainsNoCase("multipart/Mixed; x", "MULTIPART/MIXED"));
    EXPECT_TRUE(ContainsNoCase("anything", ""));
    EXPECT_FALSE(ContainsNoCase("text/plain", "text/html"));
}

TEST(MailTextTest, ByteArrays) {
    // The length is given because the zero byte would otherwise end the text after "a".
    const std::string text("a\0b\xff", 4);
    const ByteArray bytes = StringToBytes(text);
    ASSERT_EQ(bytes.size(), 4u);
    EXPECT_EQ(bytes[3], 0xFF);
    EXPECT_EQ(BytesToString(bytes), text);
    ByteArray more = bytes;
    AppendBytes(std::string_view("cd"), more);
    EXPECT_EQ(BytesToString(more), text + "cd");
}

}  // namespace
}  // namespace pennaro
