#pragma once
// The proxy's listening socket on 127.0.0.1, its accept thread, and the
// registry of the running connections (ThreadManager). Every accepted peer
// is checked to be a loopback address too, so the proxy cannot serve other
// hosts even if it were ever bound elsewhere. A connection whose thread
// cannot be made is closed at once.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/net/ConnectionThreads.h"
#include "platform/net/Listener.h"
#include "servers/webproxy/HTTPConnectionThread.h"
#include "servers/webproxy/ProxyPorts.h"

namespace pennaro {

// The running connections, each asked to stop by StopAll.
class ThreadManager {
public:
    void Add(HTTPConnectionThread* thread);
    void Remove(HTTPConnectionThread* thread);
    // RequestStop of every registered connection; waits for none.
    void StopAll();
    std::size_t Count() const;
    // Waits until exactly count connections run; false at the time-out.
    bool WaitForCount(std::size_t count, Milliseconds timeout) const;

private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::set<HTTPConnectionThread*> threads_;
};

// Whether a peer may use the proxy: loopback addresses only.
bool IsAcceptedPeer(const Endpoint& peer);

class ProxyListener {
public:
    // Binds 127.0.0.1:port (0: a free port), stores the bound port in the
    // runtime, and starts accepting. A port in
    // use calls onPortInUse(port) and leaves the listener not listening;
    // any other failure to listen leaves it not listening too.
    ProxyListener(std::uint16_t port, ProxyRuntime& runtime,
                  const std::function<void(std::uint16_t)>& onPortInUse);
    // Stops.
    ~ProxyListener();
    ProxyListener(const ProxyListener&) = delete;
    ProxyListener& operator=(const ProxyListener&) = delete;

    bool IsListening() const { return listener_ != nullptr && !stopped_.load(); }
    // The bound port; -1 when not listening.
    int Port() const;

    // Closes the listening socket, asks every connection to stop, and waits
    // until all have ended and the accept thread is gone.
    void Stop();

    // The connections running now, and every one accepted since the start.
    const ThreadManager& Connections() const { return manager_; }
    std::size_t AcceptedCount() const { return accepted_.load(); }

private:
    void AcceptLoop();
    void Serve(Socket& socket);

    const ProxyRuntime& runtime_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<ListeningPortRegistration> registration_;
    ThreadManager manager_;
    ConnectionThreads threads_;
    std::atomic<bool> stopped_{false};
    std::atomic<std::size_t> accepted_{0};
    std::thread acceptor_;
};

}  // namespace pennaro
