// A local server that registers its class object only when its test says
// so: started by an activation, it writes its process id to the file
// LATE_SERVER_PID names, then waits for a byte on the pipe LATE_SERVER_SIGNAL
// names before it serves. Its one class (ProgID "PennaroTest.LateEngine.1")
// makes a plain sink object; the server ends with the last one.
// "-RegServer" registers it in the current configuration.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ServerModule.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::testing {
namespace {

constexpr char16_t kScript[] = uR"(
HKCR
{
    ForceRemove PennaroTest.LateEngine.1 = s 'Late engine'
    {
        CLSID = s '%ClsID%'
    }
    NoRemove CLSID
    {
        ForceRemove %ClsID% = s 'Late engine'
        {
            ProgID = s 'PennaroTest.LateEngine.1'
            LocalServer32 = s '%Module%'
        }
    }
}
)";

constexpr CLSID kLateEngineClass = MakeGuid("{6B0E4C2A-8F31-4D7B-9A55-3C2E1F0D9B47}");

CExeModule module;

class LateEngine : public CComObjectRootEx<CComMultiThreadModel>,
                   public CComCoClass<LateEngine, &kLateEngineClass>,
                   public IDispatchImpl<LateEngine, ITranslationSink> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<LateEngine, IDispatch, ITranslationSink>(),
                                                 InterfaceEntryOf<LateEngine, ITranslationSink>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    static HRESULT UpdateRegistry(bool registering) {
        const RegistrarReplacement replacements[] = {{u"ClsID", GuidToText(kLateEngineClass)}};
        return module.UpdateRegistryFromScript(kScript, registering, replacements);
    }
    HRESULT WriteCharacters(BSTR) override { return S_OK; }
};

const ObjectMapEntry kObjectMap[] = {ObjectEntry<LateEngine>()};

// Waits for the test's byte on the pipe.
bool Signalled() {
    const char* pidFile = std::getenv("LATE_SERVER_PID");
    const char* pipe = std::getenv("LATE_SERVER_SIGNAL");
    if (pidFile == nullptr || pipe == nullptr) return false;
    const std::string pid = std::to_string(getpid());
    const int out = ::open(pidFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0 || ::write(out, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) return false;
    ::close(out);
    const int in = ::open(pipe, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    char byte = 0;
    const bool got = ::read(in, &byte, 1) == 1;
    ::close(in);
    return got;
}

}  // namespace
}  // namespace pennaro::testing

int main(int argc, char** argv) {
    using namespace pennaro;
    using namespace pennaro::testing;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    module.Init(kObjectMap);
    int status = 0;
    if (argc > 1 && std::string(argv[1]) == "-RegServer") {
        status = SUCCEEDED(module.RegisterServer()) ? 0 : 1;
    } else if (!Signalled()) {
        status = 3;
    } else {
        LocalServerRun run;
        run.embedding = argc > 1 && std::string(argv[1]) == "-Embedding";
        status = module.Run(run);
    }
    module.Term();
    CoUninitialize();
    return status;
}
