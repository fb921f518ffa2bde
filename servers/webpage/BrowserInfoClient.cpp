#include "servers/webpage/BrowserInfoClient.h"

#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

std::u16string BrowserInfoClient::GetCurrentStyleName(std::int32_t cookie, const std::u16string& pair) {
    if (!server_) {
        CLSID clsid{};
        HRESULT hr = CLSIDFromProgID(kBrowserInfoProgId, &clsid);
        if (FAILED(hr)) throw static_cast<long>(hr);
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER |
                                                  CLSCTX_REMOTE_SERVER,
                              IID_IIEInfoServer2, server_.AsOutVoid());
        if (FAILED(hr)) throw static_cast<long>(hr);
        if (!server_) throw static_cast<long>(E_OUTOFMEMORY);
    }
    Bstr language(pair);
    Bstr style;
    const HRESULT hr = server_->get_CurrentStyleName(cookie, language.Get(), &style);
    if (FAILED(hr)) throw static_cast<long>(hr);
    return std::u16string(style.View());
}

std::string StyleForBrowserWindow(std::int32_t cookie, const std::string& pair) {
    if (cookie == 0) return {};
    try {
        BrowserInfoClient client;
        return ConvertWideToCp932String(client.GetCurrentStyleName(cookie, ConvertNarrowToWideAnsi(pair)).c_str());
    } catch (...) {
        return {};
    }
}

}  // namespace pennaro
