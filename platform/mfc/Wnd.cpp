/*
 * Ties window handles to CWnd objects and brings each message to the object's handler. CreateEx
 * marks the object as pending; the creation hook then subclasses the new window, which enters the
 * object in the thread's handle map and puts AfxWndProc in place. From there a message goes
 * through AfxCallWndProc, WindowProc and OnWndMsg, and to the previous procedure when nothing
 * handles it. A per-thread stack of current messages lets Default() and the reflection to child
 * controls find the message again, so both work only while one is being handled. Most other
 * methods pass m_hWnd on to the platform's window functions.
 */
#include "platform/mfc/Wnd.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/mfc/AppCore.h"
#include "platform/mfc/DeviceContext.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/detail/HandleMaps.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/SessionDesktop.h"

namespace pennaro {
namespace {

// Each thread has its own map, so an object attached on one thread is not found from another. The
// callback empties m_hWnd, and ~CWnd leaves the real window alone when m_hWnd is empty.
mfc_detail::HandleMap<CWnd>& Map() {
    thread_local mfc_detail::HandleMap<CWnd> map([](CWnd* window) { window->m_hWnd = HWND{}; });
    // The initialiser runs once per thread, on the first call of Map(), and registers the cleaner
    // that deletes this thread's temporary objects. A pointer got from FromHandle should therefore
    // not be kept for later unless the object is a permanent one.
    static thread_local const bool registered = (mfc_detail::AddTemporaryCleaner([] { Map().DeleteTemporary(); }), true);
    (void)registered;
    return map;
}

// The messages being handled on this thread, innermost last.
std::vector<MSG>& CurrentMessages() {
    // A handler that sends another message adds a second entry on top of its own. The pointer
    // AfxGetCurrentMessage gives points into this vector, and a nested message may move the
    // storage, so copy the values before sending anything.
    thread_local std::vector<MSG> messages;
    return messages;
}

// The object waiting for the next window this thread creates.
CWnd*& PendingCreation() {
    // Set by HookNextCreation and emptied by the hook or, if the hook never ran, by CreateEx.
    // There is one slot per thread, so only one creation can be waiting at a time.
    thread_local CWnd* pending = nullptr;
    return pending;
}

// The flag is per thread, so the hook is set the first time each thread creates a window through
// CWnd.
void InstallCreationHookOnce() {
    thread_local bool installed = false;
    if (installed) return;
    installed = true;
    SetWindowCreationHook([](HWND window, const CREATESTRUCT&) {
        // The slot is emptied before subclassing, so the object takes only the first window
        // created. Windows made later, such as children created while the parent handles its
        // creation messages, find the slot empty and keep their own procedure.
        CWnd* pending = std::exchange(PendingCreation(), nullptr);
        if (pending) pending->SubclassWindow(window);
    });
}

// A CCmdUI that only notes whether a command is enabled.
class CTestCmdUI : public CCmdUI {
public:
    // The base method is not called: the answer is only stored, and no menu item or control is
    // touched. OnCommand reads m_bEnabled afterwards.
    void Enable(BOOL on) override {
        m_bEnabled = on;
        m_bEnableChanged = TRUE;
    }
    // An update handler often sets the check mark or text too; there is no item behind this
    // object, so these do nothing.
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(const char*) override {}
    BOOL m_bEnabled = TRUE;
};

// The control a notification message is about, for reflection; null for
// other messages and for menus.
HWND ControlOfMessage(HWND parent, UINT message, LPARAM lParam) {
    switch (message) {
        case 0x002B: {  // WM_DRAWITEM
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Menu items are left out because for them hwndItem holds a menu and not a window.
            return item && item->CtlType != 1 /* ODT_MENU */ ? item->hwndItem : HWND{};
        }
        case 0x002D:  // WM_DELETEITEM
            return lParam ? reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem : HWND{};
        // MEASUREITEMSTRUCT carries no window handle, so the control has to be looked up among the
        // parent's children.
        case 0x002C: {  // WM_MEASUREITEM: the control by its id
            const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
            return item && item->CtlType != 1 ? ::pennaro::GetDlgItem(parent, static_cast<int>(item->CtlID)) : HWND{};
        }
        case 0x0114:  // WM_HSCROLL
        case 0x0115:  // WM_VSCROLL
        case 0x002E:  // WM_VKEYTOITEM
        case 0x002F:  // WM_CHARTOITEM
            // These messages carry the control in lParam. For a window's own scroll bars lParam is
            // 0, which gives a null handle and so no reflection.
            return HWND{static_cast<std::uint64_t>(lParam)};
        default:
            if (message >= 0x0132 && message <= 0x0138) return HWND{static_cast<std::uint64_t>(lParam)};  // WM_CTLCOLOR*
            return {};
    }
}

}  // namespace

namespace afx {

CWnd* WindowOf(std::uint64_t handle) { return CWnd::FromHandle(HWND{handle}); }
CMenu* MenuOf(std::uint64_t handle) { return handle ? CMenu::FromHandle(HMENU{handle}) : nullptr; }
CScrollBar* ScrollBarOf(std::uint64_t handle) {
    return reinterpret_cast<CScrollBar*>(CWnd::FromHandle(HWND{handle}));
}
CDC* DeviceContextOf(std::uint64_t handle) { return handle ? CDC::FromHandle(HDC{handle}) : nullptr; }

}  // namespace afx

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

const MSG* AfxGetCurrentMessage() { return CurrentMessages().empty() ? nullptr : &CurrentMessages().back(); }

// Runs once for the process, whichever thread comes first; CreateEx calls it before each creation,
// so the classes exist by then.
void AfxRegisterFrameworkClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char16_t* name : {kAfxWndClass, kAfxFrameOrViewClass, kAfxMdiFrameClass, kAfxControlBarClass}) {
            WNDCLASSEX wc;
            wc.lpszClassName = name;
            // The class procedure is the plain default one. Messages reach a CWnd only after
            // SubclassWindow has replaced it with AfxWndProc on the single window.
            wc.lpfnWndProc = ::pennaro::DefWindowProc;
            wc.hCursor = LoadCursor(HINSTANCE{}, IDC_ARROW);
            // This compares pointers and not text, which works because the loop's names are these
            // same constants.
            wc.hbrBackground = name == kAfxControlBarClass ? GetSysColorBrush(COLOR_3DFACE) : GetSysColorBrush(COLOR_WINDOW);
            RegisterClassEx(&wc);
        }
    });
}

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only a permanent object gets messages. A window whose object was detached while AfxWndProc
    // was still in place ends up with the default procedure here.
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (!object) return ::pennaro::DefWindowProc(window, message, wParam, lParam);
    return AfxCallWndProc(object, window, message, wParam, lParam);
}

