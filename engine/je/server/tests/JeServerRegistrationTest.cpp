// The J-to-E engine server's command line without a bus: registration in the
// test's configuration beside the E-to-J engine's, removal, and the shared
// interfaces' registration kept while either engine is registered.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/com/LocalServerProgram.h"
#include "platform/com/TypeLibrary.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "platform/interfaces/JeTranslationEngine.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/RegistryText.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::testing {
namespace {

constexpr char16_t kEngines[] = u"Software\\Quillon Corp.\\PennaroV6\\TranslationEngines";
constexpr char16_t kEngineKey[] =
    u"Software\\Quillon Corp.\\PennaroV6\\TranslationEngines\\Pennaro V6 J to E Translation Engine 6.5";
constexpr char16_t kEjEngineKey[] =
    u"Software\\Quillon Corp.\\PennaroV6\\TranslationEngines\\Pennaro V6 E to J Translation Engine 6.5";
constexpr char16_t kClassKey[] = u"CLSID\\{66751F80-812B-498C-8067-36D242D343E9}";
constexpr char16_t kTypeLibrary[] = u"TypeLib\\{7AC61723-15C6-42DE-9BB4-EAB56628B890}\\6.5";

std::u16string InterfaceKey(REFIID iid) { return u"Interface\\" + GuidToText(iid); }

int StatusOf(const char* program, const std::vector<std::string>& arguments) {
    return RunProgram(program, arguments).status;
}

TEST(JeEngineServerRegistration, RegServerWritesTheEngineKeyAndTheClassWithItsLibrary) {
    ASSERT_EQ(StatusOf(JE_ENGINE_SERVER, {"-RegServer"}), 0);
    const struct {
        const char16_t* name;
        const char16_t* value;
    } values[] = {
        {u"SourceLanguage", u"Japanese"},
        {u"TranslationLanguage", u"English"},
        {u"TranslationEngine", u"JeEngineServer.TranslationEngine.1"},
        {u"PreferencesEditor", u"JeStyleEditor.OptionsEditor.1"},
        {u"DivadedozeDurizod", u"LexiconGlance.Application"},
        {u"UDEditor", u"DictionaryWorkbench.Application"},
        {u"REDOzavir", u"ExampleBankEditor.Application"},
        {u"FuzzyEditor", u""},
        {u"USEFEditor", u""},
        {u"PreEditor", u""},
        {u"PostEditor", u""},
    };
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEngineKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD count = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                     nullptr, nullptr);
    RegCloseKey(key);
    EXPECT_EQ(count, 11u);
    for (const auto& v : values) {
        EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kEngineKey, v.name), std::u16string_view(v.value))
            << std::string(v.name, v.name + std::char_traits<char16_t>::length(v.name));
    }
    const std::u16string classKey = kClassKey;
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, classKey, nullptr), u"Pennaro V6 J to E TranslationEngine Class");
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, classKey + u"\\LocalServer32", nullptr), RealPathText(JE_ENGINE_SERVER));
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, classKey + u"\\LocalServerLibrary", nullptr),
              RealPathText(JE_ENGINE_SERVER_LIBRARY));
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, classKey + u"\\ProgID", nullptr), u"JeEngineServer.TranslationEngine.1");
    EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, classKey + u"\\VersionIndependentProgID", nullptr),
              u"JeEngineServer.TranslationEngine");
    for (const char16_t* progId : {u"JeEngineServer.TranslationEngine", u"JeEngineServer.TranslationEngine.1"}) {
        EXPECT_EQ(RegistryText(HKEY_CLASSES_ROOT, std::u16string(progId) + u"\\CLSID", nullptr),
                  u"{66751F80-812B-498C-8067-36D242D343E9}");
    }
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, kTypeLibrary));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, InterfaceKey(IID_ITranslationEngine3)));
}

TEST(JeEngineServerRegistration, UnregServerKeepsTheOtherEngineAndWhatItShares) {
    ASSERT_EQ(StatusOf(EJ_ENGINE_SERVER, {"-RegServer"}), 0);
    ASSERT_EQ(StatusOf(JE_ENGINE_SERVER, {"-RegServer"}), 0);
    ASSERT_EQ(StatusOf(JE_ENGINE_SERVER, {"/UNREGSERVER"}), 0);
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kEngineKey));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kClassKey));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"JeEngineServer.TranslationEngine"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, u"JeEngineServer.TranslationEngine.1"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kTypeLibrary));
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kEngines));
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kEjEngineKey));
    // The interfaces both engines share stay registered for the E-to-J one.
    for (const IID* iid : {&IID_ITranslationEngine3, &IID_ITranslationPreferences2, &IID_IBackgroundTranslation2}) {
        EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, InterfaceKey(*iid))) << GuidToNarrowText(*iid);
    }
    const TypeLibraryDescription& shared = TypeLibrary_TranslationEngineInterfacesLib();
    ComPtr<ITypeLib> loaded;
    EXPECT_EQ(LoadRegTypeLib(*shared.libid, shared.major, shared.minor, shared.lcid, &loaded), S_OK);
    // Nothing left to remove is no failure; the last engine takes the shared ones.
    EXPECT_EQ(StatusOf(JE_ENGINE_SERVER, {"-unregserver"}), 0);
    ASSERT_EQ(StatusOf(EJ_ENGINE_SERVER, {"-UnregServer"}), 0);
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, InterfaceKey(IID_ITranslationEngine3)));
    EXPECT_EQ(LoadRegTypeLib(*shared.libid, shared.major, shared.minor, shared.lcid, &loaded),
              TYPE_E_LIBNOTREGISTERED);
}

TEST(JeEngineServerRegistration, OnlyASwitchAtTheEndOfTheLineCounts) {
    const struct {
        std::vector<const char*> arguments;
        ServerSwitch expected;
    } cases[] = {
        {{"-RegServer"}, ServerSwitch::RegServer},
        {{"/regserver"}, ServerSwitch::RegServer},
        {{"x", "-UNREGSERVER"}, ServerSwitch::UnregServer},
        {{"-RegServer", "now"}, ServerSwitch::Serve},
        {{"-Embedding"}, ServerSwitch::Serve},
        {{}, ServerSwitch::Serve},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("JeEngineServer")};
        for (const char* a : c.arguments) argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(ScanServerSwitch(static_cast<int>(argv.size()), argv.data()), c.expected);
    }
}

}  // namespace
}  // namespace pennaro::testing
