// A thread waiting for an outgoing object call serves the messages the
// called thread sends to it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "WindowTestSupport.h"
#include "platform/com/ApartmentCalls.h"
#include "platform/com/CoClass.h"
#include "platform/sync/Event.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"
#include "platform/ui/tests/WindowTestLibrary.h"

namespace pennaro {
namespace {

using testing::kGenerousMs;
using testing::RecordingClass;

constexpr UINT kPoke = WM_USER + 7;

class Poker : public CComObjectRootEx<CComMultiThreadModel>, public IWindowPoker {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<Poker, IWindowPoker>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT Poke(LONG window, LONG value, LONG* answer) override {
        // The handle travels as a LONG, as through automation.
        *answer = static_cast<LONG>(
            SendMessage(HWND{static_cast<std::uint32_t>(window)}, kPoke, static_cast<WPARAM>(value), 0));
        return S_OK;
    }
};

TEST(ObjectCalls, ACallersWindowIsServedWhileTheCallerWaitsForTheCall) {
    RecordingClass recording(u"PokedWindow");
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    HWND w = recording.Create();
    recording.On(kPoke, [](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT { return static_cast<LRESULT>(wp) * 3; });

    // Thread B: its own apartment, holding the object, serving calls.
    IStream* stream = nullptr;
    HANDLE ready = CreateEvent(TRUE, FALSE);
    DWORD serverThread = 0;
    HANDLE server = CreateThread([&]() -> DWORD {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        CComObject<Poker>* poker = nullptr;
        CComObject<Poker>::CreateInstance(&poker);
        ComPtr<IWindowPoker> held(static_cast<IWindowPoker*>(poker));
        CoMarshalInterThreadInterfaceInStream(IidOf<IWindowPoker>(), held.Get(), &stream);
        serverThread = GetCurrentThreadId();
        SetEvent(ready);
        MSG msg;
        while (GetMessage(&msg, HWND{}, 0, 0) > 0) DispatchMessage(&msg);
        held = nullptr;
        CoUninitialize();
        return 0;
    });
    ASSERT_EQ(WaitForSingleObject(ready, kGenerousMs), WAIT_OBJECT_0);
    ComPtr<IWindowPoker> proxy;
    ASSERT_EQ(CoGetInterfaceAndReleaseStream(stream, IidOf<IWindowPoker>(), proxy.AsOutVoid()), S_OK);

    // The watchdog turns a hang (both threads waiting for each other, which
    // nothing can undo) into a failed run; it asserts nothing of time.
    HANDLE callDone = CreateEvent(TRUE, FALSE);
    HANDLE watchdog = CreateThread([&]() -> DWORD {
        if (WaitForSingleObject(callDone, kGenerousMs) != WAIT_OBJECT_0) {
            std::fprintf(stderr, "the caller never served the message sent to its window\n");
            std::abort();
        }
        return 0;
    });

    LONG answer = 0;
    const HRESULT hr = proxy->Poke(static_cast<LONG>(w.Value()), 14, &answer);
    SetEvent(callDone);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(recording.Count(kPoke), 1);

    proxy = nullptr;
    PostThreadMessage(serverThread, WM_QUIT, 0, 0);
    HANDLE threads[2] = {server, watchdog};
    EXPECT_EQ(WaitForMultipleObjects(2, threads, TRUE, kGenerousMs), WAIT_OBJECT_0);
    for (HANDLE h : {server, watchdog, ready, callDone}) CloseHandle(h);
    DestroyWindow(w);
    CoUninitialize();
}

}  // namespace
}  // namespace pennaro
