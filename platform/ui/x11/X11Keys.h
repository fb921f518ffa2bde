#pragma once
// Keys of the X server and the layer's virtual keys, both ways.
//
//   letters a-z, A-Z        'A'..'Z'       Return, KP_Enter  VK_RETURN
//   digits 0-9              '0'..'9'       BackSpace         VK_BACK
//   space                   VK_SPACE       Tab, ISO_Left_Tab VK_TAB
//   Escape                  VK_ESCAPE      Delete, KP_Delete VK_DELETE
//   Left Up Right Down      VK_LEFT...     Home, End         VK_HOME, VK_END
//   Prior (Page Up)         VK_PRIOR       Next (Page Down)  VK_NEXT
//   Insert                  0x2D           F1-F12            0x70-0x7B
//   Shift_L, Shift_R        VK_SHIFT       Control_L/_R      VK_CONTROL
//   Alt_L/_R, Meta_L/_R     VK_MENU        KP_Add, KP_Subtract VK_ADD, VK_SUBTRACT
//
// Any other key that types something comes as its characters (VK_PACKET).
#include <cstdint>

#include "platform/ui/WindowTypes.h"

namespace pennaro::x11 {

// 0 for a keysym without a virtual key.
UINT VirtualKeyOfKeysym(unsigned long keysym);
// The keysym a virtual key is typed with (0 for none).
unsigned long KeysymOfVirtualKey(UINT virtualKey);

// MOD_* of an X modifier state (Shift, Control, Mod1 as Alt).
UINT HotKeyModifiersOfState(unsigned int state);
// The X modifier mask of MOD_* modifiers.
unsigned int StateOfHotKeyModifiers(UINT modifiers);

}  // namespace pennaro::x11
