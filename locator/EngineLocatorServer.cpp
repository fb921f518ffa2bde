// EngineLocatorServer: the engine locator as a local server. Clients create
// its TranslationEngineLocator class; the process ends once its last locator,
// specification, creation worker and client lock have gone. "-RegServer" /
// "-UnregServer" write or remove its class keys (with the module as
// LocalServerLibrary, for activation without a session bus).
#include "locator/TranslationEngineLocator.h"
#include "platform/com/LocalServerProgram.h"
#include "platform/interfaces/EngineLocator.h"

namespace pennaro::locator {
namespace {

constexpr WORD kRegistryScript = 101;

CExeModule module;

HRESULT UpdateLocatorRegistry(bool registering) {
    const RegistrarReplacement replacements[] = {
        {u"RegCompany", u"Quillon Corp."},
        {u"RegProduct", u"PennaroV6"},
        {u"Product", u"Pennaro V6"},
        {u"ProductJ", u"Pennaro！V6"},
        {u"ClsID", GuidToText(CLSID_TranslationEngineLocator)},
        {u"ProgID", u"EngineLocatorServer.Locator"},
    };
    return module.UpdateRegistryFromResource(kRegistryScript, registering, replacements);
}

const ObjectMapEntry kObjectMap[] = {
    {&CLSID_TranslationEngineLocator, &UpdateLocatorRegistry, &TranslationEngineLocator::CreateInstance,
     &CComClassFactory::Make},
};

int ServerMain(int argc, char** argv) {
    LocalServerProgram program;
    program.name = "EngineLocatorServer";
    program.typeLibrary = &TypeLibrary_TranslationEngineLocatorLib();
    return RunLocalServerProgram(module, kObjectMap, program, argc, argv);
}

}  // namespace
}  // namespace pennaro::locator

PENNARO_LOCAL_SERVER_ENTRY(pennaro::locator::ServerMain)
