#pragma once
// The counted Running switch of the web servers' application objects:
// each on adds one, each off takes one away, never below 0. The first on
// registers the object strongly in the running object table (which keeps
// its server program alive) and starts the server; the off that brings the
// count back to 0 stops the server and revokes the registration. The port
// is the running server's bind, -1 while it is off; a put holds until the
// next bind. Calls may come on any thread; on and off are serialised.
#include <functional>
#include <mutex>

#include "platform/com/Core.h"

namespace pennaro {

class ServerRunSwitch {
  public:
    struct Hooks {
        std::function<void()> beforeRegistration;  // each time the object is registered
        std::function<int()> start;                // the bound port, or -1
        std::function<void()> stop;
    };

    ServerRunSwitch(IUnknown* object, const CLSID& clsid, Hooks hooks)
        : object_(object), clsid_(clsid), hooks_(std::move(hooks)) {}
    ~ServerRunSwitch() { StopNow(); }
    ServerRunSwitch(const ServerRunSwitch&) = delete;
    ServerRunSwitch& operator=(const ServerRunSwitch&) = delete;

    void Set(bool on);
    bool Running() const;
    int Count() const;
    int Port() const;
    void SetPort(int port);
    // Stops the server without touching the count (the object goes).
    void StopNow();

    // The application objects' Running and ServerPort properties: E_POINTER
    // for a null out pointer; a put of Running always succeeds (a server
    // that cannot start leaves Running as it was).
    HRESULT GetRunningProperty(LONG* running) const;
    HRESULT PutRunningProperty(LONG running) noexcept;
    HRESULT GetServerPortProperty(INT* port) const;
    HRESULT PutServerPortProperty(INT port);

  private:
    IUnknown* object_;
    CLSID clsid_;
    Hooks hooks_;
    mutable std::mutex lock_;
    int count_ = 0;
    DWORD cookie_ = 0;
    bool running_ = false;
    mutable std::mutex portLock_;
    int port_ = -1;
};

}  // namespace pennaro