// Runs one message through the object with the message on the stack. Each way out pops exactly one
// entry, so after a nested message the outer handler finds its own message on top again.
LRESULT AfxCallWndProc(CWnd* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG current;
    current.hwnd = window;
    current.message = message;
    current.wParam = wParam;
    current.lParam = lParam;
    CurrentMessages().push_back(current);
    LRESULT result = 0;
    try {
        result = object->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        // The thread turns the exception into an answer for the message, 0 if there is no thread
        // object. It gets the local copy of the message, which stays in place even if nested
        // messages moved the stack's storage.
        CWinThread* thread = AfxGetThread();
        result = thread ? thread->ProcessWndProcException(e, &current) : 0;
        // ProcessWndProcException leaves the exception to its caller, so it is freed here, after
        // its last use.
        e->Delete();
    } catch (...) {
        // Exceptions of other types pass on to the caller, but the stack must be balanced first,
        // or later calls of Default() would work on a message that is over.
        CurrentMessages().pop_back();
        throw;
    }
    CurrentMessages().pop_back();
    // WM_NCDESTROY is the last message of a window. The map is asked again because the handler may
    // have detached the object or deleted it; only the pointer's value is compared, so a deleted
    // object is not touched.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(window) == object) {
        // The handle must be gone before PostNcDestroy: an override may delete the object there,
        // and the destructor would otherwise find a handle still set. Nothing after this may use
        // the object.
        object->Detach();
        object->PostNcDestroy();  // may delete the object
    }
    return result;
}

CWnd::CWnd() = default;

// Destroys the window if it still exists. An object that only borrows a handle must have m_hWnd
// emptied first, as SendMessageToDescendants does with its temporary.
CWnd::~CWnd() {
    if (m_hWnd && ::pennaro::IsWindow(m_hWnd)) {
        const HWND window = m_hWnd;
        // Detaching comes first so that the messages sent during destruction find no permanent
        // object and go to the default procedure, instead of calling into an object whose derived
        // part is already gone. PostNcDestroy is therefore not called on this path.
        Detach();
        ::pennaro::DestroyWindow(window);
    } else if (m_hWnd) {
        // The window is already gone; only the map entry is left to remove, so the handle's value
        // does not lead to a dead object.
        Detach();
    }
}

