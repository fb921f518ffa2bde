/*
 * Uses the registry calls as a program would, in wide and narrow form: creating, reading,
 * enumerating and deleting keys and values, and waiting for changes. Keys stay open while forked
 * children or a thread write to the same hive, which shows that a handle follows the current state
 * and not a copy from when it was opened. The small helpers check return codes themselves and
 * leave the tests with the result of interest. Notification tests arm a key first, then change it
 * and look at the event. The last tests work on the hive file below TestHome.
 */
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/RegistryReports.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

// Lets numbers and string literals be passed where the calls take a BYTE pointer.
const BYTE* Bytes(const void* data) { return static_cast<const BYTE*>(data); }

// Makes the missing keys along the path, or opens the last one if it exists. The caller owns the
// handle and has to close it. A failure is recorded but does not stop the test.
HKEY Create(HKEY base, const char16_t* path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(base, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

void SetNumber(HKEY key, const char16_t* name, DWORD number) {
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, Bytes(&number), 4), ERROR_SUCCESS);
}

// Offers room for exactly four bytes, so a longer value fails the query instead of being cut.
DWORD ReadNumber(HKEY key, const char16_t* name) {
    DWORD number = 0, type = 0, size = 4;
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    return number;
}

// Asks for the size with a null buffer, then reads into a vector of that size. The result has the
// length a caller is told, including a terminator added on reading, which the tests on string
// sizes depend on.
std::vector<BYTE> ReadBytesW(HKEY key, const char16_t* name, DWORD* typeOut = nullptr) {
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    std::vector<BYTE> data(size);
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
    if (typeOut) *typeOut = type;
    return data;
}

