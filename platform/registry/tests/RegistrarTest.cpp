/*
 * Runs registrar scripts through Registrar and checks the outcome with the plain registry calls,
 * so the tests see what another program would read. The usual path is to set replacements,
 * register a script, look at keys and values, and then unregister or register again. Script loads
 * the .rgs files and EngineRegistrar supplies the replacements for the engine one; Exists,
 * ReadText and ValueNames open and close a handle of their own. Tests reuse key names such as
 * Server and expect them to be absent at first, so a test needs a registry that holds nothing from
 * the others.
 */
#include "platform/registry/Registrar.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/registry/HiveText.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

// Reads a file below REGISTRAR_SCRIPTS, a macro the build has to define, and turns its UTF-8 into
// the UTF-16 that RegisterScript takes. An empty text counts as a failure, so a script that yields
// nothing cannot pass as one that registers nothing.
std::u16string Script(const char* file) {
    std::u16string text;
    EXPECT_TRUE(registry::DecodeUtf8(
        testing::ReadTestFile(std::string(REGISTRAR_SCRIPTS) + "/" + file), text));
    EXPECT_FALSE(text.empty()) << file;
    return text;
}

// The apostrophe is also the quote character of the script language, and the path has a space as
// well, so a replacement pasted in carelessly would end the quoted text early.
const char16_t kModule[] = u"/home/o'brien/Pennaro V6/bin/EjEngineServer";
const char16_t kModuleLibrary[] = u"/home/o'brien/Pennaro V6/bin/libEjEngineServer.so";
const char16_t kEngineKey[] =
    u"Software\\Quillon Corp.\\PennaroV6\\TranslationEngines\\"
    u"Pennaro V6 E to J Translation Engine 6.5";
// Relative to HKEY_CLASSES_ROOT. The same key is reached from HKEY_LOCAL_MACHINE below
// Software\Classes.
const char16_t kClassKey[] = u"CLSID\\{37959F43-910B-449F-B07B-A19BE1D3124C}";

// Prepares a Registrar for the engine script. A name without a replacement makes a script fail
// with ERROR_INVALID_DATA, so entries with an empty text matter: they are known names that stand
// for nothing, and REDOzavir is expected to end up as an empty value, not a missing one.
Registrar EngineRegistrar() {
    Registrar registrar;
    const std::pair<const char16_t*, const char16_t*> table[] = {
        {u"RegCompany", u"Quillon Corp."},
        {u"RegProduct", u"PennaroV6"},
        {u"Product", u"Pennaro V6"},
        {u"ProductJ", u"Pennaro！V6"},
        {u"ClsID", u"{37959F43-910B-449F-B07B-A19BE1D3124C}"},
        {u"ProgID", u"EjEngineServer.TranslationEngine"},
        {u"EngineVersion", u"6.5"},
        {u"OptionsEditor", u"EjStyleEditor.OptionsEditor"},
        {u"DivadedozeDurizod", u"LexiconGlance.Application"},
        {u"UDEditor", u"DictionaryWorkbench.Application"},
        {u"REDOzavir", u""},
        {u"FuzzyEditor", u""},
        {u"USEFEditor", u""},
        {u"PreEditor", u""},
        {u"PostEditor", u""},
        {u"EngineTitle", u"Pennaro V6"},
        {u"Module", kModule},
        {u"ModuleLibrary", kModuleLibrary},
    };
    for (const auto& [name, value] : table) registrar.AddReplacement(name, value);
    return registrar;
}

