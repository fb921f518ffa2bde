// WebProxyTranslator: the web proxy translation server. Other programs
// reach its one object (WebTranslatorApp, "WebProxyTranslator.Application")
// to switch the proxy on and off; "/Startup" switches it on at once. The
// program ends when the last reference to the object goes (the proxy's
// running-object registration is one). "/RegServer" and "/UnregServer"
// write or remove its keys.
#include "platform/com/ServerModule.h"
#include "servers/webproxy/program/WebProxyServerMain.h"

PENNARO_LOCAL_SERVER_ENTRY(pennaro::WebProxyServerMain)
