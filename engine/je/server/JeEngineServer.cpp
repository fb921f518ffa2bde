// JeEngineServer: the J-to-E engine as a local server. Clients create its
// TranslationEngine class by ProgID or class id and share the one process,
// which ends once its last engine, specification, job and client lock have
// gone. "-RegServer" / "-UnregServer" write or remove its registration: the
// class keys (with the module as LocalServerLibrary, which activation without
// a session bus loads in-process) and the engine's key under the machine's
// TranslationEngines key, through which the locator finds it. Before serving,
// the start-up publishes the translation library's folders; a start-up that
// fails ends the process with status 1, serving nothing. The translation
// library is ended after the last client has gone.
#include <cstdio>

#include "engine/je/service/TranslationEngine.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "platform/com/LocalServerProgram.h"
#include "platform/com/SuiteRegistrar.h"
#include "platform/interfaces/EngineLocator.h"
#include "platform/interfaces/JeTranslationEngine.h"

namespace pennaro::je {
namespace {

constexpr WORD kRegistryScript = 101;

CExeModule module;

HRESULT UpdateEngineRegistry(bool registering) {
    return UpdateSuiteRegistry(kRegistryScript, registering,
                               ZRJETranslationEngineLib::CLSID_TranslationEngine,
                               u"JeEngineServer.TranslationEngine",
                               {
                                   {u"EngineVersion", u"6.5"},
                                   {u"OptionsEditor", u"JeStyleEditor.OptionsEditor"},
                                   {u"DivadedozeDurizod", u"LexiconGlance.Application"},
                                   {u"UDEditor", u"DictionaryWorkbench.Application"},
                                   {u"REDOzavir", u"ExampleBankEditor.Application"},
                                   {u"FuzzyEditor", u""},
                                   {u"USEFEditor", u""},
                                   {u"PreEditor", u""},
                                   {u"PostEditor", u""},
                                   {u"EngineTitle", u"Pennaro V6"},
                               });
}

const ObjectMapEntry kObjectMap[] = {
    {&ZRJETranslationEngineLib::CLSID_TranslationEngine, &UpdateEngineRegistry, &TranslationEngine::CreateInstance,
     &CComClassFactory::Make},
};

// The library's folders published before serving; a program folder without
// the library or its system data, or a registry that cannot be written,
// leaves the server nothing to serve.
int StartUp() {
    const JeStartupResult result = EngineStartup();
    if (result.ok) return 0;
    std::fprintf(stderr, "JeEngineServer: %s\n",
                 result.programFolderIncomplete ? "the translation library is not in its folder"
                                                : "the library's folders could not be written to the registry");
    return 1;
}

int ServerMain(int argc, char** argv) {
    LocalServerProgram program;
    program.name = "JeEngineServer";
    // Other programs tell by it that the engine runs.
    program.mutexName = "JeEngineServer";
    program.typeLibrary = &TypeLibrary_ZRJETranslationEngineLib();
    // The engine's specification answers the locator's interface.
    program.sharedTypeLibrary = &TypeLibrary_TranslationEngineLocatorLib();
    program.commonTypeLibrary = &TypeLibrary_TranslationEngineInterfacesLib();
    program.startUp = &StartUp;
    const int status = RunLocalServerProgram(module, kObjectMap, program, argc, argv);
    try {
        DivedezEngineWrapper::Shutdown();
    } catch (...) {
    }
    return status;
}

}  // namespace
}  // namespace pennaro::je

PENNARO_LOCAL_SERVER_ENTRY(pennaro::je::ServerMain)