// Counts any failure to open as absent, not just ERROR_FILE_NOT_FOUND.
bool Exists(HKEY root, const std::u16string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Failures come back as texts in angle brackets, so a failed comparison tells which step went
// wrong and a missing value is not taken for an empty one. A null name reads the key's default
// value.
std::u16string ReadText(HKEY root, const std::u16string& path, const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<no key>";
    char16_t text[512] = {};
    // Two of the 1024 bytes are held back, so the last unit of the zeroed buffer stays 0 and ends
    // the text even if the data has no terminator. A text of more than 1022 bytes fails the query
    // and is returned as <no value>.
    DWORD size = sizeof text - 2, type = 0;
    LONG error = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (error != ERROR_SUCCESS) return u"<no value>";
    if (type != REG_SZ) return u"<not text>";
    return text;
}

// Gives the names in enumeration order, which the engine script test compares. An empty list can
// also mean that the key could not be opened.
std::vector<std::u16string> ValueNames(HKEY root, const std::u16string& path) {
    std::vector<std::u16string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    char16_t name[260];
    for (DWORD i = 0;; ++i) {
        // The size goes in as the room in the buffer and comes out as the length of the name
        // without its terminator. It is set again on each turn, or a short name would shrink the
        // room for the next one.
        DWORD size = 260;
        // Any error ends the loop, normally the one for an index past the last value.
        if (RegEnumValueW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != 0) break;
        names.emplace_back(name, size);
    }
    RegCloseKey(key);
    return names;
}

// Checks both halves of a registration: the engine's entry below HKEY_LOCAL_MACHINE and the class
// entries below HKEY_CLASSES_ROOT.
TEST(Registrar, EngineScriptRegistersItsEntries) {
    Registrar registrar = EngineRegistrar();
    ASSERT_EQ(registrar.RegisterScript(Script("engine/ej/server/EjEngineServer.rgs")), ERROR_SUCCESS)
        << registrar.ErrorText();

    // Compares the whole list, so a missing, an extra or a misplaced value fails here.
    EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, kEngineKey),
              (std::vector<std::u16string>{u"SourceLanguage", u"TranslationLanguage",
                                           u"TranslationEngine", u"PreferencesEditor",
                                           u"DivadedozeDurizod", u"UDEditor", u"REDOzavir",
                                           u"FuzzyEditor", u"USEFEditor", u"PreEditor",
                                           u"PostEditor"}));
    struct Expected {
        const char16_t* name;
        const char16_t* text;
    } const values[] = {
        {u"SourceLanguage", u"English"},
        {u"TranslationLanguage", u"Japanese"},
        {u"TranslationEngine", u"EjEngineServer.TranslationEngine.1"},
        {u"PreferencesEditor", u"EjStyleEditor.OptionsEditor.1"},
        {u"DivadedozeDurizod", u"LexiconGlance.Application"},
        {u"UDEditor", u"DictionaryWorkbench.Application"},
        {u"REDOzavir", u""},
        {u"PostEditor", u""},
    };
    for (const Expected& v : values)
        EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kEngineKey, v.name), v.text);

    // The versioned and the version-independent name lead to the same class id. The class key
    // points back to both of them, through ProgID and VersionIndependentProgID.
    for (const char16_t* progId :
         {u"EjEngineServer.TranslationEngine.1", u"EjEngineServer.TranslationEngine"}) {
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, progId, nullptr),
                  u"Pennaro V6 E to J TranslationEngine Class");
        EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, std::u16string(progId) + u"\\CLSID", nullptr),
                  u"{37959F43-910B-449F-B07B-A19BE1D3124C}");
    }
    const std::u16string classKey = kClassKey;
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, classKey + u"\\ProgID", nullptr),
              u"EjEngineServer.TranslationEngine.1");
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, classKey + u"\\VersionIndependentProgID", nullptr),
              u"EjEngineServer.TranslationEngine");
    // The server path goes in whole: spaces and the apostrophe kept.
    EXPECT_EQ(ReadText(HKEY_CLASSES_ROOT, classKey + u"\\LocalServer32", nullptr), kModule);
    // Reads the same value by the machine path, which shows that the classes root is a view of
    // that key and not a copy.
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, u"Software\\Classes\\" + classKey + u"\\LocalServer32",
                       nullptr),
              kModule);
}

