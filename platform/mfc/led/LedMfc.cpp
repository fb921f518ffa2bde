#include "platform/mfc/led/LedMfc.h"

#include <algorithm>

#include "platform/com/DataTransfer.h"
#include "platform/led/CommandNames.h"
#include "platform/led/FlavorPackage.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Input.h"

namespace pennaro::Led {
namespace {

// A drop's data, read as a flavour package.
class DataObjectFlavorPackage : public ReaderFlavorPackage {
public:
    explicit DataObjectFlavorPackage(COleDataObject& data) : fData(data) {}
    bool GetFlavorAvailable(UINT format) const override {
        return fData.IsDataAvailable(static_cast<CLIPFORMAT>(format)) != FALSE;
    }
    std::optional<std::vector<std::uint8_t>> ReadFlavorData(UINT format) const override {
        STGMEDIUM medium;
        if (!fData.GetData(static_cast<CLIPFORMAT>(format), &medium)) return std::nullopt;
        auto bytes = ReadStgMediumBytes(medium);
        ReleaseStgMedium(&medium);
        return bytes;
    }

private:
    COleDataObject& fData;
};

// What a drag offers, cached in its data source.
class DataSourceFlavorPackage : public WriterFlavorPackage {
public:
    explicit DataSourceFlavorPackage(COleDataSource& source) : fSource(source) {}
    void AddFlavorData(UINT format, const std::vector<std::uint8_t>& bytes) override {
        fSource.CacheGlobalData(static_cast<CLIPFORMAT>(format), GlobalFromBytes(bytes));
    }

private:
    COleDataSource& fSource;
};

// The drag under way from a kit window of this thread (one at a time).
struct DragState {
    const void* source = nullptr;
    TextStore* store = nullptr;
    std::size_t start = 0;
    std::size_t end = 0;
    bool movedWithin = false;      // dropped into the source itself as a move
    std::size_t insertedAt = kBadIndex;  // a drop into the source's store from another view
    std::size_t insertedLength = 0;
};

DragState*& CurrentDrag() {
    thread_local DragState* drag = nullptr;
    return drag;
}

bool OffersText(ReaderFlavorPackage& package) {
    return package.GetFlavorAvailable(CF_UNICODETEXT) || package.GetFlavorAvailable(CF_TEXT) ||
           package.GetFlavorAvailable(CF_HDROP);
}

}  // namespace

// The window's drop target: its calls go to the window's handlers.
template <typename BASE>
class Led_MFC_X<BASE>::KitDropTarget : public COleDropTarget {
public:
    explicit KitDropTarget(Led_MFC_X& owner) : fOwner(owner) {}
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) override {
        return fOwner.OnDragEnter(data, keyState, point);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) override {
        return fOwner.OnDragOver(data, keyState, point);
    }
    void OnDragLeave(CWnd*) override { fOwner.OnDragLeave(); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
        return fOwner.OnDrop(data, effect, point);
    }
    DROPEFFECT OnDropEx(CWnd*, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override {
        if constexpr (std::is_base_of_v<CView, BASE>) return fOwner.OnDropEx(data, dropDefault, dropList, point);
        return static_cast<DROPEFFECT>(-1);
    }
    DROPEFFECT OnDragScroll(CWnd*, DWORD, CPoint) override { return DROPEFFECT_NONE; }

private:
    Led_MFC_X& fOwner;
};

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
    fDropTarget.reset();
}

template <typename BASE>
bool Led_MFC_X<BASE>::DragSelection() {
    DragState state;
    state.source = this;
    state.store = &GetTextStore();
    state.start = GetSelectionStart();
    state.end = GetSelectionEnd();
    COleDataSource source;
    DataSourceFlavorPackage package(source);
    GetExternalizer()->ExternalizeFlavors(package, GetSelectedText());
    COleDropSource dropSource;  // tells whether the drag started or was a click
    DragState* const outer = std::exchange(CurrentDrag(), &state);
    const DROPEFFECT allowed = GetReadOnly() ? DROPEFFECT_COPY : DROPEFFECT_COPY | DROPEFFECT_MOVE;
    const DROPEFFECT effect = source.DoDragDrop(allowed, nullptr, &dropSource);
    CurrentDrag() = outer;
    if (!dropSource.m_bDragStarted) return false;
    if (effect != DROPEFFECT_MOVE || state.movedWithin || PeekAtTextStore() != state.store) return true;
    std::size_t start = state.start;
    std::size_t end = state.end;
    if (state.insertedAt != kBadIndex && state.insertedAt <= start) {
        start += state.insertedLength;
        end += state.insertedLength;
    }
    Replace(start, end, u"", GetCommandNames().fUndoDragCommandName);
    return true;
}