// Answers null for a null handle. The function passed to the map makes a plain CWnd for a handle
// and sets m_hWnd directly, because Attach would enter the object as permanent.
CWnd* CWnd::FromHandle(HWND window) {
    if (!window) return nullptr;
    return Map().FromHandle(window.Value(), [window] {
        auto* made = new CWnd;
        made->m_hWnd = window;
        return made;
    });
}

// Unlike FromHandle this makes no object: null means that no CWnd has been attached to the window
// on this thread.
CWnd* CWnd::FromHandlePermanent(HWND window) { return window ? Map().Permanent(window.Value()) : nullptr; }

// Only records the pairing; the window's procedure stays as it is, so this alone brings no
// messages to the object. Refuses a null handle and an object that already has a window.
BOOL CWnd::Attach(HWND window) {
    if (!window || m_hWnd) return FALSE;
    m_hWnd = window;
    Map().SetPermanent(window.Value(), this);
    return TRUE;
}

// The window lives on and its procedure is not restored; UnsubclassWindow does that. Without a
// window it answers a null handle.
HWND CWnd::Detach() {
    const HWND window = m_hWnd;
    if (window) Map().RemoveHandle(window.Value(), this);
    m_hWnd = HWND{};
    return window;
}

void CWnd::Attached(HWND window, WNDPROC previous) {
    Attach(window);
    m_pfnSuper = std::move(previous);
}

BOOL CWnd::SubclassWindow(HWND window) {
    // Besides a null handle and an object already in use, a window with a permanent object is
    // refused: a second one would take over its map entry and save AfxWndProc as its previous
    // procedure, which leads back to itself.
    if (!window || m_hWnd || FromHandlePermanent(window)) return FALSE;
    // SetWindowProc answers the procedure it replaced. It is kept in m_pfnSuper, where
    // DefWindowProc sends everything the object does not handle.
    Attached(window, SetWindowProc(window, AfxWndProc));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    const HWND control = ::pennaro::GetDlgItem(AfxSafeHwnd(parent), static_cast<int>(id));
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd) return {};
    // The old procedure goes back while m_hWnd is still known, since Detach empties it. From then
    // on messages bypass the object.
    if (m_pfnSuper) SetWindowProc(m_hWnd, m_pfnSuper);
    m_pfnSuper = nullptr;
    return Detach();
}

// Must be followed at once by the creation: the next window this thread creates, whatever it is,
// becomes this object's.
void CWnd::HookNextCreation() {
    InstallCreationHookOnce();
    PendingCreation() = this;
}

// Makes a child window: WS_CHILD is added, and the menu argument carries the child's id. The
// corners become position and size, so left 10 and right 110 give x 10 and width 100.
BOOL CWnd::Create(const char16_t* className, const char16_t* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id, CCreateContext* context) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, AfxSafeHwnd(parent), HMENU{id}, context);
}

// Turns the rectangle into position and size as Create does, but leaves the style as given, so
// WS_CHILD must come from the caller.
BOOL CWnd::CreateEx(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* param) {
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, AfxSafeHwnd(parent), HMENU{id}, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, void* param) {
    AfxRegisterFrameworkClasses();
    CREATESTRUCT cs;
    cs.dwExStyle = exStyle;
    cs.lpszClass = className ? className : kAfxWndClass;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    // A refusal still calls PostNcDestroy, so an object that deletes itself there is not leaked.
    // The object may be gone afterwards, hence the immediate return.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Set after PreCreateWindow, so that a window created inside an override does not take this
    // object.
    HookNextCreation();
    // Every argument is read from cs, so the changes PreCreateWindow made take effect. The object
    // is attached by the hook during this call and can handle messages before the call returns.
    const HWND made = ::pennaro::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style),
                                                cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance,
                                                cs.lpCreateParams);
    if (PendingCreation() == this) PendingCreation() = nullptr;  // the class was missing: no window came
    // The answer comes from the returned handle and not from m_hWnd: if the window was destroyed
    // during creation, PostNcDestroy may already have deleted this object.
    return made ? TRUE : FALSE;
}

// Overrides may change any field before the window is made, and FALSE stops the creation. CreateEx
// has already filled in a class name, so the test matters for structures that come from elsewhere.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& create) {
    if (!create.lpszClass) create.lpszClass = kAfxWndClass;
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    // WM_NCDESTROY arrives during this call and PostNcDestroy may delete the object, so no member
    // may be used afterwards.
    return ::pennaro::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

