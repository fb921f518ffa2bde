#include "apps/translate/CommandLineEngine.h"

#include <cstdint>
#include <ostream>

#include "engine/ej/server/TranslationEngine.h"
#include "platform/com/Activation.h"
#include "platform/com/bus/ClassPublishing.h"

namespace pennaro {

namespace {

constexpr char16_t kEngineProgId[] = u"EjEngineServer.TranslationEngine";
constexpr char16_t kJapaneseEngineProgId[] = u"JeEngineServer.TranslationEngine";

ComPtr<ITranslationEngine3> MakeInProcessEngine() {
    ComPtr<IClassFactory> factory;
    HRESULT hr = GetTranslationEngineClassObject(IID_IClassFactory, factory.AsOutVoid());
    if (FAILED(hr)) throw static_cast<long>(hr);
    ComPtr<ITranslationEngine3> engine;
    hr = factory->CreateInstance(nullptr, IID_ITranslationEngine3, engine.AsOutVoid());
    if (FAILED(hr)) throw static_cast<long>(hr);
    return engine;
}

// The engine of the server registered under `progId` when a session bus is
// reachable; null otherwise, and after a failed activation (with a notice).
ComPtr<ITranslationEngine3> ActivateRegisteredServer(const char16_t* progId, const char* program,
                                                     std::ostream& err) {
    CLSID clsid{};
    ComPtr<ITranslationEngine3> engine;
    if (!bus::SessionBusReachable() || FAILED(CLSIDFromProgID(progId, &clsid))) return engine;
    const HRESULT hr =
        CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_ITranslationEngine3, engine.AsOutVoid());
    if (SUCCEEDED(hr) && engine) return engine;
    err << "pennaro-translate: the registered engine server could not be started (0x" << std::hex
        << static_cast<std::uint32_t>(hr) << std::dec << "); translating in this process. Running this build's "
        << program << " -RegServer registers a working server.\n";
    return nullptr;
}

}  // namespace

CommandLineEngine MakeCommandLineEngine(const TranslateArguments& arguments, std::ostream& err) {
    if (!arguments.dataFolder && !arguments.report && arguments.userDictionaries.empty()) {
        if (ComPtr<ITranslationEngine3> served = ActivateRegisteredServer(kEngineProgId, "EjEngineServer", err)) {
            return CommandLineEngine{served, false};
        }
    }
    return CommandLineEngine{MakeInProcessEngine(), true};
}

ComPtr<ITranslationEngine3> ActivateJapaneseEngineServer(std::ostream& err) {
    return ActivateRegisteredServer(kJapaneseEngineProgId, "JeEngineServer", err);
}

}  // namespace pennaro