// The narrow counterpart of ReadBytesW. Text is counted in narrow bytes here, so one stored value
// can have different lengths through the two helpers.
std::vector<BYTE> ReadBytesA(HKEY key, const char* name) {
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    std::vector<BYTE> data(size);
    EXPECT_EQ(RegQueryValueExA(key, name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
    return data;
}

// Runs body in a forked process and passes if it returns true. _exit ends the child at once, so it
// does not run on into the parent's remaining tests. A failed expectation inside the child would
// not reach the parent, so body has to report through its return value.
template <typename Body>
void InChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Creating a path makes its missing parents too, and the disposition tells whether the last key is
// new. The second call differs in case and ends in a backslash, yet must open the same key.
TEST(Registry, CreateOpenCloseAndTheirErrors) {
    DWORD disposition = 0;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Quillon Corp.\\PennaroV6", 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\quillon corp.\\PENNAROV6\\", 0,
                              nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);

    // The errors are distinct: a leading backslash or an empty part in the middle is a bad path, a
    // control character in a name is an invalid parameter, and a well-formed path to nothing is
    // not found.
    struct Case {
        HKEY base;
        const char16_t* path;
        LONG expected;
    } const cases[] = {
        {HKEY_CURRENT_USER, u"software\\QUILLON CORP.", ERROR_SUCCESS},
        {HKEY_CURRENT_USER, u"Software\\Missing", ERROR_FILE_NOT_FOUND},
        {HKEY_CURRENT_USER, u"\\Software", ERROR_BAD_PATHNAME},
        {HKEY_CURRENT_USER, u"Software\\\\Quillon Corp.", ERROR_BAD_PATHNAME},
        {HKEY_CURRENT_USER, u"Software\\a\tb", ERROR_INVALID_PARAMETER},
        {HKEY{12345}, u"Software", ERROR_INVALID_HANDLE},
        {HKEY_LOCAL_MACHINE, u"software", ERROR_SUCCESS},  // every hive has it
        {HKEY_LOCAL_MACHINE, u"Software\\Missing", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        HKEY opened = nullptr;
        EXPECT_EQ(RegOpenKeyExW(c.base, c.path, 0, KEY_READ, &opened), c.expected)
            << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
        // A failed open leaves the handle null, so there is nothing to close.
        EXPECT_EQ(static_cast<bool>(opened), c.expected == ERROR_SUCCESS);
        if (opened) {
            EXPECT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
        }
    }
    EXPECT_EQ(RegCloseKey(HKEY{12345}), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, nullptr, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_INVALID_PARAMETER);
}

// The empty name gives a second handle to the same key: a value written through one is read
// through the other, and no subkey comes into being.
TEST(Registry, EmptySubkeyNameOpensTheKeyItself) {
    HKEY app = Create(HKEY_CURRENT_USER, u"Software\\App");
    HKEY same = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(app, u"", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &same,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    SetNumber(same, u"n", 5);
    EXPECT_EQ(ReadNumber(app, u"N"), 5u);
    // Starts at 99, so a call that succeeds without filling in the count is noticed.
    DWORD subkeys = 99;
    EXPECT_EQ(RegQueryInfoKeyW(app, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 0u);
    RegCloseKey(same);
    RegCloseKey(app);
}

// Rights belong to the handle and come from the mask it was opened with. Two handles to the same
// key are tried: one may read but not write, the other may write but not read.
TEST(Registry, AccessMaskIsEnforced) {
    RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\Masked\\Child"));
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Masked", 0, KEY_READ, &reader),
              ERROR_SUCCESS);
    DWORD one = 1;
    EXPECT_EQ(RegSetValueExW(reader, u"x", 0, REG_DWORD, Bytes(&one), 4), ERROR_ACCESS_DENIED);
    // x does not exist yet, so this result also shows that the right is checked before the value
    // is looked up; otherwise it would be ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegDeleteValueW(reader, u"x"), ERROR_ACCESS_DENIED);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyExW(reader, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child,
                              nullptr),
              ERROR_ACCESS_DENIED);
    // Opening an existing key needs no create right.
    EXPECT_EQ(RegCreateKeyExW(reader, u"Child", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(child);
    RegCloseKey(reader);

    HKEY setter = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Masked", 0, KEY_SET_VALUE, &setter),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(setter, u"x", 0, REG_DWORD, Bytes(&one), 4), ERROR_SUCCESS);
    DWORD size = 4;
    // x exists by now, and even asking for its size needs the right to query.
    EXPECT_EQ(RegQueryValueExW(setter, u"x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    char16_t name[32];
    DWORD nameSize = 32;
    EXPECT_EQ(RegEnumKeyExW(setter, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_ACCESS_DENIED);
    HANDLE event = CreateEvent(TRUE, FALSE);
    // Watching a key needs a right of its own, which KEY_SET_VALUE does not include.
    EXPECT_EQ(RegNotifyChangeKeyValue(setter, FALSE, REG_NOTIFY_CHANGE_LAST_SET, event, TRUE),
              ERROR_ACCESS_DENIED);
    CloseHandle(event);
    RegCloseKey(setter);
}

// Follows the two-step protocol: a null buffer yields type and size, a buffer that is too small
// yields ERROR_MORE_DATA together with the size needed, and a buffer without a size is an invalid
// parameter.
TEST(Registry, QueryTypeAndSizeFirstThenData) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Q");
    const char16_t text[] = u"hello";
    ASSERT_EQ(RegSetValueExW(key, u"Greeting", 0, REG_SZ, Bytes(text), sizeof text), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"greeting", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // Five letters and the terminator make 12 bytes, so the 4-byte buffer below is too small.
    EXPECT_EQ(size, sizeof text);
    BYTE small[4];
    DWORD smallSize = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, u"Greeting", nullptr, nullptr, small, &smallSize),
              ERROR_MORE_DATA);
    EXPECT_EQ(smallSize, sizeof text);
    EXPECT_EQ(RegQueryValueExW(key, u"Greeting", nullptr, nullptr, small, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    std::vector<BYTE> data = ReadBytesW(key, u"GREETING");
    EXPECT_EQ(std::memcmp(data.data(), text, sizeof text), 0);
    RegCloseKey(key);
}

// Text is converted between narrow and wide, so sizes depend on the call used: abc with its
// terminator is 4 bytes narrow and 8 wide. Other data must pass through unchanged.
TEST(Registry, StringSizesThroughNarrowAndWideCalls) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Sizes");
    ASSERT_EQ(RegSetValueExA(key, "Three", 0, REG_SZ, Bytes("abc"), 4), ERROR_SUCCESS);
    EXPECT_EQ(ReadBytesA(key, "Three").size(), 4u);
    EXPECT_EQ(ReadBytesW(key, u"Three").size(), 8u);

    // Set without its terminator: reads back terminated.
    ASSERT_EQ(RegSetValueExW(key, u"Bare", 0, REG_SZ, Bytes(u"xyz"), 6), ERROR_SUCCESS);
    // Six bytes were set, which is three units. Reading adds a fourth unit of zero and makes 8
    // bytes, and the comparison takes in the terminator of the literal as well.
    const std::vector<BYTE> bare = ReadBytesW(key, u"Bare");
    ASSERT_EQ(bare.size(), 8u);
    EXPECT_EQ(std::memcmp(bare.data(), u"xyz", 8), 0);
    EXPECT_EQ(ReadBytesA(key, "Bare"), (std::vector<BYTE>{'x', 'y', 'z', 0}));

    // An empty text, set with no data at all, reads back as the terminator alone.
    ASSERT_EQ(RegSetValueExA(key, "Empty", 0, REG_SZ, Bytes(""), 0), ERROR_SUCCESS);
    EXPECT_EQ(ReadBytesA(key, "Empty"), (std::vector<BYTE>{0}));
    EXPECT_EQ(ReadBytesW(key, u"Empty"), (std::vector<BYTE>{0, 0}));

    // A NUL inside is kept, and so is what follows it.
    ASSERT_EQ(RegSetValueExA(key, "Inner", 0, REG_SZ, Bytes("ab\0cd"), 6), ERROR_SUCCESS);
    // The six bytes are ab, NUL, cd and the literal's own terminator. Wide they become six units,
    // 12 bytes, so conversion goes by the given size and does not stop at the first zero.
    EXPECT_EQ(ReadBytesA(key, "Inner"), (std::vector<BYTE>{'a', 'b', 0, 'c', 'd', 0}));
    EXPECT_EQ(ReadBytesW(key, u"Inner").size(), 12u);

    // Japanese text: two bytes a character narrow, one unit wide.
    const char sjis[] = "\x96\x7C\x96\xF3";  // 翻訳
    ASSERT_EQ(RegSetValueExA(key, "\x96\xBC\x91\x4F", 0, REG_SZ, Bytes(sjis), sizeof sjis),
              ERROR_SUCCESS);
    // The value's name was given in Shift-JIS as well and is found under its wide spelling, so
    // names are converted like text data. Two characters and the terminator are 5 bytes narrow and
    // 6 bytes wide.
    const std::vector<BYTE> wide = ReadBytesW(key, u"名前");
    ASSERT_EQ(wide.size(), 6u);
    EXPECT_EQ(std::memcmp(wide.data(), u"翻訳", 6), 0);
    EXPECT_EQ(ReadBytesA(key, "\x96\xBC\x91\x4F"),
              std::vector<BYTE>(sjis, sjis + sizeof sjis));

    // Multi-strings keep every zero.
    ASSERT_EQ(RegSetValueExA(key, "Multi", 0, REG_MULTI_SZ, Bytes("a\0bc\0"), 6), ERROR_SUCCESS);
    // The sixth byte is the literal's own terminator, which closes the list. Six narrow bytes give
    // six units, 12 bytes.
    const std::vector<BYTE> multi = ReadBytesW(key, u"Multi");
    ASSERT_EQ(multi.size(), 12u);
    EXPECT_EQ(std::memcmp(multi.data(), u"a\0bc\0", 12), 0);

    // Binary data is not converted.
    const BYTE raw[] = {0x82, 0xA0, 0x00, 0xFF};
    ASSERT_EQ(RegSetValueExA(key, "Raw", 0, REG_BINARY, raw, sizeof raw), ERROR_SUCCESS);
    // In Shift-JIS 82 A0 is a single character, so a conversion would change the bytes.
    EXPECT_EQ(ReadBytesW(key, u"Raw"), std::vector<BYTE>(raw, raw + 4));
    RegCloseKey(key);
}

// The second write replaces the data under the existing name and adds no second value: index 0
// still shows MixedCase, and index 1 is past the end.
TEST(Registry, NamesAreCaseInsensitiveAndKeepTheirFirstSpelling) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Case");
    SetNumber(key, u"MixedCase", 1);
    SetNumber(key, u"MIXEDCASE", 2);
    EXPECT_EQ(ReadNumber(key, u"mixedcase"), 2u);
    char16_t name[64];
    DWORD nameSize = 64;
    ASSERT_EQ(RegEnumValueW(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name, nameSize), u"MixedCase");
    EXPECT_EQ(RegEnumValueW(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

// Subkeys are listed sorted without regard to case, values in the order they were set. The buffer
// sizes are tried right at the edge of what fits.
TEST(Registry, EnumerationOrderAndBufferSizes) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"Software\\Order");
    for (const char16_t* sub : {u"beta", u"Alpha", u"GAMMA", u"alpha2"})
        RegCloseKey(Create(key, sub));
    for (const char16_t* value : {u"zeta", u"Eta", u"theta"}) SetNumber(key, value, 1);

    std::vector<std::u16string> keys, values;
    char16_t name[16];
    for (DWORD i = 0;; ++i) {
        // Set anew on each turn, because the call overwrites it with the length of the name.
        DWORD size = 16;
        LONG result = RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        keys.emplace_back(name, size);
    }
    for (DWORD i = 0;; ++i) {
        char narrow[16];
        DWORD size = 16;
        LONG result = RegEnumValueA(key, i, narrow, &size, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        // Widens byte by byte, which holds for these names because they are plain ASCII.
        values.emplace_back(narrow, narrow + size);
    }
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"Alpha", u"alpha2", u"beta", u"GAMMA"}));
    EXPECT_EQ(values, (std::vector<std::u16string>{u"zeta", u"Eta", u"theta"}));

    DWORD size = 5;  // "alpha2" needs 7 with its terminator
    EXPECT_EQ(RegEnumKeyExW(key, 1, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    // Alpha needs 6 with its terminator.
    char narrow[4];
    size = 4;
    EXPECT_EQ(RegEnumKeyExA(key, 0, narrow, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    // Exactly enough for zeta, four letters and the terminator. The size that comes back leaves
    // the terminator out, hence 4.
    size = 5;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    // The longest names are counted in characters without a terminator: 6 for alpha2 and 5 for
    // theta. The longest data is counted in bytes, 4 for a DWORD.
    DWORD subKeys = 0, valueCount = 0, longestKey = 0, longestName = 0, longestData = 0;
    EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &longestKey, nullptr,
                               &valueCount, &longestName, &longestData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 4u);
    EXPECT_EQ(valueCount, 3u);
    EXPECT_EQ(longestKey, 6u);
    EXPECT_EQ(longestName, 5u);
    EXPECT_EQ(longestData, 4u);
    RegCloseKey(key);
}

// RegDeleteKeyW refuses a key that has subkeys, while RegDeleteTreeW takes the whole branch. A
// handle may outlive its key; it must then report ERROR_KEY_DELETED and not bring the key back.
TEST(Registry, DeletingValuesAndKeys) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Del");
    RegCloseKey(Create(key, u"Leaf"));
    RegCloseKey(Create(key, u"Tree\\Deep\\Deeper"));
    SetNumber(key, u"v", 1);
    EXPECT_EQ(RegDeleteValueW(key, u"V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"v"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(key, u"Tree"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(key, u"LEAF"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(key, u"Leaf"), ERROR_FILE_NOT_FOUND);

    // Opened before the branch is deleted, so that it is left pointing at a key that is gone.
    HKEY deep = nullptr;
    ASSERT_EQ(RegOpenKeyExW(key, u"Tree\\Deep", 0, KEY_ALL_ACCESS, &deep), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTreeW(key, u"tree"), ERROR_SUCCESS);
    // A handle to a deleted key reports so.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(deep, u"x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    DWORD one = 1;
    EXPECT_EQ(RegSetValueExW(deep, u"x", 0, REG_DWORD, Bytes(&one), 4), ERROR_KEY_DELETED);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyExW(deep, u"c", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr),
              ERROR_KEY_DELETED);
    RegCloseKey(deep);

    SetNumber(key, u"kept?", 1);
    RegCloseKey(Create(key, u"Sub"));
    // With a null name the contents go but the key itself stays, so the same handle can still be
    // queried.
    EXPECT_EQ(RegDeleteTreeW(key, nullptr), ERROR_SUCCESS);
    DWORD subKeys = 9, values = 9;
    EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys + values, 0u);
    // The empty name means the handle's own key, which can go now that it has no subkeys. The
    // handle remains and still has to be closed.
    EXPECT_EQ(RegDeleteKeyW(key, u""), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Del", 0, KEY_READ, &child),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    // A root key cannot be removed this way.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);
}

// Writes below HKEY_CLASSES_ROOT and reads by the machine path, so both must lead to one stored
// key.
TEST(Registry, ClassesRootIsTheMachineSoftwareClassesKey) {
    // The size passed is 0, yet the whole text is stored: this call goes by the terminator.
    ASSERT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, u"EjEngineServer.TranslationEngine", REG_SZ,
                           u"Pennaro V6 E to J TranslationEngine Class", 0),
              ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                            u"SOFTWARE\\Classes\\EjEngineServer.TranslationEngine", 0, KEY_READ,
                            &key),
              ERROR_SUCCESS);
    char text[64];
    LONG size = sizeof text;
    EXPECT_EQ(RegQueryValueA(key, nullptr, text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "Pennaro V6 E to J TranslationEngine Class");
    // 41 characters and the terminator.
    EXPECT_EQ(size, 42);
    RegCloseKey(key);
    // A key without a default value reads as empty text.
    RegCloseKey(Create(HKEY_CLASSES_ROOT, u"Empty"));
    // The call before left 42 in size, so it is set back to the whole buffer.
    size = sizeof text;
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "empty", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "");
}

// The handle is opened before the child writes and must still see the new number. The child opens
// the key by a differently spelled path and changes n as N.
TEST(Registry, HeldKeyReadsWhatAnotherProcessWritesLater) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Shared");
    SetNumber(key, u"n", 1);
    // Reads once before the child runs, so that anything remembered from this read would be out of
    // date afterwards.
    EXPECT_EQ(ReadNumber(key, u"n"), 1u);
    InChild([] {
        HKEY other = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "software\\shared", 0, KEY_WRITE, &other) != 0)
            return false;
        DWORD two = 2;
        return RegSetValueExA(other, "N", 0, REG_DWORD, Bytes(&two), 4) == 0;
    });
    EXPECT_EQ(ReadNumber(key, u"n"), 2u);
    RegCloseKey(key);
}

