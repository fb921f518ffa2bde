// The `server` cases of the translation benchmark: Translate of one
// sentence by an engine in this process and by the engine server's (over
// the session bus), and the start of a fresh engine server. The server
// cases register the built engine server in the configuration PENNARO_HOME
// names, so they run only with a scratch PENNARO_HOME and a bus:
//   PENNARO_HOME=$(mktemp -d) dbus-run-session -- build/bench/translate_bench --benchmark_filter=server
#include "EngineServerBench.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/service/ProgramFolder.h"

namespace {

using namespace pennaro;
using namespace pennaro::bench;

constexpr char16_t kSentence[] = u"I read a book.";
const CLSID& kEngineClass = SorelEJTranslationEngineLib::CLSID_TranslationEngine;

const char* ServerUnavailable() {
    static const char* reason = RegisterServerForCases(PENNARO_EJ_ENGINE_SERVER, "EjEngineServer -RegServer failed");
    return reason;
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
    TranslateRepeatedly(state, engine.Get(), kSentence);
    SetProgramFolderOverride("");
}
BENCHMARK(BM_ServerInProcess)->Name("server/translate_in_process")->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ServerOutOfProcess(benchmark::State& state) {
    TranslateThroughTheBus(state, ServerUnavailable(), kEngineClass, kSentence);
}
BENCHMARK(BM_ServerOutOfProcess)->Name("server/translate_out_of_process")->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ServerStart(benchmark::State& state) {
    StartServersToTheirFirstTranslation(state, ServerUnavailable(), kEngineClass, kSentence);
}
BENCHMARK(BM_ServerStart)->Name("server/start_and_first_translation")->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
