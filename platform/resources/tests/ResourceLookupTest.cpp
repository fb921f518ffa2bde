// The lookups over the resources compiled from fixture/Fixture.rc into this
// program.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/sync/LastError.h"

namespace pennaro {
namespace {

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened gives an
// empty string, not an error.
std::string FixtureFile(const char* name) {
    std::ifstream in(std::string(RESOURCE_FIXTURE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets the thread's language for one test and puts English back.
class InLanguage {
public:
    // Takes effect for the calling thread until the end of the enclosing scope. The destructor
    // sets English rather than the earlier language, so nested holders would not bring the outer
    // one back.
    explicit InLanguage(LANGID language) { SetThreadUILanguage(language); }
    ~InLanguage() { SetThreadUILanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT)); }
};

// A control's rectangle in dialog units, for comparing in one go.
struct RECTish {
    // The defaulted comparison checks all four members, so one expectation covers a whole
    // rectangle.
    short x, y, cx, cy;
    friend bool operator==(const RECTish&, const RECTish&) = default;
};

TEST(ResourceLookup, DialogByStringNameLoadsBackAsWritten) {
    // The name is matched as plain characters and never worked out as a sum; it does not start
    // with '#', so it cannot become a number.
    const DialogTemplate* d = FindDialogTemplate(HINSTANCE{}, u"852+1*10000");
    ASSERT_NE(d, nullptr);
    // A null module resolves to the running program, so both calls must reach the very same table
    // entry, which comparing the pointers shows.
    EXPECT_EQ(d, FindDialogTemplate(GetModuleHandle(nullptr), u"852+1*10000"));
    // DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, and DS_SETFONT for the font.
    EXPECT_EQ(d->style, 0x80u | 0x80000000u | 0x00C00000u | 0x00080000u | 0x40u);
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(d->y, 20);
    EXPECT_EQ(d->cx, 200);
    EXPECT_EQ(d->cy, 90);
    EXPECT_EQ(std::u16string(d->caption), u"翻訳の設定");
    EXPECT_EQ(d->pointSize, 9);
    EXPECT_EQ(std::u16string(d->face), u"MS UI Gothic");
    // An assertion rather than an expectation, because the loop below reads five controls and must
    // not run past a shorter array.
    ASSERT_EQ(d->controlCount, 5u);

    struct Expected {
        const char16_t* windowClass;
        WORD id;
        const char16_t* text;
        DWORD style;
        DWORD exStyle;
        short x, y, cx, cy;
    };
    constexpr DWORD kChildVisible = 0x40000000 | 0x10000000;
    // The rows stand in the order of the controls in the template, since the loop pairs them by
    // index.
    const Expected expected[] = {
        {u"Static", 0xffff, u"ｶﾀｶﾅ &Name:", kChildVisible | 0x00020000 /*WS_GROUP*/, 0, 7, 7, 60, 8},
        {u"Edit", 1001, u"", kChildVisible | 0x00800000 | 0x00010000 | 0x80 /*ES_AUTOHSCROLL*/, 0,
         70, 5, 120, 12},
        {u"PennaroCustom", 1002, u"Custom", kChildVisible | 0x00010000 | 0x4, 0x200, 7, 30, 40, 10},
        {u"Button", 1, u"OK", kChildVisible | 0x00010000 | 0x1 /*BS_DEFPUSHBUTTON*/, 0, 90, 70, 50, 14},
        // NOT WS_TABSTOP takes the short form's tab stop away.
        {u"Button", 2, u"Cancel", kChildVisible, 0, 145, 70, 50, 14},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const DialogControlTemplate& c = d->controls[i];
        // Adds the control's index to each failure message from this round of the loop.
        SCOPED_TRACE(i);
        EXPECT_EQ(std::u16string(c.windowClass), expected[i].windowClass);
        EXPECT_EQ(c.id, expected[i].id);
        EXPECT_EQ(std::u16string(c.text), expected[i].text);
        EXPECT_EQ(c.style, expected[i].style);
        EXPECT_EQ(c.exStyle, expected[i].exStyle);
        // The inner parentheses keep the commas in the braces from being taken as separators
        // between the macro's arguments.
        EXPECT_EQ((RECTish{c.x, c.y, c.cx, c.cy}),
                  (RECTish{expected[i].x, expected[i].y, expected[i].cx, expected[i].cy}));
    }
}

TEST(ResourceLookup, StringsComeInTheThreadsLanguageOnly) {
    struct Row {
        LANGID language;
        UINT id;
        const char16_t* text;  // null: missing in that language
    };
    // Most rows give a bare primary language. The one built with 0x0b comes to 0x2c0a, whose low
    // ten bits are 0x0a, so it must find the same string as LANG_SPANISH.
    const Row rows[] = {
        {LANG_ENGLISH, 101, u"Open"},
        {LANG_ENGLISH, 102, u"Save \"all\"\tnow"},
        {LANG_ENGLISH, 103, u"tip\nlabel"},
        {LANG_JAPANESE, 101, u"開く"},
        {LANG_JAPANESE, 102, u"保存ｾｰﾌﾞ"},
        {LANG_JAPANESE, 103, nullptr},  // English has it; Japanese gets no substitute
        {LANG_SPANISH, 101, u"Abrir"},
        {LANG_SPANISH, 102, nullptr},
        {MAKELANGID(LANG_SPANISH, 0x0b), 101, u"Abrir"},  // any Spanish
        {LANG_ENGLISH, 999, nullptr},
    };
    for (const Row& row : rows) {
        // Made anew for each row and destroyed at the end of it, so one row's language cannot leak
        // into the next or into another test.
        InLanguage language(row.language);
        SCOPED_TRACE(testing::Message() << row.language << "/" << row.id);
        // The buffer starts with a letter, so the later check for a NUL proves that a failed
        // LoadString empties it.
        char16_t buffer[64] = {u'x'};
        // Cleared first, so that the error code seen below can only come from this row's lookup.
        SetLastError(0);
        const int n = LoadString(HINSTANCE{}, row.id, buffer, 64);
        if (row.text == nullptr) {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(buffer[0], u'\0');
            EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
        } else {
            // Built from the answered length, so a wrong length fails here even when the copied
            // units are right.
            EXPECT_EQ(std::u16string(buffer, static_cast<std::size_t>(n)), row.text);
            EXPECT_EQ(buffer[n], u'\0');
        }
    }
}

TEST(ResourceLookup, LoadStringCutsToTheBufferAndLendsTheText) {
    char16_t small[4];
    // Four units of room less one for the NUL leave three, so the text is cut to "Sav" and the
    // answer is the cut length, not the full one.
    EXPECT_EQ(LoadString(HINSTANCE{}, 102, small, 4), 3);
    EXPECT_EQ(std::u16string(small), u"Sav");

    // Size 0: the buffer receives a pointer to the read-only text.
    const char16_t* text = nullptr;
    // The address of `text` goes in as the buffer, and LoadString writes a pointer over it. The
    // answer 4 is the full length of "Open", as nothing is cut.
    EXPECT_EQ(LoadString(HINSTANCE{}, 101, reinterpret_cast<char16_t*>(&text), 0), 4);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, 4), u"Open");

