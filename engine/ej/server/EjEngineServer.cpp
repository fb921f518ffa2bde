// EjEngineServer: the E-to-J engine as a local server. Clients create its
// TranslationEngine class by ProgID or class id and share the one process,
// which ends once its last engine, specification, job and client lock have
// gone. "-RegServer" / "-UnregServer" write or remove its registration: the
// class keys (with the module as LocalServerLibrary, which activation without
// a session bus loads in-process) and the engine's key under the machine's
// TranslationEngines key, through which the locator finds it.
#include "engine/ej/server/TranslationEngine.h"
#include "platform/com/LocalServerProgram.h"
#include "platform/com/SuiteRegistrar.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "platform/interfaces/EngineLocator.h"

namespace pennaro {
namespace {

constexpr WORD kRegistryScript = 104;

CExeModule module;

HRESULT UpdateEngineRegistry(bool registering) {
    return UpdateSuiteRegistry(kRegistryScript, registering,
                               SorelEJTranslationEngineLib::CLSID_TranslationEngine,
                               u"EjEngineServer.TranslationEngine",
                               {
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
                               });
}

const ObjectMapEntry kObjectMap[] = {
    {&SorelEJTranslationEngineLib::CLSID_TranslationEngine, &UpdateEngineRegistry, &TranslationEngine::CreateInstance,
     &CComClassFactory::Make},
};

int ServerMain(int argc, char** argv) {
    LocalServerProgram program;
    program.name = "EjEngineServer";
    // Other programs (the user-data converter) tell by it that the engine runs.
    program.mutexName = "EjEngineServer";
    program.typeLibrary = &TypeLibrary_SorelEJTranslationEngineLib();
    // The engine's specification answers the locator's interface.
    program.sharedTypeLibrary = &TypeLibrary_TranslationEngineLocatorLib();
    // The interfaces both engines implement.
    program.commonTypeLibrary = &TypeLibrary_TranslationEngineInterfacesLib();
    return RunLocalServerProgram(module, kObjectMap, program, argc, argv);
}

}  // namespace
}  // namespace pennaro

PENNARO_LOCAL_SERVER_ENTRY(pennaro::ServerMain)