// Two processes add 25 values each to one key at the same time. If a write put back a hive read
// before the other's latest write, values would be lost and the count would fall below 50.
TEST(Registry, TwoProcessesWritingOneKeyLoseNothing) {
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"Software\\Busy"));
    constexpr int kEach = 25;
    auto writeAll = [](const char16_t* prefix) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Busy", 0, KEY_SET_VALUE, &key) != 0)
            return false;
        bool ok = true;
        for (int i = 0; i < kEach; ++i) {
            // i runs from 0 to 24, so the names end in A to Y, and the prefix keeps the two
            // processes' names apart.
            std::u16string name = std::u16string(prefix) + char16_t(u'A' + i);
            DWORD n = static_cast<DWORD>(i);
            // The call stands before ok in the condition, so it is still made after an earlier
            // failure.
            ok = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, Bytes(&n), 4) == 0 && ok;
        }
        RegCloseKey(key);
        return ok;
    };
    pid_t pid = fork();
    if (pid == 0) _exit(writeAll(u"child") ? 0 : 1);
    // EXPECT lets the test go on to waitpid if the parent's writes fail; an ASSERT would return
    // and leave the child unwaited for.
    EXPECT_TRUE(writeAll(u"parent"));
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Busy", 0, KEY_READ, &key), 0);
    DWORD values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                     nullptr, nullptr, nullptr);
    EXPECT_EQ(values, 2u * kEach);
    RegCloseKey(key);
}

