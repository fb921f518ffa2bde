#pragma once
// The proxy's application object (MailProxyTranslator.Application): one per
// process, handed to every client (SingletonObjectEntry), its references
// the module's locks. Running 1 starts the proxy (a server thread with its
// translation thread and engine holder) and registers the object strongly
// in the running object table, so the program runs on without clients;
// Running 0 stops everything before it returns and revokes the
// registration, so the program ends at the last client's release.
//
// A port that cannot be listened on makes Running 1 answer E_FAIL with
// error info naming the port; nothing is left listening then. Running 0
// stopping a proxy answers S_OK; a failure to stop would be an error
// HRESULT (the proxy never shows a box that could hold the stop up).
// Free-threaded: members come from any thread.
#include <functional>
#include <memory>
#include <mutex>

#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ErrorInfo.h"
#include "servers/pop3proxy/EngineChoiceSettings.h"
#include "servers/pop3proxy/NQPop3ProxyServer.h"
#include "servers/pop3proxy/Pop3ServerThread.h"

namespace pennaro {

// What a started proxy is made of; replaced by tests.
struct Pop3ProxyParts {
    // A new engine holder for each start; null: the proxy only relays.
    std::function<std::unique_ptr<MailTranslationEngine>()> makeEngine;
    ProxyNotices* notices = &StandardErrorNotices();
    Pop3ProxyTimeouts timeouts;
    // How long Running 1 waits for the listener (or its failure).
    DWORD listenWaitMs = 30000;
};

class PENNARO_MODULE_LOCAL ComNQPop3ProxyServer
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<ComNQPop3ProxyServer, &NQPOP3PROXYSERVERLib::CLSID_ComNQPop3ProxyServer>,
      public IDispatchImpl<ComNQPop3ProxyServer, INQPop3ProxyServer2>,
      public ISupportErrorInfo {
  public:
    static constexpr bool kAggregatable = false;
    static const InterfaceEntry* GetInterfaceMap();
    // The class's registration (the program's registrar script REGISTRY 101).
    static HRESULT UpdateRegistry(bool registering);

    void SetParts(Pop3ProxyParts parts);
    // The pair and style a new server thread starts with (the stored ones,
    // until the tray or a client passes others).
    void SetEngineChoice(const EngineChoice& choice);
    EngineChoice CurrentEngineChoice() const;
    // The port the proxy listens on, 0 when it does not.
    std::uint16_t ListeningPort() const;
    Pop3ServerThread* ServerThread();

    HRESULT get_Running(LONG* running) override;
    HRESULT put_Running(LONG running) override;
    HRESULT IsTranslating(LONG* translating) override;
    HRESULT HaveTranslateMail(LONG* have) override;
    HRESULT GarbageCollection() override;
    HRESULT SetTranslateEngine(BSTR enginePair, BSTR enginePref) override;

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

  private:
    struct Proxy {
        std::unique_ptr<MailTranslationEngine> engine;
        std::unique_ptr<Pop3ServerThread> thread;
        ~Proxy() { thread.reset(); }  // the threads end before their engine goes
    };
    HRESULT Start();
    void Stop();

    // Serialises Running; taken alone.
    std::mutex runningLock_;
    mutable std::mutex lock_;  // the members below
    Pop3ProxyParts parts_;
    EngineChoice choice_;
    std::shared_ptr<Proxy> proxy_;
    DWORD registration_ = 0;
};

}  // namespace pennaro
