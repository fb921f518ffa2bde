#pragma once
// The main of a local server program over its CExeModule (ServerModule.h),
// shared by every server built with pennaro_add_local_server:
//
//   int ServerMain(int argc, char** argv) {
//       return RunLocalServerProgram(module, kObjectMap, program, argc, argv);
//   }
//
// The command line decides (ScanServerSwitch): "RegServer" registers the
// type libraries and applies every class's registration; "UnregServer"
// removes both (a common library only with its last server); anything else serves the classes for multiple use until the
// module's last lock goes. Exit status: 0; 1 when registration or
// unregistration fails (the code is printed on standard error);
// kServerNotRegisteredStatus when the class objects cannot be registered,
// the start-up's status when it fails, so a server that can serve nothing
// ends rather than idles.
#include <dlfcn.h>

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/ServerModule.h"
#include "platform/com/TypeLibrary.h"
#include "platform/sync/Mutex.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro {

enum class ServerSwitch { Serve, RegServer, UnregServer };

// The whole command line (the arguments after the program, joined by
// spaces) is searched for '-' and '/'; the rest of the line after one,
// compared without regard to case, first with "UnregServer", then with
// "RegServer", decides. So a switch counts only as the last thing on the
// line, and "-RegServer -x" serves.
inline ServerSwitch ScanServerSwitch(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    const auto sameIgnoringCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
            if (lower(a[i]) != lower(b[i])) return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '-' && line[i] != '/') continue;
        const std::string_view rest = std::string_view(line).substr(i + 1);
        if (sameIgnoringCase(rest, "UnregServer")) return ServerSwitch::UnregServer;
        if (sameIgnoringCase(rest, "RegServer")) return ServerSwitch::RegServer;
    }
    return ServerSwitch::Serve;
}

// Whether the server was started by an activation ("-Embedding").
inline bool StartedByActivation(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-Embedding" || argument == "/Embedding") return true;
    }
    return false;
}

struct LocalServerProgram {
    // The program's name in its messages.
    const char* name = "server";
    // A named mutex held for the life of the run, so that other programs can
    // tell the server runs; null for none.
    const char* mutexName = nullptr;
    // The type library the server registers with itself.
    const TypeLibraryDescription* typeLibrary = nullptr;
    // Another server's library that describes interfaces this server's
    // objects answer too: registered with the server's own (registration and
    // every start), never removed with it, since its owner may still use it.
    const TypeLibraryDescription* sharedTypeLibrary = nullptr;
    // A library of interfaces that several servers implement alike (the
    // engines' shared interfaces): registered with the server's own under
    // the server's name, and removed when the last server registered with it
    // is unregistered (RegisterSharedTypeLib).
    const TypeLibraryDescription* commonTypeLibrary = nullptr;
    // Run before serving (LocalServerRun::startUp); null for none.
    int (*startUp)() = nullptr;
};

namespace detail {

// The file of the server's code: its module (the program only loads it).
inline std::u16string ServerCodeFile() {
    Dl_info info{};
    std::u16string path;
    if (dladdr(reinterpret_cast<const void*>(&ServerCodeFile), &info) != 0 && info.dli_fname != nullptr) {
        char resolved[PATH_MAX];
        const char* file = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
        DecodeUtf8(file, path);
    }
    return path;
}

inline HRESULT RegisterServerTypeLibrary(const TypeLibraryDescription* description) {
    if (description == nullptr) return S_OK;
    ComPtr<ITypeLib> library;
    HRESULT hr = TypeLibraryOf(*description, &library);
    if (SUCCEEDED(hr)) hr = RegisterTypeLib(library.Get(), ServerCodeFile().c_str(), nullptr);
    return hr;
}

inline HRESULT UnregisterServerTypeLibrary(const TypeLibraryDescription* description) {
    if (description == nullptr) return S_OK;
    const HRESULT hr = UnRegisterTypeLib(*description->libid, description->major, description->minor,
                                         description->lcid, SYS_WIN64);
    // Nothing registered is nothing to remove.
    return hr == TYPE_E_REGISTRYACCESS ? S_OK : hr;
}

inline std::u16string RegistrantName(const LocalServerProgram& program) {
    std::u16string name;
    DecodeUtf8(program.name, name);
    return name;
}

// `named`: the server's name recorded as a registrant (registration), or not
// (a start, which only makes sure the library is known).
inline HRESULT RegisterCommonTypeLibrary(const LocalServerProgram& program, bool named) {
    if (program.commonTypeLibrary == nullptr) return S_OK;
    ComPtr<ITypeLib> library;
    HRESULT hr = TypeLibraryOf(*program.commonTypeLibrary, &library);
    const std::u16string name = RegistrantName(program);
    if (SUCCEEDED(hr)) {
        hr = RegisterSharedTypeLib(library.Get(), ServerCodeFile().c_str(), named ? name.c_str() : nullptr);
    }
    return hr;
}

inline HRESULT UnregisterCommonTypeLibrary(const LocalServerProgram& program) {
    const TypeLibraryDescription* d = program.commonTypeLibrary;
    if (d == nullptr) return S_OK;
    const HRESULT hr = UnRegisterSharedTypeLib(*d->libid, d->major, d->minor, d->lcid, SYS_WIN64,
                                               RegistrantName(program).c_str());
    return hr == TYPE_E_REGISTRYACCESS || hr == S_FALSE ? S_OK : hr;
}

inline int ReportServerFailure(const LocalServerProgram& program, const char* what, HRESULT hr) {
    std::fprintf(stderr, "%s: %s failed (0x%08X)\n", program.name, what, static_cast<unsigned>(hr));
    return 1;
}

}  // namespace detail