// Upper limit for waiting on another process, in milliseconds. A wait ends as soon as the event is
// signalled, so the full 20 seconds pass just when a notification does not come.
constexpr DWORD kPatienceMs = 20000;

// Watches two keys of one hive with the subtree flag. The child makes a key below the first and
// sets a value in it; the second key must stay quiet.
TEST(Registry, NotificationFiresForAChangeDeepInTheSubtreeByAnotherProcess) {
    HKEY engines = Create(HKEY_LOCAL_MACHINE,
                          u"Software\\Quillon Corp.\\PennaroV6\\TranslationEngines", KEY_READ);
    HKEY unrelated = Create(HKEY_LOCAL_MACHINE, u"Software\\Unrelated", KEY_READ);
    // Auto-reset and unset at the start, so a successful wait uses up the signal.
    HANDLE changed = CreateEvent(FALSE, FALSE);
    HANDLE quiet = CreateEvent(FALSE, FALSE);
    ASSERT_EQ(RegNotifyChangeKeyValue(engines, TRUE,
                                      REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, changed,
                                      TRUE),
              ERROR_SUCCESS);
    ASSERT_EQ(RegNotifyChangeKeyValue(unrelated, TRUE,
                                      REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, quiet,
                                      TRUE),
              ERROR_SUCCESS);
    InChild([] {
        HKEY deep = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                            "Software\\Quillon Corp.\\PennaroV6\\TranslationEngines\\"
                            "Pennaro V6 E to J Translation Engine 6.5",
                            0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &deep, nullptr) != 0)
            return false;
        return RegSetValueExA(deep, "SourceLanguage", 0, REG_SZ, Bytes("English"), 8) == 0;
    });
    EXPECT_EQ(WaitForSingleObject(changed, kPatienceMs), WAIT_OBJECT_0);
    // Asked after changed has fired, when the child's work has been noticed; a timeout now means
    // that a write elsewhere in the hive does not count as a change here.
    EXPECT_EQ(WaitForSingleObject(quiet, 0), WAIT_TIMEOUT);
    RegCloseKey(engines);
    RegCloseKey(unrelated);  // closing signals the pending notification
    EXPECT_EQ(WaitForSingleObject(quiet, 0), WAIT_OBJECT_0);
    CloseHandle(changed);
    CloseHandle(quiet);
}