// An answer of FALSE from OnWndMsg means unhandled, and only then does the previous or default
// procedure run. A handler that wants it as well calls Default().
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Finds the handler of a message and answers whether there was one; the handler's own result goes
// to *result, which may be null. Commands and notifications leave early for OnCommand and
// OnNotify, the rest are looked up in the message maps.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT answer = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        if (result) *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // OnNotify reads the header without a test, so a null one is stopped here. A header that
        // names no sender goes to the default procedure.
        if (!header || !header->hwndFrom || !OnNotify(wParam, lParam, &answer)) return FALSE;
        if (result) *result = answer;
        return TRUE;
    }
    // The popup about to show: owner-drawn items measured next are looked
    // for in it (their measure names no menu).
    if (message == 0x0117) AfxNoteMenuPopup(HMENU{static_cast<std::uint64_t>(wParam)});  // WM_INITMENUPOPUP
    // The control colour messages all go to the one WM_CTLCOLOR entry.
    UINT lookup = message;
    // The kind of control as 0 to 6, passed on in call.id because the shared entry no longer tells
    // it. Message 0x0135, for a button, gives 0x0135 - 0x0132 = 3. It stays 0 for other messages.
    UINT kind = 0;
    if (message >= 0x0132 && message <= 0x0138) {
        lookup = 0x0019;
        kind = message - 0x0132;
    }
    const AFX_MSGMAP_ENTRY* entry = nullptr;
    // The search starts at the map of the most derived class and goes on to the bases, so a
    // derived entry hides the one of its base.
    for (const AFX_MSGMAP* map = GetMessageMap(); map && !entry; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        entry = FindMessageEntry(map, lookup);
    if (!entry) {
        // An owner-drawn menu item: the menu object draws it.
        if ((message == 0x002B || message == 0x002C) && AfxMenuOwnerDraw(m_hWnd, message, lParam)) {
            if (result) *result = TRUE;
            return TRUE;
        }
        // The parent does not handle it: the control it is about may (owner
        // drawing, scrolling, colours).
        const HWND control = ControlOfMessage(m_hWnd, message, lParam);
        // ReflectLastMsg takes the message from the top of the stack, not from these parameters,
        // so this works only when called from within AfxCallWndProc.
        if (control && ReflectLastMsg(control, &answer)) {
            if (result) *result = answer;
            return TRUE;
        }
        return FALSE;
    }
    AfxCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    call.id = kind;
    answer = entry->pfn(this, call);
    if (result) *result = answer;
    return TRUE;
}

