#pragma once
// The tool bar's customisation dialog (see ToolBarCustomize.cpp) and its
// controls, for the scripts that answer it.
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr int kCustomizeAvailableId = 201;
inline constexpr int kCustomizeCurrentId = 202;
inline constexpr int kCustomizeAddId = 203;
inline constexpr int kCustomizeRemoveId = 204;
inline constexpr int kCustomizeMoveUpId = 205;
inline constexpr int kCustomizeMoveDownId = 206;
inline constexpr int kCustomizeResetId = 207;
inline constexpr int kCustomizeHelpId = 208;

namespace ui_detail {
// Runs the dialog for `bar`; TRUE once it was shown.
LRESULT CustomizeToolBar(HWND bar);
// Who hears the bar's notifications and commands.
HWND ToolBarOwner(HWND bar);
}  // namespace ui_detail

}  // namespace pennaro
