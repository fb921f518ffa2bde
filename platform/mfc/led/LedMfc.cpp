#include "platform/mfc/led/LedMfc.h"

#include <algorithm>

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DeviceContexts.h"

namespace pennaro::Led {

template <typename BASE>
Led_MFC_X<BASE>::Led_MFC_X() : fHelper(std::make_unique<InteractorWindowHelper>(*this)) {
    // Views take line ends and paste smartly; edit windows answer as the
    // standard edit control does.
    if constexpr (std::is_base_of_v<CView, BASE>) {
        fHelper->SetAlwaysMultiLine(true);
    } else {
        SetSmartCutAndPasteMode(false);
    }
}

template <typename BASE>
Led_MFC_X<BASE>::~Led_MFC_X() {
    // The window goes before the interactor it shows.
    if (this->m_hWnd) this->DestroyWindow();
}

template <typename BASE>
LRESULT Led_MFC_X<BASE>::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (this->m_hWnd && fHelper->HandleMessage(this->m_hWnd, message, wParam, lParam, &result)) return result;
    return BASE::DefWindowProc(message, wParam, lParam);
}

template <typename BASE>
BOOL Led_MFC_X<BASE>::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    // The derived class's own entries first.
    if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    if ((code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI) && PeekAtTextStore() != nullptr && this->m_hWnd) {
        auto* ui = code == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(extra) : nullptr;
        const bool editable = !GetReadOnly();
        CommandHandler* handler = GetCommandHandler();
        auto answer = [&](bool enabled, auto&& act) {
            if (ui != nullptr) {
                ui->Enable(enabled ? TRUE : FALSE);
            } else if (handlerInfo == nullptr && enabled) {
                act();
            }
            return TRUE;
        };
        switch (id) {
            case ID_EDIT_CUT:
                return answer(CanCut(), [&] { this->SendMessage(WM_CUT); });
            case ID_EDIT_COPY:
                return answer(CanCopy(), [&] { this->SendMessage(WM_COPY); });
            case ID_EDIT_PASTE:
                return answer(CanPaste(), [&] { this->SendMessage(WM_PASTE); });
            case ID_EDIT_CLEAR:
                return answer(CanClear(), [&] { this->SendMessage(WM_CLEAR); });
            case ID_EDIT_SELECT_ALL:
                return answer(GetLength() > 0, [&] { OnSelectAllCommand(); });
            case ID_EDIT_UNDO:
                return answer(editable && handler != nullptr && handler->CanUndo(), [&] { OnUndoCommand(); });
            case ID_EDIT_REDO:
                return answer(editable && handler != nullptr && handler->CanRedo(), [&] { OnRedoCommand(); });
            default:
                break;
        }
    }
    return BASE::OnCmdMsg(id, code, extra, handlerInfo);
}

template <typename BASE>
void Led_MFC_X<BASE>::OnDraw(CDC* dc) {
    if (fPrinting || PeekAtTextStore() == nullptr) return;
    RECT clip;
    GetClipBox(dc->GetSafeHdc(), &clip);
    Draw(dc->GetSafeHdc(), clip);
}

template <typename BASE>
RECT Led_MFC_X<BASE>::GetPrintRect(CDC* printerDC) {
    const HDC dc = printerDC->GetSafeHdc();
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    const int width = GetDeviceCaps(dc, HORZRES);
    const int height = GetDeviceCaps(dc, VERTRES);
    return RECT{dpiX / 2, dpiY / 2, std::max(width - dpiX / 2, dpiX / 2 + 1), std::max(height - dpiY / 2, dpiY / 2 + 1)};
}