// m_pfnSuper is the procedure the window had before subclassing. For a standard control it holds
// the control's whole behaviour, so skipping it would leave a button that neither draws nor
// clicks.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper) return CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::pennaro::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats the current message with its original parameters; values a handler changed in its own
// arguments do not get through. Answers 0 when no message is being handled.
LRESULT CWnd::Default() {
    const MSG* current = AfxGetCurrentMessage();
    if (!current) return 0;
    return DefWindowProc(current->message, current->wParam, current->lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word is the id, the high word the notification code: 0x030003E9 is id 0x03E9 = 1001
    // with code 0x0300. A null lParam marks a menu item or accelerator.
    const UINT id = LOWORD(wParam);
    const HWND control{static_cast<std::uint64_t>(lParam)};
    int code = HIWORD(wParam);
    if (!control) {
        // A menu item or accelerator: not routed while its update handler
        // says it is disabled.
        if (id == 0) return FALSE;
        CTestCmdUI state;
        state.m_nID = id;
        // The command's update handler is asked just now, as an accelerator can arrive without the
        // menu ever having been opened. Without an update handler m_bEnabled keeps its TRUE and
        // the command goes on.
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        // TRUE reports the disabled command as handled, so it does not reach the default
        // procedure.
        if (!state.m_bEnabled) return TRUE;
        // The high word is 1 for an accelerator and 0 for a menu item; both must find the same
        // handler, so it is replaced.
        code = CN_COMMAND;
    } else {
        // The control may handle its own notification first.
        if (ReflectLastMsg(control)) return TRUE;
        // Tested only after the reflection: a control with id 0 can still handle its own
        // notification, but there is no id to route to the parent's map.
        if (id == 0) return FALSE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

// Offers the notification first to the control's own object, then to this window's routing under
// the control's id. The header must not be null; OnWndMsg has checked that.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (ReflectLastMsg(header->hwndFrom, result)) return TRUE;
    // Handlers write their answer through this structure. The code passed along has WM_NOTIFY in
    // its high word and the low 16 bits of the notification in its low word: code -2 becomes
    // 0xFFFE, together 0x004EFFFE.
    AFX_NOTIFY notify{result, header};
    return OnCmdMsg(static_cast<UINT>(header->idFrom),
                    static_cast<int>(MAKELONG(static_cast<WORD>(header->code & 0xFFFF), WM_NOTIFY)), &notify, nullptr);
}

// Called on the control's object with the message its parent received. An override that answers
// TRUE keeps the parent from handling it.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

// Looks in the control's own map for the reflected form of a parent's message. WM_REFLECT_BASE is
// added so that these entries cannot be mistaken for messages sent to the control itself.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_COMMAND: {
            const int code = static_cast<int>(MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND));
            // The id is 0 because a control's map does not depend on the id its parent gave it.
            // Naming CWnd:: skips overrides of OnCmdMsg, so the reflected code is not routed on to
            // other objects.
            return CWnd::OnCmdMsg(0, code, nullptr, nullptr);
        }
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // A handler writes its answer through the pointer in AFX_NOTIFY, so there must be a
            // place for it even when the caller passed no result.
            LRESULT ignored = 0;
            AFX_NOTIFY notify{result ? result : &ignored, header};
            const int code = static_cast<int>(MAKELONG(static_cast<WORD>(header->code & 0xFFFF), WM_REFLECT_BASE + WM_NOTIFY));
            return CWnd::OnCmdMsg(0, code, &notify, nullptr);
        }
        case 0x0114:  // WM_HSCROLL
        case 0x0115:  // WM_VSCROLL
        case 0x002B:  // WM_DRAWITEM
        case 0x002C:  // WM_MEASUREITEM
        case 0x002D:  // WM_DELETEITEM
        case 0x0039:  // WM_COMPAREITEM
        case 0x002E:  // WM_VKEYTOITEM
        case 0x002F:  // WM_CHARTOITEM
            return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
        default:
            if (message >= 0x0132 && message <= 0x0138) return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
            return FALSE;
    }
}

// Offers the message now being handled to the child it is about. Only a child with a permanent
// object can take it; FALSE leaves the message to the parent.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    CWnd* object = FromHandlePermanent(child);
    const MSG* current = AfxGetCurrentMessage();
    if (!object || !current) return FALSE;
    return object->OnChildNotify(current->message, current->wParam, current->lParam, result);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

void CWnd::DoDataExchange(CDataExchange*) {}

// Runs the update handlers for the direct children, with each child as the item to be changed.
// Grandchildren are not visited.
void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
    CCmdUI state;
    for (HWND child = ::pennaro::GetWindow(m_hWnd, GW_CHILD); child; child = ::pennaro::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::pennaro::GetDlgCtrlID(child);
        // Only ids from 1 to 0xEFFF can be commands here; children such as labels with id 0 or -1
        // are passed over.
        if (id <= 0 || id >= 0xF000) continue;
        state.m_nID = static_cast<UINT>(id);
        state.m_pOther = FromHandle(child);
        // Buttons of the framework's own ids are never disabled for want of a handler.
        state.DoUpdate(target, disableIfNoHandler);
    }
}

CWnd* CWnd::GetParent() const { return FromHandle(::pennaro::GetParent(m_hWnd)); }

CWnd* CWnd::SetParent(CWnd* parent) { return FromHandle(::pennaro::SetParent(m_hWnd, AfxSafeHwnd(parent))); }

// An owner set explicitly wins over the parent.
CWnd* CWnd::GetOwner() const { return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent(); }

CWnd* CWnd::GetTopLevelParent() const {
    HWND top = m_hWnd;
    for (HWND up = ::pennaro::GetParent(top); up; up = ::pennaro::GetParent(up)) top = up;
    return FromHandle(top);
}

// Starts at the parent, so a frame does not find itself. The objects FromHandle makes are plain
// CWnds and fail the IsKindOf test, so only frames with their own object are found.
CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* up = GetParent(); up; up = up->GetParent())
        if (up->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(up);
    return nullptr;
}

// Goes from frame to enclosing frame and answers the outermost: from a view in an MDI child, the
// main frame. Null if neither the window nor its parents are frames.
CFrameWnd* CWnd::GetTopLevelFrame() const {
    CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? const_cast<CFrameWnd*>(static_cast<const CFrameWnd*>(this))
                                                          : GetParentFrame();
    while (frame) {
        CFrameWnd* up = frame->GetParentFrame();
        if (!up) break;
        frame = up;
    }
    return frame;
}

