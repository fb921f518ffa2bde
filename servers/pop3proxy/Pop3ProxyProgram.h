#pragma once
// The program MailProxyTranslator over its module. The command line is
// scanned for a "-" or "/" whose rest of the line is (without regard to
// case) "UnregServer" (the registrar script removed; the type library stays
// registered), "RegServer" (the script and the type library) or "Startup"
// (the proxy started at once: Running 1 on the program's own object);
// anything else runs it idle, waiting for clients. While it runs it holds
// the named mutex "MailProxyTranslator"; it ends, with status 0, once
// Running is 0 and the last client has let go.
//
// The stored engine pair and style are read at the start, handed to every
// proxy the object starts, and written back at a clean end. Log lines
// ("listening on 127.0.0.1:<port>") go to standard output, warnings to
// standard error.
#include <span>

#include "platform/com/ServerModule.h"
#include "servers/pop3proxy/ComNQPop3ProxyServer.h"

namespace pennaro {

// "Startup" as the last thing on the command line.
bool HasStartupSwitch(int argc, char** argv);

// parts.notices is replaced by the program's own.
int RunMailProxyTranslator(CExeModule& module, std::span<const ObjectMapEntry> map,
                           Pop3ProxyParts parts, int argc, char** argv);

}  // namespace pennaro
