#pragma once
// What the benchmarks of both engine servers share: the apartment of a case,
// registering the built server once (the cases that reach it run only with a
// scratch PENNARO_HOME and a bus), an engine of the server, Translate of one
// text again and again, the same through the bus, and a fresh server started
// for each iteration.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/bus/ClassPublishing.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"

namespace pennaro::bench {

class Apartment {
  public:
    Apartment() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    ~Apartment() { CoUninitialize(); }
};

// Registers the server program (named `name` in the reason); the reason why
// the server cases cannot run, or null. Callers keep the answer, so the
// server is registered once.
inline const char* RegisterServerForCases(const std::string& program, const char* failure) {
    if (std::getenv("PENNARO_HOME") == nullptr) return "set PENNARO_HOME to a scratch folder";
    if (!bus::SessionBusReachable()) return "run under dbus-run-session";
    const std::string command = "'" + program + "' -RegServer";
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return failure;
    return nullptr;
}

inline ComPtr<ITranslationEngine3> ServerEngine(REFCLSID engineClass) {
    ComPtr<ITranslationEngine3> engine;
    CoCreateInstance(engineClass, nullptr, CLSCTX_LOCAL_SERVER, IID_ITranslationEngine3, engine.AsOutVoid());
    return engine;
}

// Translates the text once before timing, then once an iteration; each
// iteration counts `items` processed (none when 0).
inline void TranslateRepeatedly(benchmark::State& state, ITranslationEngine3* engine, std::u16string_view text,
                                int items = 0) {
    const Bstr source(text);
    Bstr warm;
    engine->Translate(source.Get(), &warm);
    for (auto _ : state) {
        Bstr out;
        if (FAILED(engine->Translate(source.Get(), &out)) || out.View().empty()) {
            state.SkipWithError("Translate failed");
            break;
        }
    }
    if (items > 0) state.SetItemsProcessed(state.iterations() * items);
}

// TranslateRepeatedly on an engine of the server (`unavailable`: the
// registration's answer).
inline void TranslateThroughTheBus(benchmark::State& state, const char* unavailable, REFCLSID engineClass,
                                   std::u16string_view text, int items = 0) {
    const Apartment apartment;
    if (unavailable != nullptr) {
        state.SkipWithError(unavailable);
        return;
    }
    const ComPtr<ITranslationEngine3> engine = ServerEngine(engineClass);
    if (!engine) {
        state.SkipWithError("the engine server did not start");
        return;
    }
    TranslateRepeatedly(state, engine.Get(), text, items);
}

// A fresh server each iteration up to its first translation: the previous
// one ends with its last engine.
inline void StartServersToTheirFirstTranslation(benchmark::State& state, const char* unavailable,
                                                REFCLSID engineClass, std::u16string_view text) {
    const Apartment apartment;
    if (unavailable != nullptr) {
        state.SkipWithError(unavailable);
        return;
    }
    const Bstr source(text);
    for (auto _ : state) {
        ComPtr<ITranslationEngine3> engine = ServerEngine(engineClass);
        if (!engine) {
            state.SkipWithError("the engine server did not start");
            break;
        }
        Bstr out;
        engine->Translate(source.Get(), &out);
    }
}

}  // namespace pennaro::bench
