// The `server` cases of the translation benchmark: Translate of one
// sentence by an engine in this process and by the engine server's (over
// the session bus), and the start of a fresh engine server. The server
// cases register the built engine server in the configuration PENNARO_HOME
// names, so they run only with a scratch PENNARO_HOME and a bus:
//   PENNARO_HOME=$(mktemp -d) dbus-run-session -- build/bench/translate_bench --benchmark_filter=server
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/service/ProgramFolder.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/bus/ClassPublishing.h"

namespace {

using namespace pennaro;

constexpr char16_t kSentence[] = u"I read a book.";

class Apartment {
  public:
    Apartment() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    ~Apartment() { CoUninitialize(); }
};

// Registers the built server once; the reason when the cases cannot run.
const char* ServerUnavailable() {
    static const char* reason = [] () -> const char* {
        if (std::getenv("PENNARO_HOME") == nullptr) return "set PENNARO_HOME to a scratch folder";
        if (!bus::SessionBusReachable()) return "run under dbus-run-session";
        const std::string command = std::string("'") + PENNARO_EJ_ENGINE_SERVER + "' -RegServer";
        const int status = std::system(command.c_str());
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "EjEngineServer -RegServer failed";
        return nullptr;
    }();
    return reason;
}

ComPtr<ITranslationEngine3> ServerEngine() {
    ComPtr<ITranslationEngine3> engine;
    CoCreateInstance(SorelEJTranslationEngineLib::CLSID_TranslationEngine, nullptr, CLSCTX_LOCAL_SERVER, IID_ITranslationEngine3,
                     engine.AsOutVoid());
    return engine;
}

void TranslateOneSentence(benchmark::State& state, ITranslationEngine3* engine) {
    const Bstr text(std::u16string_view{kSentence});
    for (auto _ : state) {
        Bstr out;
        if (FAILED(engine->Translate(text.Get(), &out)) || out.View().empty()) {
            state.SkipWithError("Translate failed");
            break;
        }
    }
}

void BM_ServerInProcess(benchmark::State& state) {
    const Apartment apartment;
    SetProgramFolderOverride(PENNARO_EJ_DATA_DIR);
    ComPtr<IClassFactory> factory;
    ComPtr<ITranslationEngine3> engine;
    if (FAILED(GetTranslationEngineClassObject(IID_IClassFactory, factory.AsOutVoid())) ||
        FAILED(factory->CreateInstance(nullptr, IID_ITranslationEngine3, engine.AsOutVoid()))) {
        state.SkipWithError("no engine");
        return;
    }
    Bstr warm;
    engine->Translate(Bstr(std::u16string_view{kSentence}).Get(), &warm);
    TranslateOneSentence(state, engine.Get());
    SetProgramFolderOverride("");
}
BENCHMARK(BM_ServerInProcess)->Name("server/translate_in_process")->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ServerOutOfProcess(benchmark::State& state) {
    const Apartment apartment;
    if (const char* reason = ServerUnavailable()) {
        state.SkipWithError(reason);
        return;
    }
    const ComPtr<ITranslationEngine3> engine = ServerEngine();
    if (!engine) {
        state.SkipWithError("the engine server did not start");
        return;
    }
    Bstr warm;
    engine->Translate(Bstr(std::u16string_view{kSentence}).Get(), &warm);
    TranslateOneSentence(state, engine.Get());
}
BENCHMARK(BM_ServerOutOfProcess)->Name("server/translate_out_of_process")->UseRealTime()->Unit(benchmark::kMicrosecond);

// A fresh server each time: the previous one ends with its last engine.
void BM_ServerStart(benchmark::State& state) {
    const Apartment apartment;
    if (const char* reason = ServerUnavailable()) {
        state.SkipWithError(reason);
        return;
    }
    for (auto _ : state) {
        ComPtr<ITranslationEngine3> engine = ServerEngine();
        if (!engine) {
            state.SkipWithError("the engine server did not start");
            break;
        }
        Bstr out;
        engine->Translate(Bstr(std::u16string_view{kSentence}).Get(), &out);
    }
}
BENCHMARK(BM_ServerStart)->Name("server/start_and_first_translation")->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
