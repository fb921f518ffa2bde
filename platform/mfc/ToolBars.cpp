#include "platform/mfc/ToolBars.h"

#include <algorithm>

#include "platform/mfc/Docking.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/WinApp.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Input.h"
#include "platform/ui/StatusBar.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

constexpr UINT_PTR kFlyByTimer = 0xE000;
constexpr UINT kFlyByCheckMs = 200;

// An update handler's view of a button.
class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CToolBar*>(m_pOther);
        UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex));
        const UINT changed = on ? (style & ~TBBS_DISABLED) : ((style | TBBS_DISABLED) & ~TBBS_PRESSED);
        if (changed != style) bar->SetButtonStyle(static_cast<int>(m_nIndex), changed);
    }
    void SetCheck(int check) override {
        auto* bar = static_cast<CToolBar*>(m_pOther);
        const UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex));
        UINT changed = style & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (check == 1) changed |= TBBS_CHECKED;
        else if (check == 2) changed |= TBBS_INDETERMINATE;
        if (changed != style) bar->SetButtonStyle(static_cast<int>(m_nIndex), changed);
    }
    void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
    void SetText(const char*) override {}  // buttons keep their labels
};

}  // namespace

BOOL CToolBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(kToolBarClassName, u"", style | WS_CHILD, rect, parent, id);
}

CImageList* CToolBarCtrl::SetImageList(CImageList* list) {
    SendMessage(TB_SETIMAGELIST, 0, static_cast<LPARAM>(list ? list->GetSafeHandle().Value() : 0));
    return nullptr;
}

void CToolBarCtrl::SaveState(HKEY key, const char* subKey, const char* valueName) {
    const std::u16string sub = CString(subKey).Wide(), value = CString(valueName).Wide();
    TBSAVEPARAMS where;
    where.hkr = key;
    where.pszSubKey = sub.c_str();
    where.pszValueName = value.c_str();
    SendMessage(TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&where));
}

void CToolBarCtrl::RestoreState(HKEY key, const char* subKey, const char* valueName) {
    const std::u16string sub = CString(subKey).Wide(), value = CString(valueName).Wide();
    TBSAVEPARAMS where;
    where.hkr = key;
    where.pszSubKey = sub.c_str();
    where.pszValueName = value.c_str();
    SendMessage(TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where));
}

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() { control_.m_hWnd = HWND{}; }

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    return CreateEx(parent, 0, style, CRect(0, 0, 0, 0), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, CRect borders, UINT id) {
    m_cxLeftBorder = borders.left;
    m_cyTopBorder = borders.top;
    m_cxRightBorder = borders.right;
    m_cyBottomBorder = borders.bottom;
    // The framework lays the bar out; tips come with the bar style.
    const DWORD tips = (style & CBRS_TOOLTIPS) ? TBSTYLE_TOOLTIPS : 0;
    if (!CreateBar(kToolBarClassName, style, parent, id, controlStyle | tips | CCS_NORESIZE | CCS_NOPARENTALIGN |
                                                            CCS_NODIVIDER))
        return FALSE;
    control_.m_hWnd = m_hWnd;
    SendMessage(WM_SETFONT, GetStockFont(DEFAULT_GUI_FONT).Value());
    // Commands and notifications go to the frame.
    if (m_pDockSite) SendMessage(TB_SETPARENT, AfxSafeHwnd(m_pDockSite).Value());
    ApplyOrientation();
    return TRUE;
}

int CToolBar::OnCreate(CREATESTRUCT* create) { return CControlBar::OnCreate(create); }

void CToolBar::SetBarStyle(DWORD style) {
    CControlBar::SetBarStyle(style);
    ApplyOrientation();
}

void CToolBar::ApplyOrientation() {
    if (!m_hWnd) return;
    const bool column = !IsFloating() && (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_ORIENT_HORZ);
    const bool gripper = (m_dwStyle & CBRS_GRIPPER) && !IsFloating();
    SendMessage(TB_SETINDENT, gripper && !column ? kGripperWidth : 0);
    const int wanted = column ? 2 : 1;
    if (orientation_ == wanted) return;
    const bool wasColumn = orientation_ == 2;
    orientation_ = wanted;
    if (!column && !wasColumn) return;  // a row from the start keeps the program's wraps
    for (int i = 0; i < GetCount(); ++i) {
        TBBUTTON button;
        if (!control_.GetButton(i, &button)) continue;
        const UINT state = button.fsState;
        const BYTE changed = static_cast<BYTE>(column ? (state | TBSTATE_WRAP) : (state & ~TBSTATE_WRAP));
        if (changed == state) continue;
        if (button.fsStyle & BTNS_SEP) {
            // A separator has no command to name it by: it is put back changed.
            button.fsState = changed;
            control_.DeleteButton(i);
            control_.InsertButton(i, &button);
        } else {
            control_.SetState(static_cast<int>(button.idCommand), changed);
        }
    }
}

