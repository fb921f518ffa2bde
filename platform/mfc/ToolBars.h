#pragma once
// Tool bars of the framework: CToolBar over the window manager's tool bar,
// loaded from a tool bar resource and the bitmap of the same id, its
// buttons updated at idle through update handlers (a button without one is
// disabled), tips asked of the frame (the command's string after its line
// feed), and fly-by prompts in the status bar while the pointer is over a
// button. CToolBarCtrl wraps the control itself.
#include <vector>

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/ControlClasses.h"
#include "platform/ui/ToolBar.h"

namespace pennaro {

// Button styles of the framework: the control's style in the low byte, its
// state in the next.
inline constexpr UINT TBBS_BUTTON = BTNS_BUTTON;
inline constexpr UINT TBBS_SEPARATOR = BTNS_SEP;
inline constexpr UINT TBBS_CHECKBOX = BTNS_CHECK;
inline constexpr UINT TBBS_GROUP = BTNS_GROUP;
inline constexpr UINT TBBS_CHECKGROUP = BTNS_CHECKGROUP;
inline constexpr UINT TBBS_DROPDOWN = BTNS_DROPDOWN;
inline constexpr UINT TBBS_CHECKED = TBSTATE_CHECKED << 8;
inline constexpr UINT TBBS_PRESSED = TBSTATE_PRESSED << 8;
inline constexpr UINT TBBS_DISABLED = TBSTATE_ENABLED << 8;  // inverted: set means disabled
inline constexpr UINT TBBS_INDETERMINATE = TBSTATE_INDETERMINATE << 8;
inline constexpr UINT TBBS_HIDDEN = TBSTATE_HIDDEN << 8;
inline constexpr UINT TBBS_WRAPPED = TBSTATE_WRAP << 8;

// The room a gripper takes before the buttons of a horizontal bar.
inline constexpr int kGripperWidth = 8;

class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
    BOOL GetButton(int index, TBBUTTON* button) const {
        return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
    }
    BOOL AddButtons(int count, const TBBUTTON* buttons) {
        return static_cast<BOOL>(SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons)));
    }
    BOOL InsertButton(int index, const TBBUTTON* button) {
        return static_cast<BOOL>(SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
    }
    BOOL DeleteButton(int index) { return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index))); }
    int CommandToIndex(UINT id) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id)); }
    BOOL GetItemRect(int index, RECT* rect) const {
        return static_cast<BOOL>(SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    BOOL EnableButton(int id, BOOL enable = TRUE) { return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(enable, 0))); }
    BOOL CheckButton(int id, BOOL check = TRUE) { return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(id), MAKELPARAM(check, 0))); }
    BOOL HideButton(int id, BOOL hide = TRUE) { return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(hide, 0))); }
    BOOL IsButtonEnabled(int id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(id))); }
    BOOL IsButtonChecked(int id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(id))); }
    int GetState(int id) const { return static_cast<int>(SendMessage(TB_GETSTATE, static_cast<WPARAM>(id))); }
    BOOL SetState(int id, UINT state) { return static_cast<BOOL>(SendMessage(TB_SETSTATE, static_cast<WPARAM>(id), MAKELPARAM(state, 0))); }
    BOOL SetButtonSize(CSize size) { return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy))); }
    BOOL SetBitmapSize(CSize size) { return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy))); }
    int AddStrings(const char16_t* texts) { return static_cast<int>(SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts))); }
    DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(style))); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE)); }
    CImageList* SetImageList(CImageList* list);
    void AutoSize() { SendMessage(TB_AUTOSIZE); }
    void Customize() { SendMessage(TB_CUSTOMIZE); }
    // The arrangement under `key`\`subKey`, value `valueName`.
    void SaveState(HKEY key, const char* subKey, const char* valueName);
    void RestoreState(HKEY key, const char* subKey, const char* valueName);
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* parent, DWORD controlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
    // The tool bar resource's buttons and the bitmap of the same id.
    BOOL LoadToolBar(UINT id);
    BOOL LoadToolBar(const char* name);
    BOOL LoadBitmap(UINT id);
    // Buttons for the ids (ID_SEPARATOR: a separator), images in order.
    BOOL SetButtons(const UINT* ids, int count);
    void SetSizes(SIZE button, SIZE image);
    BOOL SetButtonText(int index, const char* text);
    CString GetButtonText(int index) const;
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, RECT* rect) const;
    int GetCount() const;
    CToolBarCtrl& GetToolBarCtrl() const { return const_cast<CToolBarCtrl&>(control_); }

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    // The bar's edge sets the buttons' arrangement: a row (the gripper, when
    // CBRS_GRIPPER, first: TB_SETINDENT) or, docked on a side, a column
    // (each button wrapped).
    void SetBarStyle(DWORD style) override;
    BOOL IsOnItem(CPoint point) const override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg int OnCreate(CREATESTRUCT* create);
    DECLARE_MESSAGE_MAP()

    CImageList m_images;

private:
    void ApplyOrientation();
    int orientation_ = 0;  // 1 a row, 2 a column, 0 not yet set
    // The same window seen as the control (not in the handle map: the bar is its object).
    CToolBarCtrl control_;
    UINT flyByCommand_ = 0;
};

}  // namespace pennaro
