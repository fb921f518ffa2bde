// pennaro-display-demo: opens a text-kit view in a frame and a small dialog
// (an edit box, OK and Cancel) on the desktop, for checking the display
// back end by hand: type, select, copy and paste (to and from other
// programs), resize, close. OK puts the dialog's text into the view.
#include <cstdio>

#include "platform/led/ChunkedArrayTextStore.h"
#include "platform/led/CommandHandler.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/led/LedMfc.h"
#include "platform/resources/CompiledResources.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/x11/X11Display.h"

namespace pennaro {
namespace {

class DemoView : public Led::Led_MFC_WordWrappedView {
public:
    DemoView() {
        SpecifyTextStore(&fStore);
        SetCommandHandler(&fHandler);
    }
    ~DemoView() override {
        if (m_hWnd) DestroyWindow();
        SpecifyTextStore(nullptr);
    }
    void PostNcDestroy() override { delete this; }

    Led::ChunkedArrayTextStore fStore;
    Led::MultiLevelUndoCommandHandler fHandler{20, 1000};
};

constexpr WORD kEditId = 100;
const DialogControlTemplate kControls[] = {
    {u"Edit", kEditId, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 7, 160, 12},
    {u"Button", IDOK, u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 26, 50, 14},
    {u"Button", IDCANCEL, u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 62, 26, 50, 14},
};
const DialogTemplate kDialog = {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 40, 40, 180, 50,
                                u"Display demo: dialog", u"", {}, 9, 400, 0, SHIFTJIS_CHARSET, u"MS UI Gothic",
                                kControls, std::size(kControls)};

DemoView* theView = nullptr;

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("Pennaro display demo") {}
    BOOL InitInstance() override {
        auto* frame = new CFrameWnd;
        if (!frame->Create(nullptr, "Pennaro display demo", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           RECT{80, 80, 720, 560}))
            return FALSE;
        theView = new DemoView;
        theView->Create(nullptr, u"", WS_VISIBLE, RECT{0, 0, 640, 480}, frame, AFX_IDW_PANE_FIRST);
        frame->SetActiveView(theView);
        m_pMainWnd = frame;
        theView->fStore.Replace(0, 0,
                                u"Type here. 日本語の入力もできます。\n"
                                u"Select with the mouse or Shift and the arrows; Ctrl+C, Ctrl+X, Ctrl+V, Ctrl+Z.");
        theView->SetFocus();
        CreateDialogIndirectParam(HINSTANCE{}, kDialog, frame->m_hWnd,
                                  [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
                                      if (message != WM_COMMAND) return FALSE;
                                      const int id = static_cast<int>(wParam & 0xFFFF);
                                      if (id == IDOK && theView) {
                                          char16_t text[256] = {};
                                          GetDlgItemText(dialog, kEditId, text, 256);
                                          theView->ReplaceSelection(text, u"Typing");
                                      }
                                      if (id == IDOK || id == IDCANCEL) {
                                          DestroyWindow(dialog);
                                          return TRUE;
                                      }
                                      return FALSE;
                                  },
                                  0);
        return TRUE;
    }
};

}  // namespace
}  // namespace pennaro

int main() {
    pennaro::DemoApp app;
    if (!pennaro::x11::X11DisplayInUse()) {
        std::fprintf(stderr, "pennaro-display-demo: needs a display (DISPLAY)\n");
        return 1;
    }
    if (!app.InitInstance()) return 1;
    return app.Run();
}
