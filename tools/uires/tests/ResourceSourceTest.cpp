/*
 * Feeds short resource sources to the parser and checks either the resources that come out or the
 * line and message of the refusal. Parse serves the named files from a fixed table in memory, so
 * the tests need no files on disk, and returns the outcome, the set and the error together. Tests
 * that expect success assert it first and print the error text if it fails, and only then look
 * into the contents. The text test also passes the parsed set on to the table writer, to show that
 * nothing is lost between the two.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/uires/ResourceSource.h"
#include "tools/uires/ResourceTableWriter.h"

namespace pennaro::uires {
namespace {

// Built on the first call and shared by all tests, which only read it. The binary entries hold
// zero bytes, so their strings are made with an explicit length; without it each would end at the
// first zero. The resize calls then pad them with zeros to full size.
const std::map<std::string, std::string>& Files() {
    static const std::map<std::string, std::string> files = [] {
        std::string bitmap("BM\x3e\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x05\0\0\0\xfd\xff\xff\xff\x01\0\x08\0", 30);
        bitmap.resize(62, '\0');
        std::string icon("\0\0\1\0\1\0\x20\x20\0\0\1\0\x20\0", 14);
        icon.resize(22, '\0');
        std::string cursor("\0\0\2\0\1\0\x20\x20\0\0\x05\0\x07\0", 14);
        cursor.resize(22, '\0');
        return std::map<std::string, std::string>{{"a.bmp", bitmap},
                                                  {"sub/b.ico", icon},
                                                  {"c.cur", cursor},
                                                  {"page.xml", "<a/>"},
                                                  {"empty.bin", ""},
                                                  {"text.bmp", "not a bitmap"}};
    }();
    return files;
}

// The set is meant to be read when `ok` is true, the error when it is false.
struct Parsed {
    bool ok = false;
    ResourceSet set;
    SourceError error;
};

// A name that is not in the table makes the loader answer false, which is how `gone.bmp` becomes
// unreadable. `empty.bin` is found and loads as no bytes, which is a success.
Parsed Parse(const std::string& text) {
    Parsed p;
    const FileLoader load = [](const std::string& name, std::string& bytes) {
        const auto found = Files().find(name);
        if (found == Files().end()) return false;
        bytes = found->second;
        return true;
    };
    p.ok = ParseResourceSource(text, "test.rc", load, p.set, p.error);
    return p;
}

TEST(ResourceSource, MistakesAreReportedWithTheirLine) {
    struct Case {
        const char* source;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"1 DIALOG 0, 0, 10, 10\n{\n  LTEXT \"a\", 1, 0, 0, 5\n}\n", 4, "expected ','"},
        {"1 DIALOG 0, 0, 10, 10\n{\n  SLIDER \"a\", 1, 0, 0, 5, 5\n}\n", 3, "unknown control 'SLIDER'"},
        {"\n\nSTRINGTABLE {\n 1 \"open\n}\n", 4, "string not closed on its line"},
        {"STRINGTABLE {\n 1 \"a\"\n 1 \"b\"\n}\n", 3, "string 1 given twice in the same language"},
        {"x XML \"page.xml\"\n\nX xml \"page.xml\"\n", 3, "resource given twice"},
        {"pic BITMAP \"gone.bmp\"\n", 1, "cannot read file 'gone.bmp'"},
        {"\npic BITMAP \"text.bmp\"\n", 2, "not a bitmap file"},
        {"pic BITMAP \"/etc/passwd\"\n", 1, "must be named relative to the source"},
        {"m MENU {\n POPUP \"a\" {\n  MENUITEM \"b\", 1, BOLD\n }\n}\n", 3, "unknown menu option 'BOLD'"},
        {"m MENU {\n MENUITEM \"b\", 1\n", 3, "menu not closed"},
        {"a ACCELERATORS {\n \"ab\", 1\n}\n", 2, "one character or ^ and a letter"},
        {"a ACCELERATORS {\n \"a\", 1, CONTROL\n}\n", 2, "SHIFT and CONTROL need VIRTKEY"},
        {"a ACCELERATORS {\n \"^1\", 1\n}\n", 2, "^ needs a letter"},
        {"1 DIALOG 0, 0, 10, 10 STYLE WS_FANCY {}\n", 1, "unknown name 'WS_FANCY'"},
        {"1 DIALOG 0, 0, 70000, 10 {}\n", 1, "coordinate out of range"},
        {"/* open\n\n", 1, "comment not closed"},
        {"STRINGTABLE {\n 1 \"a\\q\"\n}\n", 2, "unknown escape \\q"},
        {"STRINGTABLE {\n 1 \"\xff\"\n}\n", 2, "not valid UTF-8"},
        {"\n\xe3\x81\x82 XML \"page.xml\"\n", 2, "unexpected byte 0xe3 outside a string"},
        {"LANGUAGE KLINGON\n", 1, "unknown language 'KLINGON'"},
        {"1 TOOLBAR 16, 15 { BUTTON 0 }\n", 1, "0 stands for a gap"},
        {"x 0 \"page.xml\"\n", 1, "resource type 0"},
        {"#include \"a.h\"\n", 1, "only #define is known"},
        {"\n\n1 DIALOG 0, 0, 1, ((((((((((((((((((((((((((((((((((1)))))))))))))))))))))))))))))))))) {}", 3,
         "nested too deeply"},
        {"12345678901 XML \"page.xml\"\n", 1, "number too large"},
        {"0x XML \"page.xml\"\n", 1, "without digits"},
        {"1 BITMAP SIZE 4, 4, 3\n", 1, "colour depth"},
    };
    for (const Case& c : cases) {
        // Adds the source to the failure output, since all cases share the same checks.
        SCOPED_TRACE(c.source);
        const Parsed p = Parse(c.source);
        ASSERT_FALSE(p.ok);
        EXPECT_EQ(p.error.file, "test.rc");
        EXPECT_EQ(p.error.line, c.line) << p.error.message;
        // Only a part of the message has to match, so the wording around it may change without
        // breaking the case.
        EXPECT_NE(p.error.message.find(c.message), std::string::npos) << p.error.message;
        EXPECT_EQ(p.error.Text().rfind("test.rc:" + std::to_string(c.line) + ": ", 0), 0u);
    }
}

// Names and types may be numbers, defined constants, expressions, bare words or quoted text.
// `(IDR_PAGE | 1)` is worked out as 0x20 | 1 = 0x21, while the quoted `852+1*10000` stays text.
TEST(ResourceSource, NamesTypesAndLanguages) {
    const Parsed p = Parse(
        "#define IDR_PAGE 0x20\n"
        "IDR_PAGE HTML \"page.xml\"\n"
        "Picker_Bm XML \"page.xml\"\n"
        "LANGUAGE JAPANESE, SUBLANG_JAPANESE_JAPAN\n"
        "\"852+1*10000\" \"MARKUPSCHEME\" \"page.xml\"\n"
        "(IDR_PAGE | 1) 300 \"empty.bin\"\n"
        "1 TYPELIB\n");
    ASSERT_TRUE(p.ok) << p.error.Text();
    ASSERT_EQ(p.set.resources.size(), 5u);
    const auto& r = p.set.resources;
    EXPECT_FALSE(r[0].type.isText);
    // HTML is a predefined type and becomes a number, while XML is not and stays text.
    EXPECT_EQ(r[0].type.number, 23);  // HTML
    EXPECT_EQ(r[0].name.number, 0x20);
    EXPECT_EQ(r[0].language, 0);
    EXPECT_EQ(r[0].bytes, "<a/>");
    EXPECT_EQ(r[1].type.text, u"XML");
    EXPECT_EQ(r[1].name.text, u"Picker_Bm");  // kept as written; lookups ignore case
    EXPECT_EQ(r[2].type.text, u"MARKUPSCHEME");
    EXPECT_EQ(r[2].name.text, u"852+1*10000");
    // LANGUAGE holds for the resources after it: the first one, written before that line, keeps 0.
    EXPECT_EQ(r[2].language, 0x11);
    EXPECT_EQ(r[3].type.number, 300);
    EXPECT_EQ(r[3].name.number, 0x21);
    EXPECT_TRUE(r[3].bytes.empty());
    // This resource names no file and still takes its place in the set.
    EXPECT_EQ(r[4].type.text, u"TYPELIB");
    // One entry for each read, in source order and with repeats kept.
    EXPECT_EQ(p.set.filesRead, (std::vector<std::string>{"page.xml", "page.xml", "page.xml", "empty.bin"}));
}

TEST(ResourceSource, PictureSizesComeFromTheFilesOrTheSource) {
    const Parsed p = Parse(
        "a BITMAP \"a.bmp\"\n"
        "b ICON \"sub/b.ico\"\n"
        "c CURSOR \"c.cur\"\n"
        "d BITMAP SIZE 160, 16\n"
        "e ICON SIZE 16, 16, 8\n");
    ASSERT_TRUE(p.ok) << p.error.Text();
    struct Expected {
        int width, height, bits, hotX, hotY;
    };
    // The first three rows come from the files, the last two from SIZE. Without a third number the
    // depth is 24, as for `SIZE 160, 16`. Only the cursor has a hot spot: its file keeps one in
    // the fields where an icon file has planes and depth.
    const Expected expected[] = {
        {5, 3, 8, 0, 0},  // a top-down bitmap: its height is the magnitude
        {32, 32, 32, 0, 0},
        {32, 32, 1, 5, 7},
        {160, 16, 24, 0, 0},
        {16, 16, 8, 0, 0},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const Image& image = std::get<Image>(p.set.resources[i].content);
        EXPECT_EQ(image.width, expected[i].width) << i;
        EXPECT_EQ(image.height, expected[i].height) << i;
        EXPECT_EQ(image.bitCount, expected[i].bits) << i;
        EXPECT_EQ(image.hotSpotX, expected[i].hotX) << i;
        EXPECT_EQ(image.hotSpotY, expected[i].hotY) << i;
    }
    // The bytes are kept as the whole file, headers included.
    EXPECT_EQ(p.set.resources[0].bytes, Files().at("a.bmp"));
}

TEST(ResourceSource, AcceleratorKeysAndFlags) {
    const Parsed p = Parse(
        "a ACCELERATORS {\n"
        " \"s\", 1, VIRTKEY, CONTROL, SHIFT\n"
        " \"^c\", 2\n"
        " \"a\", 3, ASCII, ALT\n"
        " VK_F1, 4, VIRTKEY\n"
        " 0x2e, 5, VIRTKEY, NOINVERT\n"
        "}\n");
    ASSERT_TRUE(p.ok) << p.error.Text();
    const auto& e = std::get<Accelerators>(p.set.resources[0].content).entries;
    ASSERT_EQ(e.size(), 5u);
    // With VIRTKEY the letter `s` is stored as the capital `S`, since virtual key codes of letters
    // are the capitals, while an ASCII `a` stays as written. `^c` becomes the control character 3,
    // c being the third letter, and needs no flag. The first row adds up to 0x01 | 0x04 | 0x08 =
    // 0x0D for VIRTKEY, SHIFT and CONTROL.
    const Accelerator expected[] = {
        {0x01 | 0x04 | 0x08, 'S', 1}, {0, 3, 2}, {0x10, 'a', 3}, {0x01, 0x70, 4}, {0x01 | 0x02, 0x2e, 5}};
    for (std::size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i].fVirt, expected[i].fVirt) << i;
        EXPECT_EQ(e[i].key, expected[i].key) << i;
        EXPECT_EQ(e[i].cmd, expected[i].cmd) << i;
    }
}

// The source starts with a UTF-8 byte order mark, which must be skipped for STRINGTABLE to be
// recognised. Half-width and full-width characters must not be folded into each other.
TEST(ResourceSource, TextStaysExactlyAsWritten) {
    const Parsed p = Parse(
        "\xEF\xBB\xBFSTRINGTABLE {\n"
        " 1 \"ﾊﾝｶｸ ｶﾀｶﾅ と 全角\"\n"
        " 2 \"say \"\"hi\"\"\\r\\n\\\\ \\0end\"\n"
        " 3 \"\"\n"
        " 4 \"\xF0\x9F\x98\x80\"\n"
        "}\n");
    ASSERT_TRUE(p.ok) << p.error.Text();
    ASSERT_EQ(p.set.resources.size(), 4u);
    EXPECT_EQ(std::get<StringEntry>(p.set.resources[0].content).text, u"ﾊﾝｶｸ ｶﾀｶﾅ と 全角");
    // A doubled quote stands for one quote. The explicit length of 16 is needed because the
    // expected text has a NUL in the middle and would otherwise be cut to 12 units.
    EXPECT_EQ(std::get<StringEntry>(p.set.resources[1].content).text,
              std::u16string(u"say \"hi\"\r\n\\ \0end", 16));
    EXPECT_EQ(std::get<StringEntry>(p.set.resources[2].content).text, u"");
    EXPECT_EQ(std::get<StringEntry>(p.set.resources[3].content).text, u"\U0001F600");
    // The written table keeps every unit, the embedded NUL and the surrogates included.
    const std::string table = WriteResourceTable(p.set, "t.rc");
    // The 0 after 32 belongs to the text; the last one is the terminator.
    EXPECT_NE(table.find("{115,97,121,32,34,104,105,34,13,10,92,32,0,101,110,100,0}"), std::string::npos);
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits give 0xD800 + 0x3D = 55357 and its lower
    // ten 0xDC00 + 0x200 = 56832.
    EXPECT_NE(table.find("{55357,56832,0}"), std::string::npos);
    EXPECT_NE(table.find("StringTemplate"), std::string::npos);
}

TEST(ResourceSource, StyleExpressionsAndDefaults) {
    const Parsed p = Parse(
        "#define MY_STYLE (WS_CHILD | WS_BORDER)\n"
        "1 DIALOG 0, 0, 10, 10\n"
        "CAPTION \"t\"\n"
        "{\n"
        "  CONTROL \"\", -1, Static, MY_STYLE | NOT WS_BORDER | SS_ICON, 0, 0, 1, 1\n"
        "  EDITTEXT 3, 0, 0, 1, 1, ES_MULTILINE | NOT WS_BORDER, WS_EX_CLIENTEDGE\n"
        "}\n"
        "2 DIALOG 0, 0, 10, 10 STYLE WS_CHILD {}\n");
    ASSERT_TRUE(p.ok) << p.error.Text();
    const Dialog& d = std::get<Dialog>(p.set.resources[0].content);
    // No STYLE: popup, border and system menu; CAPTION adds the caption.
    EXPECT_EQ(d.style, 0x80000000u | 0x00800000u | 0x00080000u | 0x00C00000u);
    ASSERT_EQ(d.controls.size(), 2u);
    // Control ids are kept in 16 bits, so -1 becomes 0xffff.
    EXPECT_EQ(d.controls[0].id, 0xffff);
    EXPECT_EQ(d.controls[0].windowClass, u"Static");
    // NOT takes away the border that MY_STYLE brought in, leaving WS_CHILD and the 3 of SS_ICON.
    // The visible bit 0x10000000 is a default that the source does not name.
    EXPECT_EQ(d.controls[0].style, 0x40000000u | 0x10000000u | 3u);
    // An edit control also starts with a tab stop, 0x00010000, and a border. NOT removes the
    // border and ES_MULTILINE adds 4.
    EXPECT_EQ(d.controls[1].style, 0x40000000u | 0x10000000u | 0x00010000u | 4u);
    EXPECT_EQ(d.controls[1].exStyle, 0x200u);
    // A STYLE clause replaces the dialog's defaults, so neither popup, border nor system menu
    // remains.
    EXPECT_EQ(std::get<Dialog>(p.set.resources[1].content).style, 0x40000000u);
}

}  // namespace
}  // namespace pennaro::uires