// Picks the owner for a dialog: the given parent or else the main window, raised to its top-level
// window, since a child cannot own one.
CWnd* CWnd::GetSafeOwner(CWnd* parent, HWND* topLevel) {
    HWND owner = parent ? AfxSafeHwnd(parent) : HWND{};
    if (!owner) {
        if (CWnd* main = AfxGetMainWnd()) owner = AfxSafeHwnd(main);
    }
    HWND top = owner;
    while (top && ::pennaro::GetParent(top) && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = ::pennaro::GetParent(top);
    // Written even when it is null, so the caller can rely on it after a null answer.
    if (topLevel) *topLevel = top;
    if (!top) return nullptr;
    // If a dialog is already open over the top-level window, the new one belongs to that dialog
    // and not to the window beneath it.
    return FromHandle(GetLastActivePopup(top));
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::pennaro::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::pennaro::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) {
    const int previous = GetDlgCtrlID();
    SetWindowLongPtr(m_hWnd, GWLP_ID, id);
    return previous;
}
CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(::pennaro::GetWindow(m_hWnd, relation)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::pennaro::GetWindow(m_hWnd, GW_CHILD)); }
CWnd* CWnd::GetNextWindow(UINT relation) const { return FromHandle(::pennaro::GetWindow(m_hWnd, relation)); }
BOOL CWnd::IsChild(const CWnd* other) const { return ::pennaro::IsChild(m_hWnd, AfxSafeHwnd(other)); }

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL permanentOnly) {
    // The handles are collected before anything is sent, because a handler may destroy or reorder
    // the children and break a walk along the sibling chain. IsWindow then drops those that have
    // gone.
    std::vector<HWND> children;
    for (HWND child = ::pennaro::GetWindow(m_hWnd, GW_CHILD); child; child = ::pennaro::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        if (!::pennaro::IsWindow(child)) continue;
        if (!permanentOnly) {
            ::pennaro::SendMessage(child, message, wParam, lParam);
        } else if (CWnd* object = FromHandlePermanent(child)) {
            // Calls the object directly, past the window's procedure; children without a permanent
            // object do not get the message.
            AfxCallWndProc(object, child, message, wParam, lParam);
        }
        // Asked again because the message itself may have destroyed the child. Its descendants are
        // visited even when it had no object.
        if (deep && ::pennaro::IsWindow(child)) {
            // Borrows the child's handle just to recurse. It is set without Attach, so the child's
            // real entry in the map stays untouched.
            CWnd temporary;
            temporary.m_hWnd = child;
            temporary.SendMessageToDescendants(message, wParam, lParam, deep, permanentOnly);
            // Must be emptied before the object goes out of scope, or its destructor would destroy
            // the child window.
            temporary.m_hWnd = HWND{};
        }
    }
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::pennaro::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::pennaro::PostMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::ShowWindow(int command) { return ::pennaro::ShowWindow(m_hWnd, command); }
void CWnd::UpdateWindow() { ::pennaro::UpdateWindow(m_hWnd); }
void CWnd::Invalidate(BOOL erase) { ::pennaro::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const RECT* rect, BOOL erase) { ::pennaro::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(const RECT* rect) { ::pennaro::ValidateRect(m_hWnd, rect); }
BOOL CWnd::RedrawWindow(const RECT* rect, HRGN, UINT flags) { return ::pennaro::RedrawWindow(m_hWnd, rect, nullptr, flags); }
void CWnd::GetClientRect(RECT* rect) const { ::pennaro::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(RECT* rect) const { ::pennaro::GetWindowRect(m_hWnd, rect); }
void CWnd::ClientToScreen(POINT* point) const { ::pennaro::ClientToScreen(m_hWnd, point); }
// A RECT is passed as two points, left/top and right/bottom, hence the cast and the count of 2.
void CWnd::ClientToScreen(RECT* rect) const { ::pennaro::MapWindowPoints(m_hWnd, HWND{}, reinterpret_cast<POINT*>(rect), 2); }
void CWnd::ScreenToClient(POINT* point) const { ::pennaro::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(RECT* rect) const { ::pennaro::MapWindowPoints(HWND{}, m_hWnd, reinterpret_cast<POINT*>(rect), 2); }
void CWnd::MapWindowPoints(CWnd* to, RECT* rect) const {
    ::pennaro::MapWindowPoints(m_hWnd, AfxSafeHwnd(to), reinterpret_cast<POINT*>(rect), 2);
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::pennaro::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(const RECT& rect, BOOL repaint) {
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}
// A null insertAfter is passed as a null handle, which means the top of the z-order unless
// SWP_NOZORDER is given.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags) {
    return ::pennaro::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : HWND{}, x, y, width, height, flags);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    CRect window;
    GetWindowRect(&window);
    CRect area;
    HWND centre = alternateOwner ? AfxSafeHwnd(alternateOwner) : HWND{};
    // Without an explicit choice a child is centred on its parent, another window on its owner.
    if (!centre) centre = (GetStyle() & WS_CHILD) ? ::pennaro::GetParent(m_hWnd) : ::pennaro::GetWindow(m_hWnd, GW_OWNER);
    // A hidden or minimised window is no useful place to centre on; the screen is used instead, as
    // when there is none.
    if (centre && ::pennaro::IsWindowVisible(centre) && !::pennaro::IsIconic(centre)) {
        ::pennaro::GetWindowRect(centre, &area);
    } else {
        area = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
    // In screen coordinates: an area from 100 with width 400 and a window of width 200 give 100 +
    // (400 - 200) / 2 = 200.
    int x = area.left + (area.Width() - window.Width()) / 2;
    int y = area.top + (area.Height() - window.Height()) / 2;
    const CRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // Keeps the window on the screen. The left edge is applied last and wins when the window is
    // too wide: with a screen of 800 and a width of 1000 the inner step gives at most -200, the
    // outer one 0.
    x = std::max<int>(screen.left, std::min<int>(x, screen.right - window.Width()));
    y = std::max<int>(screen.top, std::min<int>(y, screen.bottom - window.Height()));
    // A child is positioned in its parent's client coordinates, so the screen position has to be
    // converted.
    if (GetStyle() & WS_CHILD) {
        POINT p{x, y};
        ::pennaro::ScreenToClient(::pennaro::GetParent(m_hWnd), &p);
        x = p.x;
        y = p.y;
    }
    // The size of -1 is ignored because of SWP_NOSIZE.
    SetWindowPos(nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::SetWindowText(const char* text) { ::pennaro::SetWindowTextA(m_hWnd, text ? text : ""); }
void CWnd::SetWindowText(const char16_t* text) { ::pennaro::SetWindowText(m_hWnd, text ? text : u""); }
int CWnd::GetWindowText(CString& text) const {
    text = CString(GetWindowString(m_hWnd).c_str());
    return text.GetLength();
}
int CWnd::GetWindowTextLength() const { return ::pennaro::GetWindowTextLength(m_hWnd); }
void CWnd::SetDlgItemText(int id, const char* text) { ::pennaro::SetDlgItemTextA(m_hWnd, id, text ? text : ""); }
// A control that does not exist gives an empty text and length 0, the same as an empty control.
int CWnd::GetDlgItemText(int id, CString& text) const {
    const HWND item = ::pennaro::GetDlgItem(m_hWnd, id);
    text = item ? CString(GetWindowString(item).c_str()) : CString();
    return text.GetLength();
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::pennaro::SetDlgItemInt(m_hWnd, id, value, isSigned); }
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    return ::pennaro::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) { ::pennaro::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::pennaro::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int first, int last, int check) { ::pennaro::CheckRadioButton(m_hWnd, first, last, check); }
LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::pennaro::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
}
BOOL CWnd::EnableWindow(BOOL enable) { return ::pennaro::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::pennaro::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsWindowVisible() const { return ::pennaro::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::pennaro::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::pennaro::IsZoomed(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::pennaro::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::pennaro::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::pennaro::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::pennaro::SetActiveWindow(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::pennaro::SetForegroundWindow(m_hWnd); }
void CWnd::BringWindowToTop() { ::pennaro::BringWindowToTop(m_hWnd); }
CWnd* CWnd::SetCapture() { return FromHandle(::pennaro::SetCapture(m_hWnd)); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_EXSTYLE)); }
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    const DWORD style = GetStyle();
    // Bits are removed first and then added, so a bit named in both ends up set: style 5, remove
    // 4, add 6 gives 1 | 6 = 7.
    const DWORD changed = (style & ~remove) | add;
    // FALSE means that the style was already as wanted; nothing is written and flags is not used.
    if (changed == style) return FALSE;
    SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
    // Extra flags such as SWP_FRAMECHANGED take effect through this call; the zeros for position
    // and size are ignored because of the other flags.
    if (flags) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
// Works as ModifyStyle does, on the extended style.
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    const DWORD style = GetExStyle();
    const DWORD changed = (style & ~remove) | add;
    if (changed == style) return FALSE;
    SetWindowLong(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(changed));
    if (flags) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure) {
    return ::pennaro::SetTimer(m_hWnd, id, elapse, std::move(procedure));
}
BOOL CWnd::KillTimer(UINT_PTR id) { return ::pennaro::KillTimer(m_hWnd, id); }
CMenu* CWnd::GetMenu() const {
    const HMENU menu = ::pennaro::GetMenu(m_hWnd);
    return menu ? CMenu::FromHandle(menu) : nullptr;
}
BOOL CWnd::SetMenu(CMenu* menu) { return ::pennaro::SetMenu(m_hWnd, menu ? menu->m_hMenu : HMENU{}); }
void CWnd::DrawMenuBar() { ::pennaro::DrawMenuBar(m_hWnd); }
CMenu* CWnd::GetSystemMenu(BOOL revert) const {
    const HMENU menu = ::pennaro::GetSystemMenu(m_hWnd, revert);
    return menu ? CMenu::FromHandle(menu) : nullptr;
}
int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    // A null caption means the application's name, an empty one stays empty. The title is held in
    // a CString so that its text lasts until the box is closed.
    CString title = caption ? CString(caption) : CString();
    if (!caption) {
        if (CWinApp* app = AfxGetApp()) title = app->m_pszAppName;
    }
    return MessageBoxA(m_hWnd, text ? text : "", title.GetString(), type);
}
void CWnd::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, redraw, 0); }
void CWnd::DragAcceptFiles(BOOL accept) {
    m_bAcceptFiles = accept;
    ModifyStyleEx(accept ? 0 : WS_EX_ACCEPTFILES, accept ? WS_EX_ACCEPTFILES : 0);
}
BOOL CWnd::EnableToolTips(BOOL enable) {
    const BOOL previous = m_bToolTips;
    m_bToolTips = enable;
    return previous;
}
// Answers the id of the visible child under the point, or -1 for no tool; the window itself does
// not count. The info may be null when only the id is wanted.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* info) const {
    // The child control under the point, by its id.
    const HWND child = ChildWindowFromPoint(m_hWnd, point);
    if (!child || child == m_hWnd || !::pennaro::IsWindowVisible(child)) return -1;
    const int id = ::pennaro::GetDlgCtrlID(child);
    if (info) {
        info->hwnd = m_hWnd;
        // The tool is named by its window handle and not by the returned id, which TTF_IDISHWND
        // tells the tooltip. The flags the caller has set are kept.
        info->uId = static_cast<UINT_PTR>(child.Value());
        info->uFlags |= TTF_IDISHWND;
    }
    return id;
}

