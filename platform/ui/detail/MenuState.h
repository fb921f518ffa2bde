#pragma once
// What the rest of the window layer takes from the menus.
#include <string>

#include "platform/ui/detail/WindowTable.h"

namespace pennaro::ui_detail {

// Under TableLock(): a window that goes takes its menu bar and its system
// menu with it.
void ReleaseWindowMenusUnderLock(Window& window);
// Under TableLock(): a top-level window made with a menu takes it as its bar
// (false when `menu` is no menu free to be one).
bool AttachMenuBarUnderLock(Window& window, HMENU menu);

// The window's menu bar as last drawn (see DrawMenuBar).
std::u16string DrawnMenuBar(HWND window);

// Without TableLock(): where the command is in the window's menu bar: the
// bar's popup holding it (at `barPosition`) and the item's state flags.
// False when the bar does not hold the command.
bool FindCommandInMenuBar(HWND window, UINT command, HMENU& popup, int& barPosition,
                          UINT& state);

}  // namespace pennaro::ui_detail
