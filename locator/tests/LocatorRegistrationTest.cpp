// The locator class's own registration routine, over the registrar script
// this test program carries as the locator server does.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "locator/TranslationEngineLocator.h"
#include "platform/com/ClassesRoot.h"
#include "platform/com/ServerModule.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::locator {
namespace {

// Handed to the registrar as ModuleLibrary and expected back, character for character, as the text
// of LocalServerLibrary.
constexpr char16_t kLibrary[] = u"/opt/pennaro/libEngineLocatorServer.so";
constexpr char16_t kClassKey[] = u"CLSID\\{AE6DF448-F093-4FCA-AC1A-99B7A412DF89}";
constexpr char16_t kTitle[] = u"Pennaro V6 Translation Engine Locator Class";

// A module that names a library of its own, as a server's module does.
class ModuleWithLibrary : public CExeModule {
  protected:
    // The base call keeps the replacements every module supplies; this override adds only the
    // library path. Without it the script would have no value of this module's own for
    // ModuleLibrary.
    void AddModuleReplacement(Registrar& registrar) override {
        CExeModule::AddModuleReplacement(registrar);
        registrar.AddReplacement(u"ModuleLibrary", kLibrary);
    }
};

// The running program's path, resolved through /proc/self/exe and widened from UTF-8. It is the
// value LocalServer32 must hold, since the registering server is the test program itself.
std::u16string ThisProgram() {
    char path[PATH_MAX];
    std::u16string wide;
    EXPECT_NE(realpath("/proc/self/exe", path), nullptr);
    EXPECT_TRUE(DecodeUtf8(path, wide));
    return wide;
}

TEST(LocatorRegistration, TheClassRowAppliesTheLocatorsScriptWithItsValues) {
    // No module: nothing to take the script from.
    EXPECT_EQ(TranslationEngineLocator::UpdateRegistry(true), E_UNEXPECTED);

    // Constructed only after the check above, which needs a process without a module.
    ModuleWithLibrary module;
    const ObjectMapEntry map[] = {ObjectEntry<TranslationEngineLocator>()};
    // The map has to be given before RegisterServer, which registers the classes named in it.
    module.Init(map);
    ASSERT_EQ(module.RegisterServer(), S_OK);
    const std::u16string classKey = kClassKey;
    for (const char16_t* key : {u"EngineLocatorServer.Locator", u"EngineLocatorServer.Locator.1", kClassKey}) {
        // Copies each UTF-16 unit into one char, which is enough here because the three keys are
        // plain ASCII.
        SCOPED_TRACE(std::string(key, key + std::char_traits<char16_t>::length(key)));
        EXPECT_EQ(ReadClassesRootText(key), kTitle);
    }
    EXPECT_EQ(ReadClassesRootText(u"EngineLocatorServer.Locator\\CLSID"),
              u"{AE6DF448-F093-4FCA-AC1A-99B7A412DF89}");
    EXPECT_EQ(ReadClassesRootText(classKey + u"\\ProgID"), u"EngineLocatorServer.Locator.1");
    EXPECT_EQ(ReadClassesRootText(classKey + u"\\VersionIndependentProgID"), u"EngineLocatorServer.Locator");
    EXPECT_EQ(ReadClassesRootText(classKey + u"\\LocalServer32"), ThisProgram());
    EXPECT_EQ(ReadClassesRootText(classKey + u"\\LocalServerLibrary"), kLibrary);

    // Unregistering must take away the class key and both ProgID keys, so reading them gives no
    // text at all rather than an empty one.
    ASSERT_EQ(module.UnregisterServer(), S_OK);
    EXPECT_FALSE(ReadClassesRootText(kClassKey));
    EXPECT_FALSE(ReadClassesRootText(u"EngineLocatorServer.Locator"));
    EXPECT_FALSE(ReadClassesRootText(u"EngineLocatorServer.Locator.1"));
}

}  // namespace
}  // namespace pennaro::locator
