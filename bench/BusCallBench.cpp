// Calls to an object of another process over the session bus: round trips
// per second of a call with one LONG, and calls carrying a 1 MB SAFEARRAY
// and a 1 MB BSTR. Run under a bus of its own:
//   dbus-run-session -- build/bench/bus_call_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "platform/com/bus/RemoteObjects.h"
#include "platform/com/bus/tests/onbus/RoundTrip.h"
#include "platform/testsupport/ChildProcess.h"

namespace {

using namespace pennaro;

struct Server {
    Server() : process(ROUND_TRIP_SERVER, {}) {
        const std::string name = process.ReadLine();
        if (name.empty() || FAILED(bus::ConnectToObject(name, "/roundtrip", IID_IRoundTrip, object.AsOutVoid())) ||
            FAILED(object->QueryInterface(IID_IRoundTripArrays, arrays.AsOutVoid()))) {
            std::cerr << "no server (run under dbus-run-session)\n";
            std::abort();
        }
    }
    testing::ChildProcess process;
    ComPtr<IRoundTrip> object;
    ComPtr<IRoundTripArrays> arrays;
};

Server& TheServer() {
    static Server* server = new Server;
    return *server;
}

void BM_CallWithOneLong(benchmark::State& state) {
    Server& server = TheServer();
    LONG copy = 0, both = 0;
    for (auto _ : state) {
        if (FAILED(server.object->EchoLong(42, &copy, &both))) state.SkipWithError("call failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallWithOneLong)->UseRealTime();

void BM_CallWithOneMegabyteArray(benchmark::State& state) {
    Server& server = TheServer();
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 1 << 20);
    LONG total = 0;
    for (auto _ : state) {
        if (FAILED(server.arrays->Sum(bytes, &total))) state.SkipWithError("call failed");
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
    SafeArrayDestroy(bytes);
}
BENCHMARK(BM_CallWithOneMegabyteArray)->UseRealTime();

void BM_CallWithOneMegabyteText(benchmark::State& state) {
    Server& server = TheServer();
    Bstr text;
    text.Attach(SysAllocStringLen(nullptr, (1 << 20) / 2));
    LONG units = 0;
    for (auto _ : state) {
        if (FAILED(server.object->Measure(text.Get(), &units))) state.SkipWithError("call failed");
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_CallWithOneMegabyteText)->UseRealTime();

}  // namespace
