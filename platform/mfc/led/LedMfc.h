#pragma once
// The text kit in the class framework's windows: Led_MFC_X<CView> is a view
// and Led_MFC_X<CWnd> a plain window whose messages go to a word-wrapped
// interactor.
//
// The kit's handling is the window's default processing: a derived class's
// message map sees each message first, and what it passes on (Default(),
// or no entry at all) reaches the kit (InteractorWindow.h), then the
// window's own default procedure. Edit commands (cut, copy, paste, clear,
// select all, undo, redo) are answered with their update handlers after
// the derived class's own map and before the command goes on (a view's to
// its document).
//
// The view prints page by page: OnBeginPrinting makes a printing state,
// each OnPrepareDC lays the rows out on the printer's context up to the
// page asked for (rows never split across pages; a page holds the rows
// that fit in GetPrintRect), OnPrint draws that page's rows, and
// OnEndPrinting ends the state and puts the window's layout back.
//
// Drag and drop (views; edit windows keep the edit control's mouse): the
// view registers the kit's drop target when it is created. A press inside the selection (CanStartDrag) drags the selected
// text, written by the externalizer, once the mouse leaves the press; a
// release before that is a click. A drop is read through the internalizer
// (a file list first) at the position under the point, and selected. From
// another view it is a "Drop" command there, and a move takes the text out
// of the source as a "Drag" command; a move inside one view is one "Drag
// and Drop" command. Ctrl copies, Shift moves; without either a drag
// inside one view moves and one from elsewhere copies. A drop onto the
// dragged selection itself, or on a read-only window, does nothing. The
// drop handlers are the view's (CView's OnDragEnter, OnDragOver,
// OnDragLeave, OnDrop), so a derived view may refuse or take a drop before
// the kit.
#include <memory>
#include <vector>

#include "platform/led/InteractorWindow.h"
#include "platform/mfc/DeviceContext.h"
#include "platform/mfc/OleDragDrop.h"
#include "platform/mfc/View.h"
#include "platform/mfc/Wnd.h"

namespace pennaro::Led {

template <typename BASE>
class Led_MFC_X : public BASE, public WordWrappedTextInteractor {
public:
    Led_MFC_X();
    ~Led_MFC_X() override;

    // Names both halves have.
    using BASE::GetWindowRect;
    using WordWrappedTextInteractor::GetWindowRect;
    using BASE::SetFocus;
    using WordWrappedTextInteractor::GetTextStore;
    using WordWrappedTextInteractor::Draw;

    InteractorWindowHelper& GetWindowHelper() { return *fHelper; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    // The kit draws the window (views: also their OnDraw).
    virtual void OnDraw(CDC* dc);

    // Printing (see above). The area of the printer's page the rows go
    // into: by default the printable area less a half-inch margin.
    virtual RECT GetPrintRect(CDC* printerDC);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info);
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
    bool IsPrinting() const { return fPrinting != nullptr; }

    // Drag and drop (see above).
    virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT dropEffect, CPoint point);
    // The first text position of each page laid out so far.
    std::vector<std::size_t> GetPageStarts() const;

private:
    class KitDropTarget;
    // Runs the drag of the selection for a press in it; false when the
    // mouse was released before the drag started (a click).
    bool DragSelection();
    // A drop is possible at the point (and the effect it takes).
    DROPEFFECT DropEffectAt(COleDataObject* data, DWORD keyState, CPoint point);

    struct PrintingState {
        RECT savedWindowRect;
        std::size_t savedTopRow = 0;
        std::vector<std::size_t> pageStartRows{0};
        bool complete = false;  // the last page is known
    };
    // Rows from `firstRow` that fit in `height` (at least one).
    std::size_t RowsThatFit(std::size_t firstRow, Distance height);

    std::unique_ptr<InteractorWindowHelper> fHelper;
    std::unique_ptr<PrintingState> fPrinting;
    std::unique_ptr<KitDropTarget> fDropTarget;
};

using Led_MFC_WordWrappedView = Led_MFC_X<CView>;
using Led_MFC_WordWrappedWindow = Led_MFC_X<CWnd>;

extern template class Led_MFC_X<CView>;
extern template class Led_MFC_X<CWnd>;

}  // namespace pennaro::Led
