#include "platform/led/RichEditControl.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/led/ChunkedArrayTextStore.h"
#include "platform/led/CommandHandler.h"
#include "platform/led/CommandNames.h"
#include "platform/led/InteractorWindow.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/ControlSupport.h"

namespace pennaro {
namespace {

using Led::IncrementalFontSpecification;
using Led::TrivialFontSpecStyleMarker;

class RichTextInteractor : public Led::WordWrappedTextInteractor {
public:
    COLORREF fBackground = 0;
    bool fSystemBackground = true;
    COLORREF Background() const { return fSystemBackground ? GetSysColor(COLOR_WINDOW) : fBackground; }

protected:
    void EraseBackground(HDC dc, const RECT& area) override {
        HBRUSH brush = CreateSolidBrush(Background());
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    }
};

// Edit notifications go to the parent as the event mask says.
class RichEditHelper : public Led::InteractorWindowHelper {
public:
    explicit RichEditHelper(RichTextInteractor& interactor) : InteractorWindowHelper(interactor) {}
    DWORD fEventMask = ENM_NONE;

protected:
    void Notify(UINT code) override {
        if (code == EN_CHANGE && !(fEventMask & ENM_CHANGE)) return;
        if (code == EN_UPDATE && !(fEventMask & ENM_UPDATE)) return;
        InteractorWindowHelper::Notify(code);
    }
    void SelectionChanged() override {
        if (!(fEventMask & ENM_SELCHANGE) || !fWindow) return;
        Led::WordWrappedTextInteractor& i = GetInteractor();
        SELCHANGE change;
        change.chrg.cpMin = static_cast<LONG>(ToWindowPosition(i.GetSelectionStart()));
        change.chrg.cpMax = static_cast<LONG>(ToWindowPosition(i.GetSelectionEnd()));
        change.seltyp = i.GetSelectionStart() == i.GetSelectionEnd() ? SEL_EMPTY : SEL_TEXT;
        ui_detail::SendNotify(fWindow, EN_SELCHANGE, change);
    }
};

struct RichEditState {
    Led::ChunkedArrayTextStore store;
    Led::MultiLevelUndoCommandHandler handler{10, 100};
    RichTextInteractor interactor;
    RichEditHelper helper{interactor};
    std::vector<std::unique_ptr<TrivialFontSpecStyleMarker>> formats;

