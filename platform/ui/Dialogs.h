#pragma once
// The dialog manager: dialogs made from compiled templates (see
// platform/resources), the default dialog procedure, the dialog-item calls
// and keyboard navigation between controls.
//
// A dialog's window is of the dialog class ("#32770") or of a class of the
// program's own whose procedure calls DefDlgProc and whose windows have at
// least DLGWINDOWEXTRA extra bytes. Template coordinates are dialog units:
// a quarter of the template font's average character width across, an
// eighth of its height down.
#include <functional>

#include "platform/resources/Resources.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

using INT_PTR = LONG_PTR;
// Answers TRUE for a message it handled (the window's answer then is
// DWLP_MSGRESULT, but for WM_INITDIALOG and the few messages whose answer
// is the procedure's own), FALSE to leave it to the default handling.
using DLGPROC = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;

inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;
// WM_ENTERIDLE's wParam: what kind of loop went idle.
inline constexpr WPARAM MSGF_DIALOGBOX = 0;
inline constexpr WPARAM MSGF_MENU = 2;

inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_USER = 16;
inline constexpr int DLGWINDOWEXTRA = 24;

inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_CENTER = 0x0800;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

inline constexpr const char16_t* kDialogClassName = u"#32770";

// A modeless dialog (a WS_CHILD template makes a child of `parent`, any other
// a popup owned by it): the dialog and its controls are made, the controls
// get WM_SETFONT, the dialog gets WM_INITDIALOG (wParam: the control that
// takes the focus, the first visible enabled WS_TABSTOP one; an answer of
// TRUE gives it the focus) and is shown if its template says WS_VISIBLE.
// Null when the module has no such template in the thread's language (or
// neutral) or a control cannot be made.
HWND CreateDialogParam(HINSTANCE module, const ResourceName& name, HWND parent, DLGPROC procedure,
                       LPARAM initParam);
HWND CreateDialog(HINSTANCE module, const ResourceName& name, HWND parent, DLGPROC procedure);
HWND CreateDialogIndirectParam(HINSTANCE module, const DialogTemplate& dialogTemplate, HWND parent,
                               DLGPROC procedure, LPARAM initParam);

// A modal dialog: made as above, its owner (the top-level window holding
// `parent`) disabled, shown, then a nested message loop runs until
// EndDialog; the owner is enabled again and the dialog destroyed. Answers
// what EndDialog was given; -1 when the dialog could not be made. A WM_QUIT
// taken by the loop ends it (answer 0) and is posted again for the outer
// loop. See ModalLoops.h for how the loop goes idle and who answers it.
INT_PTR DialogBoxParam(HINSTANCE module, const ResourceName& name, HWND parent, DLGPROC procedure,
                       LPARAM initParam);
INT_PTR DialogBox(HINSTANCE module, const ResourceName& name, HWND parent, DLGPROC procedure);
INT_PTR DialogBoxIndirectParam(HINSTANCE module, const DialogTemplate& dialogTemplate, HWND parent,
                               DLGPROC procedure, LPARAM initParam);
// Ends a modal dialog's loop with `result` (the owner is enabled at once);
// hides a modeless one. FALSE for a window that is no dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The default dialog procedure: calls the dialog's DLGPROC first, then:
// WM_CLOSE sends WM_COMMAND IDCANCEL (unless the Cancel button is disabled);
// WM_NEXTDLGCTL moves the focus (lParam TRUE: to the control in wParam;
// else to the next, or with wParam non-zero the previous, tab stop);
// DM_GETDEFID / DM_SETDEFID; WM_GETFONT / WM_SETFONT; WM_SETFOCUS gives the
// focus back to the control that had it; the rest goes to DefWindowProc.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog units of the system font (8 x 16 pixels): width in the low word,
// height in the high word.
LONG GetDialogBaseUnits();
// Dialog units of the dialog's font to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);

// Dialog items.
BOOL SetDlgItemText(HWND dialog, int id, const char16_t* text);
UINT GetDlgItemText(HWND dialog, int id, char16_t* buffer, int bufferChars);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int bufferBytes);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// *translated (if given) tells whether the text was a number that fits.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// The next (or previous) visible, enabled WS_TABSTOP control after
// `control`, wrapping around; the next in its WS_GROUP group.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// Handles the message if it is keyboard input for `dialog` or its controls:
// Tab / Shift+Tab over tab stops, arrows within a group, Enter to the
// default push button (or IDOK), Esc to IDCANCEL, Alt+letter (or a letter
// where the focus takes no characters) to the control whose text has it as
// its mnemonic (a static passes it to the next control). A control asking
// for a key through WM_GETDLGCODE keeps it. TRUE when the message was
// handled (translated and dispatched as needed).
BOOL IsDialogMessage(HWND dialog, MSG* msg);

}  // namespace pennaro
