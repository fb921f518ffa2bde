#include "servers/webproxy/ProxyTranslationSink.h"

namespace pennaro {

const InterfaceEntry* ProxyTranslationSink::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<ProxyTranslationSink, ITranslationSink>(),
        InterfaceEntryOf<ProxyTranslationSink, IDispatch, ITranslationSink>(),
        InterfaceMapEnd()};
    return map;
}

HRESULT ProxyTranslationSink::WriteCharacters(BSTR data) {
    try {
        WriteText(BstrView(data));
        if (activity_) activity_();
        return S_OK;
    } catch (HRESULT hr) {
        return hr;
    } catch (...) {
        return static_cast<HRESULT>(0x8003001E);
    }
}

}  // namespace pennaro
