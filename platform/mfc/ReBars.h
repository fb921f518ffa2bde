#pragma once
// Rebars of the framework: CReBar holds other bars (or any window) in the
// bands of the window manager's rebar; CReBarCtrl wraps the control.
#include "platform/mfc/ControlBar.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/ui/ReBar.h"
#include "platform/ui/StatusBar.h"

namespace pennaro {

inline constexpr UINT AFX_IDW_REBAR = 0xE804;
inline constexpr DWORD RBS_BANDBORDERS = 0x0400;

class CReBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CReBarCtrl)
public:
    BOOL InsertBand(UINT index, REBARBANDINFO* info) {
        return static_cast<BOOL>(SendMessage(RB_INSERTBAND, index, reinterpret_cast<LPARAM>(info)));
    }
    BOOL DeleteBand(UINT index) { return static_cast<BOOL>(SendMessage(RB_DELETEBAND, index)); }
    UINT GetBandCount() const { return static_cast<UINT>(SendMessage(RB_GETBANDCOUNT)); }
    BOOL GetBandInfo(UINT index, REBARBANDINFO* info) const {
        return static_cast<BOOL>(SendMessage(RB_GETBANDINFO, index, reinterpret_cast<LPARAM>(info)));
    }
    BOOL SetBandInfo(UINT index, REBARBANDINFO* info) {
        return static_cast<BOOL>(SendMessage(RB_SETBANDINFO, index, reinterpret_cast<LPARAM>(info)));
    }
    UINT GetBarHeight() const { return static_cast<UINT>(SendMessage(RB_GETBARHEIGHT)); }
    UINT GetRowCount() const { return static_cast<UINT>(SendMessage(RB_GETROWCOUNT)); }
    BOOL GetRect(UINT index, RECT* rect) const {
        return static_cast<BOOL>(SendMessage(RB_GETRECT, index, reinterpret_cast<LPARAM>(rect)));
    }
};

class CReBar : public CControlBar {
    DECLARE_DYNAMIC(CReBar)
public:
    BOOL Create(CWnd* parent, DWORD controlStyle = RBS_BANDBORDERS,
                DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                UINT id = AFX_IDW_REBAR);
    // A band holding `bar`, as long and high as the bar asks for.
    BOOL AddBar(CWnd* bar, const char* text = nullptr, CBitmap* background = nullptr,
                DWORD style = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
    CReBarCtrl& GetReBarCtrl() const { return const_cast<CReBarCtrl&>(control_); }

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    // Laid out across `length` first: the rows depend on the width.
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    ~CReBar() override { control_.m_hWnd = HWND{}; }

private:
    CReBarCtrl control_;
    std::vector<std::u16string> texts_;
};

}  // namespace pennaro
