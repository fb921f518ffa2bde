#pragma once
// The rebar ("ReBarWindow32"): bands in rows, each holding a child window
// (a tool bar, a combo box) after an optional gripper and label.
//
// The layout is fixed so that a test computes it by hand. In each band:
// - a gripper kReBarGripperWidth wide comes first when the band has
//   RBBS_GRIPPERALWAYS, or when the bar has more than one band and the band
//   lacks RBBS_NOGRIPPER and RBBS_FIXEDSIZE;
// - a label (lpText) takes its text width + kReBarLabelPad;
// - the child follows (kReBarChildEdge further in on each side with
//   RBBS_CHILDEDGE), as high as cyMinChild, at least cxMinChild wide.
// A band is its cx wide (at least its header + cxMinChild); the last band of
// a row stretches to the bar's right. RBBS_BREAK starts a new row, and so
// does a band that no longer fits. A row is as high as its highest band
// (cyMinChild, + 2 * kReBarChildEdge with RBBS_CHILDEDGE); rows lie
// kReBarRowGap apart. The bar is as high as its rows (RB_GETBARHEIGHT) and
// puts itself at the top of its parent unless CCS_NORESIZE.
#include "platform/ui/Bitmaps.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr const char16_t* kReBarClassName = u"ReBarWindow32";

struct REBARBANDINFO {
    UINT cbSize = sizeof(REBARBANDINFO);
    UINT fMask = 0;
    UINT fStyle = 0;
    COLORREF clrFore = 0;
    COLORREF clrBack = 0;
    char16_t* lpText = nullptr;
    UINT cch = 0;
    int iImage = 0;
    HWND hwndChild;
    UINT cxMinChild = 0;
    UINT cyMinChild = 0;
    UINT cx = 0;
    HBITMAP hbmBack;
    UINT wID = 0;
    UINT cyChild = 0;
    UINT cyMaxChild = 0;
    UINT cyIntegral = 0;
    UINT cxIdeal = 0;
    LPARAM lParam = 0;
    UINT cxHeader = 0;
};

inline constexpr UINT RBBIM_STYLE = 0x0001;
inline constexpr UINT RBBIM_COLORS = 0x0002;
inline constexpr UINT RBBIM_TEXT = 0x0004;
inline constexpr UINT RBBIM_IMAGE = 0x0008;
inline constexpr UINT RBBIM_CHILD = 0x0010;
inline constexpr UINT RBBIM_CHILDSIZE = 0x0020;
inline constexpr UINT RBBIM_SIZE = 0x0040;
inline constexpr UINT RBBIM_BACKGROUND = 0x0080;
inline constexpr UINT RBBIM_ID = 0x0100;
inline constexpr UINT RBBIM_IDEALSIZE = 0x0200;
inline constexpr UINT RBBIM_LPARAM = 0x0400;
inline constexpr UINT RBBIM_HEADERSIZE = 0x0800;

inline constexpr UINT RBBS_BREAK = 0x0001;
inline constexpr UINT RBBS_FIXEDSIZE = 0x0002;
inline constexpr UINT RBBS_CHILDEDGE = 0x0004;
inline constexpr UINT RBBS_HIDDEN = 0x0008;
inline constexpr UINT RBBS_NOVERT = 0x0010;
inline constexpr UINT RBBS_FIXEDBMP = 0x0020;
inline constexpr UINT RBBS_VARIABLEHEIGHT = 0x0040;
inline constexpr UINT RBBS_GRIPPERALWAYS = 0x0080;
inline constexpr UINT RBBS_NOGRIPPER = 0x0100;

inline constexpr UINT RB_DELETEBAND = WM_USER + 2;
inline constexpr UINT RB_GETRECT = WM_USER + 9;
inline constexpr UINT RB_INSERTBAND = WM_USER + 10;  // wide
inline constexpr UINT RB_SETBANDINFO = WM_USER + 11;  // wide
inline constexpr UINT RB_GETBANDCOUNT = WM_USER + 12;
inline constexpr UINT RB_GETROWCOUNT = WM_USER + 13;
inline constexpr UINT RB_GETROWHEIGHT = WM_USER + 14;
inline constexpr UINT RB_GETBARHEIGHT = WM_USER + 27;
inline constexpr UINT RB_GETBANDINFO = WM_USER + 28;  // wide

inline constexpr int kReBarGripperWidth = 8;
inline constexpr int kReBarLabelPad = 4;
inline constexpr int kReBarChildEdge = 2;
inline constexpr int kReBarRowGap = 2;

namespace ui_detail {
LRESULT ReBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace ui_detail

}  // namespace pennaro
