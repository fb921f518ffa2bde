// MailFileTranslator: one mail at a time from English to Japanese, written
// back as a new mail file and opened. Its applet object serves one client
// per process.
#include "servers/mailfile/EngineTranslationSuite.h"
#include "servers/mailfile/MailFileProgram.h"
#include "servers/mailfile/SorelOEEmlTransObject.h"

namespace pennaro {
namespace {

CExeModule module;

const ObjectMapEntry kObjectMap[] = {ObjectEntry<CSorelOEEmlTrans>()};

int ServerMain(int argc, char** argv) {
    MailFileProgramSetup setup;
    setup.makeSuite = [] { return std::make_unique<EngineTranslationSuite>(); };
    return RunMailFileTranslator(module, kObjectMap, setup, argc, argv);
}

}  // namespace
}  // namespace pennaro

PENNARO_LOCAL_SERVER_ENTRY(pennaro::ServerMain)
