#pragma once
// What ShowWindow and SetWindowPos take from the placement module. Called
// without TableLock().
#include "platform/ui/WindowPlacement.h"

namespace pennaro::ui_detail {

// Sends WM_GETMINMAXINFO with the defaults and answers what the procedure
// left in it.
MINMAXINFO QueryMinMaxInfo(HWND window);

// Minimises, maximises or restores the window for a ShowWindow command;
// nothing for commands that change no state (or a state it already has).
void ChangeShowState(HWND window, int command);

}  // namespace pennaro::ui_detail
