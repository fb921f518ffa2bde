#include "servers/pop3proxy/ComNQPop3ProxyServer.h"

#include <thread>

#include "platform/com/RunningObjectTable.h"
#include "platform/com/ServerModule.h"
#include "platform/com/SuiteRegistrar.h"
#include "platform/text/TextConversions.h"
#include "servers/pop3proxy/Pop3ProxySettings.h"

namespace pennaro {

namespace {

constexpr WORD kRegistryScript = 101;

std::string NarrowOf(BSTR text) {
    return ConvertWideToNarrowAnsi(std::u16string(BstrView(text)));
}

}  // namespace

const InterfaceEntry* ComNQPop3ProxyServer::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<ComNQPop3ProxyServer, IDispatch, INQPop3ProxyServer2>(),
        InterfaceEntryOf<ComNQPop3ProxyServer, INQPop3ProxyServer, INQPop3ProxyServer2>(),
        InterfaceEntryOf<ComNQPop3ProxyServer, INQPop3ProxyServer2>(),
        InterfaceEntryOf<ComNQPop3ProxyServer, ISupportErrorInfo>(), InterfaceMapEnd()};
    return map;
}

HRESULT ComNQPop3ProxyServer::UpdateRegistry(bool registering) {
    return UpdateSuiteRegistry(kRegistryScript, registering,
                               NQPOP3PROXYSERVERLib::CLSID_ComNQPop3ProxyServer,
                               u"MailProxyTranslator.Application");
}

void ComNQPop3ProxyServer::SetParts(Pop3ProxyParts parts) {
    std::lock_guard guard(lock_);
    parts_ = std::move(parts);
}

void ComNQPop3ProxyServer::SetEngineChoice(const EngineChoice& choice) {
    std::lock_guard guard(lock_);
    choice_ = choice;
}

EngineChoice ComNQPop3ProxyServer::CurrentEngineChoice() const {
    std::lock_guard guard(lock_);
    return choice_;
}

Pop3ServerThread* ComNQPop3ProxyServer::ServerThread() {
    std::lock_guard guard(lock_);
    return proxy_ ? proxy_->thread.get() : nullptr;
}

std::uint16_t ComNQPop3ProxyServer::ListeningPort() const {
    std::shared_ptr<Proxy> proxy;
    {
        std::lock_guard guard(lock_);
        proxy = proxy_;
    }
    return proxy && !proxy->thread->StartFailed() ? proxy->thread->ListeningPort() : 0;
}

HRESULT ComNQPop3ProxyServer::get_Running(LONG* running) {
    if (running == nullptr) return E_POINTER;
    std::lock_guard guard(lock_);
    *running = proxy_ ? 1 : 0;
    return S_OK;
}

HRESULT ComNQPop3ProxyServer::put_Running(LONG running) {
    std::lock_guard serialised(runningLock_);
    if (running == 0) {
        Stop();
        return S_OK;
    }
    return Start();
}

HRESULT ComNQPop3ProxyServer::Start() {
    {
        std::lock_guard guard(lock_);
        if (proxy_) return S_OK;
    }
    if (registration_ == 0) {
        // The table's strong reference keeps the program running.
        const HRESULT hr =
            RegisterActiveObject(static_cast<INQPop3ProxyServer2*>(this),
                                 NQPOP3PROXYSERVERLib::CLSID_ComNQPop3ProxyServer, ACTIVEOBJECT_STRONG, &registration_);
        if (FAILED(hr)) registration_ = 0;
    }
    Pop3ProxyParts parts;
    EngineChoice choice;
    {
        std::lock_guard guard(lock_);
        parts = parts_;
        choice = choice_;
    }
    auto proxy = std::make_shared<Proxy>();
    Pop3ServerOptions options;
    options.notices = parts.notices;
    options.timeouts = parts.timeouts;
    try {
        if (parts.makeEngine) proxy->engine = parts.makeEngine();
        options.engine = proxy->engine.get();
        proxy->thread = std::make_unique<Pop3ServerThread>(options);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    proxy->thread->SetTranslateEngine(choice.enginePair, choice.enginePref);
    if (!proxy->thread->WaitUntilListening(parts.listenWaitMs)) {
        proxy.reset();  // the thread has ended; nothing listens
        std::u16string text = u"The POP3 proxy cannot listen on 127.0.0.1:" +
                              ConvertNarrowToWideAnsi(std::to_string(ReadListenPort()));
        return Error(text.c_str(), IID_INQPop3ProxyServer2, E_FAIL);
    }
    std::lock_guard guard(lock_);
    proxy_ = std::move(proxy);
    return S_OK;
}

void ComNQPop3ProxyServer::Stop() {
    std::shared_ptr<Proxy> proxy;
    {
        std::lock_guard guard(lock_);
        proxy.swap(proxy_);
    }
    if (registration_ != 0) {
        RevokeActiveObject(registration_, nullptr);
        registration_ = 0;
    }
    if (!proxy) return;
    // Every session, agent and the translation thread end here; a member
    // answering meanwhile holds the proxy until it is done.
    proxy->thread->Stop();
    std::this_thread::yield();
}

HRESULT ComNQPop3ProxyServer::IsTranslating(LONG* translating) {
    if (translating == nullptr) return E_POINTER;
    std::shared_ptr<Proxy> proxy;
    {
        std::lock_guard guard(lock_);
        proxy = proxy_;
    }
    *translating = proxy && proxy->thread->IsTranslating() ? 1 : 0;
    return S_OK;
}

HRESULT ComNQPop3ProxyServer::HaveTranslateMail(LONG* have) {
    if (have == nullptr) return E_POINTER;
    std::shared_ptr<Proxy> proxy;
    {
        std::lock_guard guard(lock_);
        proxy = proxy_;
    }
    *have = proxy && proxy->thread->HaveTranslateMail() ? 1 : 0;
    return S_OK;
}

HRESULT ComNQPop3ProxyServer::GarbageCollection() {
    std::shared_ptr<Proxy> proxy;
    {
        std::lock_guard guard(lock_);
        proxy = proxy_;
    }
    if (proxy) proxy->thread->GarbageCollection(false);
    return S_OK;
}

HRESULT ComNQPop3ProxyServer::SetTranslateEngine(BSTR enginePair, BSTR enginePref) {
    try {
        const EngineChoice choice{NarrowOf(enginePair), NarrowOf(enginePref)};
        std::shared_ptr<Proxy> proxy;
        {
            std::lock_guard guard(lock_);
            proxy = proxy_;
        }
        // Without a server thread nothing happens.
        if (proxy) proxy->thread->SetTranslateEngine(choice.enginePair, choice.enginePref);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT ComNQPop3ProxyServer::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_INQPop3ProxyServer2 ? S_OK : S_FALSE;
}

}  // namespace pennaro
