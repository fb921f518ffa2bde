#pragma once
// Helpers of the window-layer tests: a class whose procedure records every
// message and lets a test add behaviour per message.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace pennaro::testing {

// Long enough never to be reached by a working test, short enough to fail a
// hung one within the suite's time limit.
inline constexpr DWORD kGenerousMs = 60000;

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    friend bool operator==(const Received&, const Received&) = default;
};

// Records what reaches windows of its class; behaviour per message can be
// added. Safe to record from several threads.
class RecordingClass {
public:
    explicit RecordingClass(std::u16string name) : name_(std::move(name)) {
        WNDCLASSEX wc;
        wc.lpszClassName = name_.c_str();
        wc.cbWndExtra = 16;
        wc.lpfnWndProc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler;
            {
                std::lock_guard lock(mutex_);
                log_.push_back({w, m, wp, lp});
                auto it = handlers_.find(m);
                if (it != handlers_.end()) handler = it->second;
            }
            if (handler) return handler(w, m, wp, lp);
            return DefWindowProc(w, m, wp, lp);
        };
        atom_ = RegisterClassEx(&wc);
        EXPECT_NE(atom_, 0);
    }
    ~RecordingClass() { UnregisterClass(name_.c_str(), HINSTANCE{}); }

    const char16_t* Name() const { return name_.c_str(); }

    void On(UINT message, std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler) {
        std::lock_guard lock(mutex_);
        handlers_[message] = std::move(handler);
    }

    // The messages of the given kinds received so far, in order.
    std::vector<Received> Log(std::vector<UINT> kinds) const {
        std::lock_guard lock(mutex_);
        std::vector<Received> picked;
        for (const Received& r : log_)
            for (UINT kind : kinds)
                if (r.message == kind) picked.push_back(r);
        return picked;
    }
    int Count(UINT message) const { return static_cast<int>(Log({message}).size()); }
    void Clear() {
        std::lock_guard lock(mutex_);
        log_.clear();
    }

    HWND Create(HWND parent = {}, DWORD style = WS_VISIBLE, int id = 0,
                const char16_t* text = u"") {
        if (parent) style |= WS_CHILD;
        return CreateWindowEx(0, name_.c_str(), text, style, 0, 0, 100, 100, parent,
                              HMENU{static_cast<std::uint64_t>(id)}, HINSTANCE{}, nullptr);
    }

private:
    std::u16string name_;
    ATOM atom_ = 0;
    mutable std::mutex mutex_;
    std::vector<Received> log_;
    std::map<UINT, std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>> handlers_;
};

// Takes and dispatches every message now waiting (sent, posted, paint and
// due timers); answers how many were dispatched.
inline int PumpWaiting(int limit = 1000) {
    MSG msg;
    int count = 0;
    while (count < limit && PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        DispatchMessage(&msg);
        ++count;
    }
    return count;
}

}  // namespace pennaro::testing
