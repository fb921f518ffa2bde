#include "platform/ui/Menus.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/MenuState.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {
namespace ui_detail {
namespace {

constexpr UINT kTypeFlags = MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK |
                            MF_MENUBREAK | MF_RIGHTJUSTIFY | MFT_RADIOCHECK;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;
constexpr UINT kNoItem = static_cast<UINT>(-1);

struct MenuItem {
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    HMENU popup;
    std::u16string text;
    ULONG_PTR data = 0;
    HBITMAP checkedBitmap;
    HBITMAP uncheckedBitmap;
    HBITMAP itemBitmap;
};

struct Menu {
    bool bar = false;
    std::vector<MenuItem> items;
    HMENU holder;  // the menu holding it as a popup
    HWND window;   // the window whose bar or system menu it is
};

struct Menus {
    std::map<std::uint64_t, Menu> byHandle;
    std::uint64_t next = 0x00040000;
};

// Under TableLock().
Menus& TheMenus() {
    static auto* menus = new Menus;
    return *menus;
}

Menu* FindMenu(HMENU menu) {
    auto& byHandle = TheMenus().byHandle;
    auto it = byHandle.find(menu.Value());
    return it == byHandle.end() ? nullptr : &it->second;
}

Menu* FindMenuOrFail(HMENU menu) {
    Menu* m = FindMenu(menu);
    if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return m;
}

HMENU NewMenu(bool bar) {
    Menus& menus = TheMenus();
    const HMENU handle{menus.next};
    menus.next += 4;
    menus.byHandle[handle.Value()].bar = bar;
    return handle;
}

void Destroy(HMENU menu) {
    Menu* m = FindMenu(menu);
    if (!m) return;
    std::vector<HMENU> popups;
    for (const MenuItem& item : m->items)
        if (item.popup) popups.push_back(item.popup);
    TheMenus().byHandle.erase(menu.Value());
    for (HMENU popup : popups) Destroy(popup);
}

struct Place {
    HMENU menu;
    std::size_t index = 0;
};

// The item by position, or by command searching popups depth first.
bool Locate(HMENU menu, UINT item, UINT flags, Place& out) {
    Menu* m = FindMenu(menu);
    if (!m) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return false;
        out = Place{menu, item};
        return true;
    }
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (!it.popup && !(it.type & MF_SEPARATOR) && it.id == item) {
            out = Place{menu, i};
            return true;
        }
        if (it.popup && Locate(it.popup, item, flags, out)) return true;
    }
    return false;
}

MenuItem* ItemAt(const Place& place) { return &FindMenu(place.menu)->items[place.index]; }

MenuItem* LocateOrFail(HMENU menu, UINT item, UINT flags, Place* where = nullptr) {
    Place place;
    if (!FindMenuOrFail(menu)) return nullptr;
    if (!Locate(menu, item, flags, place)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return nullptr;
    }
    if (where) *where = place;
    return ItemAt(place);
}

// Whether `popup` may be put into `into`: a popup held nowhere else, and
// not `into` or a menu holding it.
bool MayHold(HMENU into, HMENU popup) {
    Menu* p = FindMenu(popup);
    if (!p || p->holder || p->window) return false;
    for (HMENU up = into; up; up = FindMenu(up)->holder)
        if (up == popup) return false;
    return true;
}

// Builds an item from the flags of AppendMenu and its kind; false with
// ERROR_INVALID_PARAMETER when the popup cannot be held.
bool MakeItem(HMENU into, UINT flags, UINT_PTR idOrPopup, const char16_t* text, ULONG_PTR data,
              MenuItem& out, HMENU keep = HMENU{}) {
    out = MenuItem{};
    out.type = flags & kTypeFlags;
    out.state = flags & kStateFlags;
    out.data = data;
    if (flags & MF_POPUP) {
        const HMENU popup{idOrPopup};
        if (popup != keep && !MayHold(into, popup)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        out.popup = popup;
    } else {
        out.id = static_cast<UINT>(idOrPopup);
    }
    if (!(out.type & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP)) && text) out.text = text;
    return true;
}

void Adopt(HMENU into, const MenuItem& item) {
    if (item.popup) FindMenu(item.popup)->holder = into;
}

UINT ItemFlags(const MenuItem& item) {
    return item.type | item.state | (item.popup ? MF_POPUP : 0);
}

