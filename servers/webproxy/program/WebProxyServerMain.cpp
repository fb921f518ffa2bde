#include "servers/webproxy/program/WebProxyServerMain.h"

#include "platform/interfaces/ProxyServer.h"
#include "servers/webproxy/HTTPProxyTranslationApp.h"
#include "servers/webproxy/program/WebServerProgram.h"

namespace pennaro {
namespace {

CExeModule module;
CComObjectGlobal<HTTPProxyTranslationApp>* application = nullptr;

const ObjectMapEntry kObjectMap[] = {
    {&ProxyServerLib::CLSID_WebTranslatorApp, &HTTPProxyTranslationApp::UpdateRegistry,
     &CreateTheApplication<HTTPProxyTranslationApp, &application>, &CComClassFactory::Make}};

}  // namespace

int WebProxyServerMain(int argc, char** argv) {
    WebServerProgram program{"WebProxyTranslator", &TypeLibrary_ProxyServerLib()};
    return RunWebServerProgram(
        module, kObjectMap, program, application,
        [](HTTPProxyTranslationApp& app) { app.SetProgramPath(ProgramBesideModule("WebProxyTranslator")); }, argc,
        argv);
}

}  // namespace pennaro
