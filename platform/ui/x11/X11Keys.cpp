#include "platform/ui/x11/X11Keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <iterator>

#include "platform/ui/HotKeys.h"
#include "platform/ui/Input.h"

namespace pennaro::x11 {
namespace {

struct KeyPair {
    unsigned long keysym;
    UINT virtualKey;
};

// The table of X11Keys.h; the first keysym of a virtual key is the one it
// is typed with.
constexpr KeyPair kKeys[] = {
    {XK_Return, VK_RETURN},   {XK_KP_Enter, VK_RETURN},   {XK_BackSpace, VK_BACK},
    {XK_space, VK_SPACE},     {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Escape, VK_ESCAPE},   {XK_Delete, VK_DELETE},     {XK_KP_Delete, VK_DELETE},
    {XK_Left, VK_LEFT},       {XK_Up, VK_UP},             {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},       {XK_Home, VK_HOME},         {XK_End, VK_END},
    {XK_Prior, VK_PRIOR},     {XK_Next, VK_NEXT},         {XK_Insert, 0x2D},
    {XK_Shift_L, VK_SHIFT},   {XK_Shift_R, VK_SHIFT},     {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},      {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},     {XK_Meta_R, VK_MENU},       {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT},
};

}  // namespace

UINT VirtualKeyOfKeysym(unsigned long keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<UINT>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<UINT>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<UINT>('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<UINT>(VK_F1 + (keysym - XK_F1));
    for (const KeyPair& pair : kKeys)
        if (pair.keysym == keysym) return pair.virtualKey;
    return 0;
}

unsigned long KeysymOfVirtualKey(UINT virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 12) return XK_F1 + (virtualKey - VK_F1);
    for (const KeyPair& pair : kKeys)
        if (pair.virtualKey == virtualKey) return pair.keysym;
    return 0;
}

UINT HotKeyModifiersOfState(unsigned int state) {
    return ((state & ShiftMask) ? MOD_SHIFT : 0) | ((state & ControlMask) ? MOD_CONTROL : 0) |
           ((state & Mod1Mask) ? MOD_ALT : 0);
}

unsigned int StateOfHotKeyModifiers(UINT modifiers) {
    return ((modifiers & MOD_SHIFT) ? ShiftMask : 0) | ((modifiers & MOD_CONTROL) ? ControlMask : 0) |
           ((modifiers & MOD_ALT) ? Mod1Mask : 0);
}

}  // namespace pennaro::x11
