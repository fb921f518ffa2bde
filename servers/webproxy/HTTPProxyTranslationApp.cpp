#include "servers/webproxy/HTTPProxyTranslationApp.h"

#include "platform/com/Guid.h"
#include "platform/com/SuiteRegistrar.h"
#include "platform/registry/Registry.h"
#include "servers/webproxy/StartOfBodyFromRequest.h"

namespace pennaro {
namespace {

constexpr UINT kRegistryScript = 1103;

BSTR NewText(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

}  // namespace

HRESULT AnswerStoredPage(PageCache& pages, BSTR name, BSTR* pageText, BSTR* charSet, BSTR* url) {
    if (pageText == nullptr || charSet == nullptr || url == nullptr) return E_POINTER;
    *pageText = *charSet = *url = nullptr;
    StoredPage page;
    if (!pages.GetPage(BstrView(name), page)) return E_INVALIDARG;
    *pageText = NewText(page.text);
    *charSet = NewText(page.charset);
    *url = NewText(page.url);
    return S_OK;
}

HRESULT StorePage(PageCache& pages, BSTR pageText, BSTR charSet, BSTR url, BSTR* name) {
    if (name == nullptr) return E_POINTER;
    const std::u16string stored =
        pages.SetPage(std::u16string(BstrView(pageText)), std::u16string(BstrView(charSet)), std::u16string(BstrView(url)));
    if (stored.empty()) {
        *name = nullptr;
        return E_FAIL;
    }
    *name = NewText(stored);
    return S_OK;
}

const InterfaceEntry* HTTPProxyTranslationApp::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<HTTPProxyTranslationApp, IHTTPProxyTranslationApp2>(),
        InterfaceEntryOf<HTTPProxyTranslationApp, IHTTPProxyTranslationApp, IHTTPProxyTranslationApp2>(),
        InterfaceEntryOf<HTTPProxyTranslationApp, IDispatch, IHTTPProxyTranslationApp2>(),
        InterfaceEntryOf<HTTPProxyTranslationApp, IZRProxyPageCache>(),
        InterfaceEntryOf<HTTPProxyTranslationApp, ISupportErrorInfo>(),
        InterfaceMapEnd()};
    return map;
}

HRESULT HTTPProxyTranslationApp::UpdateRegistry(bool registering) {
    return UpdateSuiteRegistry(kRegistryScript, registering, ProxyServerLib::CLSID_WebTranslatorApp,
                               u"WebProxyTranslator.Application");
}

HTTPProxyTranslationApp::HTTPProxyTranslationApp()
    : switch_(static_cast<IHTTPProxyTranslationApp2*>(this), ProxyServerLib::CLSID_WebTranslatorApp,
              {[this] { WriteStartupEntry(); }, [this] { return Start(); }, [this] { Stop(); }}) {}

HTTPProxyTranslationApp::~HTTPProxyTranslationApp() { switch_.StopNow(); }

void HTTPProxyTranslationApp::WriteStartupEntry() {
    HKEY key{};
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kRunKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    if (programPath_.empty()) {
        RegDeleteValueA(key, kRunValueName);
    } else {
        const std::string command = programPath_ + "  /Startup";
        RegSetValueExA(key, kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>(command.size() + 1));
    }
    RegCloseKey(key);
}

int HTTPProxyTranslationApp::Start() {
    EnginePageSettings pageSettings;
    pageSettings.startOfBody = [](HTTPConnectionThread& connection) {
        return StartOfBodyFromRequest(connection.Request());
    };
    modes_ = std::make_unique<EnginePageModes>(*engines_, pageSettings);
    ProxyServerOptions options;
    options.connection = connection_;
    options.connection.fetcher.pages = &pages_;
    options.handlers = modes_.get();
    server_ = std::make_unique<ProxyServer>(std::move(options));
    return server_->Start() ? server_->Port() : -1;
}

void HTTPProxyTranslationApp::Stop() {
    if (server_) server_->Stop();
    server_.reset();
    modes_.reset();
}

HRESULT HTTPProxyTranslationApp::get_Running(LONG* running) { return switch_.GetRunningProperty(running); }

HRESULT HTTPProxyTranslationApp::put_Running(LONG running) { return switch_.PutRunningProperty(running); }

HRESULT HTTPProxyTranslationApp::get_ServerPort(INT* port) { return switch_.GetServerPortProperty(port); }

HRESULT HTTPProxyTranslationApp::put_ServerPort(INT port) { return switch_.PutServerPortProperty(port); }

HRESULT HTTPProxyTranslationApp::GetPage(BSTR name, BSTR* pageText, BSTR* charSet, BSTR* url) {
    return AnswerStoredPage(pages_, name, pageText, charSet, url);
}

HRESULT HTTPProxyTranslationApp::SetPage(BSTR pageText, BSTR charSet, BSTR url, BSTR* name) {
    return StorePage(pages_, pageText, charSet, url, name);
}

HRESULT HTTPProxyTranslationApp::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_IHTTPProxyTranslationApp ? S_OK : S_FALSE;
}

}  // namespace pennaro
