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

CExeModule module;

const ObjectMapEntry kObjectMap[] = {ObjectEntry<TranslationEngineLocator>()};

int ServerMain(int argc, char** argv) {
    LocalServerProgram program;
    program.name = "EngineLocatorServer";
    program.typeLibrary = &TypeLibrary_TranslationEngineLocatorLib();
    return RunLocalServerProgram(module, kObjectMap, program, argc, argv);
}

}  // namespace
}  // namespace pennaro::locator

PENNARO_LOCAL_SERVER_ENTRY(pennaro::locator::ServerMain)