    // Holds to the end of the test, so id 102 now means the Japanese string, while the calls above
    // ran in English.
    InLanguage japanese(LANG_JAPANESE);
    char narrow[32];
    // "保存ｾｰﾌﾞ" in code page 932: two double-byte kanji and four single-byte kana.
    EXPECT_EQ(LoadStringA(HINSTANCE{}, 102, narrow, 32), 8);
    // The first four bytes are the two kanji. In the rest each kana has one byte, and the voicing
    // mark, \xde, counts as a character of its own.
    EXPECT_EQ(std::string(narrow), "\x95\xdb\x91\xb6\xbe\xb0\xcc\xde");
    // Four bytes of room (with the NUL) hold the first kanji only, never half of the second.
    char cut[4];
    // Three bytes are usable. The first kanji fills two, and the second would end at byte four, so
    // the copy stops at 2 and leaves one byte unused.
    EXPECT_EQ(LoadStringA(HINSTANCE{}, 102, cut, 4), 2);
    EXPECT_EQ(std::string(cut), "\x95\xdb");
    // String 103 is missing in Japanese, and the code page 932 form must not fall back to English
    // either.
    EXPECT_EQ(LoadStringA(HINSTANCE{}, 103, narrow, 32), 0);
}

TEST(ResourceLookup, RawAndPictureResourcesAreFoundByAnyCaseByteForByte) {
    HRSRC xml = FindResource(HINSTANCE{}, u"SCHEMEFILE", u"XML");
    ASSERT_NE(xml, nullptr);
    // Both the name and the string type ignore case, and the same entry must come back, not merely
    // an equal one.
    EXPECT_EQ(xml, FindResource(HINSTANCE{}, u"schemefile", u"xml"));
    const std::string file = FixtureFile("scheme.xml");
    // Without this check an unreadable fixture file would show up below as a confusing size
    // mismatch.
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(SizeofResource(HINSTANCE{}, xml), file.size());
    const void* data = LockResource(LoadResource(HINSTANCE{}, xml));
    // The length comes from the file, which the assertion above has shown to equal the resource's
    // size; the bytes are not taken to end in a NUL.
    EXPECT_EQ(std::string(static_cast<const char*>(data), file.size()), file);

    // Named in lower case in the source, found by its upper-case name.
    HRSRC bitmap = FindResource(HINSTANCE{}, u"TOOLBAR_STRIP", RT_BITMAP);
    ASSERT_NE(bitmap, nullptr);
    // Compares with the entire file, so the resource must keep the bitmap's leading headers as
    // well as its pixels.
    EXPECT_EQ(ResourceBytes(bitmap), FixtureFile("strip.bmp"));
    const ImageTemplate* strip = FindImageTemplate(HINSTANCE{}, u"Toolbar_Strip", RT_BITMAP);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->width, 3);
    EXPECT_EQ(strip->height, 2);
    EXPECT_EQ(strip->bitCount, 24);