BOOL CToolBar::IsOnItem(CPoint point) const {
    for (int i = 0; i < GetCount(); ++i) {
        TBBUTTON button;
        RECT r{};
        if (!control_.GetButton(i, &button) || (button.fsStyle & BTNS_SEP)) continue;
        if (control_.GetItemRect(i, &r) && CRect(r).PtInRect(point)) return TRUE;
    }
    return FALSE;
}

BOOL CToolBar::LoadToolBar(UINT id) {
    const ToolBarTemplate* found = FindToolBarTemplate(AfxGetResourceHandle(), ResourceName(static_cast<int>(id)));
    if (!found) return FALSE;
    std::vector<UINT> ids(found->commands, found->commands + found->count);
    SetSizes(SIZE{found->buttonWidth + kToolButtonPadX, found->buttonHeight + kToolButtonPadY},
             SIZE{found->buttonWidth, found->buttonHeight});
    if (!LoadBitmap(id)) return FALSE;
    return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL CToolBar::LoadToolBar(const char* name) {
    const ResourceName resource(CString(name).Wide());
    const ToolBarTemplate* found = FindToolBarTemplate(AfxGetResourceHandle(), resource);
    if (!found) return FALSE;
    std::vector<UINT> ids(found->commands, found->commands + found->count);
    SetSizes(SIZE{found->buttonWidth + kToolButtonPadX, found->buttonHeight + kToolButtonPadY},
             SIZE{found->buttonWidth, found->buttonHeight});
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(name)) return FALSE;
    m_images.DeleteImageList();
    m_images.Create(found->buttonWidth, found->buttonHeight, ILC_COLOR | ILC_MASK, static_cast<int>(ids.size()), 4);
    m_images.Add(&bitmap, RGB(192, 192, 192));
    control_.SetImageList(&m_images);
    return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL CToolBar::LoadBitmap(UINT id) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id)) return FALSE;
    BITMAP facts{};
    bitmap.GetBitmap(&facts);
    const LRESULT size = SendMessage(TB_GETBUTTONSIZE);
    const int imageWidth = std::max<int>(1, LOWORD(static_cast<DWORD>(size)) - kToolButtonPadX);
    const int imageHeight = std::max<int>(1, HIWORD(static_cast<DWORD>(size)) - kToolButtonPadY);
    m_images.DeleteImageList();
    m_images.Create(imageWidth, imageHeight, ILC_COLOR | ILC_MASK, std::max(1, facts.bmWidth / imageWidth), 4);
    m_images.Add(&bitmap, RGB(192, 192, 192));  // the light grey of the pictures is transparent
    control_.SetImageList(&m_images);
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    while (control_.GetButtonCount() > 0) control_.DeleteButton(0);
    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button;
        button.fsState = TBSTATE_ENABLED;
        if (!ids || ids[i] == ID_SEPARATOR) {
            button.fsStyle = BTNS_SEP;
        } else {
            button.idCommand = static_cast<int>(ids[i]);
            button.iBitmap = image++;
        }
        buttons.push_back(button);
    }
    if (!buttons.empty()) control_.AddButtons(static_cast<int>(buttons.size()), buttons.data());
    return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
    control_.SetBitmapSize(image);
    control_.SetButtonSize(button);
}

BOOL CToolBar::SetButtonText(int index, const char* text) {
    TBBUTTON button;
    if (!control_.GetButton(index, &button)) return FALSE;
    std::u16string wide = CString(text).Wide();
    wide.push_back(u'\0');
    wide.push_back(u'\0');
    button.iString = control_.AddStrings(wide.c_str());
    control_.DeleteButton(index);
    control_.InsertButton(index, &button);
    return TRUE;
}

CString CToolBar::GetButtonText(int index) const {
    const UINT id = GetItemID(index);
    char16_t text[256] = {};
    if (SendMessage(TB_GETBUTTONTEXT, id, reinterpret_cast<LPARAM>(text)) < 0) return CString();
    return CString(text);
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
    TBBUTTON button;
    if (!control_.GetButton(index, &button)) return;
    button.idCommand = static_cast<int>(id);
    button.iBitmap = image;
    button.fsStyle = static_cast<BYTE>(style & 0xFF);
    button.fsState = static_cast<BYTE>(((style >> 8) & 0xFF) ^ TBSTATE_ENABLED);
    control_.DeleteButton(index);
    control_.InsertButton(index, &button);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
    TBBUTTON button;
    if (!control_.GetButton(index, &button)) return;
    id = static_cast<UINT>(button.idCommand);
    image = button.iBitmap;
    style = GetButtonStyle(index);
}

