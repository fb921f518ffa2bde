#pragma once
// The web page translation server's one automation object (coclass
// WebPageTranslatorApp, "WebPageTranslator.Application"): the browser
// add-ins switch the server on (Running), read its port (ServerPort) and
// hand it pages (the page cache), the same members as the web proxy's
// object under interfaces of its own. Running is counted as there; the
// server binds 127.0.0.1 from its start port upward.
#include <memory>

#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/WebPageServer.h"
#include "servers/webpage/HTTPProxyServer.h"
#include "servers/webpage/OptionsLauncher.h"
#include "servers/webpage/PageServerEngines.h"
#include "servers/webproxy/EnginePageModes.h"
#include "servers/webproxy/PageCache.h"
#include "servers/webproxy/ServerRunSwitch.h"

namespace pennaro {

class PENNARO_MODULE_LOCAL WebPageTranslationApp
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<WebPageTranslationApp, &WebPageServerLib::CLSID_WebPageTranslatorApp>,
      public IDispatchImpl<WebPageTranslationApp, IWebPageTranslationApp2>,
      public IDispatchImpl<WebPageTranslationApp, IWebPagePageCache>,
      public ISupportErrorInfo {
  public:
    static constexpr bool kAggregatable = false;
    static const InterfaceEntry* GetInterfaceMap();
    static HRESULT UpdateRegistry(bool registering);

    WebPageTranslationApp();
    ~WebPageTranslationApp();

    // For tests: the connections' settings, the engines, the options
    // launcher and the start port (else ServerStartPort).
    void SetConnectionSettings(ProxyConnectionSettings settings) { connection_ = std::move(settings); }
    void SetEngineProvider(PageEngineProvider* engines) { engines_ = engines ? engines : &ownEngines_; }
    void SetOptionsLauncher(OptionsLauncher* launcher) { launcher_ = launcher ? launcher : &ownLauncher_; }
    int RunCount() const { return switch_.Count(); }

    HRESULT get_Running(LONG* running) override;
    HRESULT put_Running(LONG running) override;
    HRESULT get_ServerPort(INT* port) override;
    HRESULT put_ServerPort(INT port) override;
    HRESULT GetPage(BSTR name, BSTR* pageText, BSTR* charSet, BSTR* url) override;
    HRESULT SetPage(BSTR pageText, BSTR charSet, BSTR url, BSTR* name) override;
    // S_OK for IWebPageTranslationApp only.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

  private:
    int Start();
    void Stop();

    std::unique_ptr<HTTPProxyServer> server_;
    std::unique_ptr<EnginePageModes> modes_;
    PageServerEngines ownEngines_;
    PageEngineProvider* engines_ = &ownEngines_;
    SettingsProgramLauncher ownLauncher_;
    OptionsLauncher* launcher_ = &ownLauncher_;
    ProxyConnectionSettings connection_;
    PageCache pages_;
    ServerRunSwitch switch_;  // last: it stops the server before the rest goes
};

// The start-of-body settings of a page this server serves: the command
// window's script (not for Internet Explorer, not in frames), the page's
// own address as base, and frames back through the server only while the
// browser uses it as its proxy (ProxyEnabled).
StartOfBodySettings PageServerStartOfBody(const HTTPMessageHead& request);

}  // namespace pennaro
