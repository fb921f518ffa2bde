// Font and placement records come back from stored settings, where anything
// may have happened to them. Any 60 bytes make a font whose narrow record
// reads back with a terminated face of at most 31 bytes and stays the same
// through another round; any 44 bytes either are refused as a placement,
// leaving the window as it was, or place it with a rectangle the right way
// round.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/ui/Fonts.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/Windows.h"

namespace {

using namespace pennaro;

void CheckFont(const std::uint8_t* data, std::size_t size) {
    LOGFONTA stored;
    std::memcpy(&stored, data, std::min(size, sizeof stored));
    HFONT font = CreateFontIndirectA(&stored);
    if (!font) std::abort();
    LOGFONTA narrow;
    LOGFONTW wide;
    if (GetObjectA(font, sizeof narrow, &narrow) != sizeof narrow) std::abort();
    if (GetObject(font, sizeof wide, &wide) != sizeof wide) std::abort();
    if (strnlen(narrow.lfFaceName, LF_FACESIZE) > LF_FACESIZE - 1) std::abort();
    HFONT again = CreateFontIndirectA(&narrow);
    LOGFONTA twice;
    if (GetObjectA(again, sizeof twice, &twice) != sizeof twice) std::abort();
    if (std::strcmp(twice.lfFaceName, narrow.lfFaceName) != 0 || twice.lfHeight != narrow.lfHeight) std::abort();
    DeleteObject(font);
    DeleteObject(again);
}

HWND TestWindow() {
    static HWND window = [] {
        WNDCLASSEX wc;
        wc.lpszClassName = u"StoredRecordsFuzz";
        wc.lpfnWndProc = DefWindowProc;
        RegisterClassEx(&wc);
        return CreateWindowEx(0, u"StoredRecordsFuzz", u"", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, HWND{},
                              HMENU{}, HINSTANCE{}, nullptr);
    }();
    return window;
}

void CheckPlacement(const std::uint8_t* data, std::size_t size) {
    WINDOWPLACEMENT stored;
    std::memcpy(&stored, data, std::min(size, sizeof stored));
    const HWND window = TestWindow();
    RECT before;
    GetWindowRect(window, &before);
    const BOOL placed = SetWindowPlacement(window, &stored);
    RECT after;
    GetWindowRect(window, &after);
    if (!placed && !(after == before)) std::abort();
    if (after.right < after.left || after.bottom < after.top) std::abort();
    WINDOWPLACEMENT back;
    if (!GetWindowPlacement(window, &back)) std::abort();
    ShowWindow(window, SW_RESTORE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckFont(data, size);
    if (size > sizeof(LOGFONTA)) CheckPlacement(data + sizeof(LOGFONTA), size - sizeof(LOGFONTA));
    return 0;
}