std::u16string DescribeBar(HMENU bar) {
    std::u16string out;
    Menu* m = FindMenu(bar);
    if (!m) return out;
    for (const MenuItem& item : m->items) {
        out += (item.type & MF_SEPARATOR) ? u"-" : item.text;
        if (item.state & MF_GRAYED) out += u" [grayed]";
        else if (item.state & MF_DISABLED) out += u" [disabled]";
        if (item.state & MF_CHECKED) out += u" [checked]";
        out += u"\n";
    }
    return out;
}

// The window's client area changes with its frame: it hears of it.
void FrameChanged(HWND window) {
    SetWindowPos(window, HWND{}, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

void ReleaseWindowMenusUnderLock(Window& w) {
    for (HMENU* menu : {&w.menuBar, &w.systemMenu}) {
        Destroy(*menu);
        *menu = HMENU{};
    }
}

bool AttachMenuBarUnderLock(Window& w, HMENU menu) {
    Menu* m = FindMenu(menu);
    if (!m || m->holder || m->window) return false;
    w.menuBar = menu;
    m->window = w.handle;
    w.drawnMenuBar = DescribeBar(menu);
    return true;
}

std::u16string DrawnMenuBar(HWND window) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowEntry(window);
    return w ? w->drawnMenuBar : std::u16string();
}

bool FindCommandInMenuBar(HWND window, UINT command, HMENU& popup, int& barPosition, UINT& state) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowEntry(window);
    Menu* bar = w ? FindMenu(w->menuBar) : nullptr;
    if (!bar) return false;
    for (std::size_t i = 0; i < bar->items.size(); ++i) {
        const MenuItem& item = bar->items[i];
        Place place;
        if (item.popup ? Locate(item.popup, command, MF_BYCOMMAND, place)
                       : (!(item.type & MF_SEPARATOR) && item.id == command)) {
            popup = item.popup;
            barPosition = static_cast<int>(i);
            state = item.popup ? ItemAt(place)->state : item.state;
            return true;
        }
    }
    return false;
}

}  // namespace ui_detail

using namespace ui_detail;

HMENU CreateMenu() {
    std::lock_guard guard(TableLock());
    return NewMenu(true);
}

HMENU CreatePopupMenu() {
    std::lock_guard guard(TableLock());
    return NewMenu(false);
}

BOOL DestroyMenu(HMENU menu) {
    std::lock_guard guard(TableLock());
    Menu* m = FindMenuOrFail(menu);
    if (!m) return FALSE;
    // Nothing keeps naming it: its holder loses the item, its window the bar.
    if (Menu* holder = FindMenu(m->holder))
        std::erase_if(holder->items, [&](const MenuItem& item) { return item.popup == menu; });
    if (Window* w = FindWindowEntry(m->window)) {
        if (w->menuBar == menu) w->menuBar = HMENU{};
        if (w->systemMenu == menu) w->systemMenu = HMENU{};
    }
    Destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard guard(TableLock());
    return FindMenu(menu) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char16_t* text, ULONG_PTR itemData) {
    return InsertMenu(menu, kNoItem, flags | MF_BYPOSITION, idOrPopup, text, itemData);
}

BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, const char16_t* text,
                ULONG_PTR itemData) {
    std::lock_guard guard(TableLock());
    Menu* m = FindMenuOrFail(menu);
    if (!m) return FALSE;
    Place place{menu, m->items.size()};
    if (flags & MF_BYPOSITION) {
        if (item < m->items.size()) place.index = item;
    } else if (!Locate(menu, item, flags, place)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    MenuItem made;
    if (!MakeItem(place.menu, flags, idOrPopup, text, itemData, made)) return FALSE;
    auto& items = FindMenu(place.menu)->items;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(place.index), made);
    Adopt(place.menu, made);
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrPopup, const char16_t* text,
                ULONG_PTR itemData) {
    std::lock_guard guard(TableLock());
    Place place;
    MenuItem* old = LocateOrFail(menu, item, flags, &place);
    if (!old) return FALSE;
    MenuItem made;
    if (!MakeItem(place.menu, flags, idOrPopup, text, itemData, made, old->popup)) return FALSE;
    const HMENU dropped = old->popup != made.popup ? old->popup : HMENU{};
    *old = made;
    Adopt(place.menu, made);
    Destroy(dropped);
    return TRUE;
}

