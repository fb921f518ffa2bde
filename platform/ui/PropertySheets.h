#pragma once
// Property sheets: pages (dialogs made from child templates) on a tab
// control, with OK, Cancel and Apply (id 12321; none with PSH_NOAPPLYNOW),
// or Back, Next, Finish and Cancel for a wizard (PSH_WIZARD, no tabs shown).
//
// A page is made the first time it is shown (WM_INITDIALOG's lParam points
// to its PROPSHEETPAGE). Pages hear WM_NOTIFY with a PSHNOTIFY (hwndFrom:
// the sheet) and answer in DWLP_MSGRESULT:
// - PSN_SETACTIVE when shown;
// - PSN_KILLACTIVE before the sheet leaves the page, for another page, OK or
//   Apply: TRUE keeps the sheet on it;
// - PSN_APPLY (OK, Apply) to every page made so far, in tab order:
//   PSNRET_INVALID or PSNRET_INVALID_NOCHANGEPAGE stops there and shows
//   that page;
// - PSN_QUERYCANCEL (TRUE keeps the sheet open), then PSN_RESET to every
//   page made, for Cancel;
// - PSN_WIZBACK / PSN_WIZNEXT (-1 refuses, else 0) and PSN_WIZFINISH (TRUE
//   refuses) in a wizard.
// A modal sheet runs a modal loop like a dialog (answered by the test
// script as one made by the layer, its caption as the text) and answers 1
// after OK or Finish, 0 after Cancel. A modeless one (PSH_MODELESS) answers
// its window at once; once closed, PSM_GETCURRENTPAGEHWND answers null and
// the program destroys it.
#include <string>

#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr DWORD PSP_DEFAULT = 0x0000;
inline constexpr DWORD PSP_USETITLE = 0x0008;
struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    HINSTANCE hInstance;
    ResourceName pszTemplate{0};
    const char16_t* pszTitle = nullptr;  // with PSP_USETITLE; else the template's caption
    DLGPROC pfnDlgProc;
    LPARAM lParam = 0;
};

inline constexpr DWORD PSH_DEFAULT = 0x0000;
inline constexpr DWORD PSH_USEHICON = 0x0002;
inline constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
inline constexpr DWORD PSH_WIZARD = 0x0020;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
inline constexpr DWORD PSH_MODELESS = 0x0400;
struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = PSH_PROPSHEETPAGE;
    HWND hwndParent;
    HINSTANCE hInstance;
    HICON hIcon;  // with PSH_USEHICON: the sheet's icon (WM_GETICON)
    const char16_t* pszCaption = nullptr;
    UINT nPages = 0;
    UINT nStartPage = 0;
    const PROPSHEETPAGE* ppsp = nullptr;
};

INT_PTR PropertySheet(const PROPSHEETHEADER* header);

inline constexpr UINT WM_GETICON = 0x007F;
inline constexpr UINT WM_SETICON = 0x0080;

inline constexpr int kApplyButtonId = 12321;
inline constexpr int kTabControlId = 12320;
inline constexpr int kWizardBackId = 12323;
inline constexpr int kWizardNextId = 12324;
inline constexpr int kWizardFinishId = 12325;

inline constexpr UINT PSM_SETCURSEL = WM_USER + 101;  // wParam: the page's index
inline constexpr UINT PSM_CHANGED = WM_USER + 104;    // wParam: the page
inline constexpr UINT PSM_UNCHANGED = WM_USER + 109;  // wParam: the page
inline constexpr UINT PSM_APPLY = WM_USER + 110;
inline constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;
inline constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
inline constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
inline constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
inline constexpr WPARAM PSBTN_BACK = 0;
inline constexpr WPARAM PSBTN_NEXT = 1;
inline constexpr WPARAM PSBTN_FINISH = 2;
inline constexpr WPARAM PSBTN_OK = 3;
inline constexpr WPARAM PSBTN_APPLYNOW = 4;
inline constexpr WPARAM PSBTN_CANCEL = 5;
inline constexpr LPARAM PSWIZB_BACK = 0x1;
inline constexpr LPARAM PSWIZB_NEXT = 0x2;
inline constexpr LPARAM PSWIZB_FINISH = 0x4;

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam = 0;
};
inline constexpr UINT PSN_SETACTIVE = 0u - 200u;
inline constexpr UINT PSN_KILLACTIVE = 0u - 201u;
inline constexpr UINT PSN_APPLY = 0u - 202u;
inline constexpr UINT PSN_RESET = 0u - 203u;
inline constexpr UINT PSN_WIZBACK = 0u - 206u;
inline constexpr UINT PSN_WIZNEXT = 0u - 207u;
inline constexpr UINT PSN_WIZFINISH = 0u - 208u;
inline constexpr UINT PSN_QUERYCANCEL = 0u - 209u;
inline constexpr LRESULT PSNRET_NOERROR = 0;
inline constexpr LRESULT PSNRET_INVALID = 1;
inline constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

}  // namespace pennaro