    RichEditState() {
        interactor.SpecifyTextStore(&store);
        interactor.SetCommandHandler(&handler);
        interactor.SetMaxLength(32767);
        interactor.SetSmartCutAndPasteMode(false);
        const Led::FontSpecification gui(FontRecord(GetStockFont(DEFAULT_GUI_FONT)));
        interactor.SetDefaultFont(IncrementalFontSpecification(gui));
    }
    ~RichEditState() {
        for (auto& f : formats)
            if (f->PeekAtTextStore() != nullptr) store.RemoveMarker(f.get());
        interactor.SpecifyTextStore(nullptr);
    }
};

using States = ui_detail::ControlStates<RichEditState>;

IncrementalFontSpecification FormatToSpec(const CHARFORMATW& format) {
    IncrementalFontSpecification spec;
    const DWORD mask = format.dwMask;
    const DWORD effects = format.dwEffects;
    if (mask & CFM_FACE) spec.SetFontName(std::u16string_view(format.szFaceName));
    if (mask & CFM_SIZE) spec.SetHeight(-MulDiv(format.yHeight, 96, 1440));
    if (mask & CFM_BOLD) spec.SetStyle_Bold((effects & CFE_BOLD) != 0);
    if (mask & CFM_ITALIC) spec.SetStyle_Italic((effects & CFE_ITALIC) != 0);
    if (mask & CFM_UNDERLINE) spec.SetStyle_Underline((effects & CFE_UNDERLINE) != 0);
    if (mask & CFM_STRIKEOUT) spec.SetStyle_Strikeout((effects & CFE_STRIKEOUT) != 0);
    if (mask & CFM_CHARSET) spec.SetCharSet(format.bCharSet);
    if (mask & CFM_COLOR)
        spec.SetTextColor(Led::Color::FromColorRef((effects & CFE_AUTOCOLOR) ? GetSysColor(COLOR_WINDOWTEXT)
                                                                               : format.crTextColor));
    return spec;
}

void SpecToFormat(const Led::FontSpecification& font, CHARFORMATW& format) {
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_FACE | CFM_COLOR | CFM_SIZE | CFM_CHARSET;
    format.dwEffects = (font.GetStyle_Bold() ? CFE_BOLD : 0) | (font.GetStyle_Italic() ? CFE_ITALIC : 0) |
                       (font.GetStyle_Underline() ? CFE_UNDERLINE : 0) | (font.GetStyle_Strikeout() ? CFE_STRIKEOUT : 0);
    format.yHeight = MulDiv(font_metrics::EmSize(font.GetOSRep()), 1440, 96);
    format.crTextColor = font.GetTextColor().ToColorRef();
    format.bCharSet = font.GetOSRep().lfCharSet;
    const std::u16string face = font.GetFontName();
    std::fill(std::begin(format.szFaceName), std::end(format.szFaceName), u'\0');
    face.copy(format.szFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
}

// Applies `spec` over [from, to): the format markers are cut at the range's
// edges, those inside take the change, and the gaps get markers of their own.
void ApplyFormat(RichEditState& s, std::size_t from, std::size_t to, const IncrementalFontSpecification& spec) {
    if (from >= to) return;
    std::vector<std::unique_ptr<TrivialFontSpecStyleMarker>> kept;
    struct Piece {
        std::size_t start, end;
        IncrementalFontSpecification font;
    };
    std::vector<Piece> pieces;
    std::vector<std::pair<std::size_t, std::size_t>> covered;
    for (auto& marker : s.formats) {
        const std::size_t a = marker->GetStart();
        const std::size_t b = marker->GetEnd();
        if (marker->PeekAtTextStore() == nullptr || a == b) {
            if (marker->PeekAtTextStore() != nullptr) s.store.RemoveMarker(marker.get());
            continue;
        }
        if (b <= from || a >= to) {
            kept.push_back(std::move(marker));
            continue;
        }
        const IncrementalFontSpecification old = marker->GetFontSpecification();
        if (a < from) pieces.push_back({a, from, old});
        if (b > to) pieces.push_back({to, b, old});
        IncrementalFontSpecification inside = old;
        inside.MergeIn(spec);
        pieces.push_back({std::max(a, from), std::min(b, to), inside});
        covered.emplace_back(std::max(a, from), std::min(b, to));
        s.store.RemoveMarker(marker.get());
    }
    std::sort(covered.begin(), covered.end());
    std::size_t at = from;
    for (const auto& [a, b] : covered) {
        if (a > at) pieces.push_back({at, a, spec});
        at = std::max(at, b);
    }
    if (at < to) pieces.push_back({at, to, spec});
    for (const Piece& p : pieces) {
        auto marker = std::make_unique<TrivialFontSpecStyleMarker>(p.font);
        s.store.AddMarker(marker.get(), p.start, p.end - p.start, nullptr);
        kept.push_back(std::move(marker));
    }
    s.formats = std::move(kept);
    s.interactor.InvalidateAllCaches();
    s.interactor.UpdateScrollBars();
    s.interactor.RefreshWindow();
}

Led::FontSpecification FontAt(RichEditState& s, std::size_t position) {
    const std::size_t length = s.store.GetLength();
    const std::size_t from = std::min(position, length);
    const std::size_t to = std::min(from + 1, length);
    if (from < to) {
        for (const auto& run : s.interactor.SummarizeStyleMarkers(from, to)) {
            if (auto* marker = dynamic_cast<TrivialFontSpecStyleMarker*>(run.fMarker))
                return marker->MakeFont(&s.interactor);
        }
    }
    return s.interactor.GetDefaultFont();
}

LRESULT StreamIn(RichEditState& s, HWND window, WPARAM flags, EDITSTREAM* stream) {
    if (!stream || !stream->pfnCallback || (flags & SF_TEXT) == 0) return 0;
    std::string bytes;
    BYTE buffer[4096];
    for (;;) {
        LONG done = 0;
        stream->dwError = stream->pfnCallback(stream->dwCookie, buffer, sizeof buffer, &done);
        if (stream->dwError != 0 || done <= 0) break;
        bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(std::min<LONG>(done, sizeof buffer)));
    }
    // Decoded once the whole text is in, so that no character is split
    // between two reads.
    const std::u16string text = ConvertNarrowToWide(bytes, 932);
    if (flags & SFF_SELECTION) {
        s.interactor.ReplaceSelection(text, Led::GetCommandNames().fPasteCommandName);
    } else {
        s.helper.SetWindowText(window, text);
        s.formats.clear();
    }
    return static_cast<LRESULT>(text.size());
}

LRESULT StreamOut(RichEditState& s, WPARAM flags, EDITSTREAM* stream) {
    if (!stream || !stream->pfnCallback || (flags & SF_TEXT) == 0) return 0;
    std::u16string text = s.helper.GetWindowText();
    if (flags & SFF_SELECTION) {
        const std::size_t from = s.helper.ToWindowPosition(s.interactor.GetSelectionStart());
        const std::size_t to = s.helper.ToWindowPosition(s.interactor.GetSelectionEnd());
        text = text.substr(from, to - from);
    }
    const std::string bytes = ConvertWideToNarrow(text, 932);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const LONG chunk = static_cast<LONG>(std::min<std::size_t>(bytes.size() - at, 4096));
        std::string part = bytes.substr(at, static_cast<std::size_t>(chunk));
        LONG done = 0;
        stream->dwError =
            stream->pfnCallback(stream->dwCookie, reinterpret_cast<BYTE*>(part.data()), chunk, &done);
        if (stream->dwError != 0 || done <= 0) break;
        at += static_cast<std::size_t>(std::min(done, chunk));
    }
    return static_cast<LRESULT>(at);
}

LRESULT RichEditProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) {
        States::Forget(window);
        return DefWindowProc(window, message, wParam, lParam);
    }
    if (message == WM_NCCREATE) States::Of(window);
    RichEditState* state = States::Find(window);
    if (state == nullptr) return DefWindowProc(window, message, wParam, lParam);
    RichEditState& s = *state;
    Led::WordWrappedTextInteractor& i = s.interactor;
    s.interactor.SetHWND(window);
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(window, &client);
            HBRUSH brush = CreateSolidBrush(s.interactor.Background());
            FillRect(HDC{static_cast<std::uint64_t>(wParam)}, &client, brush);
            DeleteObject(brush);
            return 1;
        }
        case EM_EXLIMITTEXT:
            i.SetMaxLength(lParam <= 0 ? Led::InteractorWindowHelper::kMaximumLimit : static_cast<std::size_t>(lParam));
            return 0;
        case EM_EXGETSEL: {
            auto* range = reinterpret_cast<CHARRANGE*>(lParam);
            if (range) {
                range->cpMin = static_cast<LONG>(s.helper.ToWindowPosition(i.GetSelectionStart()));
                range->cpMax = static_cast<LONG>(s.helper.ToWindowPosition(i.GetSelectionEnd()));
            }
            return 0;
        }
        case EM_EXSETSEL: {
            const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
            if (!range) return 0;
            if (range->cpMin < 0) {
                i.SetSelection(i.GetSelectionEnd(), i.GetSelectionEnd());
            } else {
                const std::size_t from = s.helper.ToStorePosition(static_cast<std::size_t>(range->cpMin));
                const std::size_t to = range->cpMax < 0 ? i.GetLength()
                                                        : s.helper.ToStorePosition(static_cast<std::size_t>(range->cpMax));
                i.SetSelection(from, to);
            }
            return static_cast<LRESULT>(s.helper.ToWindowPosition(i.GetSelectionEnd()));
        }
        case EM_GETTEXTRANGE: {
            auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
            if (!range || !range->lpstrText) return 0;
            const std::u16string text = s.helper.GetWindowText();
            const auto from = static_cast<std::size_t>(std::clamp<LONG>(range->chrg.cpMin, 0, static_cast<LONG>(text.size())));
            const std::size_t to = range->chrg.cpMax < 0
                                       ? text.size()
                                       : std::clamp<std::size_t>(static_cast<std::size_t>(range->chrg.cpMax), from, text.size());
            text.copy(range->lpstrText, to - from, from);
            range->lpstrText[to - from] = u'\0';
            return static_cast<LRESULT>(to - from);
        }
        case EM_SETCHARFORMAT: {
            const auto* format = reinterpret_cast<const CHARFORMATW*>(lParam);
            if (!format) return 0;
            const IncrementalFontSpecification spec = FormatToSpec(*format);
            if (wParam & SCF_ALL) {
                ApplyFormat(s, 0, s.store.GetLength(), spec);
                IncrementalFontSpecification merged(i.GetDefaultFont());
                merged.MergeIn(spec);
                i.SetDefaultFont(merged);
            } else if (wParam & SCF_SELECTION) {
                ApplyFormat(s, i.GetSelectionStart(), i.GetSelectionEnd(), spec);
            } else {
                IncrementalFontSpecification merged(i.GetDefaultFont());
                merged.MergeIn(spec);
                i.SetDefaultFont(merged);
                i.RefreshWindow();
            }
            return TRUE;
        }
        case EM_GETCHARFORMAT: {
            auto* format = reinterpret_cast<CHARFORMATW*>(lParam);
            if (!format) return 0;
            const Led::FontSpecification font = (wParam & SCF_SELECTION) ? FontAt(s, i.GetSelectionStart())
                                                                         : i.GetDefaultFont();
            SpecToFormat(font, *format);
            return static_cast<LRESULT>(format->dwMask);
        }
        case EM_STREAMIN:
            return StreamIn(s, window, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
        case EM_STREAMOUT:
            return StreamOut(s, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
        case EM_SETEVENTMASK: {
            const DWORD previous = s.helper.fEventMask;
            s.helper.fEventMask = static_cast<DWORD>(lParam);
            return static_cast<LRESULT>(previous);
        }
        case EM_GETEVENTMASK:
            return static_cast<LRESULT>(s.helper.fEventMask);
        case EM_CANPASTE:
            return i.CanPaste() ? TRUE : FALSE;
        case EM_REDO:
            return i.OnRedoCommand() ? TRUE : FALSE;
        case EM_CANREDO:
            return s.handler.CanRedo() ? TRUE : FALSE;
        case EM_SETBKGNDCOLOR: {
            const COLORREF previous = s.interactor.Background();
            s.interactor.fSystemBackground = wParam != 0;
            s.interactor.fBackground = static_cast<COLORREF>(lParam);
            i.RefreshWindow();
            return static_cast<LRESULT>(previous);
        }
        default:
            break;
    }
    LRESULT result = 0;
    if (s.helper.HandleMessage(window, message, wParam, lParam, &result)) return result;
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

void RegisterRichEditClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char16_t* name : {RICHEDIT_CLASSW, RICHEDIT_CLASSA}) {
            WNDCLASSEX wc;
            wc.lpfnWndProc = RichEditProcedure;
            wc.hCursor = LoadCursor(HINSTANCE{}, IDC_IBEAM);
            wc.lpszClassName = name;
            RegisterClassEx(&wc);
        }
    });
}

}  // namespace pennaro
