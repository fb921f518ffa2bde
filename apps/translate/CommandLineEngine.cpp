#include "apps/translate/CommandLineEngine.h"

#include <cstdint>
#include <ostream>

#include "engine/ej/server/TranslationEngine.h"
#include "platform/com/Activation.h"
#include "platform/com/bus/ClassPublishing.h"

namespace pennaro {

namespace {

constexpr char16_t kEngineProgId[] = u"EjEngineServer.TranslationEngine";

ComPtr<ITranslationEngine3> MakeInProcessEngine() {
    ComPtr<IClassFactory> factory;
    HRESULT hr = GetTranslationEngineClassObject(IID_IClassFactory, factory.AsOutVoid());
    if (FAILED(hr)) throw static_cast<long>(hr);
    ComPtr<ITranslationEngine3> engine;
    hr = factory->CreateInstance(nullptr, IID_ITranslationEngine3, engine.AsOutVoid());
    if (FAILED(hr)) throw static_cast<long>(hr);
    return engine;
}

}  // namespace

CommandLineEngine MakeCommandLineEngine(const TranslateArguments& arguments, std::ostream& err) {
    CLSID clsid{};
    if (!arguments.dataFolder && !arguments.report && arguments.userDictionaries.empty() &&
        bus::SessionBusReachable() &&
        SUCCEEDED(CLSIDFromProgID(kEngineProgId, &clsid))) {
        CommandLineEngine served;
        const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_ITranslationEngine3,
                                            served.engine.AsOutVoid());
        if (SUCCEEDED(hr) && served.engine) {
            served.inProcess = false;
            return served;
        }
        err << "pennaro-translate: the registered engine server could not be started (0x" << std::hex
            << static_cast<std::uint32_t>(hr) << std::dec
            << "); translating in this process. Running this build's EjEngineServer -RegServer"
               " registers a working server.\n";
    }
    return CommandLineEngine{MakeInProcessEngine(), true};
}

}  // namespace pennaro