template <typename BASE>
std::size_t Led_MFC_X<BASE>::RowsThatFit(std::size_t firstRow, Distance height) {
    const std::size_t rows = GetRowCount();
    std::size_t count = 0;
    Distance used = 0;
    auto row = GetIthRowReference(firstRow);
    for (std::size_t i = firstRow; i < rows; ++i) {
        const Distance h = GetRowHeight(row) + GetInterLineSpace(row);
        if (count > 0 && used + h > height) break;
        used += h;
        ++count;
        if (!GetNextRowReference(row)) break;
    }
    return std::max<std::size_t>(count, 1);
}

template <typename BASE>
void Led_MFC_X<BASE>::OnBeginPrinting(CDC*, CPrintInfo*) {
    fPrinting = std::make_unique<PrintingState>();
    fPrinting->savedWindowRect = WordWrappedTextInteractor::GetWindowRect();
    fPrinting->savedTopRow = PeekAtTextStore() != nullptr ? GetTopRowInWindow() : 0;
}

template <typename BASE>
void Led_MFC_X<BASE>::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    if (!fPrinting || info == nullptr || PeekAtTextStore() == nullptr) {
        if constexpr (std::is_base_of_v<CView, BASE>) BASE::OnPrepareDC(dc, info);
        return;
    }
    const RECT page = GetPrintRect(dc);
    {
        TemporarilySetUpdateMode noUpdate(*this, eNoUpdate);
        SetWindowRect(page);
    }
    PrintingState& state = *fPrinting;
    const std::size_t rows = GetRowCount();
    while (!state.complete && state.pageStartRows.size() < info->m_nCurPage + 1) {
        const std::size_t first = state.pageStartRows.back();
        const std::size_t next = first + RowsThatFit(first, page.bottom - page.top);
        if (next >= rows) {
            state.complete = true;
        } else {
            state.pageStartRows.push_back(next);
        }
    }
    if (info->m_nCurPage > state.pageStartRows.size()) info->m_bContinuePrinting = FALSE;
    if (state.complete) info->SetMaxPage(static_cast<UINT>(state.pageStartRows.size()));
}

template <typename BASE>
void Led_MFC_X<BASE>::OnPrint(CDC* dc, CPrintInfo* info) {
    if (!fPrinting || info == nullptr || PeekAtTextStore() == nullptr) return;
    const PrintingState& state = *fPrinting;
    const std::size_t index = info->m_nCurPage - 1;
    if (index >= state.pageStartRows.size()) return;
    const std::size_t first = state.pageStartRows[index];
    const std::size_t count = index + 1 < state.pageStartRows.size() ? state.pageStartRows[index + 1] - first
                                                                     : GetRowCount() - first;
    RECT page = GetPrintRect(dc);
    page.bottom = page.top + static_cast<LONG>(GetHeightOfRows(first, count));
    TemporarilySetUpdateMode noUpdate(*this, eNoUpdate);
    SetWindowRect(page);
    SetTopRowInWindow(first, eNoUpdate);
    info->m_rectDraw = page;
    WordWrappedTextImager::Draw(dc->GetSafeHdc());
}

template <typename BASE>
void Led_MFC_X<BASE>::OnEndPrinting(CDC*, CPrintInfo*) {
    if (!fPrinting) return;
    const std::unique_ptr<PrintingState> state = std::move(fPrinting);
    if (PeekAtTextStore() == nullptr) return;
    TemporarilySetUpdateMode noUpdate(*this, eNoUpdate);
    SetWindowRect(state->savedWindowRect);
    SetTopRowInWindow(state->savedTopRow, eNoUpdate);
    RefreshWindow();
}

template <typename BASE>
std::vector<std::size_t> Led_MFC_X<BASE>::GetPageStarts() const {
    std::vector<std::size_t> starts;
    if (!fPrinting) return starts;
    auto* self = const_cast<Led_MFC_X*>(this);
    for (std::size_t row : fPrinting->pageStartRows) starts.push_back(self->GetStartOfRow(self->GetIthRowReference(row)));
    return starts;
}

template class Led_MFC_X<CView>;
template class Led_MFC_X<CWnd>;

}  // namespace pennaro::Led
