#include "servers/webproxy/ProxyListener.h"

#include <cerrno>

#include "platform/net/OwnEndpoint.h"

namespace pennaro {

namespace {
constexpr Milliseconds kAcceptWait{1'000};
constexpr int kBacklog = 64;
}  // namespace

void ThreadManager::Add(HTTPConnectionThread* thread) {
    std::lock_guard guard(lock_);
    threads_.insert(thread);
    changed_.notify_all();
}

void ThreadManager::Remove(HTTPConnectionThread* thread) {
    std::lock_guard guard(lock_);
    threads_.erase(thread);
    changed_.notify_all();
}

void ThreadManager::StopAll() {
    std::lock_guard guard(lock_);
    for (HTTPConnectionThread* thread : threads_) thread->RequestStop();
}

std::size_t ThreadManager::Count() const {
    std::lock_guard guard(lock_);
    return threads_.size();
}

bool ThreadManager::WaitForCount(std::size_t count, Milliseconds timeout) const {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [&] { return threads_.size() == count; });
}

bool IsAcceptedPeer(const Endpoint& peer) { return IsLoopback(peer); }

ProxyListener::ProxyListener(std::uint16_t port, ProxyRuntime& runtime,
                             const std::function<void(std::uint16_t)>& onPortInUse)
    : runtime_(runtime) {
    try {
        listener_ = std::make_unique<Listener>(port, kBacklog, "127.0.0.1");
    } catch (const SocketError& error) {
        if (error.SystemError() == EADDRINUSE && onPortInUse) onPortInUse(port);
        return;
    }
    runtime.listenPort = listener_->Port();
    registration_ = std::make_unique<ListeningPortRegistration>(listener_->Port());
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

ProxyListener::~ProxyListener() { Stop(); }

int ProxyListener::Port() const { return IsListening() ? listener_->Port() : -1; }

void ProxyListener::Stop() {
    if (!listener_ || stopped_.exchange(true)) {
        if (acceptor_.joinable()) acceptor_.join();
        return;
    }
    listener_->Stop();
    if (acceptor_.joinable()) acceptor_.join();
    manager_.StopAll();
    threads_.StopAll(std::chrono::steady_clock::time_point::max());
    listener_->Close();
    registration_.reset();
}

void ProxyListener::AcceptLoop() {
    while (true) {
        std::optional<AcceptedConnection> accepted;
        try {
            accepted = listener_->Accept(kAcceptWait);
        } catch (const SocketError& error) {
            if (error.Kind() == SocketErrorKind::Woken) return;
            continue;  // a connection that went before it was taken
        }
        if (!accepted) continue;
        if (!IsAcceptedPeer(accepted->peer)) continue;  // closed as it goes
        accepted_.fetch_add(1);
        threads_.Start(std::move(accepted->socket), [this](Socket& socket) { Serve(socket); });
    }
}

void ProxyListener::Serve(Socket& socket) {
    HTTPConnectionThread connection(socket, runtime_);
    manager_.Add(&connection);
    // A stop that began before the registration still reaches this one.
    if (stopped_.load()) connection.RequestStop();
    connection.Run();
    manager_.Remove(&connection);
}

}  // namespace pennaro
