// The J-to-E engine server: a cold activation (a fresh server process) up to
// its first translation, and Translate of a short Japanese text through the
// bus against the engine in this process. The server cases register the
// built server in the configuration PENNARO_HOME names, so they run only
// with a scratch PENNARO_HOME and a bus:
//   PENNARO_HOME=$(mktemp -d) dbus-run-session -- build/bench/je_server_bench
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "engine/common/ProgramFolder.h"
#include "engine/je/service/TranslationEngine.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/bus/ClassPublishing.h"

namespace {

using namespace pennaro;

constexpr char16_t kSentences[] = u"私は学生です。彼は先生です。";

class Apartment {
  public:
    Apartment() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    ~Apartment() { CoUninitialize(); }
};

const char* ServerUnavailable() {
    static const char* reason = []() -> const char* {
        if (std::getenv("PENNARO_HOME") == nullptr) return "set PENNARO_HOME to a scratch folder";
        if (!bus::SessionBusReachable()) return "run under dbus-run-session";
        const std::string command = std::string("'") + PENNARO_JE_ENGINE_SERVER + "' -RegServer";
        const int status = std::system(command.c_str());
        if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "JeEngineServer -RegServer failed";
        return nullptr;
    }();
    return reason;
}

ComPtr<ITranslationEngine3> ServerEngine() {
    ComPtr<ITranslationEngine3> engine;
    CoCreateInstance(ZRJETranslationEngineLib::CLSID_TranslationEngine, nullptr, CLSCTX_LOCAL_SERVER,
                     IID_ITranslationEngine3, engine.AsOutVoid());
    return engine;
}

// Sentences per second: each iteration translates the text's two.
void TranslateText(benchmark::State& state, ITranslationEngine3* engine) {
    const Bstr text(std::u16string_view{kSentences});
    for (auto _ : state) {
        Bstr out;
        if (FAILED(engine->Translate(text.Get(), &out)) || out.View().empty()) {
            state.SkipWithError("Translate failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_InProcess(benchmark::State& state) {
    const Apartment apartment;
    SetEngineProgramFolderOverride(PENNARO_DATA_DIR);
    ComPtr<ITranslationEngine3> engine;
    if (!je::EngineStartup().ok || FAILED(je::CreateTranslationEngine(&engine))) {
        state.SkipWithError("no engine");
        return;
    }
    Bstr warm;
    engine->Translate(Bstr(std::u16string_view{kSentences}).Get(), &warm);
    TranslateText(state, engine.Get());
    engine.Reset();
    je::DivedezEngineWrapper::Shutdown();
    SetEngineProgramFolderOverride("");
}
BENCHMARK(BM_InProcess)->Name("je_server/sentences_in_process")->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_OutOfProcess(benchmark::State& state) {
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
    engine->Translate(Bstr(std::u16string_view{kSentences}).Get(), &warm);
    TranslateText(state, engine.Get());
}
BENCHMARK(BM_OutOfProcess)->Name("je_server/sentences_through_the_bus")->UseRealTime()->Unit(benchmark::kMicrosecond);

// A fresh server each time: the previous one ends with its last engine.
void BM_ColdActivation(benchmark::State& state) {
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
        engine->Translate(Bstr(std::u16string_view{kSentences}).Get(), &out);
    }
}
BENCHMARK(BM_ColdActivation)->Name("je_server/cold_activation_to_first_translation")->UseRealTime()
    ->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