    // Declared sizes where no picture is given.
    const ImageTemplate* declared = FindImageTemplate(HINSTANCE{}, 300, RT_BITMAP);
    ASSERT_NE(declared, nullptr);
    EXPECT_EQ(declared->width, 48);
    EXPECT_EQ(declared->height, 16);
    EXPECT_EQ(declared->bitCount, 4);
    // The resource exists but carries no bytes. Its size is 0 although its template, checked
    // above, still gives width, height and depth.
    EXPECT_EQ(SizeofResource(HINSTANCE{}, FindResource(HINSTANCE{}, 300, RT_BITMAP)), 0u);
    const ImageTemplate* icon = FindImageTemplate(HINSTANCE{}, u"APP", RT_GROUP_ICON);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 16);
    EXPECT_EQ(icon->bitCount, 32);
    EXPECT_NE(FindImageTemplate(HINSTANCE{}, u"#7", RT_GROUP_ICON), nullptr);
    EXPECT_NE(FindImageTemplate(HINSTANCE{}, u"Hand", RT_GROUP_CURSOR), nullptr);
    // The type is part of the key: the name just found as a cursor must not turn up among the
    // icons.
    EXPECT_EQ(FindImageTemplate(HINSTANCE{}, u"Hand", RT_GROUP_ICON), nullptr);

    const std::string script = FixtureFile("engine.rgs");
    // Here the name is a number and the type a string, the reverse of the bitmap numbered 300.
    EXPECT_EQ(ResourceBytes(FindResource(HINSTANCE{}, 1, u"registry")), script);
}

TEST(ResourceLookup, NumbersTakeTheLowSixteenBitsAndHashNames) {
    // 0x1012c is 65836; without the bit above the low sixteen, 65536, it leaves 300.
    EXPECT_NE(FindImageTemplate(HINSTANCE{}, std::uint64_t{0x1012c}, RT_BITMAP), nullptr);  // 300
    EXPECT_NE(FindImageTemplate(HINSTANCE{}, u"#300", RT_BITMAP), nullptr);
    // "#30x" is a string name, and no resource has it.
    EXPECT_EQ(FindImageTemplate(HINSTANCE{}, u"#30x", RT_BITMAP), nullptr);
    // Without the '#' the digits remain a string name, which cannot match a numbered resource.
    EXPECT_EQ(FindImageTemplate(HINSTANCE{}, u"300", RT_BITMAP), nullptr);
}

TEST(ResourceLookup, NeutralResourcesServeEveryLanguage) {
    for (LANGID language : {LANG_ENGLISH, LANG_JAPANESE, LANG_SPANISH}) {
        InLanguage set(language);
        // No entry is in the language asked for, so this passes only through the fallback to
        // neutral entries.
        EXPECT_NE(FindMenuTemplate(HINSTANCE{}, u"MAIN_MENU"), nullptr) << language;
        EXPECT_NE(FindDialogTemplate(HINSTANCE{}, u"852+1*10000"), nullptr) << language;
    }
    // Asked for in exactly one language, a neutral resource is not that language's.
    EXPECT_EQ(FindResourceEx(HINSTANCE{}, RT_MENU, u"main_menu", LANG_ENGLISH), nullptr);
    // LANG_NEUTRAL is itself the exact language here, so the entry is found although
    // FindResourceEx has no fallback.
    EXPECT_NE(FindResourceEx(HINSTANCE{}, RT_MENU, u"main_menu", LANG_NEUTRAL), nullptr);
    // The pair shows that string 103 exists in English and that asking for exactly Japanese does
    // not reach it.
    EXPECT_NE(FindResourceEx(HINSTANCE{}, RT_STRING, 103, LANG_ENGLISH), nullptr);
    EXPECT_EQ(FindResourceEx(HINSTANCE{}, RT_STRING, 103, LANG_JAPANESE), nullptr);
}

