#pragma once
// Message boxes: dialogs the layer builds from the text, the caption and the
// MB_* type (buttons, icon, default button, modality and window flags). The
// answer is the id of the button pressed (IDOK, IDYES, ...).
#include <string>
#include <vector>

#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFBUTTON4 = 0x00000300;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_HELP = 0x00004000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

// Shows the box modally (owner disabled meanwhile) and answers the button
// pressed; Esc and closing answer IDCANCEL where there is a Cancel button
// (IDOK for a box with OK alone) and are ignored otherwise. 0 when the box
// could not be made.
int MessageBox(HWND owner, const char16_t* text, const char16_t* caption, UINT type);
// Text and caption in code page 932.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

// What was shown, in order: for tests and diagnostics.
struct MessageBoxRecord {
    std::u16string text;
    std::u16string caption;
    UINT type = 0;
    int answer = 0;
    bool topmost = false;     // MB_TOPMOST: the box was topmost
    bool foreground = false;  // MB_SETFOREGROUND: it was made the foreground window
};
std::vector<MessageBoxRecord> ShownMessageBoxes();

}  // namespace pennaro
