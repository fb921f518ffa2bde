// The J-to-E engine server: a cold activation (a fresh server process) up to
// its first translation, and Translate of a short Japanese text through the
// bus against the engine in this process. The server cases register the
// built server in the configuration PENNARO_HOME names, so they run only
// with a scratch PENNARO_HOME and a bus:
//   PENNARO_HOME=$(mktemp -d) dbus-run-session -- build/bench/je_server_bench
#include "EngineServerBench.h"
#include "engine/common/ProgramFolder.h"
#include "engine/je/service/TranslationEngine.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeUserFolders.h"

namespace {

using namespace pennaro;
using namespace pennaro::bench;

constexpr char16_t kSentences[] = u"私は学生です。彼は先生です。";
constexpr int kSentenceCount = 2;
const CLSID& kEngineClass = ZRJETranslationEngineLib::CLSID_TranslationEngine;

const char* ServerUnavailable() {
    static const char* reason = RegisterServerForCases(PENNARO_JE_ENGINE_SERVER, "JeEngineServer -RegServer failed");
    return reason;
}

// Sentences per second.
void BM_InProcess(benchmark::State& state) {
    const Apartment apartment;
    SetEngineProgramFolderOverride(PENNARO_DATA_DIR);
    ComPtr<ITranslationEngine3> engine;
    if (!je::EngineStartup().ok || FAILED(je::CreateTranslationEngine(&engine))) {
        state.SkipWithError("no engine");
        return;
    }
    TranslateRepeatedly(state, engine.Get(), kSentences, kSentenceCount);
    engine.Reset();
    je::DivedezEngineWrapper::Shutdown();
    SetEngineProgramFolderOverride("");
}
BENCHMARK(BM_InProcess)->Name("je_server/sentences_in_process")->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_OutOfProcess(benchmark::State& state) {
    TranslateThroughTheBus(state, ServerUnavailable(), kEngineClass, kSentences, kSentenceCount);
}
BENCHMARK(BM_OutOfProcess)->Name("je_server/sentences_through_the_bus")->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ColdActivation(benchmark::State& state) {
    StartServersToTheirFirstTranslation(state, ServerUnavailable(), kEngineClass, kSentences);
}
BENCHMARK(BM_ColdActivation)->Name("je_server/cold_activation_to_first_translation")->UseRealTime()
    ->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