// A notification compares the key's state when it was armed with its state
// after a write: a set to the value the key already holds changes nothing
// and fires nothing, in this process or another.
TEST(Registry, NotificationFiresForARealChangeAndNotForASameValueSet) {
    HKEY watched = Create(HKEY_CURRENT_USER, u"Software\\SameValue");
    HKEY marker = Create(HKEY_CURRENT_USER, u"Software\\Marker", KEY_READ);
    // Set before the notification is armed, so 7 is part of the state that later writes are
    // compared with.
    SetNumber(watched, u"n", 7);
    HANDLE fired = CreateEvent(FALSE, FALSE);
    HANDLE seen = CreateEvent(FALSE, FALSE);
    ASSERT_EQ(RegNotifyChangeKeyValue(watched, FALSE, REG_NOTIFY_CHANGE_LAST_SET, fired, TRUE),
              ERROR_SUCCESS);
    ASSERT_EQ(RegNotifyChangeKeyValue(marker, FALSE, REG_NOTIFY_CHANGE_LAST_SET, seen, TRUE),
              ERROR_SUCCESS);
    SetNumber(watched, u"n", 7);
    EXPECT_EQ(WaitForSingleObject(fired, 0), WAIT_TIMEOUT);
    // Another process sets the same value, then changes the marker: once the
    // marker's notification fired, the watched key's write has been seen.
    InChild([] {
        HKEY own = nullptr, mark = nullptr;
        const DWORD same = 7, one = 1;
        // The chain fixes the order: the same-value write has to succeed before the marker is
        // touched. With the marker first, its notification would say nothing about the watched
        // key.
        return RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\SameValue", 0, KEY_ALL_ACCESS, &own) == 0 &&
               RegSetValueExA(own, "n", 0, REG_DWORD, Bytes(&same), 4) == 0 &&
               RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Marker", 0, KEY_ALL_ACCESS, &mark) == 0 &&
               RegSetValueExA(mark, "m", 0, REG_DWORD, Bytes(&one), 4) == 0;
    });
    EXPECT_EQ(WaitForSingleObject(seen, kPatienceMs), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(fired, 0), WAIT_TIMEOUT);
    InChild([] {
        HKEY own = nullptr;
        const DWORD other = 8;
        return RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\SameValue", 0, KEY_ALL_ACCESS, &own) == 0 &&
               RegSetValueExA(own, "n", 0, REG_DWORD, Bytes(&other), 4) == 0;
    });
    // The notification armed at the start is still pending after two writes of 7, so the change to
    // 8 fires it without another call to RegNotifyChangeKeyValue.
    EXPECT_EQ(WaitForSingleObject(fired, kPatienceMs), WAIT_OBJECT_0);
    RegCloseKey(watched);
    RegCloseKey(marker);
    CloseHandle(fired);
    CloseHandle(seen);
}

