#pragma once
// The web proxy translation server's one automation object (coclass
// WebTranslatorApp, "WebProxyTranslator.Application"): other programs
// switch the proxy on and off through Running, read its port and hand it
// pages through the page cache.
//
// Running is counted (ServerRunSwitch.h): the first 1 starts the proxy
// (its port from ProxyBasedTranslationPort), registers the object strongly
// in the running object table (which keeps the server alive) and writes the
// per-user start-up entry; the 0 that brings the count back to 0 revokes
// the registration and stops the proxy; a 0 at 0 changes nothing.
// ServerPort is the port of the running proxy's last bind, -1 while it is
// off; a put stores a number until the next bind.
//
// Free-threaded: calls come on any thread; Running changes are serialised.
#include <memory>
#include <string>

#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/ProxyServer.h"
#include "servers/webproxy/EnginePageModes.h"
#include "servers/webproxy/PageCache.h"
#include "servers/webproxy/ProxyEngineOwner.h"
#include "servers/webproxy/ProxyServer.h"
#include "servers/webproxy/ServerRunSwitch.h"

namespace pennaro {

// The start-up entry: the value "WebProxyTranslator.Application" of
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run.
inline constexpr char kRunKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kRunValueName[] = "WebProxyTranslator.Application";

// Answers a stored page's texts (the page cache members of both servers).
HRESULT AnswerStoredPage(PageCache& pages, BSTR name, BSTR* pageText, BSTR* charSet, BSTR* url);
HRESULT StorePage(PageCache& pages, BSTR pageText, BSTR charSet, BSTR url, BSTR* name);

class PENNARO_MODULE_LOCAL HTTPProxyTranslationApp
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<HTTPProxyTranslationApp, &ProxyServerLib::CLSID_WebTranslatorApp>,
      public IDispatchImpl<HTTPProxyTranslationApp, IHTTPProxyTranslationApp2>,
      public IDispatchImpl<HTTPProxyTranslationApp, IZRProxyPageCache>,
      public ISupportErrorInfo {
  public:
    static constexpr bool kAggregatable = false;
    static const InterfaceEntry* GetInterfaceMap();
    // The registrar script REGISTRY 1103 with the server's replacements.
    static HRESULT UpdateRegistry(bool registering);

    HTTPProxyTranslationApp();
    ~HTTPProxyTranslationApp();

    // For tests: the connections' settings (time-outs, the resolver) and
    // the page modes' engine (the owner of the registry's pair by default).
    void SetConnectionSettings(ProxyConnectionSettings settings) { connection_ = std::move(settings); }
    void SetEngineProvider(PageEngineProvider* engines) { engines_ = engines ? engines : &owner_; }
    // The program the start-up entry starts (the server program's path).
    void SetProgramPath(std::string path) { programPath_ = std::move(path); }
    int RunCount() const { return switch_.Count(); }

    // IHTTPProxyTranslationApp2
    HRESULT get_Running(LONG* running) override;
    HRESULT put_Running(LONG running) override;
    HRESULT get_ServerPort(INT* port) override;
    HRESULT put_ServerPort(INT port) override;
    // IZRProxyPageCache
    HRESULT GetPage(BSTR name, BSTR* pageText, BSTR* charSet, BSTR* url) override;
    HRESULT SetPage(BSTR pageText, BSTR charSet, BSTR url, BSTR* name) override;
    // ISupportErrorInfo: S_OK for IHTTPProxyTranslationApp only.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

  private:
    void WriteStartupEntry();
    int Start();
    void Stop();

    std::unique_ptr<ProxyServer> server_;
    std::unique_ptr<EnginePageModes> modes_;
    ProxyEngineOwner owner_;
    PageEngineProvider* engines_ = &owner_;
    ProxyConnectionSettings connection_;
    std::string programPath_;
    PageCache pages_;
    ServerRunSwitch switch_;  // last: it stops the server before the rest goes
};

}  // namespace pennaro
