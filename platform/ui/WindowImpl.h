#pragma once
// A window class template for programs without the class framework: a C++
// object owns a window, and its message map sees every message.
//
//   class TrayWindow : public CWindowImpl<TrayWindow> {
//   public:
//       BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result, DWORD) override {...}
//   };
//
// The class is registered on the first Create, named "ATL:%8.8X" after a
// number the process gives each such class (or what T::WindowClassName()
// answers, when T has it). From WM_NCCREATE on, messages reach
// ProcessWindowMessage; those it does not handle (FALSE) go to
// DefWindowProc. After WM_NCDESTROY the object lets go of the window and
// OnFinalMessage runs, once.
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace pennaro {

namespace ui_detail {
// The next number for a generated class name.
inline unsigned NextGeneratedClassNumber() {
    static std::atomic<unsigned> next{0x00010000};
    return next++;
}
}  // namespace ui_detail

template <typename T>
class CWindowImpl {
public:
    HWND m_hWnd;

    CWindowImpl() = default;
    CWindowImpl(const CWindowImpl&) = delete;
    CWindowImpl& operator=(const CWindowImpl&) = delete;
    // An object that goes first takes its window with it, without hearing
    // of it (its derived part is gone already).
    virtual ~CWindowImpl() {
        if (!IsWindow(m_hWnd)) return;
        SetWindowProc(m_hWnd, pennaro::DefWindowProc);
        pennaro::DestroyWindow(m_hWnd);
    }

    // Answers true for a message it handled, with its answer in `result`.
    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                      DWORD mapId) = 0;
    // After the window's last message; the object may delete itself here.
    virtual void OnFinalMessage(HWND) {}

    static const std::u16string& GetWndClassName() {
        static const std::u16string name = [] {
            if constexpr (requires { T::WindowClassName(); }) {
                return std::u16string(T::WindowClassName());
            } else {
                char text[16];
                std::snprintf(text, sizeof text, "ATL:%8.8X", ui_detail::NextGeneratedClassNumber());
                return std::u16string(text, text + std::char_traits<char>::length(text));
            }
        }();
        return name;
    }

    // The class's procedure: it ties a window being created to its object.
    static WNDPROC GetWindowProc() { return StartProcedure; }

    // Creates the window (a child with WS_CHILD and a parent). The
    // CREATESTRUCT carries the object itself; `param` is kept for it in
    // CreateParam().
    HWND Create(HWND parent, RECT rect = RECT{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0}, const char16_t* name = u"",
                DWORD style = 0, DWORD exStyle = 0, UINT id = 0, void* param = nullptr) {
        if (IsWindow(m_hWnd)) return {};
        RegisterOnce();
        createParam_ = param;
        const int width = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
        const int height = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
        return CreateWindowEx(exStyle, GetWndClassName().c_str(), name ? name : u"", style, rect.left, rect.top, width,
                              height, parent, HMENU{id}, HINSTANCE{}, static_cast<CWindowImpl*>(this));
    }
    BOOL DestroyWindow() { return pennaro::DestroyWindow(m_hWnd); }
    void* CreateParam() const { return createParam_; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
        return pennaro::DefWindowProc(m_hWnd, message, wParam, lParam);
    }
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return pennaro::SendMessage(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return pennaro::PostMessage(m_hWnd, message, wParam, lParam);
    }

private:
    static void RegisterOnce() {
        static std::once_flag once;
        std::call_once(once, [] {
            WNDCLASSEX wc;
            wc.lpfnWndProc = StartProcedure;
            wc.lpszClassName = GetWndClassName().c_str();
            RegisterClassEx(&wc);
        });
    }

    // The first message (WM_NCCREATE) brings the object; from then on the
    // window's procedure is the object's.
    static LRESULT StartProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_NCCREATE) return pennaro::DefWindowProc(window, message, wParam, lParam);
        auto* self = static_cast<CWindowImpl*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
        if (!self) return FALSE;
        self->m_hWnd = window;
        SetWindowProc(window, [self](HWND w, UINT m, WPARAM wp, LPARAM lp) { return self->Route(w, m, wp, lp); });
        return self->Route(window, message, wParam, lParam);
    }

    LRESULT Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        LRESULT result = 0;
        if (!ProcessWindowMessage(window, message, wParam, lParam, result, 0))
            result = pennaro::DefWindowProc(window, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            m_hWnd = HWND{};
            OnFinalMessage(window);  // may delete the object: nothing after it
        }
        return result;
    }

    void* createParam_ = nullptr;
};

}  // namespace pennaro
