// A test library loaded the way in-process servers are: it makes a window
// through its host's window layer.
#include "platform/com/ObjectRoot.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

extern "C" PENNARO_EXPORT std::uint64_t MakeServerWindow() {
    using namespace pennaro;
    WNDCLASSEX wc;
    wc.lpszClassName = u"Server Hidden Window";
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) return 1234;
        return DefWindowProc(w, m, wp, lp);
    };
    RegisterClassEx(&wc);
    return CreateWindowEx(0, u"Server Hidden Window", u"served", WS_POPUP, 0, 0, 1, 1, {}, {}, {},
                          nullptr)
        .Value();
}