// The name filter reports a new subkey and ignores values. One call arms one signal: Child uses it
// up, so Second goes unnoticed.
TEST(Registry, NotificationIsOneShotAndFollowsItsFilter) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Watched");
    HANDLE event = CreateEvent(FALSE, FALSE);
    ASSERT_EQ(RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_NAME, event, TRUE),
              ERROR_SUCCESS);
    SetNumber(key, u"value", 1);  // values are not watched
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    RegCloseKey(Create(key, u"Child"));
    // A wait of 0 is enough, because a change made in this process has signalled the event by the
    // time the call that made it returns.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    RegCloseKey(Create(key, u"Second"));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // not re-armed

    // An empty filter is refused, and so is an asynchronous request without an event to signal.
    EXPECT_EQ(RegNotifyChangeKeyValue(key, FALSE, 0, event, TRUE), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_NAME, nullptr, TRUE),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
    CloseHandle(event);
}

// With the last argument FALSE the call takes no event and blocks its own thread until the key
// changes, so the change has to come from a second thread.
TEST(Registry, SynchronousNotificationReturnsOnceTheKeyChanges) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Sync");
    // Written by the waiting thread and read by the writer, hence atomic.
    std::atomic<bool> returned{false};
    // Keeps changing the key until the waiting call has returned (bounded,
    // so a call that never returns fails the test instead of hanging it).
    std::thread writer([&] {
        HKEY own = Create(HKEY_CURRENT_USER, u"Software\\Sync");
        // One write could come before the main thread has started to wait and be missed, so the
        // writer repeats. The number i differs on each turn, which matters because setting the
        // same value again would not count as a change.
        for (DWORD i = 0; !returned && i < 20000; ++i) {
            SetNumber(own, u"tick", i);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        RegCloseKey(own);
    });
    EXPECT_EQ(RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, nullptr, FALSE),
              ERROR_SUCCESS);
    // Has to be set before join, or the writer would go on to its limit first.
    returned = true;
    writer.join();
    RegCloseKey(key);
}