// Two servers and one foreign engine share parent keys. Unregistering the engine server must take
// its own keys, yet leave the shared parents, the other engine and the locator's entries.
TEST(Registrar, UnregisteringRemovesTheServersKeysAndKeepsTheSharedOnes) {
    Registrar engine = EngineRegistrar();
    ASSERT_EQ(engine.RegisterScript(Script("engine/ej/server/EjEngineServer.rgs")), ERROR_SUCCESS);
    Registrar locator;
    locator.AddReplacement(u"Product", u"Pennaro V6");
    locator.AddReplacement(u"ModuleLibrary", kModuleLibrary);
    ASSERT_EQ(locator.RegisterScript(Script("locator/EngineLocatorServer.rgs")), ERROR_SUCCESS)
        << locator.ErrorText();
    const std::u16string engines = u"Software\\Quillon Corp.\\PennaroV6\\TranslationEngines";
    // Stands in for an engine that another server registered: it is made by hand, so neither
    // script knows about it.
    HKEY second = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              (engines + u"\\Pennaro V6 J to E Translation Engine 6.5").c_str(), 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &second, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(second);

    ASSERT_EQ(engine.UnregisterScript(Script("engine/ej/server/EjEngineServer.rgs")), ERROR_SUCCESS)
        << engine.ErrorText();
    EXPECT_FALSE(Exists(HKEY_LOCAL_MACHINE, kEngineKey));
    EXPECT_FALSE(Exists(HKEY_CLASSES_ROOT, u"EjEngineServer.TranslationEngine.1"));
    EXPECT_FALSE(Exists(HKEY_CLASSES_ROOT, u"EjEngineServer.TranslationEngine"));
    EXPECT_FALSE(Exists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_TRUE(Exists(HKEY_LOCAL_MACHINE, engines));
    EXPECT_TRUE(Exists(HKEY_LOCAL_MACHINE, engines + u"\\Pennaro V6 J to E Translation Engine 6.5"));
    EXPECT_TRUE(Exists(HKEY_CLASSES_ROOT, u"CLSID"));
    EXPECT_TRUE(Exists(HKEY_CLASSES_ROOT, u"EngineLocatorServer.Locator.1"));
    EXPECT_TRUE(Exists(HKEY_CLASSES_ROOT, u"CLSID\\{AE6DF448-F093-4FCA-AC1A-99B7A412DF89}"));

    ASSERT_EQ(locator.UnregisterScript(Script("locator/EngineLocatorServer.rgs")), ERROR_SUCCESS);
    EXPECT_FALSE(Exists(HKEY_CLASSES_ROOT, u"EngineLocatorServer.Locator"));
    EXPECT_FALSE(Exists(HKEY_CLASSES_ROOT, u"CLSID\\{AE6DF448-F093-4FCA-AC1A-99B7A412DF89}"));
    // CLSID stays even after the classes of both servers are gone.
    EXPECT_TRUE(Exists(HKEY_CLASSES_ROOT, u"CLSID"));
    // Unregistering twice finds nothing to do and is no error.
    EXPECT_EQ(engine.UnregisterScript(Script("engine/ej/server/EjEngineServer.rgs")), ERROR_SUCCESS);
}

// Plants a stale subkey and a stale value, then registers again. The keys are replaced and not
// merged, so InprocServer32 and Obsolete vanish while LocalServer32 is written anew.
TEST(Registrar, RegisteringAgainRemovesStaleEntriesOfForceRemoveKeys) {
    Registrar registrar = EngineRegistrar();
    ASSERT_EQ(registrar.RegisterScript(Script("engine/ej/server/EjEngineServer.rgs")), ERROR_SUCCESS);
    HKEY stale = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, (std::u16string(kClassKey) + u"\\InprocServer32").c_str(),
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &stale, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(stale);
    HKEY engine = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEngineKey, 0, KEY_SET_VALUE, &engine), 0);
    const char16_t old[] = u"old";
    // The size includes the terminator: four units, eight bytes.
    RegSetValueExW(engine, u"Obsolete", 0, REG_SZ, reinterpret_cast<const BYTE*>(old), sizeof old);
    RegCloseKey(engine);

    ASSERT_EQ(registrar.RegisterScript(Script("engine/ej/server/EjEngineServer.rgs")), ERROR_SUCCESS);
    EXPECT_FALSE(Exists(HKEY_CLASSES_ROOT, std::u16string(kClassKey) + u"\\InprocServer32"));
    EXPECT_TRUE(Exists(HKEY_CLASSES_ROOT, std::u16string(kClassKey) + u"\\LocalServer32"));
    // Obsolete would make it 12.
    EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, kEngineKey).size(), 11u);
}

// With neither a Module replacement nor a call to SetModulePath, %Module% becomes the path of the
// running executable.
TEST(Registrar, ModuleIsTheRunningProgramUnlessGiven) {
    Registrar registrar;
    // Without val in front, a name with = makes a key and sets its default value, which is why
    // ReadText is called with a null name below.
    ASSERT_EQ(registrar.RegisterScript(u"HKCU { Server = s '%Module%' }"), ERROR_SUCCESS)
        << registrar.ErrorText();
    char path[4096];
    // readlink adds no terminator, so the view below is bounded by the length it returns.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    ASSERT_GT(length, 0);
    std::u16string expected;
    ASSERT_TRUE(registry::DecodeUtf8(std::string_view(path, static_cast<size_t>(length)), expected));
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, u"Server", nullptr), expected);
}

