// A second process for the tests of what the suite's processes share. It
// does what its arguments say and reports on stdout:
//   register NAME...   print the number of each registered window message
//   format NUMBER      print the clipboard format's name, or "none"
//   write FILE ARG...  write the arguments to FILE, each ended by a NUL
//   window CLASS TITLE TAG [iconic]
//                      make a top-level window (its GWL_USERDATA and its
//                      property "P6Tag" hold TAG), print "window HANDLE",
//                      then tell what reaches it until stdin closes; a line
//                      "release" lets a handler waiting for it answer, and
//                      these lines are done by the window's thread:
//     open / close     OpenClipboard(window) / CloseClipboard: "open 1|0", "closed"
//     copy TEXT        the text as CF_UNICODETEXT: "copied"
//     paste            "text HEX" (CF_TEXT's bytes) and "unicode TEXT"
//     viewer           SetClipboardViewer(window): "viewing"
//     sequence         "sequence N"
//     hotkey M K ID    RegisterHotKey(window, ID, M, K): "hotkey 1|0"
//     pane X Y         a child window of class "P6Pane" at (5, 6) in the
//                      window, given the focus and a caret at (X, Y):
//                      "pane HANDLE" (it tells what reaches it too)
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/text/StrictUtf8.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/com/GlobalMemory.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace {

void Say(const std::string& line) {
    const std::string out = line + "\n";
    if (write(STDOUT_FILENO, out.data(), out.size()) < 0) _exit(3);
}

// Messages of the tests (beside the standard ones the window tells of).
constexpr pennaro::UINT kTellPosted = pennaro::WM_USER + 7;   // says "user W L"
constexpr pennaro::UINT kCallBack = pennaro::WM_USER + 8;     // sends kCalledBack to window W, answers its answer + 1
constexpr pennaro::UINT kCalledBack = pennaro::WM_USER + 9;
constexpr pennaro::UINT kWaitRelease = pennaro::WM_USER + 10;  // answers once stdin says "release"
constexpr pennaro::UINT kCommandLine = pennaro::WM_APP + 1;     // lParam: a line of stdin to carry out

pennaro::HWND nextViewer;  // the clipboard viewer after this one

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

void CarryOut(pennaro::HWND window, const std::string& line) {
    using namespace pennaro;
    if (line == "open") {
        Say(std::string("open ") + (OpenClipboard(window) ? "1" : "0"));
    } else if (line == "close") {
        CloseClipboard();
        Say("closed");
    } else if (line.rfind("copy ", 0) == 0) {
        std::u16string text;
        DecodeUtf8(line.substr(5), text);
        Say(WriteClipboardText(window, text) ? "copied" : "not copied");
    } else if (line == "paste") {
        std::string narrow;
        if (const HGLOBAL block = GetClipboardData(CF_TEXT)) {
            narrow.assign(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
            GlobalUnlock(block);
        }
        Say("text " + Hex(narrow.substr(0, narrow.find('\0'))));
        std::string utf8;
        EncodeUtf8(ReadClipboardText(HWND{}), utf8);
        Say("unicode " + utf8);
    } else if (line == "viewer") {
        nextViewer = SetClipboardViewer(window);
        Say("viewing");
    } else if (line.rfind("hotkey ", 0) == 0) {
        unsigned modifiers = 0, key = 0;
        int id = 0;
        if (std::sscanf(line.c_str(), "hotkey %u %u %d", &modifiers, &key, &id) == 3)
            Say(std::string("hotkey ") + (RegisterHotKey(window, id, modifiers, key) ? "1" : "0"));
    } else if (line == "sequence") {
        Say("sequence " + std::to_string(GetClipboardSequenceNumber()));
    } else if (line.rfind("pane ", 0) == 0) {
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "pane %d %d", &x, &y) != 2) return;
        const HWND pane = CreateWindowEx(0, u"P6Pane", u"pane", WS_CHILD | WS_VISIBLE, 5, 6, 100, 50, window,
                                         HMENU{100}, HINSTANCE{}, nullptr);
        SetFocus(pane);
        CreateCaret(pane, HBITMAP{}, 2, 16);
        SetCaretPos(x, y);
        Say("pane " + std::to_string(pane.Value()));
    }
}

struct Release {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
} release;

