#pragma once
// Window classes and windows: creation and destruction, relations, the
// values kept per window, window text and properties.
//
// A window belongs to the thread that made it: only that thread destroys it,
// and its procedure runs only on that thread (see WindowMessages.h).
#include <functional>
#include <string>

#include "platform/ui/WindowTypes.h"

namespace pennaro {

// Classes are per process; names are compared without regard to case. A
// class answers an atom (non-zero) when registered; 0 with
// ERROR_CLASS_ALREADY_EXISTS when the name is taken, ERROR_INVALID_PARAMETER
// without a name or procedure or with negative extra byte counts.
ATOM RegisterClassEx(const WNDCLASSEX* windowClass);
ATOM RegisterClass(const WNDCLASS* windowClass);
// FALSE with ERROR_CLASS_DOES_NOT_EXIST, or ERROR_CLASS_HAS_WINDOWS while a
// window of the class exists.
BOOL UnregisterClass(const char16_t* className, HINSTANCE instance);
BOOL GetClassInfoEx(HINSTANCE instance, const char16_t* className, WNDCLASSEX* out);
// Copies the class name as registered (cut to fit, NUL-terminated); answers
// the characters copied, 0 on failure.
int GetClassName(HWND window, char16_t* buffer, int bufferChars);
ULONG_PTR GetClassLongPtr(HWND window, int index);
ULONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value);

// Sends WM_NCCREATE and WM_CREATE (lParam: the CREATESTRUCT). A window whose
// WM_NCCREATE answers FALSE or whose WM_CREATE answers -1 is destroyed and
// creation answers null. A child (WS_CHILD) needs a parent and takes `menu`
// as its control id; a top-level window takes `parent` as its owner.
HWND CreateWindowEx(DWORD exStyle, const char16_t* className, const char16_t* windowName,
                    DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param);
HWND CreateWindow(const char16_t* className, const char16_t* windowName, DWORD style, int x,
                  int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* param);

// The creation hook of the calling thread (the class framework's): called
// for each window the thread creates once the window exists and before its
// first message (WM_NCCREATE), so that an object can take over its
// procedure from the start. Answers the hook it replaces.
using WindowCreationHook = std::function<void(HWND window, const CREATESTRUCT& create)>;
WindowCreationHook SetWindowCreationHook(WindowCreationHook hook);

// Destroys the windows it owns, then sends WM_DESTROY to the window and then
// to its descendants (parents before children), then WM_NCDESTROY children
// first. Afterwards the handle is stale. Only the window's own thread may
// destroy it (ERROR_ACCESS_DENIED otherwise).
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetDesktopWindow();

// Relations.
HWND GetParent(HWND window);  // a child's parent, a top-level window's owner
HWND SetParent(HWND window, HWND newParent);
HWND GetWindow(HWND window, UINT relation);
HWND GetAncestor(HWND window, UINT flags);
HWND GetTopLevelParent(HWND window);  // the top-level window that holds it
BOOL IsChild(HWND parent, HWND window);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);

// Values kept per window (GWL_* / GWLP_* indexes, or an offset into the
// extra bytes). The Long forms read and write 32 bits, the Ptr forms 64;
// GWLP_WNDPROC is not a number here: see Get/SetWindowProc.
LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
// Subclassing: the procedure is replaced, the previous one answered (to be
// chained through CallWindowProc).
WNDPROC GetWindowProc(HWND window);
WNDPROC SetWindowProc(HWND window, WNDPROC procedure);
BOOL IsWindowUnicode(HWND window);

// Text through WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH (wide text). The
// A forms hold code page 932 bytes: a double-byte character is never split.
BOOL SetWindowText(HWND window, const char16_t* text);
int GetWindowText(HWND window, char16_t* buffer, int bufferChars);
int GetWindowTextLength(HWND window);
BOOL SetWindowTextA(HWND window, const char* text);
int GetWindowTextA(HWND window, char* buffer, int bufferBytes);
int GetWindowTextLengthA(HWND window);
std::u16string GetWindowString(HWND window);  // the whole text

// Properties.
BOOL SetProp(HWND window, const char16_t* name, HANDLE value);
HANDLE GetProp(HWND window, const char16_t* name);
HANDLE RemoveProp(HWND window, const char16_t* name);

}  // namespace pennaro