// What keeps a server's type library on unregistration.
enum class TypeLibraryOnUnregister { Remove, Keep };

// The work of "RegServer" (the type libraries, then every class's
// registration) and of "UnregServer" (every class's registration removed,
// then its own type library unless told to keep it, and its registrant
// name taken off the common library): the exit status, 0 or 1 (the failure
// printed on standard error).
inline int RegisterLocalServer(CExeModule& module, const LocalServerProgram& program) {
    HRESULT hr = detail::RegisterServerTypeLibrary(program.typeLibrary);
    if (SUCCEEDED(hr)) hr = detail::RegisterServerTypeLibrary(program.sharedTypeLibrary);
    if (SUCCEEDED(hr)) hr = detail::RegisterCommonTypeLibrary(program, true);
    if (SUCCEEDED(hr)) hr = module.RegisterServer();
    return FAILED(hr) ? detail::ReportServerFailure(program, "registration", hr) : 0;
}

inline int UnregisterLocalServer(CExeModule& module, const LocalServerProgram& program,
                                 TypeLibraryOnUnregister typeLibrary = TypeLibraryOnUnregister::Remove) {
    HRESULT hr = module.UnregisterServer();
    if (SUCCEEDED(hr) && typeLibrary == TypeLibraryOnUnregister::Remove) {
        hr = detail::UnregisterServerTypeLibrary(program.typeLibrary);
    }
    if (SUCCEEDED(hr)) hr = detail::UnregisterCommonTypeLibrary(program);
    return FAILED(hr) ? detail::ReportServerFailure(program, "unregistration", hr) : 0;
}

// At every start, so that late-bound calls find the libraries; a failure
// leaves them failing with it and the classes served.
inline void RegisterTypeLibrariesAtStart(const LocalServerProgram& program) {
    detail::RegisterServerTypeLibrary(program.typeLibrary);
    detail::RegisterServerTypeLibrary(program.sharedTypeLibrary);
    detail::RegisterCommonTypeLibrary(program, false);
}

inline int RunLocalServerProgram(CExeModule& module, std::span<const ObjectMapEntry> map,
                                 const LocalServerProgram& program, int argc, char** argv) {
    const HANDLE running = program.mutexName ? CreateMutex(TRUE, program.mutexName) : nullptr;
    const bool joined = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    module.Init(map, program.typeLibrary ? program.typeLibrary->libid : nullptr);
    int status = 0;
    switch (ScanServerSwitch(argc, argv)) {
        case ServerSwitch::RegServer:
            status = RegisterLocalServer(module, program);
            break;
        case ServerSwitch::UnregServer:
            status = UnregisterLocalServer(module, program);
            break;
        case ServerSwitch::Serve: {
            RegisterTypeLibrariesAtStart(program);
            LocalServerRun run;
            run.embedding = StartedByActivation(argc, argv);
            run.startUp = program.startUp;
            status = module.Run(run);
            if (status == kServerNotRegisteredStatus) {
                std::fprintf(stderr, "%s: its class objects could not be registered\n", program.name);
            } else if (status != 0) {
                std::fprintf(stderr, "%s: its start-up failed\n", program.name);
            }
            break;
        }
    }
    module.Term();
    if (joined) CoUninitialize();
    if (running != nullptr) CloseHandle(running);
    return status;
}

}  // namespace pennaro
