// WebPageTranslator: the web page translation server. The browser add-ins,
// and any browser through the command window, get pages translated at
// "http://localhost:<port>/<command>|<page address>". Other programs reach
// its one object ("WebPageTranslator.Application") to switch it on and
// read its port; "/Startup" switches it on at once. "/RegServer" and
// "/UnregServer" write or remove its keys.
#include "platform/com/ServerModule.h"
#include "platform/interfaces/WebPageServer.h"
#include "servers/webpage/WebPagePrefFiles.h"
#include "servers/webpage/WebPageTranslationApp.h"
#include "servers/webproxy/program/WebServerProgram.h"

namespace pennaro {
namespace {

CExeModule module;
CComObjectGlobal<WebPageTranslationApp>* application = nullptr;

const ObjectMapEntry kObjectMap[] = {
    {&WebPageServerLib::CLSID_WebPageTranslatorApp, &WebPageTranslationApp::UpdateRegistry,
     &CreateTheApplication<WebPageTranslationApp, &application>, &CComClassFactory::Make}};

int WebPageServerMain(int argc, char** argv) {
    WebServerProgram program{"WebPageTranslator", &TypeLibrary_WebPageServerLib(), &UseWebPagePreferences};
    return RunWebServerProgram(module, kObjectMap, program, application, [](WebPageTranslationApp&) {}, argc, argv);
}

}  // namespace
}  // namespace pennaro

PENNARO_LOCAL_SERVER_ENTRY(pennaro::WebPageServerMain)
