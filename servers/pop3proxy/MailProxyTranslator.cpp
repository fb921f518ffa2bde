// MailProxyTranslator: the POP3 translation proxy as a local server. Its one
// application object switches the proxy on and off; the proxy translates
// the chosen mails with the engine of the stored pair and style.
#include "platform/com/SingletonObject.h"
#include "servers/pop3proxy/Pennaro2000Engine.h"
#include "servers/pop3proxy/Pop3ProxyProgram.h"

namespace pennaro {
namespace {

CExeModule module;

const ObjectMapEntry kObjectMap[] = {SingletonObjectEntry<ComNQPop3ProxyServer>()};

int ServerMain(int argc, char** argv) {
    Pop3ProxyParts parts;
    parts.makeEngine = [] { return std::make_unique<Pennaro2000Engine>(); };
    return RunMailProxyTranslator(module, kObjectMap, std::move(parts), argc, argv);
}

}  // namespace
}  // namespace pennaro

PENNARO_LOCAL_SERVER_ENTRY(pennaro::ServerMain)