// The default handlers: each lets the window's default procedure have it.
int CWnd::OnCreate(CREATESTRUCT*) { return static_cast<int>(Default()); }
BOOL CWnd::OnNcCreate(CREATESTRUCT*) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnClose() { Default(); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnSettingChange(UINT, const char*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
// Reached when a class has a WM_DRAWITEM entry and its handler calls the base. OnWndMsg then found
// an entry and skipped its own fallback, so the same order is followed here: menu item, the
// control itself, default.
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* item) {
    if (item && item->CtlType == ODT_MENU && AfxMenuOwnerDraw(m_hWnd, 0x002B, reinterpret_cast<LPARAM>(item))) return;
    const HWND control = ControlOfMessage(m_hWnd, 0x002B, reinterpret_cast<LPARAM>(item));
    LRESULT answer = 0;
    if (control && ReflectLastMsg(control, &answer)) return;
    Default();
}

// The counterpart for measuring, where the control is found by its id.
void CWnd::OnMeasureItem(int, MEASUREITEMSTRUCT* item) {
    if (item && item->CtlType == ODT_MENU && AfxMenuOwnerDraw(m_hWnd, 0x002C, reinterpret_cast<LPARAM>(item))) return;
    const HWND control = ControlOfMessage(m_hWnd, 0x002C, reinterpret_cast<LPARAM>(item));
    LRESULT answer = 0;
    if (control && ReflectLastMsg(control, &answer)) return;
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
// The answer of the default procedure to a colour message is a brush handle, so the number is
// wrapped as one.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return HBRUSH{static_cast<std::uint64_t>(Default())}; }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnDrawClipboard() { Default(); }
void CWnd::OnChangeCbChain(HWND, HWND) { Default(); }

}  // namespace pennaro
