#pragma once
// The tree view ("SysTreeView32").
//
// Geometry from the fixed metrics: a row is a line of the font + 2 high (the
// images' height + 1 when more); rows are the items shown (every ancestor
// expanded), from the first visible one down. An item at depth d (0 for the
// root's children) starts at x = (d + r) * indent, r being 1 with
// TVS_LINESATROOT and buttons or lines, else 0; the indent is 19 unless set.
// Its button is the indent's slot before it; then come the state image (16
// with a state image list), the image (with an image list), and the label,
// its text's width + 4 wide.
//
// Selection and expansion go through one path each (mouse, keys and
// messages): TVN_SELCHANGING (TRUE keeps the selection) then TVN_SELCHANGED;
// TVN_ITEMEXPANDING (TRUE keeps the item as it is; its handler may insert
// the children of an item being expanded) then TVN_ITEMEXPANDED. An item
// expands only when it has children once TVN_ITEMEXPANDING has been
// answered. Deleting an item sends TVN_DELETEITEM for it and each of its
// descendants, the children before their parent; a deleted selection leaves
// none.
#include "platform/ui/CommonControls.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

using HTREEITEM = OpaqueHandle<struct TreeItemTag>;
inline const HTREEITEM TVI_ROOT{0xFFFF0000u};
inline const HTREEITEM TVI_FIRST{0xFFFF0001u};
inline const HTREEITEM TVI_LAST{0xFFFF0002u};
inline const HTREEITEM TVI_SORT{0xFFFF0003u};

inline constexpr UINT TVM_FIRST = 0x1100;
inline constexpr UINT TVM_DELETEITEM = TVM_FIRST + 1;
inline constexpr UINT TVM_EXPAND = TVM_FIRST + 2;
inline constexpr UINT TVM_GETITEMRECT = TVM_FIRST + 4;
inline constexpr UINT TVM_GETCOUNT = TVM_FIRST + 5;
inline constexpr UINT TVM_GETINDENT = TVM_FIRST + 6;
inline constexpr UINT TVM_SETINDENT = TVM_FIRST + 7;
inline constexpr UINT TVM_GETIMAGELIST = TVM_FIRST + 8;
inline constexpr UINT TVM_SETIMAGELIST = TVM_FIRST + 9;
inline constexpr UINT TVM_GETNEXTITEM = TVM_FIRST + 10;
inline constexpr UINT TVM_SELECTITEM = TVM_FIRST + 11;
inline constexpr UINT TVM_GETVISIBLECOUNT = TVM_FIRST + 16;
inline constexpr UINT TVM_HITTEST = TVM_FIRST + 17;
inline constexpr UINT TVM_SORTCHILDREN = TVM_FIRST + 19;
inline constexpr UINT TVM_ENSUREVISIBLE = TVM_FIRST + 20;
inline constexpr UINT TVM_SORTCHILDRENCB = TVM_FIRST + 21;
inline constexpr UINT TVM_INSERTITEM = TVM_FIRST + 50;
inline constexpr UINT TVM_GETITEM = TVM_FIRST + 62;
inline constexpr UINT TVM_SETITEM = TVM_FIRST + 63;

inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;

inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_DROPHILITED = 0x0008;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
inline constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
inline constexpr int I_CHILDRENCALLBACK = -1;
struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem;
    UINT state = 0;
    UINT stateMask = 0;
    char16_t* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};
struct TVINSERTSTRUCT {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEM item;
};

inline constexpr WPARAM TVE_COLLAPSE = 0x0001;
inline constexpr WPARAM TVE_EXPAND = 0x0002;
inline constexpr WPARAM TVE_TOGGLE = 0x0003;
inline constexpr WPARAM TVE_COLLAPSERESET = 0x8000;

inline constexpr WPARAM TVGN_ROOT = 0x0000;
inline constexpr WPARAM TVGN_NEXT = 0x0001;
inline constexpr WPARAM TVGN_PREVIOUS = 0x0002;
inline constexpr WPARAM TVGN_PARENT = 0x0003;
inline constexpr WPARAM TVGN_CHILD = 0x0004;
inline constexpr WPARAM TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr WPARAM TVGN_NEXTVISIBLE = 0x0006;
inline constexpr WPARAM TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr WPARAM TVGN_DROPHILITE = 0x0008;
inline constexpr WPARAM TVGN_CARET = 0x0009;
inline constexpr WPARAM TVGN_LASTVISIBLE = 0x000A;

inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
struct TVHITTESTINFO {
    POINT pt{};
    UINT flags = 0;
    HTREEITEM hItem;
};

inline constexpr WPARAM TVSIL_NORMAL = 0;
inline constexpr WPARAM TVSIL_STATE = 2;

using PFNTVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sortParam);
struct TVSORTCB {
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare = nullptr;
    LPARAM lParam = 0;
};

inline constexpr UINT TVC_UNKNOWN = 0;
inline constexpr UINT TVC_BYMOUSE = 1;
inline constexpr UINT TVC_BYKEYBOARD = 2;
inline constexpr UINT TVN_KEYDOWN = 0u - 412u;
inline constexpr UINT TVN_SELCHANGING = 0u - 450u;
inline constexpr UINT TVN_SELCHANGED = 0u - 451u;
inline constexpr UINT TVN_GETDISPINFO = 0u - 452u;
inline constexpr UINT TVN_ITEMEXPANDING = 0u - 454u;
inline constexpr UINT TVN_ITEMEXPANDED = 0u - 455u;
inline constexpr UINT TVN_BEGINDRAG = 0u - 456u;
inline constexpr UINT TVN_DELETEITEM = 0u - 458u;
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag{};
};
struct NMTVDISPINFO {
    NMHDR hdr;
    TVITEM item;
};
struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

}  // namespace pennaro
