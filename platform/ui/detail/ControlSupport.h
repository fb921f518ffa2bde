#pragma once
// What the standard controls share: their per-window state, notifications
// to the parent and the font they draw with.
#include <memory>
#include <unordered_map>

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace pennaro::ui_detail {

// A control's state lives with its thread (the only one that runs its
// procedure) from WM_NCCREATE to WM_NCDESTROY; a thread that ends takes the
// states of its windows with it.
template <typename State>
class ControlStates {
public:
    static State& Of(HWND window) {
        auto& slot = Table()[window];
        if (!slot) slot = std::make_unique<State>();
        return *slot;
    }
    static State* Find(HWND window) {
        auto it = Table().find(window);
        return it == Table().end() ? nullptr : it->second.get();
    }
    static void Forget(HWND window) { Table().erase(window); }

private:
    static std::unordered_map<HWND, std::unique_ptr<State>>& Table() {
        thread_local std::unordered_map<HWND, std::unique_ptr<State>> table;
        return table;
    }
};

// WM_COMMAND to the parent (or to `to`): code in the high word, id in the
// low word.
inline void NotifyParent(HWND control, UINT code, HWND to = {}) {
    const HWND parent = to ? to : GetParent(control);
    if (!parent) return;
    const WPARAM wParam = (WPARAM{code & 0xFFFF} << 16) | static_cast<WORD>(GetDlgCtrlID(control));
    SendMessage(parent, WM_COMMAND, wParam, static_cast<LPARAM>(control.Value()));
}

// WM_NOTIFY to the parent (or to `to`) with the header filled in; answers
// the parent's answer.
template <typename Notification>
LRESULT SendNotify(HWND control, UINT code, Notification& notification, HWND to = {}) {
    NMHDR& header = reinterpret_cast<NMHDR&>(notification);
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header.code = code;
    return SendMessage(to ? to : GetParent(control), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&notification));
}

// The font a control draws with: the one WM_SETFONT gave, else the GUI font.
inline HFONT ControlFont(HFONT given) { return given ? given : GetStockFont(DEFAULT_GUI_FONT); }

inline DWORD WindowStyle(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }

// The client point of a mouse message (signed words).
inline POINT PointFromLParam(LPARAM lParam) {
    return POINT{static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF)};
}

LRESULT StaticProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// `comboList`: the window is a combo box's list ("ComboLBox").
LRESULT ListBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool comboList);
LRESULT ComboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SliderProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TabProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HeaderProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ToolTipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TreeViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HotKeyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The combo box a "ComboLBox" belongs to (its creation parameter points to
// it); null for other windows.
HWND ComboOfList(HWND list);

}  // namespace pennaro::ui_detail
