#pragma once
// Command targets: objects with a message map that commands are routed to,
// and the user-interface items (menu items, buttons, panes) whose state the
// update handlers set.
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Object.h"

namespace pennaro {

class CMenu;
class CWnd;

// What OnCmdMsg fills in, instead of calling, when it is asked only whether
// a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    AfxThunk pfn = nullptr;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Looks the command (or update, or notification) up in this object's
    // message map and its bases' and calls the handler; TRUE when one
    // handled it. With `handlerInfo`, only says whether one exists.
    // Overrides route on to other targets (the frame to its view, ...).
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

    // The wait cursor while a long command runs (recorded, see CWaitCursor).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    // The entry for a window message (including registered ones), or null.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message);
};

// A user-interface item being updated: its handler enables, checks or
// relabels it through these calls.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);  // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(const char* text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update to `target`; an item nobody handles is disabled
    // when `disableIfNoHandler` (menu items below 0xF000 are not the
    // framework's own).
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;  // the item's position in its menu or bar
    CMenu* m_pMenu = nullptr;     // the menu being updated, or null
    CMenu* m_pSubMenu = nullptr;  // the sub-menu when the item opens one
    CWnd* m_pOther = nullptr;     // the bar or control holding the item
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
    UINT m_nIndexMax = 0;  // the number of items (a handler that removes items lowers it)
    CMenu* m_pParentMenu = nullptr;
};

// Shows the wait cursor for its lifetime.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};
// How many wait cursors are up (the cursor shows while above 0).
int AfxWaitCursorCount();

}  // namespace pennaro
