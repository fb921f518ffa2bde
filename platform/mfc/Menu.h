#pragma once
// Menus as objects of the framework. Texts are narrow (code page 932).
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/PopupMenus.h"

namespace pennaro {

class CWnd;

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu() = default;
    ~CMenu() override;  // destroys the menu it holds, unless detached

    HMENU m_hMenu;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    // The object of a menu handle: the one attached to it, else a
    // temporary one that lives until the thread's next idle time.
    static CMenu* FromHandle(HMENU menu);
    BOOL Attach(HMENU menu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT id);
    BOOL LoadMenu(const char* name);
    BOOL DestroyMenu();

    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    CMenu* GetSubMenu(int position) const;
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
    BOOL InsertMenu(UINT item, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
    BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
    BOOL DeleteMenu(UINT item, UINT flags);
    BOOL RemoveMenu(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT check);
    UINT EnableMenuItem(UINT item, UINT enable);
    BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

    // Owner-drawn items of this menu (MF_OWNERDRAW): their size before the
    // menu shows, and their drawing. The owner window's WM_MEASUREITEM and
    // WM_DRAWITEM for them reach the object attached to the menu that holds
    // the item; by default nothing is drawn.
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    virtual void DrawItem(DRAWITEMSTRUCT* item);

    // The object attached to the handle (Attach, LoadMenu, CreateMenu), or null.
    static CMenu* FromHandlePermanent(HMENU menu);
};

// For the windows' message handling: a popup about to be shown, and an
// owner-drawn menu item's WM_MEASUREITEM / WM_DRAWITEM given to the object
// of the menu holding it (TRUE when there is one).
void AfxNoteMenuPopup(HMENU popup);
BOOL AfxMenuOwnerDraw(HWND owner, UINT message, LPARAM item);

// Frees the temporary objects made for handles (menus, windows, device
// contexts) on this thread; the framework calls it at idle time.
void AfxDeleteTempMaps();

}  // namespace pennaro
