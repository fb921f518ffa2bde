#include "platform/ui/ResourceLoading.h"

#include <vector>

namespace pennaro {
namespace {

// Fills `menu` with the items; false (the caller destroys the menu and the
// popups it already holds) when an item cannot be added.
bool AddItems(HMENU menu, const MenuTemplateItem* items, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const MenuTemplateItem& item = items[i];
        if (item.flags & MF_POPUP) {
            HMENU popup = CreatePopupMenu();
            if (!popup) return false;
            if (!AddItems(popup, item.children, item.childCount) ||
                !AppendMenu(menu, item.flags, popup.Value(), item.text)) {
                DestroyMenu(popup);
                return false;
            }
        } else if (!AppendMenu(menu, item.flags, item.id, item.text)) {
            return false;
        }
    }
    return true;
}

}  // namespace

HMENU LoadMenuIndirect(const MenuTemplate& menuTemplate) {
    HMENU menu = CreateMenu();
    if (menu && !AddItems(menu, menuTemplate.items, menuTemplate.count)) {
        DestroyMenu(menu);
        return HMENU{};
    }
    return menu;
}

HMENU LoadMenu(HINSTANCE module, const ResourceName& name) {
    const MenuTemplate* t = FindMenuTemplate(module, name);
    return t ? LoadMenuIndirect(*t) : HMENU{};
}

HACCEL LoadAccelerators(HINSTANCE module, const ResourceName& name) {
    const AcceleratorTemplate* t = FindAcceleratorTemplate(module, name);
    if (t == nullptr) return HACCEL{};
    std::vector<ACCEL> entries;
    for (std::size_t i = 0; i < t->count; ++i) {
        entries.push_back(ACCEL{t->entries[i].fVirt, t->entries[i].key, t->entries[i].cmd});
    }
    return CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}

}  // namespace pennaro
