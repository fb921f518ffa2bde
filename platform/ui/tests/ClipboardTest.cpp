// The clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/sync/LastError.h"
#include "platform/ui/Clipboard.h"

namespace pennaro {
namespace {

// Checks how the clipboard converts between text formats, orders and numbers its formats, owns the
// blocks given to it and admits one thread at a time. The fixture opens and empties it before a
// test and closes it afterwards, so a test that closes it midway has to open it again before it
// ends. Small helpers build movable blocks from bytes and read them back as raw bytes, narrow text
// or wide text. A block accepted by SetClipboardData belongs to the clipboard and is not freed by
// the test; a refused one still belongs to the caller.
HGLOBAL Block(const void* bytes, std::size_t size) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}

// Copies the block's full size, so NULs inside and at the end are kept and the result can be
// compared byte for byte.
std::string Bytes(HGLOBAL block) {
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    std::string out(bytes, GlobalSize(block));
    GlobalUnlock(block);
    return out;
}

std::string Narrow(UINT format) {
    const std::string bytes = Bytes(GetClipboardData(format));
    // Text formats are cut at the first NUL, as a reader of them would do; other formats come back
    // whole.
    return format == CF_TEXT || format == CF_OEMTEXT ? std::string(bytes.c_str()) : bytes;
}

std::u16string Wide() {
    const std::string bytes = Bytes(GetClipboardData(CF_UNICODETEXT));
    std::u16string text(bytes.size() / 2, u'\0');
    // The units are copied out instead of casting the pointer, since a byte string need not be
    // aligned for char16_t. Building from c_str() then cuts at the first NUL.
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return std::u16string(text.c_str());
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenClipboard(HWND{}));
        ASSERT_TRUE(EmptyClipboard());
    }
    void TearDown() override { CloseClipboard(); }
};

TEST_F(ClipboardTest, TextSetAsOneFormatReadsBackAsTheOther) {
    struct Row {
        const char* name;
        UINT setFormat;
        std::string bytes;          // what is set
        std::u16string wide;        // CF_UNICODETEXT read back
        std::string narrow;         // CF_TEXT read back (to its NUL)
    };
    const std::u16string japanese = u"日本語abc";
    // The terminating NUL is part of what is set: (6 + 1) * 2 = 14 bytes.
    std::string japaneseBytes(reinterpret_cast<const char*>(japanese.c_str()), (japanese.size() + 1) * 2);
    // The narrow literals are split before "abc" because a, b and c are hex digits and would be
    // read as part of the last escape.
    const Row rows[] = {
        {"wide to code page 932", CF_UNICODETEXT, japaneseBytes, japanese, "\x93\xfa\x96\x7b\x8c\xea" "abc"},
        {"code page 932 to wide", CF_TEXT, std::string("\x93\xfa\x96\x7b\x8c\xea" "abc", 10), japanese,
         "\x93\xfa\x96\x7b\x8c\xea" "abc"},
        {"up to the first NUL", CF_TEXT, std::string("ab\0cd", 6), u"ab", "ab"},
        {"wide up to the first NUL", CF_UNICODETEXT, std::string("a\0\0\0b\0\0\0", 8), u"a", "a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from nothing; formats left by the row before would take part in the
        // conversions.
        ASSERT_TRUE(EmptyClipboard());
        ASSERT_TRUE(SetClipboardData(row.setFormat, Block(row.bytes.data(), row.bytes.size())));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));
        EXPECT_TRUE(IsClipboardFormatAvailable(CF_LOCALE));
        // One format is set and the other three are made from it: narrow, wide and OEM text plus
        // the locale.
        EXPECT_EQ(CountClipboardFormats(), 4);
        EXPECT_EQ(Wide(), row.wide);
        EXPECT_EQ(Narrow(CF_TEXT), row.narrow);
        EXPECT_EQ(Narrow(CF_OEMTEXT), row.narrow);
        // What was set is given back as it was.
        EXPECT_EQ(Bytes(GetClipboardData(row.setFormat)), row.bytes);
    }
}

TEST_F(ClipboardTest, FormatsSequenceAndOwnership) {
    const DWORD before = GetClipboardSequenceNumber();
    const UINT rich = RegisterClipboardFormat(u"Pennaro Rich Text");
    EXPECT_GE(rich, 0xC000u);
    // Format names are compared without regard to case, so this returns the number already given
    // out.
    EXPECT_EQ(RegisterClipboardFormat(u"PENNARO rich text"), rich);
    EXPECT_NE(RegisterClipboardFormat(u"Pennaro Other"), rich);
    const HGLOBAL data = Block("{rich}", 6);
    ASSERT_EQ(SetClipboardData(rich, data), data);
    ASSERT_TRUE(SetClipboardData(CF_TEXT, Block("plain", 6)));
    EXPECT_GT(GetClipboardSequenceNumber(), before);
    // Enumeration starts at 0 and passes each answer back in. Formats that were set come first, in
    // the order set, then those made from them, and 0 ends the list.
    EXPECT_EQ(EnumClipboardFormats(0), rich);
    EXPECT_EQ(EnumClipboardFormats(rich), CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), CF_UNICODETEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_UNICODETEXT), CF_OEMTEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_OEMTEXT), CF_LOCALE);
    EXPECT_EQ(EnumClipboardFormats(CF_LOCALE), 0u);
    // The locale is a little-endian 32-bit value: 0x11 + 0x04 * 256 = 0x0411, Japanese.
    EXPECT_EQ(Bytes(GetClipboardData(CF_LOCALE)), std::string("\x11\x04\0\0", 4));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(GetClipboardData(CF_BITMAP));
    // Setting the wide text now replaces what was made from the narrow one.
    const std::u16string wide = u"wide";
    // Four units and the NUL make 10 bytes.
    ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, Block(wide.c_str(), 10)));
    // The narrow text was set by the program, so the new wide text does not replace it.
    EXPECT_EQ(Narrow(CF_TEXT), "plain");
    EXPECT_EQ(Wide(), u"wide");
    // Emptying frees the blocks the clipboard took.
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GlobalFlags(data), GMEM_INVALID_HANDLE);
    EXPECT_EQ(CountClipboardFormats(), 0);
    ASSERT_TRUE(CloseClipboard());
    // Closed: nothing can be set, but the store can be read.
    const HGLOBAL refused = Block("x", 2);
    EXPECT_FALSE(SetClipboardData(CF_TEXT, refused));
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(EmptyClipboard());
    // SetClipboardData failed and took nothing over, so the block has to be freed here.
    GlobalFree(refused);
    ASSERT_TRUE(OpenClipboard(HWND{}));
}

TEST_F(ClipboardTest, OneThreadAtATimeHasItOpen) {
    // Starts as TRUE so that the FALSE expected below can only come from the other thread's call.
    BOOL openedElsewhere = TRUE;
    std::thread other([&] { openedElsewhere = OpenClipboard(HWND{}); });
    other.join();
    EXPECT_FALSE(openedElsewhere);
    ASSERT_TRUE(CloseClipboard());
    std::thread again([&] {
        openedElsewhere = OpenClipboard(HWND{});
        // The thread has to close what it opened, or this thread could not open the clipboard
        // again for TearDown.
        if (openedElsewhere) CloseClipboard();
    });
    again.join();
    EXPECT_TRUE(openedElsewhere);
    ASSERT_TRUE(OpenClipboard(HWND{}));
}

}  // namespace
}  // namespace pennaro