pennaro::LRESULT TellingProcedure(pennaro::HWND window, pennaro::UINT message, pennaro::WPARAM wParam,
                                  pennaro::LPARAM lParam) {
    using namespace pennaro;
    switch (message) {
        case WM_COMMAND:
            Say("command " + std::to_string(LOWORD(wParam)));
            return LOWORD(wParam) * 10 + 1;
        case WM_SIZE: Say("size " + std::to_string(wParam)); break;
        case WM_ACTIVATE: Say("activate " + std::to_string(LOWORD(wParam))); break;
        case WM_SETTEXT: Say("settext"); break;
        case WM_DRAWCLIPBOARD:
            Say("drawclipboard");
            if (nextViewer) SendMessage(nextViewer, message, wParam, lParam);
            return 0;
        case WM_CHANGECBCHAIN:
            if (HWND{wParam} == nextViewer) nextViewer = HWND{static_cast<std::uint64_t>(lParam)};
            else if (nextViewer) SendMessage(nextViewer, message, wParam, lParam);
            return 0;
        case WM_DESTROYCLIPBOARD: Say("destroyclipboard"); return 0;
        case WM_HOTKEY: Say("hotkeymsg " + std::to_string(wParam) + " " + std::to_string(lParam)); return 0;
        case WM_KEYDOWN: Say("keydown " + std::to_string(wParam)); return 0;
        case WM_SETFOCUS: Say("setfocus " + std::to_string(window.Value())); return 0;
        case WM_KILLFOCUS: Say("killfocus " + std::to_string(window.Value())); return 0;
        case WM_PASTE: Say("pasted " + std::to_string(window.Value())); return 0;
        case WM_COPYDATA: {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            std::u16string text(static_cast<const char16_t*>(data->lpData), data->cbData / 2);
            std::string utf8;
            EncodeUtf8(text, utf8);
            Say("copydata " + std::to_string(data->dwData) + " " + utf8);
            return data->cbData;
        }
        case kTellPosted: Say("user " + std::to_string(wParam) + " " + std::to_string(lParam)); return 0;
        case kCallBack: return SendMessage(HWND{wParam}, kCalledBack, 0, 0) + 1;
        case kWaitRelease: {
            std::unique_lock guard(release.lock);
            release.changed.wait(guard, [] { return release.released; });
            return 1;
        }
        default: break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

int ShowWindowUntilStdinCloses(int argc, char** argv) {
    using namespace pennaro;
    if (argc < 5) return 2;
    std::u16string className, title;
    if (!DecodeUtf8(argv[2], className) || !DecodeUtf8(argv[3], title)) return 2;
    const long long tag = std::stoll(argv[4]);
    const bool iconic = argc > 5 && std::string(argv[5]) == "iconic";
    WNDCLASSEX wc;
    wc.lpszClassName = className.c_str();
    wc.lpfnWndProc = TellingProcedure;
    if (!RegisterClassEx(&wc)) return 3;
    wc.lpszClassName = u"P6Pane";
    if (!RegisterClassEx(&wc)) return 3;
    EnsureMessageQueue();
    const HWND window = CreateWindowEx(0, className.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 10, 10, 300,
                                       200, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    if (!window) return 3;
    SetWindowLongPtr(window, GWLP_USERDATA, tag);
    SetProp(window, u"P6Tag", HANDLE{static_cast<std::uint64_t>(tag)});
    ShowWindow(window, iconic ? SW_SHOWMINIMIZED : SW_SHOW);
    Say("window " + std::to_string(window.Value()));
    const DWORD mainThread = GetCurrentThreadId();
    std::thread([mainThread] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line != "release") {
                PostThreadMessage(mainThread, kCommandLine, 0, reinterpret_cast<LPARAM>(new std::string(line)));
                continue;
            }
            std::lock_guard guard(release.lock);
            release.released = true;
            release.changed.notify_all();
        }
        PostThreadMessage(mainThread, WM_QUIT, 0, 0);
    }).detach();
    MSG msg;
    while (GetMessage(&msg, HWND{}, 0, 0) > 0) {
        if (!msg.hwnd && msg.message == kCommandLine) {
            std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(msg.lParam));
            CarryOut(window, *line);
            continue;
        }
        DispatchMessage(&msg);
    }
    DestroyWindow(window);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pennaro;
    if (argc < 3) return 2;
    const std::string command = argv[1];
    if (command == "register") {
        for (int i = 2; i < argc; ++i) {
            std::u16string name;
            if (!DecodeUtf8(argv[i], name)) return 2;
            Say(std::to_string(RegisterWindowMessage(name.c_str())));
        }
        return 0;
    }
    if (command == "format") {
        char16_t name[256] = {};
        const int n = GetClipboardFormatName(static_cast<UINT>(std::stoul(argv[2])), name, 256);
        std::string utf8;
        if (n <= 0 || !EncodeUtf8(std::u16string(name, static_cast<std::size_t>(n)), utf8)) utf8 = "none";
        Say(utf8);
        return 0;
    }
    if (command == "window") return ShowWindowUntilStdinCloses(argc, argv);
    if (command == "bytes") {  // the clipboard's data of each format, in hex
        for (int i = 2; i < argc; ++i) {
            std::string bytes;
            if (const HGLOBAL block = GetClipboardData(static_cast<UINT>(std::stoul(argv[i])))) {
                bytes.assign(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
                GlobalUnlock(block);
            }
            Say("bytes " + Hex(bytes));
        }
        return 0;
    }
    if (command == "write") {
        std::ofstream out(argv[2], std::ios::binary);
        for (int i = 3; i < argc; ++i) out << argv[i] << '\0';
        return out ? 0 : 3;
    }
    return 2;
}
