/*
 * Checks the text form of a registry hive in both directions: trees built in memory are written
 * with FormatHive and read back with ParseHive, and damaged texts must be refused. RoundTrip joins
 * the two calls, so a loss on either side shows up as a difference from the original tree. Bytes
 * and Utf16 build raw value data, because the format has to keep stored bytes and not just
 * readable strings. The tests work on strings in memory and share no state.
 */
#include "platform/registry/HiveText.h"

#include <gtest/gtest.h>

#include "platform/registry/RegistryValueTypes.h"

namespace pennaro::registry {
namespace {

// Takes ints so that a case can list hex literals without casts; a value is cut to its low eight
// bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// Lays out the low byte of a unit first, so u"a" gives 61 00, then two zero bytes unless
// terminated is false. A NUL inside the text survives only if the caller passes a view of known
// length, as the u16string cases below do.
std::vector<std::uint8_t> Utf16(std::u16string_view text, bool terminated = true) {
    std::vector<std::uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xff));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (terminated) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Parses under the root's own name, since ParseHive refuses sections that belong to another root.
// A failed parse is recorded with its error text, but the function still returns.
RegistryKey RoundTrip(const RegistryKey& root) {
    RegistryKey back;
    std::string error;
    EXPECT_TRUE(ParseHive(FormatHive(root), root.Name(), back, error)) << error;
    return back;
}

// Readable forms are used where they restore the bytes exactly. A REG_SZ without its terminator or
// with an odd size falls back to hex(1), and a REG_DWORD of two bytes to hex(4); the number in
// brackets is the type in hex digits.
TEST(HiveText, EveryValueReadsBackByteExact) {
    struct Case {
        const char* what;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
        const char* line;  // how it is written; null when not checked
    };
    // The cast wraps, so byte 256 is 0 again. At 300 bytes the hex list is long enough to be
    // broken over several lines.
    std::vector<std::uint8_t> longBinary(300);
    for (size_t i = 0; i < longBinary.size(); ++i) longBinary[i] = static_cast<std::uint8_t>(i);
    const Case cases[] = {
        {"text", REG_SZ, Utf16(u"Quillon Corp."), "\"v\"=\"Quillon Corp.\""},
        {"empty text", REG_SZ, Utf16(u""), "\"v\"=\"\""},
        {"quotes and backslashes", REG_SZ, Utf16(u"C:\\a \"b\""), "\"v\"=\"C:\\\\a \\\"b\\\"\""},
        {"japanese", REG_SZ, Utf16(u"翻訳エンジン"), "\"v\"=\"翻訳エンジン\""},
        {"outside the BMP", REG_SZ, Utf16(u"\U0001F600"), nullptr},
        {"no terminator", REG_SZ, Utf16(u"abc", false), "\"v\"=hex(1):61,00,62,00,63,00"},
        {"nul inside", REG_SZ, Utf16(std::u16string(u"ab\0cd", 5)), nullptr},
        {"newline inside", REG_SZ, Utf16(u"a\nb"), nullptr},
        {"odd size", REG_SZ, Bytes({0x61, 0, 0}), "\"v\"=hex(1):61,00,00"},
        {"lone surrogate", REG_SZ, Utf16(u"a\xD800"), nullptr},
        {"nothing", REG_SZ, {}, "\"v\"=hex(1):"},
        {"number", REG_DWORD, Bytes({0x0a, 0, 0, 0x80}), "\"v\"=dword:8000000a"},
        {"short number", REG_DWORD, Bytes({1, 2}), "\"v\"=hex(4):01,02"},
        {"binary", REG_BINARY, Bytes({0, 0xff, 0x10}), "\"v\"=hex:00,ff,10"},
        {"empty binary", REG_BINARY, {}, "\"v\"=hex:"},
        {"long binary", REG_BINARY, longBinary, nullptr},
        {"expandable", REG_EXPAND_SZ, Utf16(u"%HOME%"), nullptr},
        {"multi", REG_MULTI_SZ, Utf16(std::u16string(u"a\0b\0", 4)), nullptr},
        {"odd type", 0xffffffffu, Bytes({1}), "\"v\"=hex(ffffffff):01"},
    };
    for (const Case& c : cases) {
        RegistryKey root(u"HKEY_CURRENT_USER");
        root.CreateSubkey(u"Software").SetValue(u"v", c.type, c.data);
        const std::string text = FormatHive(root);
        if (c.line) {
            // The added newline makes the match run to the end of the line; without it "hex:" for
            // empty binary would also match a list that has bytes.
            EXPECT_NE(text.find(std::string(c.line) + "\n"), std::string::npos) << text;
        }
        const RegistryKey back = RoundTrip(root);
        const RegistryValue* value = back.Find({u"Software"})->FindValue(u"v");
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(value->type, c.type) << c.what;
        EXPECT_EQ(value->data, c.data) << c.what;
    }
}

// Pins the whole layout: header, parents before children, a blank line after a section, @ for the
// default value, and the trailer. The bytes 02 00 00 00 are written as the number 00000002, low
// byte first in the data but last in the text.
TEST(HiveText, LayoutOfASmallHive) {
    RegistryKey root(u"HKEY_LOCAL_MACHINE");
    RegistryKey& product = root.CreateSubkey(u"Software").CreateSubkey(u"Quillon Corp.");
    product.SetValue(u"", REG_SZ, Utf16(u"default"));
    product.SetValue(u"Count", REG_DWORD, Bytes({2, 0, 0, 0}));
    EXPECT_EQ(FormatHive(root),
              "PennaroV6 Registry Version 1.00\n"
              "\n"
              "[HKEY_LOCAL_MACHINE]\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software]\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Quillon Corp.]\n"
              "@=\"default\"\n"
              "\"Count\"=dword:00000002\n"
              "\n"
              "; end of hive\n");
}

// Subkeys come back sorted without regard to case, so alpha2 stands between Alpha and beta, while
// values keep the order in which they were set. Lookup ignores case, but the first spelling is
// kept.
TEST(HiveText, OrderAndSpellingSurvive) {
    RegistryKey root(u"HKEY_CURRENT_USER");
    RegistryKey& software = root.CreateSubkey(u"Software");
    for (const char16_t* name : {u"beta", u"Alpha", u"GAMMA", u"alpha2"})
        software.CreateSubkey(name);
    for (const char16_t* name : {u"zeta", u"Eta", u"theta"})
        software.SetValue(name, REG_DWORD, Bytes({1, 0, 0, 0}));
    const RegistryKey back = RoundTrip(root);
    std::vector<std::u16string> keys, values;
    for (const RegistryKey* key : back.Find({u"SOFTWARE"})->Subkeys()) keys.push_back(key->Name());
    for (const RegistryValue& value : back.Find({u"software"})->Values())
        values.push_back(value.name);
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"alpha2", u"beta", u"GAMMA"}));
    EXPECT_EQ(values, (std::vector<std::u16string>{u"zeta", u"Eta", u"theta"}));
    EXPECT_EQ(back, root);
}