// A refused path is nullopt, while an empty path is valid and gives an empty text; a caller has to
// tell the two apart.
TEST(Registrar, NativePathsDecodeOnlyFromValidUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::u16string> wide;
    };
    // C3 A9 gives (3 << 6) + 0x29 = U+00E9, and E3 83 87 gives 0x3000 + 0xC0 + 7 = U+30C7. A bare
    // E9 announces a three-byte sequence, so the slash after it is an error. The literal with C0
    // AF is split before b, which would otherwise be read as one more hex digit of the escape.
    const Case cases[] = {
        {"ascii", "/opt/pennaro/lib.so", u"/opt/pennaro/lib.so"},
        {"two-byte", "/home/Jos\xC3\xA9/lib.so", u"/home/Jos\u00E9/lib.so"},
        {"three-byte", "/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF", u"/\u30C7\u30FC\u30BF"},
        {"four-byte", "/\xF0\x9F\x98\x80", u"/\U0001F600"},
        {"empty", "", u""},
        {"truncated at the end", "/Jos\xC3", std::nullopt},
        {"truncated before ascii", "/\xE3\x83/x", std::nullopt},
        {"lone continuation", "/\x80", std::nullopt},
        {"overlong slash", "/a\xC0\xAF" "b", std::nullopt},
        {"overlong three-byte", "/\xE0\x80\xAF", std::nullopt},
        {"surrogate", "/\xED\xA0\x80", std::nullopt},
        {"past U+10FFFF", "/\xF4\x90\x80\x80", std::nullopt},
        {"latin-1 byte", "/Jos\xE9/lib.so", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WidePathFromNative(c.bytes), c.wide);
    }
}

// The refusal lasts beyond SetModulePath: the next script that uses %Module% fails with the same
// error instead of falling back on the running program's path, and it writes no key.
TEST(Registrar, ModulePathThatIsNotUtf8IsRefused) {
    Registrar registrar;
    EXPECT_EQ(registrar.SetModulePath("/home/Jos\xE9/lib.so"), ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(registrar.RegisterScript(u"HKCU { Server = s '%Module%' }"), ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_FALSE(registrar.ErrorText().empty());
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, u"Server", nullptr), u"<no key>");

    // A good path ends the earlier refusal. Its apostrophe lands inside a quoted script text and
    // must not close it.
    ASSERT_EQ(registrar.SetModulePath("/home/Jos\xC3\xA9/it's.so"), ERROR_SUCCESS);
    ASSERT_EQ(registrar.RegisterScript(u"HKCU { Server = s '%Module%' }"), ERROR_SUCCESS)
        << registrar.ErrorText();
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, u"Server", nullptr), u"/home/Jos\u00E9/it's.so");
}

// In the script itself an apostrophe within quotes is written twice. A replacement may hold it
// single or doubled, and both come out as one.
TEST(Registrar, ApostrophesInValuesAndReplacements) {
    struct Case {
        const char16_t* module;
        const char16_t* expected;
    } const cases[] = {
        {u"/home/o'brien/a b/server", u"/home/o'brien/a b/server"},
        {u"/home/o''brien/a b/server", u"/home/o'brien/a b/server"},  // given doubled
    };
    for (const Case& c : cases) {
        Registrar registrar;
        // The name is MODULE here and %module% in the script, so replacement names match without
        // regard to case. The given value takes the place of the running program's path.
        registrar.AddReplacement(u"MODULE", c.module);
        ASSERT_EQ(registrar.RegisterScript(
                      u"HKCU { 'It''s' = s 'don''t' { LocalServer32 = s '%module%' } }"),
                  ERROR_SUCCESS)
            << registrar.ErrorText();
        EXPECT_EQ(ReadText(HKEY_CURRENT_USER, u"It's", nullptr), u"don't");
        EXPECT_EQ(ReadText(HKEY_CURRENT_USER, u"It's\\LocalServer32", nullptr), c.expected);
    }
}

