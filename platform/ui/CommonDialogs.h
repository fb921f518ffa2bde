#pragma once
// The common dialogs: choosing a file to open or save, printing, a font and
// a folder. Each is a plain dialog of the layer's own (made in code, no
// template), run as a modal loop of its kind, so the test script answers it
// (see ModalLoops.h) and a display can show it.
//
// File dialogs work on native paths (UTF-16 here, UTF-8 on disk); a relative
// name is taken from the initial folder (else the current one).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Fonts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

using LPOFNHOOKPROC = std::function<UINT_PTR(HWND, UINT, WPARAM, LPARAM)>;

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_NOVALIDATE = 0x00000100;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs of description and patterns ("Text (*.txt)\0*.txt;*.text\0"),
    // ended by an empty description.
    const char16_t* lpstrFilter = nullptr;
    DWORD nFilterIndex = 0;  // 1 for the first pair; in and out
    char16_t* lpstrFile = nullptr;  // in: the initial name; out: the path
    DWORD nMaxFile = 0;
    char16_t* lpstrFileTitle = nullptr;  // out: the name without its folder
    DWORD nMaxFileTitle = 0;
    const char16_t* lpstrInitialDir = nullptr;
    const char16_t* lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;     // out: where the name starts in lpstrFile
    WORD nFileExtension = 0;  // out: where the extension starts (0: none)
    const char16_t* lpstrDefExt = nullptr;  // added to a name without extension
    LPARAM lCustData = 0;
    LPOFNHOOKPROC lpfnHook;  // with OFN_ENABLEHOOK
};

// WM_NOTIFY to the hook: the dialog's notifications.
inline constexpr UINT WM_NOTIFY = 0x004E;
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
struct OFNOTIFY {
    NMHDR hdr;
    OPENFILENAME* lpOFN = nullptr;
    const char16_t* pszFile = nullptr;
};
inline constexpr UINT CDN_FIRST = 0u - 601u;
inline constexpr UINT CDN_INITDONE = CDN_FIRST;
inline constexpr UINT CDN_FILEOK = CDN_FIRST - 5;
inline constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;

// CommDlgExtendedError answers.
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;

// TRUE with the path chosen; FALSE on cancel (CommDlgExtendedError 0) or
// failure (its code; a buffer too small gets the size needed, in
// characters, in its first unit). Open: OFN_FILEMUSTEXIST and
// OFN_PATHMUSTEXIST keep the dialog up with a message box when the file or
// its folder is missing. Save: OFN_OVERWRITEPROMPT asks before an existing
// file is chosen. The hook hears WM_INITDIALOG, then WM_NOTIFY
// CDN_INITDONE, CDN_TYPECHANGE when the type changes and CDN_FILEOK before
// the dialog ends (a non-zero DWLP_MSGRESULT keeps it up).
BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);
DWORD CommDlgExtendedError();

// The file dialog's controls.
inline constexpr int kFileNameId = 1152;
inline constexpr int kFirstFileTypeId = 1136;  // one radio button per filter pair

// What a user does in an open file dialog: picks the type (a click on its
// button, so the hook hears CDN_TYPECHANGE), types the name and presses OK.
// FALSE when the dialog has no such type.
BOOL AnswerFileDialog(HWND dialog, std::u16string_view path, DWORD filterIndex);

// Printing.
inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;  // in: the box checked; out: the user checked it
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;   // the setup dialog: the printer only
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
struct PRINTDLG {
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner;
    HDC hDC;  // out with PD_RETURNDC: a context of the chosen printer
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 1;
    std::u16string printerName;  // out: the printer chosen (the default one)
};
inline constexpr int kPrintAllId = 1056;
inline constexpr int kPrintPagesId = 1058;
inline constexpr int kPrintFromId = 1152;
inline constexpr int kPrintToId = 1153;
inline constexpr int kPrintCopiesId = 1154;
inline constexpr int kPrintToFileId = 1040;
// TRUE when printing was chosen; FALSE on cancel (CommDlgExtendedError 0)
// or when there is no printer (PDERR_NODEFAULTPRN). PD_RETURNDEFAULT answers
// the default printer without showing anything. Page numbers out of
// nMinPage..nMaxPage keep the dialog up with a message box.
inline constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
BOOL PrintDlg(PRINTDLG* pd);
// What a user does: chooses all pages (from = to = 0) or a range, the copies,
// and presses OK.
BOOL AnswerPrintDialog(HWND dialog, WORD fromPage, WORD toPage, WORD copies, bool toFile = false);

// Fonts.
inline constexpr DWORD CF_SCREENFONTS = 0x00000001;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
inline constexpr DWORD CF_EFFECTS = 0x00000100;
struct CHOOSEFONT {
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner;
    LOGFONTW* lpLogFont = nullptr;  // in with CF_INITTOLOGFONTSTRUCT; out
    int iPointSize = 0;             // out: tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
};
inline constexpr int kFontFaceId = 1152;
inline constexpr int kFontSizeId = 1153;
inline constexpr int kFontBoldId = 1040;
inline constexpr int kFontItalicId = 1041;
BOOL ChooseFont(CHOOSEFONT* cf);
BOOL AnswerFontDialog(HWND dialog, std::u16string_view face, int points, bool bold, bool italic);

// The folder browser: the choice comes back as a path, cancel as an empty
// one. The callback hears BFFM_INITIALIZED first and may send the dialog
// BFFM_SETSELECTION (lParam: the path) to choose where it starts.
inline constexpr UINT BFFM_INITIALIZED = 1;
inline constexpr UINT BFFM_SETSELECTION = 0x0400 + 103;
using BFFCALLBACK = std::function<int(HWND, UINT, LPARAM, LPARAM)>;
struct BROWSEINFO {
    HWND hwndOwner;
    const char16_t* lpszTitle = nullptr;
    UINT ulFlags = 0;
    BFFCALLBACK lpfn;
    LPARAM lParam = 0;
};
inline constexpr int kFolderPathId = 1152;
std::u16string BrowseForFolder(const BROWSEINFO* info);
// The folder the dialog shows as chosen now.
std::u16string ShownFolder(HWND dialog);
BOOL AnswerFolderDialog(HWND dialog, std::u16string_view path);

}  // namespace pennaro
