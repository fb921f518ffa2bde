#pragma once
// The thunks of MessageMap.h: one per handler signature, each cracking the
// message's parameters into the handler's arguments.
#include "platform/mfc/Geometry.h"

namespace pennaro {

class CCmdUI;
class CWnd;
class CDC;
class CMenu;
class CScrollBar;
struct MINMAXINFO;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
struct WINDOWPOS;
struct CREATESTRUCT;

// Files dropped on a window (WM_DROPFILES).
using HDROP = OpaqueHandle<struct DropTag>;

namespace afx {

// Objects for handles carried in parameters (temporary ones where the
// handle has no object of its own).
CWnd* WindowOf(std::uint64_t handle);
CDC* DeviceContextOf(std::uint64_t handle);
CMenu* MenuOf(std::uint64_t handle);
CScrollBar* ScrollBarOf(std::uint64_t handle);

template <auto M>
ClassOf<M>* Self(CCmdTarget* target) {
    return dynamic_cast<ClassOf<M>*>(target);
}

#define PENNARO_THUNK(name, call)                                \
    template <auto M>                                            \
    LRESULT name(CCmdTarget* target, [[maybe_unused]] const AfxCall& c) {\
        auto* self = Self<M>(target);                            \
        if (!self) return 0;                                     \
        call;                                                    \
    }

inline LPARAM Lo(LPARAM v) { return static_cast<LPARAM>(static_cast<WORD>(v & 0xFFFF)); }
inline LPARAM Hi(LPARAM v) { return static_cast<LPARAM>(static_cast<WORD>((v >> 16) & 0xFFFF)); }
inline int SignedLo(LPARAM v) { return static_cast<short>(v & 0xFFFF); }
inline int SignedHi(LPARAM v) { return static_cast<short>((v >> 16) & 0xFFFF); }

PENNARO_THUNK(CommandThunk, (self->*M)(); return TRUE)
PENNARO_THUNK(CommandExThunk, return (self->*M)(c.id))
PENNARO_THUNK(CommandRangeThunk, (self->*M)(c.id); return TRUE)
PENNARO_THUNK(UpdateThunk, (self->*M)(static_cast<CCmdUI*>(c.extra)); return TRUE)
PENNARO_THUNK(ReflectExThunk, return (self->*M)())
PENNARO_THUNK(NotifyThunk, auto* n = static_cast<AFX_NOTIFY*>(c.extra); (self->*M)(n->pNMHDR, n->pResult); return TRUE)
PENNARO_THUNK(NotifyRangeThunk, auto* n = static_cast<AFX_NOTIFY*>(c.extra);
              (self->*M)(c.id, n->pNMHDR, n->pResult); return TRUE)
PENNARO_THUNK(NotifyExThunk, auto* n = static_cast<AFX_NOTIFY*>(c.extra); return (self->*M)(c.id, n->pNMHDR, n->pResult))
PENNARO_THUNK(NotifyReflectExThunk, auto* n = static_cast<AFX_NOTIFY*>(c.extra); return (self->*M)(n->pNMHDR, n->pResult))
PENNARO_THUNK(MessageThunk, return (self->*M)(c.wParam, c.lParam))
PENNARO_THUNK(ThreadMessageThunk, (self->*M)(c.wParam, c.lParam); return 0)

PENNARO_THUNK(VoidThunk, (self->*M)(); return 0)
PENNARO_THUNK(BoolThunk, (self->*M)(static_cast<BOOL>(c.wParam)); return 0)
PENNARO_THUNK(BoolResultThunk, return (self->*M)())
PENNARO_THUNK(BoolResultFromBoolThunk, return (self->*M)(static_cast<BOOL>(c.wParam)))
PENNARO_THUNK(UintResultThunk, return static_cast<LRESULT>((self->*M)()))
PENNARO_THUNK(CreateThunk, return (self->*M)(reinterpret_cast<CREATESTRUCT*>(c.lParam)))
PENNARO_THUNK(NcCreateThunk, return (self->*M)(reinterpret_cast<CREATESTRUCT*>(c.lParam)))
PENNARO_THUNK(MoveThunk, (self->*M)(SignedLo(c.lParam), SignedHi(c.lParam)); return 0)
PENNARO_THUNK(SizeThunk, (self->*M)(static_cast<UINT>(c.wParam), SignedLo(c.lParam), SignedHi(c.lParam)); return 0)
PENNARO_THUNK(ActivateThunk, (self->*M)(static_cast<UINT>(Lo(static_cast<LPARAM>(c.wParam))),
                                        WindowOf(static_cast<std::uint64_t>(c.lParam)),
                                        static_cast<BOOL>(Hi(static_cast<LPARAM>(c.wParam)))); return 0)
PENNARO_THUNK(ActivateAppThunk, (self->*M)(static_cast<BOOL>(c.wParam), static_cast<DWORD>(c.lParam)); return 0)
PENNARO_THUNK(WindowThunk, (self->*M)(WindowOf(c.message == 0x0215 ? static_cast<std::uint64_t>(c.lParam) : c.wParam));
              return 0)
PENNARO_THUNK(DeviceContextThunk, return (self->*M)(DeviceContextOf(c.wParam)))
PENNARO_THUNK(ShowWindowThunk, (self->*M)(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam)); return 0)
PENNARO_THUNK(SettingChangeThunk, (self->*M)(static_cast<UINT>(c.wParam), reinterpret_cast<const char*>(c.lParam));
              return 0)
PENNARO_THUNK(SetCursorThunk, return (self->*M)(WindowOf(c.wParam), static_cast<UINT>(Lo(c.lParam)),
                                                static_cast<UINT>(Hi(c.lParam))))
PENNARO_THUNK(MouseActivateThunk, return (self->*M)(WindowOf(c.wParam), static_cast<UINT>(Lo(c.lParam)),
                                                    static_cast<UINT>(Hi(c.lParam))))
PENNARO_THUNK(MinMaxThunk, (self->*M)(reinterpret_cast<MINMAXINFO*>(c.lParam)); return 0)
PENNARO_THUNK(DrawItemThunk, (self->*M)(static_cast<int>(c.wParam), reinterpret_cast<DRAWITEMSTRUCT*>(c.lParam));
              return TRUE)
PENNARO_THUNK(MeasureItemThunk, (self->*M)(static_cast<int>(c.wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(c.lParam));
              return TRUE)
PENNARO_THUNK(WindowPosThunk, (self->*M)(reinterpret_cast<WINDOWPOS*>(c.lParam)); return 0)
PENNARO_THUNK(ContextMenuThunk, (self->*M)(WindowOf(c.wParam), CPoint(c.lParam)); return 0)
PENNARO_THUNK(HitTestThunk, return static_cast<LRESULT>((self->*M)(CPoint(c.lParam))))
PENNARO_THUNK(KeyThunk, (self->*M)(static_cast<UINT>(c.wParam), static_cast<UINT>(Lo(c.lParam)),
                                   static_cast<UINT>(Hi(c.lParam))); return 0)
PENNARO_THUNK(InitDialogThunk, return (self->*M)())
PENNARO_THUNK(SysCommandThunk, (self->*M)(static_cast<UINT>(c.wParam), c.lParam); return 0)
PENNARO_THUNK(TimerThunk, (self->*M)(static_cast<UINT_PTR>(c.wParam)); return 0)
PENNARO_THUNK(ScrollThunk, (self->*M)(static_cast<UINT>(Lo(static_cast<LPARAM>(c.wParam))),
                                      static_cast<UINT>(Hi(static_cast<LPARAM>(c.wParam))),
                                      ScrollBarOf(static_cast<std::uint64_t>(c.lParam))); return 0)
PENNARO_THUNK(MenuThunk, (self->*M)(MenuOf(c.wParam)); return 0)
PENNARO_THUNK(InitMenuPopupThunk, (self->*M)(MenuOf(c.wParam), static_cast<UINT>(Lo(c.lParam)),
                                             static_cast<BOOL>(Hi(c.lParam))); return 0)
PENNARO_THUNK(MenuSelectThunk, (self->*M)(static_cast<UINT>(Lo(static_cast<LPARAM>(c.wParam))),
                                          static_cast<UINT>(Hi(static_cast<LPARAM>(c.wParam))),
                                          HMENU{static_cast<std::uint64_t>(c.lParam)}); return 0)
PENNARO_THUNK(CtlColorThunk, return static_cast<LRESULT>((self->*M)(DeviceContextOf(c.wParam),
                                                                   WindowOf(static_cast<std::uint64_t>(c.lParam)),
                                                                   static_cast<UINT>(c.id)).Value()))
PENNARO_THUNK(MouseThunk, (self->*M)(static_cast<UINT>(c.wParam), CPoint(c.lParam)); return 0)
PENNARO_THUNK(WheelThunk, return (self->*M)(static_cast<UINT>(Lo(static_cast<LPARAM>(c.wParam))),
                                            static_cast<short>(Hi(static_cast<LPARAM>(c.wParam))), CPoint(c.lParam)))
PENNARO_THUNK(MdiActivateThunk, (self->*M)(static_cast<std::uint64_t>(c.lParam) == self->GetSafeHwnd().Value(),
                                           WindowOf(static_cast<std::uint64_t>(c.lParam)), WindowOf(c.wParam)); return 0)
PENNARO_THUNK(DropFilesThunk, (self->*M)(HDROP{c.wParam}); return 0)
PENNARO_THUNK(ChangeChainThunk, (self->*M)(HWND{c.wParam}, HWND{static_cast<std::uint64_t>(c.lParam)}); return 0)

#undef PENNARO_THUNK

}  // namespace afx
}  // namespace pennaro