template <typename BASE>
DROPEFFECT Led_MFC_X<BASE>::DropEffectAt(COleDataObject* data, DWORD keyState, CPoint point) {
    if (data == nullptr || PeekAtTextStore() == nullptr || GetReadOnly()) return DROPEFFECT_NONE;
    DataObjectFlavorPackage package(*data);
    if (!OffersText(package)) return DROPEFFECT_NONE;
    const DragState* drag = CurrentDrag();
    const bool fromHere = drag != nullptr && drag->source == this;
    if (fromHere) {
        const std::size_t at = GetCharAtWindowLocation(point);
        if (at >= drag->start && at <= drag->end) return DROPEFFECT_NONE;  // onto itself
    }
    return StandardDropEffect(keyState, DROPEFFECT_COPY | DROPEFFECT_MOVE,
                              fromHere ? DROPEFFECT_MOVE : DROPEFFECT_COPY);
}

template <typename BASE>
DROPEFFECT Led_MFC_X<BASE>::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
    return DropEffectAt(data, keyState, point);
}

template <typename BASE>
DROPEFFECT Led_MFC_X<BASE>::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
    return DropEffectAt(data, keyState, point);
}

template <typename BASE>
void Led_MFC_X<BASE>::OnDragLeave() {}

template <typename BASE>
BOOL Led_MFC_X<BASE>::OnDrop(COleDataObject* data, DROPEFFECT dropEffect, CPoint point) {
    if (dropEffect == DROPEFFECT_NONE || DropEffectAt(data, 0, point) == DROPEFFECT_NONE) return FALSE;
    DragState* drag = CurrentDrag();
    const bool fromHere = drag != nullptr && drag->source == this;
    const bool moveWithin = fromHere && dropEffect == DROPEFFECT_MOVE;
    const CommandNames names = GetCommandNames();
    CommandHandler* handler = GetCommandHandler();
    const std::size_t at = GetCharAtWindowLocation(point);
    DataObjectFlavorPackage package(*data);
    if (handler) handler->BreakInGroupedCommands();
    SetInsertionCommandName(moveWithin ? names.fUndoDragNDropCommandName : names.fUndoDropCommandName);
    bool done = false;
    try {
        done = PasteOrDrop(package, at, at, false);
    } catch (...) {
        SetInsertionCommandName(u"");
        throw;
    }
    SetInsertionCommandName(u"");
    if (!done) return FALSE;
    const std::size_t length = GetSelectionEnd() - at;
    if (moveWithin) {
        // The dragged text leaves its place in the same command.
        std::size_t start = drag->start;
        std::size_t end = drag->end;
        if (at <= start) {
            start += length;
            end += length;
        }
        Replace(start, end, u"", names.fUndoDragNDropCommandName);
        drag->movedWithin = true;
        const std::size_t newStart = at <= drag->start ? at : at - (end - start);
        SetSelection(newStart, newStart + length);
    } else {
        if (drag != nullptr && drag->store == PeekAtTextStore()) {
            drag->insertedAt = at;
            drag->insertedLength = length;
        }
        SetSelection(at, at + length);
    }
    if (handler) handler->BreakInGroupedCommands();
    return TRUE;
}

template <typename BASE>
LRESULT Led_MFC_X<BASE>::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // Views drag and take drops; edit windows keep the edit control's mouse.
    if constexpr (std::is_base_of_v<CView, BASE>) {
        if (message == WM_LBUTTONDOWN && this->m_hWnd && !(wParam & MK_SHIFT) && CanStartDrag(CPoint(lParam))) {
            if (DragSelection()) return 0;
            // A click inside the selection: the press as any other, and the
            // release the drag's wait took.
            fHelper->HandleMessage(this->m_hWnd, message, wParam, lParam, &result);
            HandleMouseUp(CPoint(lParam));
            return 0;
        }
        if (message == WM_DESTROY && fDropTarget) {
            fDropTarget->Revoke();
            fDropTarget.reset();
        }
        if (message == WM_CREATE && this->m_hWnd && !fDropTarget) {
            fDropTarget = std::make_unique<KitDropTarget>(*this);
            if (!fDropTarget->Register(this)) fDropTarget.reset();  // the program registered its own
        }
    }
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
