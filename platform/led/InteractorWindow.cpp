#include "platform/led/InteractorWindow.h"

#include <algorithm>
#include <exception>

#include "platform/led/CommandNames.h"
#include "platform/sync/TickCount.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro::Led {
namespace {

constexpr UINT kWmUndo = 0x0304;

std::u16string StoreForm(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool KeyDown(int key) { return GetKeyState(key) < 0; }

}  // namespace

InteractorWindowHelper::InteractorWindowHelper(WordWrappedTextInteractor& interactor) : fInteractor(interactor) {
    fInteractor.SetListener(this);
    fInteractor.SetMaxLength(kDefaultLimit);
}

InteractorWindowHelper::~InteractorWindowHelper() { fInteractor.SetListener(nullptr); }

bool InteractorWindowHelper::IsMultiLine() const {
    return fAlwaysMultiLine || (fWindow && (ui_detail::WindowStyle(fWindow) & ES_MULTILINE) != 0);
}

void InteractorWindowHelper::SyncStyleFlags() {
    if (!fWindow) return;
    const DWORD style = ui_detail::WindowStyle(fWindow);
    fInteractor.SetReadOnly((style & ES_READONLY) != 0);
    fInteractor.SetSingleLine(!IsMultiLine());
}

void InteractorWindowHelper::LayoutFromClientArea(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    fInteractor.SetWindowRect(fInteractor.WindowRectForClientArea(client));
    fInteractor.UpdateScrollBars();
    fInteractor.PositionCaret();
}

std::u16string InteractorWindowHelper::GetWindowText() const {
    if (fInteractor.PeekAtTextStore() == nullptr) return {};
    std::u16string out;
    for (char16_t c : fInteractor.GetTextStore().GetAllText()) {
        if (c == u'\n') out += u'\r';
        out += c;
    }
    return out;
}

std::size_t InteractorWindowHelper::ToWindowPosition(std::size_t storePosition) const {
    if (fInteractor.PeekAtTextStore() == nullptr) return 0;
    const std::u16string text = fInteractor.GetTextStore().GetAllText();
    storePosition = std::min(storePosition, text.size());
    return storePosition + static_cast<std::size_t>(std::count(text.begin(), text.begin() + storePosition, u'\n'));
}

std::size_t InteractorWindowHelper::ToStorePosition(std::size_t windowPosition) const {
    if (fInteractor.PeekAtTextStore() == nullptr) return 0;
    const std::u16string text = fInteractor.GetTextStore().GetAllText();
    std::size_t window = 0;
    for (std::size_t store = 0; store < text.size(); ++store) {
        const std::size_t width = text[store] == u'\n' ? 2 : 1;
        // A position between the CR and the LF is the line end's start.
        if (window + width > windowPosition) return store;
        window += width;
    }
    return text.size();
}

void InteractorWindowHelper::SetWindowText(HWND window, std::u16string_view text) {
    fWindow = window;
    SyncStyleFlags();
    std::u16string stored = StoreForm(text);
    if (fInteractor.GetSingleLine()) stored.resize(std::min(stored.find(u'\n'), stored.size()));
    TextStore& store = fInteractor.GetTextStore();
    store.Replace(0, store.GetLength(), stored);
    if (CommandHandler* handler = fInteractor.GetCommandHandler()) handler->Commit();
    fInteractor.SetSelection(0, 0);
    fInteractor.SetTopRowInWindow(0);
    fInteractor.UpdateScrollBars();
    fModified = false;
}

void InteractorWindowHelper::TextChanged() {
    fChangePending = true;
    if (fDepth > 0) fModified = true;
}

void InteractorWindowHelper::TextLimitReached() { fLimitReached = true; }

void InteractorWindowHelper::Notify(UINT code) {
    if (fWindow) ui_detail::NotifyParent(fWindow, code);
}

void InteractorWindowHelper::FlushNotifications() {
    if (fLimitReached) {
        fLimitReached = false;
        Notify(EN_MAXTEXT);
    }
    if (fChangePending) {
        fChangePending = false;
        Notify(EN_UPDATE);
        Notify(EN_CHANGE);
    }
}

void InteractorWindowHelper::TypeCharacter(char16_t c) {
    fInteractor.OnTypedCharacter(c, false, KeyDown(VK_SHIFT), false, KeyDown(VK_CONTROL), KeyDown(VK_MENU));
}

bool InteractorWindowHelper::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result) {
    fWindow = window;
    fInteractor.SetHWND(window);
    if (fInteractor.PeekAtTextStore() == nullptr) return false;
    SyncStyleFlags();
    struct Depth {
        InteractorWindowHelper& h;
        explicit Depth(InteractorWindowHelper& helper) : h(helper) { ++h.fDepth; }
        ~Depth() { --h.fDepth; }
    };
    bool handled = true;
    *result = 0;
    {
        Depth depth(*this);
        try {
            switch (message) {
                case WM_CREATE: {
                    LayoutFromClientArea(window);
                    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
                    if (create && create->lpszName && *create->lpszName) SetWindowText(window, create->lpszName);
                    handled = false;  // the window's own creation goes on
                    break;
                }
                case WM_SIZE:
                    LayoutFromClientArea(window);
                    handled = false;  // the window's own size handling goes on
                    break;
                case WM_ERASEBKGND: {
                    RECT client;
                    GetClientRect(window, &client);
                    FillRect(HDC{static_cast<std::uint64_t>(wParam)}, &client, GetSysColorBrush(COLOR_WINDOW));
                    *result = 1;
                    break;
                }
                case WM_PAINT: {
                    PAINTSTRUCT paint;
                    HDC dc = BeginPaint(window, &paint);
                    fInteractor.Draw(dc, paint.rcPaint);
                    EndPaint(window, &paint);
                    break;
                }
                case WM_SETFOCUS:
                    fInteractor.SetHasFocus(true);
                    Notify(EN_SETFOCUS);
                    break;
                case WM_KILLFOCUS:
                    fInteractor.SetHasFocus(false);
                    Notify(EN_KILLFOCUS);
                    break;
                case WM_ENABLE:
                    fInteractor.RefreshWindow();
                    break;
                case WM_GETDLGCODE: {
                    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
                    if (IsMultiLine() && (ui_detail::WindowStyle(window) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
                    *result = code;
                    break;
                }
                case WM_SETCURSOR:
                    if (LOWORD(static_cast<std::uint64_t>(lParam)) != HTCLIENT) {
                        handled = false;
                        break;
                    }
                    SetCursor(LoadCursor(HINSTANCE{}, IDC_IBEAM));
                    *result = TRUE;
                    break;
                case WM_CHAR: {
                    const char16_t c = static_cast<char16_t>(wParam);
                    const bool disabled = (ui_detail::WindowStyle(window) & WS_DISABLED) != 0;
                    switch (c) {
                        case 0x01: fInteractor.OnSelectAllCommand(); break;
                        case 0x03: fInteractor.OnCopyCommand(); break;
                        case 0x16: fInteractor.OnPasteCommand(); break;
                        case 0x18: fInteractor.OnCutCommand(); break;
                        case 0x1A: fInteractor.OnUndoCommand(); break;
                        case 0x19: fInteractor.OnRedoCommand(); break;
                        case 0x1B: break;
                        default:
                            if (disabled || fInteractor.GetReadOnly()) break;
                            if ((c == u'\r' || c == u'\n') && !IsMultiLine()) break;
                            if (c == u'\t' && !IsMultiLine()) break;  // a dialog moves the focus
                            TypeCharacter(c);
                            break;
                    }
                    break;
                }
                case WM_KEYDOWN: {
                    const bool shift = KeyDown(VK_SHIFT);
                    const bool control = KeyDown(VK_CONTROL);
                    constexpr UINT kInsert = 0x2D;
                    if (wParam == kInsert && (control || shift)) {
                        if (control) fInteractor.OnCopyCommand();
                        else fInteractor.OnPasteCommand();
                    } else if (!fInteractor.HandleKeyDown(static_cast<UINT>(wParam), shift, control)) {
                        handled = false;
                    }
                    break;
                }
                case WM_LBUTTONDOWN:
                case WM_LBUTTONDBLCLK:
                    if (GetFocus() != window) SetFocus(window);
                    fInteractor.HandleMouseDown(ui_detail::PointFromLParam(lParam), (wParam & MK_SHIFT) != 0,
                                            static_cast<UINT>(GetTickCount()));
                    break;
                case WM_MOUSEMOVE:
                    fInteractor.HandleMouseMove(ui_detail::PointFromLParam(lParam));
                    break;
                case WM_LBUTTONUP:
                    fInteractor.HandleMouseUp(ui_detail::PointFromLParam(lParam));
                    break;
                case WM_TIMER:
                    handled = fInteractor.HandleTimer(static_cast<UINT_PTR>(wParam));
                    break;
                case WM_VSCROLL:
                    fInteractor.ScrollVertically(LOWORD(static_cast<std::uint64_t>(wParam)));
                    break;
                case WM_MOUSEWHEEL:
                    fInteractor.ScrollByWheel(static_cast<short>(HIWORD(static_cast<std::uint64_t>(wParam))));
                    break;
                case WM_CUT: fInteractor.OnCutCommand(); break;
                case WM_COPY: fInteractor.OnCopyCommand(); break;
                case WM_PASTE: fInteractor.OnPasteCommand(); break;
                case WM_CLEAR: fInteractor.OnClearCommand(); break;
                case kWmUndo:
                case EM_UNDO:
                    *result = fInteractor.OnUndoCommand() ? TRUE : FALSE;
                    break;
                case WM_SETTEXT:
                    SetWindowText(window, lParam ? reinterpret_cast<const char16_t*>(lParam) : u"");
                    DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(GetWindowText().c_str()));
                    *result = TRUE;
                    break;
                case WM_GETTEXT: {
                    auto* out = reinterpret_cast<char16_t*>(lParam);
                    if (!out || wParam == 0) break;
                    const std::u16string text = GetWindowText();
                    std::size_t length = std::min<std::size_t>(text.size(), static_cast<std::size_t>(wParam) - 1);
                    if (length > 0 && length < text.size() && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
                        --length;
                    text.copy(out, length);
                    out[length] = u'\0';
                    *result = static_cast<LRESULT>(length);
                    break;
                }
                case WM_GETTEXTLENGTH:
                    *result = static_cast<LRESULT>(GetWindowText().size());
                    break;
                case WM_SETFONT: {
                    fFont = HFONT{static_cast<std::uint64_t>(wParam)};
                    const FontSpecification font(FontRecord(fFont), fInteractor.GetDefaultFont().GetTextColor());
                    fInteractor.SetDefaultFont(IncrementalFontSpecification(font));
                    fInteractor.UpdateScrollBars();
                    if (lParam) fInteractor.RefreshWindow();
                    break;
                }
                case WM_GETFONT:
                    *result = static_cast<LRESULT>(fFont.Value());
                    break;
                case EM_GETSEL: {
                    const auto start = static_cast<DWORD>(ToWindowPosition(fInteractor.GetSelectionStart()));
                    const auto end = static_cast<DWORD>(ToWindowPosition(fInteractor.GetSelectionEnd()));
                    if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
                    if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
                    *result = static_cast<LRESULT>(((end & 0xFFFF) << 16) | (start & 0xFFFF));
                    break;
                }
                case EM_SETSEL: {
                    const auto start = static_cast<std::int32_t>(wParam);
                    const auto end = static_cast<std::int32_t>(lParam);
                    const std::size_t length = fInteractor.GetLength();
                    if (start < 0) {
                        const std::size_t at = fInteractor.GetSelectionEnd();
                        fInteractor.SetSelection(at, at);
                        break;
                    }
                    const std::size_t from = ToStorePosition(static_cast<std::size_t>(start));
                    const std::size_t to = end < 0 ? length : ToStorePosition(static_cast<std::size_t>(end));
                    fInteractor.SetSelection(from, to);
                    break;
                }
                case EM_REPLACESEL:
                    if (fInteractor.GetReadOnly()) break;
                    fInteractor.ReplaceSelection(StoreForm(lParam ? reinterpret_cast<const char16_t*>(lParam) : u""),
                                                 GetCommandNames().fPasteCommandName);
                    break;
                case EM_SETREADONLY: {
                    const LONG style = GetWindowLong(window, GWL_STYLE);
                    SetWindowLong(window, GWL_STYLE,
                                  wParam ? (style | static_cast<LONG>(ES_READONLY)) : (style & ~static_cast<LONG>(ES_READONLY)));
                    fInteractor.SetReadOnly(wParam != 0);
                    fInteractor.RefreshWindow();
                    *result = TRUE;
                    break;
                }
                case EM_GETLINECOUNT:
                    *result = static_cast<LRESULT>(fInteractor.GetRowCount());
                    break;
                case EM_LINEINDEX: {
                    const auto line = static_cast<std::int64_t>(static_cast<std::int32_t>(wParam));
                    const std::size_t row = line < 0 ? fInteractor.GetRowContainingPosition(fInteractor.GetSelectionStart())
                                                     : static_cast<std::size_t>(line);
                    if (row >= fInteractor.GetRowCount()) {
                        *result = -1;
                        break;
                    }
                    *result = static_cast<LRESULT>(
                        ToWindowPosition(fInteractor.GetStartOfRow(fInteractor.GetIthRowReference(row))));
                    break;
                }
                case EM_LINEFROMCHAR: {
                    const auto at = static_cast<std::int32_t>(wParam);
                    const std::size_t position =
                        at < 0 ? fInteractor.GetSelectionStart() : ToStorePosition(static_cast<std::size_t>(at));
                    *result = static_cast<LRESULT>(fInteractor.GetRowContainingPosition(position));
                    break;
                }
                case EM_LINELENGTH: {
                    const auto at = static_cast<std::int32_t>(wParam);
                    const std::size_t position =
                        at < 0 ? fInteractor.GetSelectionStart() : ToStorePosition(static_cast<std::size_t>(at));
                    const auto row = fInteractor.GetRowReferenceContainingPosition(position);
                    std::size_t end = fInteractor.GetEndOfRow(row);
                    const std::size_t start = fInteractor.GetStartOfRow(row);
                    if (end > start && fInteractor.GetTextStore().GetText(end - 1, end) == u"\n") --end;
                    *result = static_cast<LRESULT>(end - start);
                    break;
                }
                case EM_GETLINE: {
                    auto* buffer = reinterpret_cast<char16_t*>(lParam);
                    if (!buffer || wParam >= fInteractor.GetRowCount()) break;
                    const auto row = fInteractor.GetIthRowReference(static_cast<std::size_t>(wParam));
                    const std::size_t start = fInteractor.GetStartOfRow(row);
                    std::size_t end = fInteractor.GetEndOfRow(row);
                    if (end > start && fInteractor.GetTextStore().GetText(end - 1, end) == u"\n") --end;
                    const std::size_t room = buffer[0];
                    const std::u16string text = fInteractor.GetTextStore().GetText(start, end);
                    const std::size_t copied = std::min(room, text.size());
                    text.copy(buffer, copied);
                    *result = static_cast<LRESULT>(copied);
                    break;
                }
                case EM_GETFIRSTVISIBLELINE:
                    *result = static_cast<LRESULT>(fInteractor.GetTopRowInWindow());
                    break;
                case EM_LINESCROLL: {
                    const auto dy = static_cast<std::int64_t>(static_cast<std::int32_t>(lParam));
                    const auto top = static_cast<std::int64_t>(fInteractor.GetTopRowInWindow());
                    const auto rows = static_cast<std::int64_t>(fInteractor.GetRowCount());
                    fInteractor.SetTopRowInWindow(static_cast<std::size_t>(std::clamp<std::int64_t>(top + dy, 0, rows - 1)));
                    fInteractor.UpdateScrollBars();
                    fInteractor.PositionCaret();
                    *result = TRUE;
                    break;
                }
                case EM_SCROLLCARET:
                    fInteractor.ScrollToSelection();
                    *result = TRUE;
                    break;
                case EM_CANUNDO: {
                    CommandHandler* handler = fInteractor.GetCommandHandler();
                    *result = handler != nullptr && handler->CanUndo() ? TRUE : FALSE;
                    break;
                }
                case EM_EMPTYUNDOBUFFER:
                    if (CommandHandler* handler = fInteractor.GetCommandHandler()) handler->Commit();
                    break;
                case EM_LIMITTEXT:
                    fInteractor.SetMaxLength(wParam == 0 ? kMaximumLimit : static_cast<std::size_t>(wParam));
                    break;
                case EM_GETLIMITTEXT:
                    *result = static_cast<LRESULT>(fInteractor.GetMaxLength());
                    break;
                case EM_GETMODIFY:
                    *result = fModified ? TRUE : FALSE;
                    break;
                case EM_SETMODIFY:
                    fModified = wParam != 0;
                    break;
                default:
                    handled = false;
                    break;
            }
        } catch (const std::exception&) {
            // An edit refused (a marker owner vetoed it): nothing changed.
            fInteractor.OnBadUserInput();
            handled = true;
        }
    }
    if (fDepth == 0) FlushNotifications();
    return handled;
}

}  // namespace pennaro::Led