// Covers keywords, root and replacement names in mixed case, %% for a percent sign, decimal and 0x
// numbers, and binary data as hex digits. The empty name '' stands for the default value of the
// key around it.
TEST(Registrar, KeywordsValuesAndEmptyNames) {
    Registrar registrar;
    registrar.AddReplacement(u"Name", u"Tool");
    ASSERT_EQ(registrar.RegisterScript(
                  u"hkey_current_user\n"
                  u"{\n"
                  u"  NOREMOVE Software\n"
                  u"  {\n"
                  u"    forceremove %NAME% = s 'The %name%, 100%% sure'\n"
                  u"    {\n"
                  u"      VAL Count = d 42\n"
                  u"      val Mask = d 0x1F\n"
                  u"      val Data = b '0aFF10'\n"
                  u"      '' = s 'default set again'\n"
                  u"      Gone = s 'x'\n"
                  u"    }\n"
                  u"  }\n"
                  u"}\n"),
              ERROR_SUCCESS)
        << registrar.ErrorText();
    // The '' entry comes later in the script and wins over "The Tool, 100% sure", which the key's
    // own line gave.
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, u"Software\\Tool", nullptr), u"default set again");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Tool", 0, KEY_READ, &key), 0);
    DWORD number = 0, size = 4, type = 0;
    RegQueryValueExW(key, u"Count", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, 42u);
    // size still holds 4 from the read of Count, just what this number needs.
    RegQueryValueExW(key, u"Mask", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
    EXPECT_EQ(number, 0x1Fu);
    BYTE data[8];
    // The buffer is larger than the three bytes expected; size comes back as 3 and bounds the
    // comparison.
    size = sizeof data;
    RegQueryValueExW(key, u"Data", nullptr, &type, data, &size);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::vector<BYTE>(data, data + size), (std::vector<BYTE>{0x0a, 0xff, 0x10}));
    RegCloseKey(key);

    // Delete removes a key when the script is registered.
    ASSERT_EQ(registrar.RegisterScript(u"HKCU { NoRemove Software { NoRemove Tool { Delete Gone } } }"),
              ERROR_SUCCESS);
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, u"Software\\Tool\\Gone"));
    EXPECT_TRUE(Exists(HKEY_CURRENT_USER, u"Software\\Tool"));
}

// Mine goes because the script names it. Shared stays, since Theirs is still below it and is
// unknown to the script, while Alone has nothing left once Leaf is gone.
TEST(Registrar, PlainKeysGoOnUnregisteringOnlyWhenNothingIsLeftBelow) {
    Registrar registrar;
    const std::u16string script = u"HKCU { Shared { Mine = s 'x' } Alone { Leaf { } } }";
    ASSERT_EQ(registrar.RegisterScript(script), ERROR_SUCCESS);
    HKEY other = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Shared\\Theirs", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &other, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(other);
    ASSERT_EQ(registrar.UnregisterScript(script), ERROR_SUCCESS);
    EXPECT_TRUE(Exists(HKEY_CURRENT_USER, u"Shared\\Theirs"));
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, u"Shared\\Mine"));
    EXPECT_FALSE(Exists(HKEY_CURRENT_USER, u"Alone"));
}

// Apart from the stray equals, the scripts put a correct key, Before, ahead of the mistake. That
// it is absent afterwards shows that a script is checked to its end before the first write.
TEST(Registrar, ScriptMistakesChangeNothing) {
    struct Case {
        const char* what;
        const char16_t* script;
    } const cases[] = {
        {"unknown replacement", u"HKCU { Before { } After = s '%Nope%' }"},
        {"unclosed quote", u"HKCU { Before { } After = s 'abc }"},
        {"missing brace", u"HKCU { Before { } After { }"},
        {"unknown root", u"HKCU { Before { } } HKEY_USERS { }"},
        {"bad number", u"HKCU { Before { } val N = d 12x }"},
        {"number too big", u"HKCU { Before { } val N = d 4294967296 }"},
        {"odd hex", u"HKCU { Before { } val B = b 'abc' }"},
        {"unknown type", u"HKCU { Before { } val B = q 'abc' }"},
        {"val without value", u"HKCU { Before { } val B }"},
        {"val with subkeys", u"HKCU { Before { } val B = s 'x' { } }"},
        {"lone percent", u"HKCU { Before { } After = s '100%' }"},
        {"stray equals", u"HKCU { = s 'x' }"},
    };
    // 4294967296 is 2^32, one more than a DWORD holds, and must be refused rather than wrapped to
    // 0. The hex text abc has three digits, which do not divide into bytes.
    for (const Case& c : cases) {
        Registrar registrar;
        EXPECT_EQ(registrar.RegisterScript(c.script), ERROR_INVALID_DATA) << c.what;
        EXPECT_NE(registrar.ErrorText().find("line"), std::string::npos) << c.what;
        EXPECT_FALSE(Exists(HKEY_CURRENT_USER, u"Before")) << c.what;
    }
}

}  // namespace
}  // namespace pennaro