namespace {

BOOL TakeOut(HMENU menu, UINT item, UINT flags, bool destroyPopup) {
    std::lock_guard guard(TableLock());
    Place place;
    MenuItem* found = LocateOrFail(menu, item, flags, &place);
    if (!found) return FALSE;
    const HMENU popup = found->popup;
    auto& items = FindMenu(place.menu)->items;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(place.index));
    if (destroyPopup) Destroy(popup);
    else if (Menu* p = FindMenu(popup)) p->holder = HMENU{};
    return TRUE;
}

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) { return TakeOut(menu, item, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) { return TakeOut(menu, item, flags, false); }

int GetMenuItemCount(HMENU menu) {
    std::lock_guard guard(TableLock());
    Menu* m = FindMenuOrFail(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard guard(TableLock());
    Menu* m = FindMenuOrFail(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return kNoItem;
    const MenuItem& item = m->items[static_cast<std::size_t>(position)];
    if (item.popup) return kNoItem;
    return (item.type & MF_SEPARATOR) ? 0 : item.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard guard(TableLock());
    MenuItem* found = LocateOrFail(menu, item, flags);
    if (!found) return kNoItem;
    const UINT itemFlags = ItemFlags(*found);
    if (!found->popup) return itemFlags;
    const auto count = static_cast<UINT>(FindMenu(found->popup)->items.size());
    return ((count & 0xFF) << 8) | (itemFlags & 0xFF);
}

std::u16string GetMenuText(HMENU menu, UINT item, UINT flags) {
    std::lock_guard guard(TableLock());
    MenuItem* found = LocateOrFail(menu, item, flags);
    return found ? found->text : std::u16string();
}

int GetMenuString(HMENU menu, UINT item, char16_t* buffer, int bufferChars, UINT flags) {
    std::u16string text;
    {
        std::lock_guard guard(TableLock());
        MenuItem* found = LocateOrFail(menu, item, flags);
        if (!found) return 0;
        text = found->text;
    }
    if (!buffer) return static_cast<int>(text.size());
    if (bufferChars <= 0) return 0;
    const std::size_t copied = std::min<std::size_t>(text.size(), static_cast<std::size_t>(bufferChars) - 1);
    std::copy_n(text.begin(), copied, buffer);
    buffer[copied] = 0;
    return static_cast<int>(copied);
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard guard(TableLock());
    Menu* m = FindMenuOrFail(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return {};
    return m->items[static_cast<std::size_t>(position)].popup;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    std::lock_guard guard(TableLock());
    MenuItem* found = LocateOrFail(menu, item, check);
    if (!found) return static_cast<DWORD>(-1);
    const DWORD previous = found->state & MF_CHECKED;
    found->state = (found->state & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    std::lock_guard guard(TableLock());
    MenuItem* found = LocateOrFail(menu, item, enable);
    if (!found) return -1;
    const UINT previous = found->state & (MF_GRAYED | MF_DISABLED);
    found->state = (found->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    std::lock_guard guard(TableLock());
    Place from;
    Place to;
    Place chosen;
    if (!FindMenuOrFail(menu) || !Locate(menu, first, flags, from) || !Locate(menu, last, flags, to) ||
        !Locate(menu, check, flags, chosen) || from.menu != to.menu || chosen.menu != from.menu ||
        chosen.index < from.index || chosen.index > to.index) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    auto& items = FindMenu(from.menu)->items;
    for (std::size_t i = from.index; i <= to.index; ++i) {
        if (i == chosen.index) {
            items[i].state |= MF_CHECKED;
            items[i].type |= MFT_RADIOCHECK;
        } else {
            items[i].state &= ~MF_CHECKED;
        }
    }
    return TRUE;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info) {
    if (!info || info->cbSize != sizeof(MENUITEMINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(TableLock());
    MenuItem* found = LocateOrFail(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!found) return FALSE;
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = found->type;
    if (info->fMask & MIIM_STATE) info->fState = found->state;
    if (info->fMask & MIIM_ID) info->wID = found->id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = found->popup;
    if (info->fMask & MIIM_DATA) info->dwItemData = found->data;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = found->checkedBitmap;
        info->hbmpUnchecked = found->uncheckedBitmap;
    }
    if (info->fMask & MIIM_BITMAP) info->hbmpItem = found->itemBitmap;
    const bool wantsText = (info->fMask & MIIM_STRING) ||
                           ((info->fMask & MIIM_TYPE) && !(found->type & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP)));
    if (wantsText) {
        const std::u16string& text = found->text;
        if (info->dwTypeData && info->cch > 0) {
            const std::size_t copied = std::min<std::size_t>(text.size(), info->cch - 1);
            std::copy_n(text.begin(), copied, info->dwTypeData);
            info->dwTypeData[copied] = 0;
            info->cch = static_cast<UINT>(copied);
        } else {
            info->cch = static_cast<UINT>(text.size());
        }
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
    if (!info || info->cbSize != sizeof(MENUITEMINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(TableLock());
    Place place;
    MenuItem* found = LocateOrFail(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &place);
    if (!found) return FALSE;
    if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu != found->popup && info->hSubMenu &&
        !MayHold(place.menu, info->hSubMenu)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) found->type = info->fType & kTypeFlags;
    if ((info->fMask & MIIM_STRING) ||
        ((info->fMask & MIIM_TYPE) && !(info->fType & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP))))
        found->text = info->dwTypeData ? info->dwTypeData : u"";
    if (info->fMask & MIIM_STATE) found->state = info->fState & kStateFlags;
    if (info->fMask & MIIM_ID) found->id = info->wID;
    if (info->fMask & MIIM_DATA) found->data = info->dwItemData;
    if (info->fMask & MIIM_CHECKMARKS) {
        found->checkedBitmap = info->hbmpChecked;
        found->uncheckedBitmap = info->hbmpUnchecked;
    }
    if (info->fMask & MIIM_BITMAP) found->itemBitmap = info->hbmpItem;
    if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu != found->popup) {
        // The popup replaced is let go, not destroyed: the caller holds it.
        if (Menu* old = FindMenu(found->popup)) old->holder = HMENU{};
        found->popup = info->hSubMenu;
        Adopt(place.menu, *found);
    }
    return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked) {
    MENUITEMINFO info;
    info.fMask = MIIM_CHECKMARKS;
    info.hbmpChecked = checked;
    info.hbmpUnchecked = unchecked;
    return SetMenuItemInfo(menu, item, (flags & MF_BYPOSITION) ? TRUE : FALSE, &info);
}

BOOL SetMenu(HWND window, HMENU menu) {
    {
        std::lock_guard guard(TableLock());
        Window* w = FindWindowOrFail(window);
        if (!w || w == &Desktop()) return FALSE;
        if (w->style & WS_CHILD) {
            SetLastError(ERROR_CHILD_WINDOW_MENU);
            return FALSE;
        }
        Menu* m = menu ? FindMenuOrFail(menu) : nullptr;
        if (menu && (!m || m->holder || (m->window && m->window != window))) {
            if (m) SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (Menu* old = FindMenu(w->menuBar)) old->window = HWND{};
        w->menuBar = menu;
        if (m) m->window = window;
        w->drawnMenuBar = DescribeBar(menu);
    }
    FrameChanged(window);
    return TRUE;
}

HMENU GetMenu(HWND window) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    return w && !(w->style & WS_CHILD) ? w->menuBar : HMENU{};
}

BOOL DrawMenuBar(HWND window) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w || !w->menuBar) return FALSE;
    w->drawnMenuBar = DescribeBar(w->menuBar);
    return TRUE;
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
    std::lock_guard guard(TableLock());
    Window* w = FindWindowOrFail(window);
    if (!w || w == &Desktop()) return {};
    if (revert) {
        Destroy(w->systemMenu);
        w->systemMenu = HMENU{};
        return {};
    }
    if (w->systemMenu) return w->systemMenu;
    const HMENU menu = NewMenu(false);
    Menu& m = *FindMenu(menu);
    m.window = window;
    struct Entry {
        UINT id;
        const char16_t* text;
    };
    for (const Entry& e : {Entry{SC_RESTORE, u"&Restore"}, Entry{SC_MOVE, u"&Move"}, Entry{SC_SIZE, u"&Size"},
                           Entry{SC_MINIMIZE, u"Mi&nimize"}, Entry{SC_MAXIMIZE, u"Ma&ximize"},
                           Entry{0, nullptr}, Entry{SC_CLOSE, u"&Close\tAlt+F4"}}) {
        MenuItem item;
        item.id = e.id;
        if (e.text) item.text = e.text;
        else item.type = MF_SEPARATOR;
        m.items.push_back(item);
    }
    w->systemMenu = menu;
    return menu;
}

LONG GetMenuCheckMarkDimensions() { return (13 << 16) | 13; }

}  // namespace pennaro