// A refusal must give a reason and leave the caller's tree as it was, which the value "untouched"
// shows.
TEST(HiveText, DamagedTextIsRefused) {
    RegistryKey root(u"HKEY_CURRENT_USER");
    // 200 bytes force the hex list to wrap. The case cut inside a hex list depends on that: it
    // looks for comma, backslash and newline and cuts right after those three characters.
    root.CreateSubkey(u"Software").SetValue(u"Data", REG_BINARY, std::vector<std::uint8_t>(200, 7));
    const std::string good = FormatHive(root);
    const std::string header = "PennaroV6 Registry Version 1.00\n";
    const std::string trailer = "; end of hive\n";
    struct Case {
        const char* what;
        std::string text;
    } const cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - trailer.size())},
        {"cut inside a hex list", good.substr(0, good.find(",\\\n") + 3)},
        {"no header", good.substr(header.size())},
        {"other root", header + "[HKEY_LOCAL_MACHINE\\Software]\n" + trailer},
        {"empty key name", header + "[HKEY_CURRENT_USER\\\\x]\n" + trailer},
        {"value outside a section", header + "\"a\"=dword:00000001\n" + trailer},
        {"bad number", header + "[HKEY_CURRENT_USER]\n\"a\"=dword:0001\n" + trailer},
        {"bad hex", header + "[HKEY_CURRENT_USER]\n\"a\"=hex:0g\n" + trailer},
        {"bad escape", header + "[HKEY_CURRENT_USER]\n\"a\"=\"\\n\"\n" + trailer},
        {"unclosed quote", header + "[HKEY_CURRENT_USER]\n\"a\"=\"abc\n" + trailer},
        {"bad utf-8", header + "[HKEY_CURRENT_USER]\n\"a\"=\"\xC3\x28\"\n" + trailer},
        {"text after the trailer", good + "[HKEY_CURRENT_USER\\x]\n"},
        {"unknown form", header + "[HKEY_CURRENT_USER]\n\"a\"=str:x\n" + trailer},
    };
    for (const Case& c : cases) {
        RegistryKey parsed(u"HKEY_CURRENT_USER");
        parsed.SetValue(u"untouched", REG_DWORD, Bytes({1, 0, 0, 0}));
        std::string error;
        EXPECT_FALSE(ParseHive(c.text, u"HKEY_CURRENT_USER", parsed, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_NE(parsed.FindValue(u"untouched"), nullptr) << c.what;
    }
}

// E7 BF BB decodes as 0x7000 + 0x0FC0 + 0x3B = U+7FFB. The refused inputs are an overlong NUL, an
// encoded surrogate, a value past U+10FFFF, a sequence cut short and a lone continuation byte.
// Encoding refuses unpaired surrogates too, as UTF-8 has no form for them.
TEST(HiveText, Utf8IsStrict) {
    std::u16string wide;
    EXPECT_TRUE(DecodeUtf8("\xE7\xBF\xBB", wide));
    EXPECT_EQ(wide, u"翻");
    for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE7\xBF", "\x80"})
        EXPECT_FALSE(DecodeUtf8(bad, wide)) << bad;
    std::string narrow;
    EXPECT_FALSE(EncodeUtf8(u"\xDC00", narrow));
    EXPECT_FALSE(EncodeUtf8(u"a\xD800", narrow));
}

}  // namespace
}  // namespace pennaro::registry
