#include "servers/pop3proxy/Pop3ServerThread.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/net/OwnEndpoint.h"
#include "servers/pop3proxy/Pop3ProxySettings.h"
#include "servers/pop3proxy/ProxyAgent.h"

namespace pennaro {

namespace {

// Collecting removes one element of a set taken under its lock.
template <typename T>
T* TakeFirst(std::mutex& lock, std::set<T*>& set) {
    std::lock_guard guard(lock);
    if (set.empty()) return nullptr;
    T* first = *set.begin();
    set.erase(set.begin());
    return first;
}

}  // namespace

Pop3ServerThread::Pop3ServerThread(Pop3ServerOptions options) : options_(std::move(options)) {
    if (options_.engine) translateThread_ = std::make_unique<Pop3TranslateThread>(*options_.engine, options_.rules);
    Start();
}

bool Pop3ServerThread::IsTranslating() const { return translateThread_ && translateThread_->IsTranslating(); }

bool Pop3ServerThread::HaveTranslateMail() const { return translateThread_ && translateThread_->HaveTranslateMail(); }

void Pop3ServerThread::SetTranslateEngine(const std::string& enginePair, const std::string& enginePreference) {
    if (translateThread_) translateThread_->SetTranslateEngine(enginePair, enginePreference);
}

Pop3ServerThread::~Pop3ServerThread() { Stop(); }

void Pop3ServerThread::SetListening(Listening state) {
    {
        std::lock_guard guard(listenerLock_);
        listening_ = state;
    }
    listeningChanged_.notify_all();
}

bool Pop3ServerThread::WaitUntilListening(DWORD milliseconds) {
    std::unique_lock guard(listenerLock_);
    listeningChanged_.wait_for(guard, std::chrono::milliseconds(milliseconds),
                               [&] { return listening_ != Listening::Starting; });
    return listening_ == Listening::Yes;
}

bool Pop3ServerThread::StartFailed() const {
    std::lock_guard guard(listenerLock_);
    return listening_ == Listening::Failed;
}

std::uint16_t Pop3ServerThread::ListeningPort() const {
    std::lock_guard guard(listenerLock_);
    return port_;
}

std::size_t Pop3ServerThread::AcceptedCount() const {
    std::lock_guard guard(listenerLock_);
    return accepted_;
}

void Pop3ServerThread::OnStart() {
    const std::uint32_t setting = ReadListenPort();
    try {
        if (setting > 65535) throw SocketError(SocketErrorKind::Failed, "port out of range", EINVAL);
        auto listener = std::make_unique<Listener>(static_cast<std::uint16_t>(setting));
        std::lock_guard guard(listenerLock_);
        port_ = listener->Port();
        listener_ = std::move(listener);
    } catch (const SocketError& error) {
        const std::string reason = error.SystemError() ? std::strerror(error.SystemError()) : error.what();
        options_.notices->Warn({ProxyWarning::ListenFailed, WarningText(ProxyWarning::ListenFailed),
                                "127.0.0.1:" + std::to_string(setting) + ": " + reason});
        SetListening(Listening::Failed);
        RequestStop();
        return;
    }
    options_.notices->Log("listening on 127.0.0.1:" + std::to_string(ListeningPort()));
    WarnIfServerIsProxy();
    SetListening(Listening::Yes);
    Wake();
}

void Pop3ServerThread::WarnIfServerIsProxy() {
    const std::string address = ReadMailServerAddress();
    const std::uint32_t port = ReadMailServerPort();
    if (port > 65535) return;
    try {
        for (const Endpoint& endpoint : ResolveHost(address, static_cast<std::uint16_t>(port), *options_.resolver)) {
            if (IsOwnEndpoint(endpoint, ListeningPort())) {
                options_.notices->Warn({ProxyWarning::ServerIsProxy, WarningText(ProxyWarning::ServerIsProxy),
                                        address + " -> " + endpoint.ToString()});
                return;
            }
        }
    } catch (const SocketError&) {
        // An unknown name is warned of at each connection.
    }
}

void Pop3ServerThread::DoWork() {
    try {
        while (AcceptOne()) {
        }
    } catch (const std::exception& error) {
        options_.notices->Log(std::string("accepting ended: ") + error.what());
    }
    RequestStop();
}

bool Pop3ServerThread::AcceptOne() {
    Listener* listener;
    {
        std::lock_guard guard(listenerLock_);
        listener = listener_.get();
    }
    if (!listener || IsStopRequested()) return false;
    std::optional<AcceptedConnection> accepted;
    try {
        accepted = listener->Accept(std::chrono::minutes(10));
    } catch (const SocketError& error) {
        if (error.Kind() != SocketErrorKind::Woken) options_.notices->Log(std::string("accept: ") + error.what());
        return false;
    }
    if (!accepted) return true;
    {
        std::lock_guard guard(listenerLock_);
        ++accepted_;
    }
    const std::string address = ReadMailServerAddress();
    try {
        ResolveHost(address, static_cast<std::uint16_t>(ReadMailServerPort() & 0xFFFF), *options_.resolver);
    } catch (const SocketError&) {
        options_.notices->Warn({ProxyWarning::ServerNotFound, WarningText(ProxyWarning::ServerNotFound),
                                "MailServerAddress \"" + address + "\""});
        return true;  // the client's socket closes here, without a reply
    }
    options_.notices->Log("client " + accepted->peer.ToString());
    std::lock_guard guard(connectionLock_);
    connections_.insert(new Pop3ConnectionThread(std::move(accepted->socket), *this));
    return true;
}

void Pop3ServerThread::RequestStop() {
    {
        std::lock_guard guard(listenerLock_);
        if (listener_) listener_->Stop();
    }
    ZThinThread::RequestStop();
}

void Pop3ServerThread::OnEnd() {
    {
        std::lock_guard guard(listenerLock_);
        if (listener_) listener_->Close();
    }
    // The agents give untaken mails back to the translation thread as they
    // stop: it goes last.
    GarbageCollection(true);
    if (translateThread_) translateThread_->Stop();
}

Pop3Agent* Pop3ServerThread::CreateAgent() {
    ProxyAgentSettings settings;
    settings.serverAddress = ReadMailServerAddress();
    settings.serverPort = static_cast<std::uint16_t>(ReadMailServerPort() & 0xFFFF);
    settings.listenPort = ListeningPort();
    settings.resolver = options_.resolver;
    settings.notices = options_.notices;
    settings.sink = options_.sink;
    settings.timeouts = options_.timeouts;
    Pop3Agent* agent = translateThread_ ? translateThread_->GetPop3Agent(settings) : new ProxyAgent(std::move(settings));
    std::lock_guard guard(agentLock_);
    agents_.insert(agent);
    return agent;
}

void Pop3ServerThread::AgentFinished(Pop3Agent* agent) {
    std::lock_guard guard(finishedLock_);
    finishedAgents_.insert(agent);
}

void Pop3ServerThread::ConnectionFinished(Pop3ConnectionThread* connection) {
    {
        std::lock_guard guard(finishedLock_);
        finishedConnections_.insert(connection);
        ++finishedTotal_;
    }
    finishedChanged_.notify_all();
}

bool Pop3ServerThread::WaitForFinishedConnections(std::size_t count, DWORD milliseconds) {
    std::unique_lock guard(finishedLock_);
    return finishedChanged_.wait_for(guard, std::chrono::milliseconds(milliseconds),
                                     [&] { return finishedTotal_ >= count; });
}

void Pop3ServerThread::GarbageCollection(bool all) {
    {
        std::lock_guard guard(connectionLock_);
        if (Pop3ConnectionThread* finished = TakeFirst(finishedLock_, finishedConnections_)) {
            connections_.erase(finished);
            finished->Stop();  // at once: its thread has ended or is ending
            delete finished;
        }
        if (all) {
            for (Pop3ConnectionThread* connection : connections_) {
                connection->Stop();
                delete connection;
            }
            connections_.clear();
            std::lock_guard finishedGuard(finishedLock_);
            finishedConnections_.clear();
        }
    }
    std::lock_guard guard(agentLock_);
    if (Pop3Agent* finished = TakeFirst(finishedLock_, finishedAgents_)) {
        agents_.erase(finished);
        finished->Stop();
        delete finished;
    }
    if (all) {
        for (Pop3Agent* agent : agents_) {
            agent->Stop();
            delete agent;
        }
        agents_.clear();
        std::lock_guard finishedGuard(finishedLock_);
        finishedAgents_.clear();
    }
}

std::size_t Pop3ServerThread::ConnectionCount() const {
    std::lock_guard guard(connectionLock_);
    return connections_.size();
}

std::size_t Pop3ServerThread::AgentCount() const {
    std::lock_guard guard(agentLock_);
    return agents_.size();
}

}  // namespace pennaro
