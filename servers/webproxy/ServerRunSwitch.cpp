#include "servers/webproxy/ServerRunSwitch.h"

#include "platform/com/ApartmentTypes.h"
#include "platform/com/RunningObjectTable.h"

namespace pennaro {

void ServerRunSwitch::Set(bool on) {
    std::lock_guard hold(lock_);
    if (on) {
        ++count_;
        if (cookie_ == 0) {
            if (hooks_.beforeRegistration) hooks_.beforeRegistration();
            DWORD cookie = 0;
            if (SUCCEEDED(RegisterActiveObject(object_, clsid_, ACTIVEOBJECT_STRONG, &cookie))) cookie_ = cookie;
        }
        if (!running_) {
            const int port = hooks_.start ? hooks_.start() : -1;
            running_ = true;
            std::lock_guard portHold(portLock_);
            port_ = port;
        }
    } else if (count_ > 0 && --count_ == 0) {
        // Stopped before the registration goes: its reference may be what
        // keeps the server.
        if (running_ && hooks_.stop) hooks_.stop();
        running_ = false;
        {
            std::lock_guard portHold(portLock_);
            port_ = -1;
        }
        if (cookie_ != 0) {
            const DWORD cookie = cookie_;
            cookie_ = 0;
            RevokeActiveObject(cookie, nullptr);
        }
    }
}

bool ServerRunSwitch::Running() const {
    std::lock_guard hold(lock_);
    return running_;
}

int ServerRunSwitch::Count() const {
    std::lock_guard hold(lock_);
    return count_;
}

int ServerRunSwitch::Port() const {
    std::lock_guard hold(portLock_);
    return port_;
}

void ServerRunSwitch::SetPort(int port) {
    std::lock_guard hold(portLock_);
    port_ = port;
}

void ServerRunSwitch::StopNow() {
    std::lock_guard hold(lock_);
    if (running_ && hooks_.stop) hooks_.stop();
    running_ = false;
    std::lock_guard portHold(portLock_);
    port_ = -1;
}

HRESULT ServerRunSwitch::GetRunningProperty(LONG* running) const {
    if (running == nullptr) return E_POINTER;
    *running = Running() ? 1 : 0;
    return S_OK;
}

HRESULT ServerRunSwitch::PutRunningProperty(LONG running) noexcept {
    try {
        Set(running != 0);
    } catch (...) {
    }
    return S_OK;
}

HRESULT ServerRunSwitch::GetServerPortProperty(INT* port) const {
    if (port == nullptr) return E_POINTER;
    *port = Port();
    return S_OK;
}

HRESULT ServerRunSwitch::PutServerPortProperty(INT port) {
    SetPort(port);
    return S_OK;
}

}  // namespace pennaro
