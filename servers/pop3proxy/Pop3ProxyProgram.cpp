#include "servers/pop3proxy/Pop3ProxyProgram.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/com/LocalServerProgram.h"
#include "platform/com/SingletonObject.h"
#include "platform/sync/Mutex.h"
#include "servers/pop3proxy/NotifierMaker.h"

namespace pennaro {

namespace {

constexpr const char* kProgramName = "MailProxyTranslator";

class ProgramNotices : public ProxyNotices {
  public:
    void Warn(const ProxyNotice& notice) override {
        std::fprintf(stderr, "%s: %s (%s)\n", kProgramName, notice.text.c_str(),
                     notice.detail.c_str());
        std::fflush(stderr);
    }
    void Log(const std::string& line) override {
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
    }
};

}  // namespace

bool HasStartupSwitch(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    constexpr std::string_view kStartup = "startup";
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '-' && line[i] != '/') continue;
        const std::string_view rest = std::string_view(line).substr(i + 1);
        if (rest.size() != kStartup.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < rest.size() && same; ++k) {
            const char c =
                rest[k] >= 'A' && rest[k] <= 'Z' ? static_cast<char>(rest[k] + 32) : rest[k];
            same = c == kStartup[k];
        }
        if (same) return true;
    }
    return false;
}

int RunMailProxyTranslator(CExeModule& module, std::span<const ObjectMapEntry> map,
                           Pop3ProxyParts parts, int argc, char** argv) {
    const bool joined = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    module.Init(map, &LIBID_NQPOP3PROXYSERVERLib);
    LocalServerProgram program;
    program.name = kProgramName;
    program.typeLibrary = &TypeLibrary_NQPOP3PROXYSERVERLib();
    int status = 0;
    switch (ScanServerSwitch(argc, argv)) {
        case ServerSwitch::RegServer:
            status = RegisterLocalServer(module, program);
            break;
        case ServerSwitch::UnregServer:
            // The type library stays registered.
            status = UnregisterLocalServer(module, program, TypeLibraryOnUnregister::Keep);
            break;
        case ServerSwitch::Serve: {
            RegisterTypeLibrariesAtStart(program);
            static ProgramNotices notices;
            parts.notices = &notices;
            auto* application = CComObjectSingleton<ComNQPop3ProxyServer>::Instance();
            if (application == nullptr) {
                status = 1;
                break;
            }
            // The socket notifiers of every session come from it.
            NotifierMaker maker;
            application->SetParts(std::move(parts));
            application->SetEngineChoice(ReadEngineChoice());
            const HANDLE running = CreateMutex(TRUE, kProgramName);
            // A proxy that cannot start leaves the program idle.
            if (HasStartupSwitch(argc, argv)) application->put_Running(1);
            LocalServerRun run;
            run.embedding = StartedByActivation(argc, argv);
            status = module.Run(run);
            if (status == kServerNotRegisteredStatus) {
                std::fprintf(stderr, "%s: its class object could not be registered\n",
                             kProgramName);
            }
            application->put_Running(0);
            WriteEngineChoice(application->CurrentEngineChoice());
            if (running != nullptr) CloseHandle(running);
            break;
        }
    }
    module.Term();
    if (joined) CoUninitialize();
    return status;
}

}  // namespace pennaro
