#include "platform/mfc/Menu.h"

#include <mutex>

#include "platform/mfc/AppCore.h"
#include "platform/mfc/Wnd.h"
#include "platform/mfc/detail/HandleMaps.h"
#include "platform/ui/ResourceLoading.h"

namespace pennaro {
namespace {

mfc_detail::HandleMap<CMenu>& Map() {
    thread_local mfc_detail::HandleMap<CMenu> map([](CMenu* menu) { menu->m_hMenu = HMENU{}; });
    static thread_local const bool registered = (mfc_detail::AddTemporaryCleaner([] { Map().DeleteTemporary(); }), true);
    (void)registered;
    return map;
}

std::u16string Wide(const char* text) { return text ? CString(text).Wide() : std::u16string(); }

// The popup whose WM_INITMENUPOPUP this thread handled last.
thread_local HMENU notedPopup;

// The menu under `menu` (itself included) holding owner-drawn item `id`.
HMENU HolderOf(HMENU menu, UINT id) {
    const int count = ::pennaro::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (const HMENU sub = ::pennaro::GetSubMenu(menu, i)) {
            if (const HMENU found = HolderOf(sub, id)) return found;
            continue;
        }
        const UINT state = ::pennaro::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if ((state & MF_OWNERDRAW) && ::pennaro::GetMenuItemID(menu, i) == id) return menu;
    }
    return {};
}

}  // namespace

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace mfc_detail {
namespace {
std::vector<void (*)()>& Cleaners() {
    thread_local std::vector<void (*)()> cleaners;
    return cleaners;
}
}  // namespace
void AddTemporaryCleaner(void (*clean)()) { Cleaners().push_back(clean); }
}  // namespace mfc_detail

void AfxDeleteTempMaps() {
    for (auto clean : mfc_detail::Cleaners()) clean();
}

CMenu::~CMenu() {
    if (m_hMenu) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
    return Map().FromHandle(menu.Value(), [menu] {
        auto* made = new CMenu;
        made->m_hMenu = menu;
        return made;
    });
}

BOOL CMenu::Attach(HMENU menu) {
    if (!menu || m_hMenu) return FALSE;
    m_hMenu = menu;
    Map().SetPermanent(menu.Value(), this);
    return TRUE;
}

HMENU CMenu::Detach() {
    const HMENU menu = m_hMenu;
    if (menu) Map().RemoveHandle(menu.Value(), this);
    m_hMenu = HMENU{};
    return menu;
}

BOOL CMenu::CreateMenu() { return Attach(::pennaro::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::pennaro::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT id) { return Attach(::pennaro::LoadMenu(AfxGetResourceHandle(), ResourceName(static_cast<int>(id)))); }
BOOL CMenu::LoadMenu(const char* name) {
    return Attach(::pennaro::LoadMenu(AfxGetResourceHandle(), ResourceName(CString(name).Wide())));
}

BOOL CMenu::DestroyMenu() {
    const HMENU menu = Detach();
    return menu ? ::pennaro::DestroyMenu(menu) : FALSE;
}

UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::pennaro::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int position) const { return ::pennaro::GetMenuItemID(m_hMenu, position); }
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::pennaro::GetMenuState(m_hMenu, item, flags); }

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    text = CString(GetMenuText(m_hMenu, item, flags).c_str());
    return text.GetLength();
}

CMenu* CMenu::GetSubMenu(int position) const {
    const HMENU sub = ::pennaro::GetSubMenu(m_hMenu, position);
    return sub ? FromHandle(sub) : nullptr;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const char* text) {
    const std::u16string wide = Wide(text);
    return ::pennaro::AppendMenu(m_hMenu, flags, idOrPopup, text ? wide.c_str() : nullptr);
}

BOOL CMenu::InsertMenu(UINT item, UINT flags, UINT_PTR idOrPopup, const char* text) {
    const std::u16string wide = Wide(text);
    return ::pennaro::InsertMenu(m_hMenu, item, flags, idOrPopup, text ? wide.c_str() : nullptr);
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT_PTR idOrPopup, const char* text) {
    const std::u16string wide = Wide(text);
    return ::pennaro::ModifyMenu(m_hMenu, item, flags, idOrPopup, text ? wide.c_str() : nullptr);
}

BOOL CMenu::DeleteMenu(UINT item, UINT flags) { return ::pennaro::DeleteMenu(m_hMenu, item, flags); }
BOOL CMenu::RemoveMenu(UINT item, UINT flags) { return ::pennaro::RemoveMenu(m_hMenu, item, flags); }
UINT CMenu::CheckMenuItem(UINT item, UINT check) { return ::pennaro::CheckMenuItem(m_hMenu, item, check); }
UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
    return static_cast<UINT>(::pennaro::EnableMenuItem(m_hMenu, item, enable));
}
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
    return ::pennaro::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
}
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
    return ::pennaro::TrackPopupMenu(m_hMenu, flags, x, y, 0, AfxSafeHwnd(owner), rect);
}

CMenu* CMenu::FromHandlePermanent(HMENU menu) { return menu ? Map().Permanent(menu.Value()) : nullptr; }

void CMenu::MeasureItem(MEASUREITEMSTRUCT*) {}
void CMenu::DrawItem(DRAWITEMSTRUCT*) {}

void AfxNoteMenuPopup(HMENU popup) { notedPopup = popup; }

BOOL AfxMenuOwnerDraw(HWND owner, UINT message, LPARAM item) {
    if (message == WM_DRAWITEM) {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(item);
        if (!draw || draw->CtlType != ODT_MENU) return FALSE;
        CMenu* menu = CMenu::FromHandlePermanent(HMENU{draw->hwndItem.Value()});
        if (!menu) return FALSE;
        menu->DrawItem(draw);
        return TRUE;
    }
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(item);
    if (!measure || measure->CtlType != ODT_MENU) return FALSE;
    // In the popup being shown, else in the window's menu bar.
    HMENU holder = notedPopup && IsMenu(notedPopup) ? HolderOf(notedPopup, measure->itemID) : HMENU{};
    if (!holder) {
        const HMENU bar = GetMenu(GetAncestor(owner, GA_ROOT));
        if (bar) holder = HolderOf(bar, measure->itemID);
    }
    CMenu* menu = CMenu::FromHandlePermanent(holder);
    if (!menu) return FALSE;
    menu->MeasureItem(measure);
    return TRUE;
}

}  // namespace pennaro
