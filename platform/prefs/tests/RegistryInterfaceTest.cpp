/*
 * Runs the typed reads and writes of RegistryInterface and compares them with what plain registry
 * calls store and return. TestKey and SetRaw prepare values of a chosen type and byte count, which
 * a RegistryInterfaceOnKey over the same key then reads. That view closes the key when it goes
 * unless it was released, so raw calls on the key must come while the view lives. CountingKey
 * instead opens its key per operation and counts both ends.
 */
#include "platform/prefs/RegistryInterface.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/prefs/RegistryInterfaceOnKey.h"

namespace pennaro {
namespace {

// A view on a test key that counts how often it is opened and closed.
class CountingKey : public RegistryInterface {
public:
    explicit CountingKey(const char* path) : path_(path) {}
    // Counts only successful opens, while CloseKey counts each call, so a key left open or a null
    // passed to CloseKey makes the totals differ.
    HKEY OpenKey() override {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path_, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return nullptr;
        ++opened;
        return key;
    }
    void CloseKey(HKEY key) override {
        ++closed;
        RegCloseKey(key);
    }
    int opened = 0;
    int closed = 0;

private:
    // Held as a bare pointer, so the text must outlive the object; a string literal does.
    const char* path_;
};

HKEY TestKey() {
    HKEY key = nullptr;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and works only in void
    // functions.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Prefs", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

// The size counts bytes and is passed on as given, with or without a terminator. A failed ASSERT
// here leaves this function, not the calling test.
void SetRaw(HKEY key, const char* name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
}

TEST(RegistryInterface, ReadStringTakesOnlyPlainStrings) {
    HKEY key = TestKey();
    DWORD seven = 7;
    SetRaw(key, "expand", REG_EXPAND_SZ, "%HOME%", 7);
    // Five bytes: a, zero, b, zero and the literal's own zero, which closes the list.
    SetRaw(key, "multi", REG_MULTI_SZ, "a\0b\0", 5);
    SetRaw(key, "number", REG_DWORD, &seven, 4);
    SetRaw(key, "binary", REG_BINARY, "xy", 2);
    SetRaw(key, "empty", REG_SZ, "", 1);
    // Six bytes with a zero after ab; ReadString must stop there and give "ab".
    SetRaw(key, "inner", REG_SZ, "ab\0cd", 6);
    RegistryInterfaceOnKey prefs(key);
    for (const char* name : {"expand", "multi", "number", "binary", "missing"}) {
        // The preset shows that a refused read leaves the caller's string untouched.
        std::string text = "preset";
        EXPECT_FALSE(prefs.ReadString(name, text)) << name;
        EXPECT_EQ(text, "preset") << name;
    }
    std::string text = "preset";
    EXPECT_TRUE(prefs.ReadString("empty", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(prefs.ReadString("inner", text));
    EXPECT_EQ(text, "ab");
}

TEST(RegistryInterface, NumbersAndBools) {
    HKEY key = TestKey();
    SetRaw(key, "text", REG_SZ, "12", 3);
    const BYTE eight[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    SetRaw(key, "wide", REG_DWORD, eight, 8);
    RegistryInterfaceOnKey prefs(key);
    DWORD number = 99;
    EXPECT_FALSE(prefs.ReadDWORD("text", number));
    EXPECT_FALSE(prefs.ReadDWORD("wide", number));  // larger than 4 bytes
    EXPECT_EQ(number, 99u);
    bool flag = true;
    EXPECT_FALSE(prefs.ReadBool("missing", flag));
    EXPECT_TRUE(flag);
    prefs.WriteDWORD("Count", 0);
    EXPECT_TRUE(prefs.ReadBool("count", flag));
    EXPECT_FALSE(flag);
    // Five is neither 0 nor 1, so ReadBool must take it as true for being nonzero.
    prefs.WriteDWORD("Count", 5);
    EXPECT_TRUE(prefs.ReadDWORD("COUNT", number));
    EXPECT_EQ(number, 5u);
    EXPECT_TRUE(prefs.ReadBool("Count", flag));
    EXPECT_TRUE(flag);
}

TEST(RegistryInterface, BinaryBlocks) {
    HKEY key = TestKey();
    // A block of no bytes reads like a missing one: false, with size 77 and the null pointer left
    // alone.
    SetRaw(key, "nothing", REG_BINARY, "", 0);
    RegistryInterfaceOnKey prefs(key);
    DWORD size = 77;
    std::unique_ptr<BYTE[]> data;
    EXPECT_FALSE(prefs.ReadBinary("nothing", size, data));
    EXPECT_FALSE(prefs.ReadBinary("missing", size, data));
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(data, nullptr);
    prefs.WriteString("text", "abc");
    EXPECT_FALSE(prefs.ReadBinary("text", size, data));
    EXPECT_EQ(data, nullptr);

    const BYTE block[] = {0, 1, 0xfe, 0xff, 0};
    prefs.WriteBinary("Window", sizeof block, block);
    ASSERT_TRUE(prefs.ReadBinary("window", size, data));
    ASSERT_EQ(size, sizeof block);
    EXPECT_EQ(std::memcmp(data.get(), block, sizeof block), 0);
}

TEST(RegistryInterface, WriteStringStoresItsTerminator) {
    HKEY key = TestKey();
    RegistryInterfaceOnKey prefs(key);
    prefs.WriteString("Three", "abc");
    DWORD type = 0, size = 0;
    // With a null buffer the call only reports type and size; the size must be 4 before bytes[4]
    // is filled.
    ASSERT_EQ(RegQueryValueExA(key, "Three", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    ASSERT_EQ(size, 4u);
    char bytes[4];
    RegQueryValueExA(key, "Three", nullptr, &type, reinterpret_cast<BYTE*>(bytes), &size);
    EXPECT_EQ(std::memcmp(bytes, "abc", 4), 0);
}

TEST(RegistryInterface, WideStringsGoThroughCodePage932) {
    HKEY key = TestKey();
    RegistryInterfaceOnKey prefs(key);
    prefs.WriteWideString("Title", u"翻訳エンジン");
    std::string narrow;
    ASSERT_TRUE(prefs.ReadString("Title", narrow));
    EXPECT_EQ(narrow.size(), 12u);  // two bytes a character
    std::u16string wide;
    ASSERT_TRUE(prefs.ReadWideString("Title", wide));
    EXPECT_EQ(wide, u"翻訳エンジン");
    std::u16string untouched = u"preset";
    EXPECT_FALSE(prefs.ReadWideString("Missing", untouched));
    EXPECT_EQ(untouched, u"preset");
}

TEST(RegistryInterface, ValueNamesStopAtOneThatDoesNotFit) {
    HKEY key = TestKey();
    RegistryInterfaceOnKey prefs(key);
    prefs.WriteDWORD("first", 1);
    // 259 characters plus the terminator make 260 and fit; 260 plus one do not. The listing ends
    // at that name, so "after" is left out too although it is short.
    prefs.WriteDWORD(std::string(259, 'f').c_str(), 2);  // fits with its terminator
    prefs.WriteDWORD(std::string(260, 'x').c_str(), 3);  // does not
    prefs.WriteDWORD("after", 4);
    const std::vector<std::string> names = prefs.GetValueNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "first");
    EXPECT_EQ(names[1], std::string(259, 'f'));
    prefs.DeleteValue("FIRST");
    // One name is left, as the listing still stops at the 260-character name.
    EXPECT_EQ(prefs.GetValueNames().size(), 1u);
}

TEST(RegistryInterface, EveryOperationClosesWhatItOpened) {
    CountingKey prefs("Software\\Counted");
    std::string text;
    std::u16string wide;
    DWORD number = 0, size = 0;
    bool flag = false;
    std::unique_ptr<BYTE[]> data;
    const BYTE byte = 1;
    // Failing reads first (nothing there yet), then writes, then good reads.
    prefs.ReadString("s", text);
    prefs.ReadWideString("s", wide);
    prefs.ReadDWORD("n", number);
    prefs.ReadBool("n", flag);
    prefs.ReadBinary("b", size, data);
    prefs.DeleteValue("none");
    prefs.WriteString("s", "x");
    prefs.WriteWideString("w", u"x");
    prefs.WriteDWORD("n", 1);
    prefs.WriteBinary("b", 1, &byte);
    prefs.ReadString("s", text);
    prefs.ReadBinary("b", size, data);
    prefs.GetValueNames();
    // Five failing reads, one delete, four writes, two good reads and one listing make 13, one
    // open for each call.
    EXPECT_EQ(prefs.opened, 13);
    EXPECT_EQ(prefs.closed, prefs.opened);
}

TEST(RegistryInterfaceOnKey, NullKeyReadsNothingAndClosesNothing) {
    RegistryInterfaceOnKey prefs(nullptr);
    std::string text = "preset";
    DWORD number = 3;
    EXPECT_FALSE(prefs.ReadString("a", text));
    EXPECT_FALSE(prefs.ReadDWORD("a", number));
    EXPECT_TRUE(prefs.GetValueNames().empty());
    prefs.WriteDWORD("a", 1);  // goes nowhere, without a failure
    EXPECT_EQ(text, "preset");
    EXPECT_EQ(number, 3u);
}

TEST(RegistryInterfaceOnKey, ClosesItsKeyUnlessReleased) {
    HKEY closedByView = TestKey();
    { RegistryInterfaceOnKey view(closedByView); }
    // The view's destructor has already closed the handle, which the failing second close shows.
    EXPECT_EQ(RegCloseKey(closedByView), ERROR_INVALID_HANDLE);

    HKEY kept = TestKey();
    {
        RegistryInterfaceOnKey view(kept);
        view.WriteDWORD("n", 8);
        // Must come before the scope ends, or the destructor would close kept and the query below
        // would fail.
        view.ReleaseKey();
    }
    DWORD number = 0, size = 4;
    EXPECT_EQ(RegQueryValueExA(kept, "n", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(number, 8u);
    EXPECT_EQ(RegCloseKey(kept), ERROR_SUCCESS);
}

}  // namespace
}  // namespace pennaro
