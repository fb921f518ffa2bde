#include "servers/webproxy/program/WebProxyServerMain.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <string>
#include <string_view>

#include "platform/com/LocalServerProgram.h"
#include "platform/interfaces/ProxyServer.h"
#include "platform/prefs/UiLanguage.h"
#include "servers/webproxy/HTTPProxyTranslationApp.h"
#include "servers/webproxy/ProxySwitches.h"

namespace pennaro {
namespace {

CExeModule module;
CComObjectGlobal<HTTPProxyTranslationApp>* application = nullptr;

// Every creation answers the one object.
HRESULT CreateApplication(IUnknown* outer, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (application == nullptr) return E_UNEXPECTED;
    return application->QueryInterface(iid, object);
}

const ObjectMapEntry kObjectMap[] = {{&ProxyServerLib::CLSID_WebTranslatorApp, &HTTPProxyTranslationApp::UpdateRegistry,
                                      &CreateApplication, &CComClassFactory::Make}};

// The server program beside this module: what the start-up entry starts.
std::string ProgramPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ProgramPath), &info) == 0 || info.dli_fname == nullptr) return {};
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr) return {};
    std::string path = resolved;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    path = path.substr(0, slash + 1) + "WebProxyTranslator";
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

}  // namespace

int WebProxyServerMain(int argc, char** argv) {
    const bool joined = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    const TypeLibraryDescription& library = TypeLibrary_ProxyServerLib();
    module.Init(kObjectMap, library.libid);
    int status = 0;
    const ProxySwitch chosen = ScanProxySwitch(argc, argv);
    if (chosen == ProxySwitch::RegServer) {
        HRESULT hr = detail::RegisterServerTypeLibrary(&library);
        if (SUCCEEDED(hr)) hr = module.RegisterServer();
        if (FAILED(hr)) {
            std::fprintf(stderr, "WebProxyTranslator: registration failed (0x%08X)\n", static_cast<unsigned>(hr));
            status = 1;
        }
    } else if (chosen == ProxySwitch::UnregServer) {
        HRESULT hr = module.UnregisterServer();
        if (SUCCEEDED(hr)) hr = detail::UnregisterServerTypeLibrary(&library);
        if (FAILED(hr)) {
            std::fprintf(stderr, "WebProxyTranslator: unregistration failed (0x%08X)\n", static_cast<unsigned>(hr));
            status = 1;
        }
    } else {
        // Chosen once here (and "English" written when the choice is absent);
        // the proxy reads it again at every start.
        ReadUiLanguage();
        detail::RegisterServerTypeLibrary(&library);
        application = new CComObjectGlobal<HTTPProxyTranslationApp>;
        application->SetProgramPath(ProgramPath());
        // Its running-object registration holds the module from here on.
        if (chosen == ProxySwitch::Startup) application->put_Running(1);
        LocalServerRun run;
        run.embedding = StartedByActivation(argc, argv);
        status = module.Run(run);
        if (status == kServerNotRegisteredStatus)
            std::fprintf(stderr, "WebProxyTranslator: its class object could not be registered\n");
        delete application;
        application = nullptr;
    }
    module.Term();
    if (joined) CoUninitialize();
    return status;
}

}  // namespace pennaro
