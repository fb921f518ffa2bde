#pragma once
// The main of the two web translation server programs (WebProxyTranslator
// and WebPageTranslator) over their one application object: "/RegServer"
// and "/UnregServer" write and remove the class and the type library;
// otherwise the user-interface language is chosen, the object is made (one
// for every activation: each creation answers it), "/Startup" switches it
// on, and the program serves until the module's last lock goes. The
// object's running-object registration is such a lock while it runs.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "platform/com/LocalServerProgram.h"
#include "platform/prefs/UiLanguage.h"
#include "servers/webproxy/ProxySwitches.h"

namespace pennaro {

struct WebServerProgram {
    const char* name;                      // in messages
    const TypeLibraryDescription* library;
    // Before the object is made (the page server points the shared
    // preference files at its own keys).
    void (*beforeStart)() = nullptr;
};

// The program `name` beside this module, resolved; "" when there is none.
inline std::string ProgramBesideModule(const char* name) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ProgramBesideModule), &info) == 0 || info.dli_fname == nullptr) return {};
    char resolved[PATH_MAX];
    if (realpath(info.dli_fname, resolved) == nullptr) return {};
    std::string path = resolved;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    path = path.substr(0, slash + 1) + name;
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// App: a class of the server scaffolding with put_Running; `application`
// is where the object lives while the program serves (the object map's
// creation answers it).
template <typename App, typename Configure>
int RunWebServerProgram(CExeModule& module, std::span<const ObjectMapEntry> map, const WebServerProgram& program,
                        CComObjectGlobal<App>*& application, Configure configure, int argc, char** argv) {
    const bool joined = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    module.Init(map, program.library->libid);
    int status = 0;
    const ProxySwitch chosen = ScanProxySwitch(argc, argv);
    if (chosen == ProxySwitch::RegServer) {
        HRESULT hr = detail::RegisterServerTypeLibrary(program.library);
        if (SUCCEEDED(hr)) hr = module.RegisterServer();
        if (FAILED(hr)) status = detail::ReportServerFailure(LocalServerProgram{program.name}, "registration", hr);
    } else if (chosen == ProxySwitch::UnregServer) {
        HRESULT hr = module.UnregisterServer();
        if (SUCCEEDED(hr)) hr = detail::UnregisterServerTypeLibrary(program.library);
        if (FAILED(hr)) status = detail::ReportServerFailure(LocalServerProgram{program.name}, "unregistration", hr);
    } else {
        if (program.beforeStart) program.beforeStart();
        // Chosen once here ("English" written when the choice is absent);
        // every start of the server reads it again.
        ReadUiLanguage();
        detail::RegisterServerTypeLibrary(program.library);
        application = new CComObjectGlobal<App>;
        configure(*application);
        if (chosen == ProxySwitch::Startup) application->put_Running(1);
        LocalServerRun run;
        run.embedding = StartedByActivation(argc, argv);
        status = module.Run(run);
        if (status == kServerNotRegisteredStatus)
            std::fprintf(stderr, "%s: its class object could not be registered\n", program.name);
        delete application;
        application = nullptr;
    }
    module.Term();
    if (joined) CoUninitialize();
    return status;
}

// The object map's creation for such a program: every creation answers
// the one object.
template <typename App, CComObjectGlobal<App>** Application>
HRESULT CreateTheApplication(IUnknown* outer, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    if (*Application == nullptr) return E_UNEXPECTED;
    return (*Application)->QueryInterface(iid, object);
}

}  // namespace pennaro
