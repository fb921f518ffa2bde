#pragma once
// The listening side of the proxy: listens on 127.0.0.1 at
// `ProxyBasedTranslationPort`, gives every accepted mail client a
// connection thread with its agent, and collects finished ones.
//
// A port that cannot be bound gives a ListenFailed notice naming the port
// and the system's error; the thread then reports the failure to its
// starter and ends. For each accepted client the mail server's address is
// resolved anew: when it does not resolve the client gets warning 106 and
// is closed, and accepting goes on.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

#include "platform/net/Connect.h"
#include "platform/net/Listener.h"
#include "servers/pop3proxy/Pop3ConnectionThread.h"
#include "servers/pop3proxy/Pop3TranslateThread.h"
#include "servers/pop3proxy/ProxyNotices.h"
#include "servers/pop3proxy/RetrievedMailSink.h"

namespace pennaro {

struct Pop3ServerOptions {
    const NameResolver* resolver = &SystemResolver();
    ProxyNotices* notices = &StandardErrorNotices();
    // Without an engine retrieved mails go to sink and every session is
    // relayed; with one, a translation thread takes them and serves them.
    RetrievedMailSink* sink = nullptr;
    MailTranslationEngine* engine = nullptr;
    // Without rules the stored mail rules are read for every mail.
    MailRuleCheck* rules = nullptr;
    Pop3ProxyTimeouts timeouts;
};

class Pop3ServerThread : public ZThinThread, public Pop3ConnectionOwner {
public:
    // Starts the thread at once.
    explicit Pop3ServerThread(Pop3ServerOptions options);
    // Stops the thread, every connection and every agent.
    ~Pop3ServerThread() override;

    // Waits until listening began or failed (at most milliseconds); true
    // while listening.
    bool WaitUntilListening(DWORD milliseconds);
    bool StartFailed() const;
    // The port listened on (the ephemeral one when the setting is 0).
    std::uint16_t ListeningPort() const;

    // Deletes at most one finished connection and one finished agent; with
    // all, stops and deletes every connection and agent.
    void GarbageCollection(bool all);

    // The translation thread's answers; false without one.
    bool IsTranslating() const;
    bool HaveTranslateMail() const;
    void SetTranslateEngine(const std::string& enginePair, const std::string& enginePreference);
    Pop3TranslateThread* TranslateThread() { return translateThread_.get(); }

    std::size_t ConnectionCount() const;
    std::size_t AgentCount() const;
    std::size_t AcceptedCount() const;
    // Waits until count connections in all have ended their threads' work
    // (collected or not); false at the bound.
    bool WaitForFinishedConnections(std::size_t count, DWORD milliseconds);

    // Pop3ConnectionOwner.
    Pop3Agent* CreateAgent() override;
    void AgentFinished(Pop3Agent* agent) override;
    void ConnectionFinished(Pop3ConnectionThread* connection) override;
    const Pop3ProxyTimeouts& Timeouts() const override { return options_.timeouts; }

protected:
    void OnStart() override;
    void DoWork() override;
    void RequestStop() override;
    void OnEnd() override;

private:
    enum class Listening { Starting, Yes, Failed };
    bool AcceptOne();
    void SetListening(Listening state);
    void WarnIfServerIsProxy();

    const Pop3ServerOptions options_;
    std::unique_ptr<Pop3TranslateThread> translateThread_;

    mutable std::mutex listenerLock_;
    std::unique_ptr<Listener> listener_;
    std::condition_variable listeningChanged_;
    Listening listening_ = Listening::Starting;
    std::uint16_t port_ = 0;
    std::size_t accepted_ = 0;

    // Finished sets: filled by the connections' threads, emptied by the
    // collector; never held while anything is waited for.
    mutable std::mutex finishedLock_;
    std::set<Pop3ConnectionThread*> finishedConnections_;
    std::set<Pop3Agent*> finishedAgents_;
    std::size_t finishedTotal_ = 0;
    std::condition_variable finishedChanged_;

    mutable std::mutex connectionLock_;
    std::set<Pop3ConnectionThread*> connections_;
    mutable std::mutex agentLock_;
    std::set<Pop3Agent*> agents_;
};

}  // namespace pennaro