TEST(ResourceLookup, TemplatesOfMenusAcceleratorsToolBarsAndVersion) {
    const MenuTemplate* menu = FindMenuTemplate(HINSTANCE{}, u"Main_Menu");
    // The lookups answer null when they fail, so each template is asserted before its members are
    // read.
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->count, 1u);
    const MenuTemplateItem& file = menu->items[0];
    EXPECT_EQ(std::u16string(file.text), u"ﾌｧｲﾙ(&F)");
    ASSERT_EQ(file.childCount, 5u);
    // The shortcut text stays part of the item's string, set off by the tab.
    EXPECT_EQ(std::u16string(file.children[1].text), u"ｾｰﾌﾞ(&S)\tCtrl+S");
    EXPECT_EQ(file.children[1].flags, 0x8u);  // MF_CHECKED
    EXPECT_EQ(file.children[2].childCount, 1u);
    EXPECT_EQ(file.children[2].children[0].flags, 0x1u);  // MF_GRAYED
    // A separator has null text, so the pointer itself is compared; building a string from it
    // would be undefined.
    EXPECT_EQ(file.children[3].text, nullptr);
    EXPECT_EQ(file.children[3].flags, 0x800u);  // MF_SEPARATOR

    // The same name as the menu above but another type, so the two resources live side by side.
    const AcceleratorTemplate* keys = FindAcceleratorTemplate(HINSTANCE{}, u"MAIN_MENU");
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->count, 5u);
    // Order matters, as entries are compared by index. Command 103 stands twice, since two keys
    // may give one command.
    const AcceleratorTemplateEntry expected[] = {
        {0x01 | 0x08, 'O', 101}, {0x01 | 0x08, 'S', 102}, {0x01 | 0x10, 0x73, 103}, {0, 17, 103},
        {0, 'x', 105}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(keys->entries[i].fVirt, expected[i].fVirt) << i;
        EXPECT_EQ(keys->entries[i].key, expected[i].key) << i;
        EXPECT_EQ(keys->entries[i].cmd, expected[i].cmd) << i;
    }

    const ToolBarTemplate* bar = FindToolBarTemplate(HINSTANCE{}, u"MAIN_BAR");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->buttonWidth, 16);
    EXPECT_EQ(bar->buttonHeight, 15);
    // The 0 must keep its place between the commands, so the array is compared whole and in order.
    EXPECT_EQ(std::vector<WORD>(bar->commands, bar->commands + bar->count),
              (std::vector<WORD>{101, 102, 0, 103}));

    const VersionTemplate* version = FindVersionTemplate(HINSTANCE{});
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->fileVersion[3], 252);
    ASSERT_EQ(version->count, 2u);
    EXPECT_EQ(std::u16string(version->values[1].key), u"ProductName");
    EXPECT_EQ(std::u16string(version->values[1].text), u"PennaroV6");
}

TEST(ResourceLookup, MissingResourcesAndOtherModulesGiveNothing) {
    // Cleared so that the code checked next must come from the failed lookup.
    SetLastError(0);
    EXPECT_EQ(FindResource(HINSTANCE{}, u"NoSuchThing", u"XML"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResource(HINSTANCE{}, u"SchemeFile", u"JPEG"), nullptr);
    // This name belongs to a dialog, and a menu lookup must not find it.
    EXPECT_EQ(FindMenuTemplate(HINSTANCE{}, u"852+1*10000"), nullptr);
    // One character away from the dialog's name, which shows that the whole string is compared.
    EXPECT_EQ(FindDialogTemplate(HINSTANCE{}, u"852+0*10000"), nullptr);
    // A failed FindResource can be passed straight on: a null resource gives a null handle, and a
    // size of 0 below.
    EXPECT_FALSE(LoadResource(HINSTANCE{}, nullptr));
    EXPECT_EQ(SizeofResource(HINSTANCE{}, nullptr), 0u);

    // The C library is a module of its own, with no resources of ours.
    const HMODULE libc = ModuleHandleOfAddress(reinterpret_cast<const void*>(&std::strlen));
    ASSERT_TRUE(libc);
    EXPECT_NE(libc, GetModuleHandle(nullptr));
    // The running program does have this resource, so null here shows that the search keeps to the
    // module it is given.
    EXPECT_EQ(FindResource(libc, u"SchemeFile", u"XML"), nullptr);
    // Named modules are not looked up, even one that is loaded.
    EXPECT_EQ(GetModuleHandle(u"libc.so.6"), HMODULE{});
}

}  // namespace
}  // namespace pennaro
