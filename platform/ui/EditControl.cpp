// The edit control, single and multi-line. The text is UTF-16; lines of a
// multi-line edit end with CR LF. Selection and caret are unit offsets.
#include <algorithm>
#include <string>

#include "platform/text/WideCharClass.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro::ui_detail {
namespace {

constexpr int kMargin = 2;

struct EditState {
    std::u16string text;
    std::size_t anchor = 0;  // where the selection started
    std::size_t caret = 0;   // where it ends: the caret
    std::size_t limit = kEditDefaultLimit;
    bool modified = false;
    bool canUndo = false;
    std::u16string undoText;
    std::size_t undoAnchor = 0;
    std::size_t undoCaret = 0;
    std::size_t firstLine = 0;     // multi-line: the first visible line
    std::size_t firstColumn = 0;   // single-line: the first visible unit
    bool focused = false;
    bool selecting = false;  // the left button is down
    HFONT font;
};

using Edits = ControlStates<EditState>;

bool Multiline(HWND window) { return (WindowStyle(window) & ES_MULTILINE) != 0; }
bool ReadOnly(HWND window) { return (WindowStyle(window) & ES_READONLY) != 0; }

std::size_t SelStart(const EditState& e) { return std::min(e.anchor, e.caret); }
std::size_t SelEnd(const EditState& e) { return std::max(e.anchor, e.caret); }

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Offsets never fall between the halves of a surrogate pair or of CR LF.
std::size_t Snap(const std::u16string& text, std::size_t at) {
    at = std::min(at, text.size());
    if (at > 0 && at < text.size() && IsLow(text[at]) && IsHigh(text[at - 1])) --at;
    if (at > 0 && at < text.size() && text[at] == u'\n' && text[at - 1] == u'\r') --at;
    return at;
}

std::size_t NextOffset(const std::u16string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') return at + 2;
    if (IsHigh(text[at]) && at + 1 < text.size() && IsLow(text[at + 1])) return at + 2;
    return at + 1;
}

std::size_t PreviousOffset(const std::u16string& text, std::size_t at) {
    if (at == 0) return 0;
    if (at >= 2 && text[at - 1] == u'\n' && text[at - 2] == u'\r') return at - 2;
    if (at >= 2 && IsLow(text[at - 1]) && IsHigh(text[at - 2])) return at - 2;
    return at - 1;
}

WordClass ClassOf(char16_t c) { return WordClassOf(c); }

// The start of the next word (after the run at `at` and the spaces after it).
std::size_t NextWord(const std::u16string& text, std::size_t at) {
    if (at >= text.size()) return text.size();
    const WordClass start = ClassOf(text[at]);
    if (start == WordClass::Break) return NextOffset(text, at);
    if (start != WordClass::Space)
        while (at < text.size() && ClassOf(text[at]) == start) ++at;
    while (at < text.size() && ClassOf(text[at]) == WordClass::Space) ++at;
    return at;
}

// The start of the word before `at` (spaces before it skipped).
std::size_t PreviousWord(const std::u16string& text, std::size_t at) {
    while (at > 0 && ClassOf(text[at - 1]) == WordClass::Space) --at;
    if (at == 0) return 0;
    const WordClass run = ClassOf(text[at - 1]);
    if (run == WordClass::Break) return PreviousOffset(text, at);
    while (at > 0 && ClassOf(text[at - 1]) == run) --at;
    return at;
}

// Line starts of the text (hard lines: each CR LF ends one).
std::vector<std::size_t> LineStarts(const EditState& e, bool multiline) {
    std::vector<std::size_t> starts{0};
    if (!multiline) return starts;
    for (std::size_t i = 0; i + 1 < e.text.size(); ++i) {
        if (e.text[i] == u'\r' && e.text[i + 1] == u'\n') starts.push_back(i + 2);
    }
    return starts;
}

std::size_t LineOf(const std::vector<std::size_t>& starts, std::size_t at) {
    return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
}

std::size_t LineEnd(const EditState& e, const std::vector<std::size_t>& starts, std::size_t line) {
    return line + 1 < starts.size() ? starts[line + 1] - 2 : e.text.size();
}

LOGFONTW FontOf(const EditState& e) { return FontRecord(ControlFont(e.font)); }
LONG LineHeight(const EditState& e) { return font_metrics::Metrics(FontOf(e)).tmHeight; }

std::size_t VisibleLines(HWND window, const EditState& e) {
    RECT client;
    GetClientRect(window, &client);
    const LONG height = std::max<LONG>(LineHeight(e), 1);
    return static_cast<std::size_t>(std::max<LONG>((client.bottom - client.top) / height, 1));
}

LONG WidthOf(const EditState& e, std::size_t from, std::size_t to) {
    return font_metrics::TextWidth(FontOf(e), std::u16string_view(e.text).substr(from, to - from));
}

// Where the caret is drawn, in client coordinates.
POINT CaretPoint(HWND window, const EditState& e) {
    const auto starts = LineStarts(e, Multiline(window));
    const std::size_t line = LineOf(starts, e.caret);
    if (Multiline(window)) {
        return POINT{kMargin + WidthOf(e, starts[line], e.caret),
                     static_cast<LONG>((static_cast<LONG>(line) - static_cast<LONG>(e.firstLine)) * LineHeight(e))};
    }
    const std::size_t first = std::min(e.firstColumn, e.caret);
    return POINT{kMargin + WidthOf(e, first, e.caret), 0};
}

void Repaint(HWND window) { InvalidateRect(window, nullptr, TRUE); }

// Keeps the caret in view (ES_AUTOHSCROLL / ES_AUTOVSCROLL or not, the
// caret's line and column are brought in view when it moves).
void ScrollToCaret(HWND window, EditState& e) {
    if (Multiline(window)) {
        const auto starts = LineStarts(e, true);
        const std::size_t line = LineOf(starts, e.caret);
        const std::size_t visible = VisibleLines(window, e);
        if (line < e.firstLine) e.firstLine = line;
        else if (line >= e.firstLine + visible) e.firstLine = line - visible + 1;
    } else {
        RECT client;
        GetClientRect(window, &client);
        const LONG room = std::max<LONG>(client.right - 2 * kMargin, 1);
        if (e.caret < e.firstColumn) e.firstColumn = e.caret;
        while (e.firstColumn < e.caret && WidthOf(e, e.firstColumn, e.caret) > room)
            e.firstColumn = NextOffset(e.text, e.firstColumn);
    }
}

void PlaceCaret(HWND window, EditState& e) {
    ScrollToCaret(window, e);
    if (e.focused) {
        const POINT p = CaretPoint(window, e);
        SetCaretPos(p.x, p.y);
    }
    Repaint(window);
}

void Select(HWND window, EditState& e, std::size_t anchor, std::size_t caret) {
    e.anchor = Snap(e.text, anchor);
    e.caret = Snap(e.text, caret);
    PlaceCaret(window, e);
}

// The text kept in the window table follows the control's own, so that
// queries of the window see it.
void Publish(HWND window, const EditState& e) {
    DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
}

void RememberUndo(EditState& e) {
    e.undoText = e.text;
    e.undoAnchor = e.anchor;
    e.undoCaret = e.caret;
    e.canUndo = true;
}

// Replaces the selection with `insert`, cut to what the limit leaves room
// for (at a character boundary). EN_MAXTEXT when it had to be cut; EN_UPDATE
// and EN_CHANGE when the text changed. False when nothing changed.
bool ReplaceSelection(HWND window, EditState& e, std::u16string insert, bool undoable) {
    if (!Multiline(window)) {
        // A single line takes text up to its first line break.
        const std::size_t end = insert.find_first_of(u"\r\n");
        if (end != std::u16string::npos) insert.resize(end);
    }
    const std::size_t start = SelStart(e);
    const std::size_t end = SelEnd(e);
    const std::size_t kept = e.text.size() - (end - start);
    const std::size_t room = e.limit > kept ? e.limit - kept : 0;
    bool cut = false;
    if (insert.size() > room) {
        cut = true;
        std::size_t fit = 0;
        while (fit < insert.size()) {
            const std::size_t next = NextOffset(insert, fit);
            if (next > room) break;
            fit = next;
        }
        insert.resize(fit);
    }
    if (cut) NotifyParent(window, EN_MAXTEXT);
    if (insert.empty() && start == end) return false;
    if (undoable) RememberUndo(e);
    e.text.replace(start, end - start, insert);
    e.anchor = e.caret = start + insert.size();
    e.modified = true;
    Publish(window, e);
    PlaceCaret(window, e);
    NotifyParent(window, EN_UPDATE);
    NotifyParent(window, EN_CHANGE);
    return true;
}

void Copy(HWND window, const EditState& e) {
    if (SelStart(e) == SelEnd(e)) return;
    WriteClipboardText(window, std::u16string_view(e.text).substr(SelStart(e), SelEnd(e) - SelStart(e)));
}

void Paste(HWND window, EditState& e) {
    if (ReadOnly(window)) {
        MessageBeep(0);
        return;
    }
    const std::u16string text = ReadClipboardText(window);
    if (!text.empty()) ReplaceSelection(window, e, text, true);
}

void Undo(HWND window, EditState& e) {
    if (!e.canUndo || ReadOnly(window)) return;
    std::swap(e.text, e.undoText);
    std::swap(e.anchor, e.undoAnchor);
    std::swap(e.caret, e.undoCaret);
    e.modified = true;
    Publish(window, e);
    PlaceCaret(window, e);
    NotifyParent(window, EN_UPDATE);
    NotifyParent(window, EN_CHANGE);
}

// The offset under a point of the client area.
std::size_t OffsetAt(HWND window, const EditState& e, LPARAM lParam) {
    const int x = static_cast<short>(lParam & 0xFFFF);
    const int y = static_cast<short>((lParam >> 16) & 0xFFFF);
    const bool multiline = Multiline(window);
    const auto starts = LineStarts(e, multiline);
    std::size_t line = 0;
    if (multiline && y > 0) line = e.firstLine + static_cast<std::size_t>(y / std::max<LONG>(LineHeight(e), 1));
    line = std::min(line, starts.size() - 1);
    const std::size_t from = multiline ? starts[line] : std::min(e.firstColumn, e.text.size());
    const std::size_t to = LineEnd(e, starts, line);
    std::size_t at = from;
    LONG left = kMargin;
    while (at < to) {
        const std::size_t next = NextOffset(e.text, at);
        const LONG width = WidthOf(e, at, next);
        if (x < left + width / 2) break;
        left += width;
        at = next;
    }
    return at;
}

void KeyDown(HWND window, EditState& e, UINT key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool multiline = Multiline(window);
    auto moveTo = [&](std::size_t to) { Select(window, e, shift ? e.anchor : to, to); };
    const auto starts = LineStarts(e, multiline);
    const std::size_t line = LineOf(starts, e.caret);
    constexpr UINT kHome = 0x24;
    constexpr UINT kEnd = 0x23;
    constexpr UINT kInsert = 0x2D;
    switch (key) {
        case VK_LEFT:
            if (!shift && SelStart(e) != SelEnd(e) && !control) moveTo(SelStart(e));
            else moveTo(control ? PreviousWord(e.text, e.caret) : PreviousOffset(e.text, e.caret));
            return;
        case VK_RIGHT:
            if (!shift && SelStart(e) != SelEnd(e) && !control) moveTo(SelEnd(e));
            else moveTo(control ? NextWord(e.text, e.caret) : NextOffset(e.text, e.caret));
            return;
        case VK_UP:
        case VK_DOWN: {
            if (!multiline) {
                moveTo(key == VK_UP ? PreviousOffset(e.text, e.caret) : NextOffset(e.text, e.caret));
                return;
            }
            if ((key == VK_UP && line == 0) || (key == VK_DOWN && line + 1 >= starts.size())) {
                moveTo(key == VK_UP ? 0 : e.text.size());
                return;
            }
            const LONG x = WidthOf(e, starts[line], e.caret);
            const std::size_t target = key == VK_UP ? line - 1 : line + 1;
            std::size_t at = starts[target];
            const std::size_t end = LineEnd(e, starts, target);
            LONG left = 0;
            while (at < end) {
                const std::size_t next = NextOffset(e.text, at);
                const LONG width = WidthOf(e, at, next);
                if (x < left + width / 2) break;
                left += width;
                at = next;
            }
            moveTo(at);
            return;
        }
        case kHome:
            moveTo(control ? 0 : starts[line]);
            return;
        case kEnd:
            moveTo(control ? e.text.size() : LineEnd(e, starts, line));
            return;
        case VK_DELETE:
            if (ReadOnly(window)) {
                MessageBeep(0);
                return;
            }
            if (shift) {
                Copy(window, e);
            } else if (SelStart(e) == SelEnd(e)) {
                if (e.caret >= e.text.size()) return;
                e.anchor = e.caret;
                e.caret = NextOffset(e.text, e.caret);
            }
            ReplaceSelection(window, e, u"", true);
            return;
        case kInsert:
            if (control) Copy(window, e);
            else if (shift) Paste(window, e);
            return;
        default:
            break;
    }
    if (!control) return;
    switch (key) {
        case 'C':
            Copy(window, e);
            break;
        case 'X':
            SendMessage(window, WM_CUT, 0, 0);
            break;
        case 'V':
            Paste(window, e);
            break;
        case 'Z':
            Undo(window, e);
            break;
        case 'A':
            Select(window, e, 0, e.text.size());
            break;
        default:
            break;
    }
}

void Character(HWND window, EditState& e, char16_t c) {
    if (GetKeyState(VK_CONTROL) < 0 && c < 0x20) return;  // Ctrl+letter shortcuts are keys
    const bool multiline = Multiline(window);
    if (c == u'\b') {
        if (ReadOnly(window)) {
            MessageBeep(0);
            return;
        }
        if (SelStart(e) == SelEnd(e)) {
            if (e.caret == 0) return;
            e.anchor = PreviousOffset(e.text, e.caret);
        }
        ReplaceSelection(window, e, u"", true);
        return;
    }
    std::u16string insert;
    if (c == u'\r') {
        if (!multiline) return;
        insert = u"\r\n";
    } else if (c == u'\t') {
        if (!multiline) return;
        insert = u"\t";
    } else if (c < 0x20) {
        return;
    } else {
        insert.assign(1, c);
    }
    if (ReadOnly(window)) {
        MessageBeep(0);
        return;
    }
    ReplaceSelection(window, e, insert, true);
}

void Paint(HWND window, const EditState& e, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    const bool enabled = IsWindowEnabled(window);
    FillRect(dc, &client, GetSysColorBrush(ReadOnly(window) || !enabled ? COLOR_3DFACE : COLOR_WINDOW));
    const HFONT previous = SelectObject(dc, ControlFont(e.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    const bool multiline = Multiline(window);
    const auto starts = LineStarts(e, multiline);
    const LONG height = LineHeight(e);
    const bool showSelection = e.focused || (WindowStyle(window) & ES_NOHIDESEL);
    const std::size_t visible = VisibleLines(window, e);
    for (std::size_t line = multiline ? e.firstLine : 0; line < starts.size() && line < e.firstLine + visible + 1;
         ++line) {
        const std::size_t from = multiline ? starts[line] : std::min(e.firstColumn, e.text.size());
        const std::size_t to = LineEnd(e, starts, line);
        const LONG y = multiline ? static_cast<LONG>(line - e.firstLine) * height : 0;
        TextOut(dc, kMargin, y, e.text.c_str() + from, static_cast<int>(to - from));
        if (showSelection && SelStart(e) != SelEnd(e)) {
            const std::size_t a = std::clamp(SelStart(e), from, to);
            const std::size_t b = std::clamp(SelEnd(e), from, to);
            if (a < b) {
                RECT selected{kMargin + WidthOf(e, from, a), y, kMargin + WidthOf(e, from, b), y + height};
                InvertRect(dc, &selected);
            }
        }
    }
    SelectObject(dc, previous);
}

LRESULT CopyLine(const EditState& e, bool multiline, WPARAM lineIndex, LPARAM buffer) {
    auto* out = reinterpret_cast<char16_t*>(buffer);
    if (!out) return 0;
    const WORD room = *reinterpret_cast<const WORD*>(out);
    const auto starts = LineStarts(e, multiline);
    const std::size_t line = multiline ? static_cast<std::size_t>(lineIndex) : 0;
    if (line >= starts.size()) return 0;
    const std::size_t from = starts[line];
    const std::size_t length = std::min<std::size_t>(LineEnd(e, starts, line) - from, room);
    e.text.copy(out, length, from);
    return static_cast<LRESULT>(length);
}

}  // namespace

LRESULT EditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            EditState& e = Edits::Of(window);
            e.text = create->lpszName ? create->lpszName : u"";
            if (!(create->style & ES_MULTILINE)) e.text.resize(std::min(e.text.find_first_of(u"\r\n"), e.text.size()));
            Publish(window, e);
            return 0;
        }
        case WM_NCDESTROY:
            Edits::Forget(window);
            break;
        case WM_SETFONT:
            Edits::Of(window).font = HFONT{static_cast<std::uint64_t>(wParam)};
            if (lParam) Repaint(window);
            return 0;
        case WM_GETFONT:
            return static_cast<LRESULT>(Edits::Of(window).font.Value());
        case WM_SETTEXT: {
            EditState& e = Edits::Of(window);
            e.text = lParam ? reinterpret_cast<const char16_t*>(lParam) : u"";
            if (!Multiline(window)) e.text.resize(std::min(e.text.find_first_of(u"\r\n"), e.text.size()));
            e.anchor = e.caret = 0;
            e.firstLine = e.firstColumn = 0;
            e.canUndo = false;
            e.modified = false;
            Publish(window, e);
            PlaceCaret(window, e);
            NotifyParent(window, EN_UPDATE);
            NotifyParent(window, EN_CHANGE);
            return TRUE;
        }
        case WM_GETTEXT: {
            const EditState& e = Edits::Of(window);
            auto* out = reinterpret_cast<char16_t*>(lParam);
            if (!out || wParam == 0) return 0;
            std::size_t length = std::min<std::size_t>(e.text.size(), static_cast<std::size_t>(wParam) - 1);
            if (length > 0 && length < e.text.size() && IsHigh(e.text[length - 1])) --length;
            e.text.copy(out, length);
            out[length] = u'\0';
            return static_cast<LRESULT>(length);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(Edits::Of(window).text.size());
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (Multiline(window) && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
                (WindowStyle(window) & ES_WANTRETURN))
                code |= DLGC_WANTALLKEYS;
            return code;
        }
        case EM_GETSEL: {
            const EditState& e = Edits::Of(window);
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelStart(e));
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelEnd(e));
            return static_cast<LRESULT>(((SelEnd(e) & 0xFFFF) << 16) | (SelStart(e) & 0xFFFF));
        }
        case EM_SETSEL: {
            EditState& e = Edits::Of(window);
            const auto start = static_cast<std::int32_t>(wParam);
            const auto end = static_cast<std::int32_t>(lParam);
            if (start < 0) {
                Select(window, e, e.caret, e.caret);
                return 0;
            }
            const std::size_t to = end < 0 ? e.text.size() : static_cast<std::size_t>(end);
            Select(window, e, static_cast<std::size_t>(start), to);
            return 0;
        }
        case EM_REPLACESEL: {
            EditState& e = Edits::Of(window);
            const auto* text = reinterpret_cast<const char16_t*>(lParam);
            ReplaceSelection(window, e, text ? text : u"", wParam != 0);
            return 0;
        }
        case EM_LIMITTEXT: {
            EditState& e = Edits::Of(window);
            e.limit = wParam == 0 ? kEditMaximumLimit : static_cast<std::size_t>(wParam);
            return 0;
        }
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(Edits::Of(window).limit);
        case EM_CANUNDO:
            return Edits::Of(window).canUndo ? TRUE : FALSE;
        case EM_UNDO:
        case WM_UNDO: {
            EditState& e = Edits::Of(window);
            if (!e.canUndo || ReadOnly(window)) return FALSE;
            Undo(window, e);
            return TRUE;
        }
        case EM_EMPTYUNDOBUFFER: {
            EditState& e = Edits::Of(window);
            e.canUndo = false;
            e.undoText.clear();
            return 0;
        }
        case EM_GETMODIFY:
            return Edits::Of(window).modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            Edits::Of(window).modified = wParam != 0;
            return 0;
        case EM_SETREADONLY: {
            const DWORD style = WindowStyle(window);
            SetWindowLong(window, GWL_STYLE, static_cast<LONG>(wParam ? style | ES_READONLY : style & ~ES_READONLY));
            Repaint(window);
            return TRUE;
        }
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(LineStarts(Edits::Of(window), Multiline(window)).size());
        case EM_LINEINDEX: {
            const EditState& e = Edits::Of(window);
            const auto starts = LineStarts(e, Multiline(window));
            const auto line = static_cast<std::int32_t>(wParam);
            const std::size_t index = line < 0 ? LineOf(starts, e.caret) : static_cast<std::size_t>(line);
            return index < starts.size() ? static_cast<LRESULT>(starts[index]) : -1;
        }
        case EM_LINEFROMCHAR: {
            const EditState& e = Edits::Of(window);
            const auto at = static_cast<std::int32_t>(wParam);
            const std::size_t offset = at < 0 ? SelStart(e) : std::min<std::size_t>(static_cast<std::size_t>(at), e.text.size());
            return static_cast<LRESULT>(LineOf(LineStarts(e, Multiline(window)), offset));
        }
        case EM_LINELENGTH: {
            const EditState& e = Edits::Of(window);
            const auto starts = LineStarts(e, Multiline(window));
            const auto at = static_cast<std::int32_t>(wParam);
            const std::size_t offset = at < 0 ? e.caret : std::min<std::size_t>(static_cast<std::size_t>(at), e.text.size());
            const std::size_t line = LineOf(starts, offset);
            return static_cast<LRESULT>(LineEnd(e, starts, line) - starts[line]);
        }
        case EM_GETLINE:
            return CopyLine(Edits::Of(window), Multiline(window), wParam, lParam);
        case EM_GETFIRSTVISIBLELINE: {
            const EditState& e = Edits::Of(window);
            return static_cast<LRESULT>(Multiline(window) ? e.firstLine : e.firstColumn);
        }
        case EM_LINESCROLL: {
            EditState& e = Edits::Of(window);
            if (!Multiline(window)) return FALSE;
            const auto lines = static_cast<std::int64_t>(static_cast<std::int32_t>(lParam));
            const auto count = static_cast<std::int64_t>(LineStarts(e, true).size());
            e.firstLine = static_cast<std::size_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(e.firstLine) + lines, 0, count - 1));
            Repaint(window);
            return TRUE;
        }
        case EM_SCROLLCARET: {
            EditState& e = Edits::Of(window);
            PlaceCaret(window, e);
            return TRUE;
        }
        case WM_COPY:
            Copy(window, Edits::Of(window));
            return 0;
        case WM_CUT:
        case WM_CLEAR: {
            EditState& e = Edits::Of(window);
            if (ReadOnly(window)) {
                MessageBeep(0);
                return 0;
            }
            if (message == WM_CUT) Copy(window, e);
            ReplaceSelection(window, e, u"", true);
            return 0;
        }
        case WM_PASTE:
            Paste(window, Edits::Of(window));
            return 0;
        case WM_KEYDOWN:
            KeyDown(window, Edits::Of(window), static_cast<UINT>(wParam));
            return 0;
        case WM_CHAR:
            Character(window, Edits::Of(window), static_cast<char16_t>(wParam));
            return 0;
        case WM_SETFOCUS: {
            EditState& e = Edits::Of(window);
            e.focused = true;
            CreateCaret(window, {}, 1, static_cast<int>(LineHeight(e)));
            PlaceCaret(window, e);
            ShowCaret(window);
            NotifyParent(window, EN_SETFOCUS);
            return 0;
        }
        case WM_KILLFOCUS: {
            EditState& e = Edits::Of(window);
            e.focused = false;
            if (CaretWindow() == window) DestroyCaret();
            Repaint(window);
            NotifyParent(window, EN_KILLFOCUS);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            EditState& e = Edits::Of(window);
            if (GetFocus() != window) SetFocus(window);
            const std::size_t at = OffsetAt(window, e, lParam);
            Select(window, e, (wParam & MK_SHIFT) ? e.anchor : at, at);
            e.selecting = true;
            SetCapture(window);
            return 0;
        }
        case WM_MOUSEMOVE: {
            EditState& e = Edits::Of(window);
            if (e.selecting) Select(window, e, e.anchor, OffsetAt(window, e, lParam));
            return 0;
        }
        case WM_LBUTTONUP: {
            EditState& e = Edits::Of(window);
            if (e.selecting) {
                e.selecting = false;
                if (GetCapture() == window) ReleaseCapture();
            }
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            EditState& e = Edits::Of(window);
            std::size_t at = OffsetAt(window, e, lParam);
            if (at >= e.text.size() && at > 0) at = PreviousOffset(e.text, at);
            if (at >= e.text.size()) return 0;
            const WordClass run = ClassOf(e.text[at]);
            std::size_t from = at;
            std::size_t to = at;
            while (from > 0 && ClassOf(e.text[from - 1]) == run) --from;
            while (to < e.text.size() && ClassOf(e.text[to]) == run) ++to;
            Select(window, e, from, to);
            return 0;
        }
        case WM_ENABLE:
            Repaint(window);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            Paint(window, Edits::Of(window), dc);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace pennaro::ui_detail