UINT CToolBar::GetButtonStyle(int index) const {
    TBBUTTON button;
    if (!control_.GetButton(index, &button)) return 0;
    // The enabled bit is kept inverted, as TBBS_DISABLED.
    return button.fsStyle | (static_cast<UINT>(button.fsState ^ TBSTATE_ENABLED) << 8);
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    TBBUTTON button;
    if (!control_.GetButton(index, &button)) return;
    const BYTE newStyle = static_cast<BYTE>(style & 0xFF);
    const BYTE newState = static_cast<BYTE>(((style >> 8) & 0xFF) ^ TBSTATE_ENABLED);
    if (button.fsStyle != newStyle) {
        button.fsStyle = newStyle;
        button.fsState = newState;
        control_.DeleteButton(index);
        control_.InsertButton(index, &button);
        if (m_pDockSite) m_pDockSite->DelayRecalcLayout();
    } else if (button.fsState != newState) {
        control_.SetState(button.idCommand, newState);
    }
}

int CToolBar::CommandToIndex(UINT id) const { return control_.CommandToIndex(id); }

UINT CToolBar::GetItemID(int index) const {
    TBBUTTON button;
    return control_.GetButton(index, &button) ? static_cast<UINT>(button.idCommand) : 0;
}

void CToolBar::GetItemRect(int index, RECT* rect) const { control_.GetItemRect(index, rect); }

int CToolBar::GetCount() const { return control_.GetButtonCount(); }

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    // The buttons' extent, the bar's borders and, for a horizontal bar, the gripper.
    CSize extent(0, 0);
    for (int i = 0; i < GetCount(); ++i) {
        RECT r{};
        if (!control_.GetItemRect(i, &r)) continue;
        extent.cx = std::max<LONG>(extent.cx, r.right);
        extent.cy = std::max<LONG>(extent.cy, r.bottom);
    }
    if (GetCount() == 0) {
        const LRESULT size = SendMessage(TB_GETBUTTONSIZE);
        extent.cy = HIWORD(static_cast<DWORD>(size));
    }
    // A row's gripper is inside the buttons' extent (the indent); a column's comes after it.
    const int gripper = (m_dwStyle & CBRS_GRIPPER) && !IsFloating() ? kGripperWidth : 0;
    const LONG indent = gripper && orientation_ == 1 ? gripper : 0;
    if (GetCount() == 0) extent.cx = indent;
    CSize size(extent.cx + m_cxLeftBorder + m_cxRightBorder + (horizontal && !indent ? gripper : 0),
               extent.cy + m_cyTopBorder + m_cyBottomBorder + (horizontal ? 0 : gripper));
    if (stretch) {
        if (horizontal) size.cx = 32767;
        else size.cy = 32767;
    }
    return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON button;
        if (!control_.GetButton(static_cast<int>(state.m_nIndex), &button) || (button.fsStyle & BTNS_SEP)) continue;
        state.m_nID = static_cast<UINT>(button.idCommand);
        // The bar's own routing first, then the frame's.
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
        state.DoUpdate(target, disableIfNoHandler);
    }
    UpdateDialogControls(target, disableIfNoHandler);
}

BOOL CToolBar::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    return CControlBar::OnCmdMsg(id, code, extra, handlerInfo);
}

void CToolBar::OnMouseMove(UINT flags, CPoint point) {
    if (m_pDockContext && m_pDockContext->IsDragging()) {
        CControlBar::OnMouseMove(flags, point);
        return;
    }
    Default();
    if (!(m_dwStyle & CBRS_FLYBY)) return;
    // The button under the pointer gives its prompt to the status bar.
    UINT id = 0;
    for (int i = 0; i < GetCount(); ++i) {
        RECT r{};
        control_.GetItemRect(i, &r);
        if (CRect(r).PtInRect(point)) {
            id = GetItemID(i);
            break;
        }
    }
    (void)flags;
    if (id == flyByCommand_) return;
    flyByCommand_ = id;
    if (CFrameWnd* frame = GetDockingFrame()) frame->SendMessage(WM_SETMESSAGESTRING, id ? id : AFX_IDS_IDLEMESSAGE);
    if (id) SetTimer(kFlyByTimer, kFlyByCheckMs);
}

void CToolBar::OnTimer(UINT_PTR id) {
    if (id != kFlyByTimer) {
        Default();
        return;
    }
    // The pointer left the bar: the idle prompt comes back.
    POINT at;
    GetCursorPos(&at);
    CRect rect;
    GetWindowRect(&rect);
    if (rect.PtInRect(at)) return;
    KillTimer(kFlyByTimer);
    flyByCommand_ = 0;
    if (CFrameWnd* frame = GetDockingFrame()) frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

}  // namespace pennaro