// Damages the hive file behind an open key. Reading must fall back to the state before the last
// write, so good is found and latest is not.
TEST(Registry, TruncatedHiveIsReportedAndThePreviousGoodOneKept) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Kept");
    // Two separate writes, in this order: the first ends up in the kept previous hive, the second
    // just in the current one.
    SetNumber(key, u"good", 1);
    SetNumber(key, u"latest", 2);
    // Discards earlier reports, so that the count below covers the damage alone.
    registry::TakeReports();
    const std::string hive = testing::TestHome() + "/config/HKEY_CURRENT_USER.reg";
    const std::string whole = testing::ReadTestFile(hive);
    // The trailer line takes 14 bytes, so cutting 20 removes it together with the end of what
    // stands before it.
    testing::WriteTestFile(hive, whole.substr(0, whole.size() - 20));
    EXPECT_EQ(ReadNumber(key, u"good"), 1u);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"latest", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    const std::vector<std::string> reports = registry::TakeReports();
    // Two reads have followed the damage, yet it is reported once.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("HKEY_CURRENT_USER.reg"), std::string::npos);
    RegCloseKey(key);
}

// Fixes where the hive lies, config/HKEY_CURRENT_USER.reg below the home directory, and that a
// finished write can be read there as text. 640 is 0x280, written with eight digits as 00000280.
TEST(Registry, HiveFileHoldsTheKeysAsText) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Quillon Corp.\\PennaroV6\\Editor");
    SetNumber(key, u"Width", 640);
    RegCloseKey(key);
    const std::string text =
        testing::ReadTestFile(testing::TestHome() + "/config/HKEY_CURRENT_USER.reg");
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Quillon Corp.\\PennaroV6\\Editor]\n"
                        "\"Width\"=dword:00000280\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace pennaro
