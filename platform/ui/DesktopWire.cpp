#include "platform/ui/detail/DesktopWire.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/ui/Accelerators.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/detail/WindowTable.h"
#include "platform/ui/detail/WireCoding.h"

namespace pennaro::ui_detail {
std::string EncodeDesktopRequest(const DesktopRequest& r) {
    WireWriter w;
    w.Number(static_cast<std::uint8_t>(r.kind));
    w.Number(r.window);
    w.Number(r.message);
    w.Number(r.wParam);
    w.Number(r.lParam);
    w.Number(r.flags);
    w.Number(r.timeout);
    w.Number(r.dataTag);
    w.Bytes(r.data);
    w.Text(r.text);
    return w.Take();
}

std::optional<DesktopRequest> DecodeDesktopRequest(std::string_view body) {
    if (body.size() > kMaxDesktopFrame) return std::nullopt;
    WireReader in(body);
    DesktopRequest r;
    std::uint8_t kind = 0;
    if (!in.Number(kind) || kind < 1 || kind > 10) return std::nullopt;
    r.kind = static_cast<DesktopRequestKind>(kind);
    if (!in.Number(r.window) || !in.Number(r.message) || !in.Number(r.wParam) || !in.Number(r.lParam) ||
        !in.Number(r.flags) || !in.Number(r.timeout) || !in.Number(r.dataTag) || !in.Bytes(r.data) ||
        !in.Text(r.text) || !in.Finished())
        return std::nullopt;
    return r;
}

std::string EncodeDesktopReply(const DesktopReply& r) {
    WireWriter w;
    w.Number(static_cast<std::uint8_t>(r.done ? 1 : 0));
    w.Number(r.result);
    w.Number(r.error);
    w.Number(r.thread);
    w.Number(r.style);
    w.Number(r.exStyle);
    w.Number(r.userData);
    w.Number(static_cast<std::uint8_t>(r.visible ? 1 : 0));
    w.Text(r.className);
    w.Text(r.title);
    w.Number(r.parent);
    w.Number(r.originX);
    w.Number(r.originY);
    w.Number(static_cast<std::uint8_t>(r.hasCaret ? 1 : 0));
    w.Number(r.caretX);
    w.Number(r.caretY);
    return w.Take();
}

std::optional<DesktopReply> DecodeDesktopReply(std::string_view body) {
    if (body.size() > kMaxDesktopFrame) return std::nullopt;
    WireReader in(body);
    DesktopReply r;
    std::uint8_t done = 0, visible = 0, hasCaret = 0;
    if (!in.Number(done) || done > 1 || !in.Number(r.result) || !in.Number(r.error) || !in.Number(r.thread) ||
        !in.Number(r.style) || !in.Number(r.exStyle) || !in.Number(r.userData) || !in.Number(visible) ||
        visible > 1 || !in.Text(r.className) || !in.Text(r.title) || !in.Number(r.parent) ||
        !in.Number(r.originX) || !in.Number(r.originY) || !in.Number(hasCaret) || hasCaret > 1 ||
        !in.Number(r.caretX) || !in.Number(r.caretY) || !in.Finished())
        return std::nullopt;
    r.done = done == 1;
    r.visible = visible == 1;
    r.hasCaret = hasCaret == 1;
    return r;
}

bool CarriesPlainValues(UINT message, LPARAM lParam) {
    if (message >= WM_USER) return message <= 0xFFFF;
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return true;   // includes WM_CHAR, WM_SYSCHAR
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return true;
    if (message == WM_MDIGETACTIVE) return lParam == 0;
    static constexpr std::array kPlain = {
        WM_NULL, WM_CLOSE, WM_QUIT, WM_COMMAND, WM_SYSCOMMAND, WM_ACTIVATE, WM_SHOWWINDOW,
        WM_ENABLE, WM_SETREDRAW, WM_GETTEXTLENGTH, WM_CANCELMODE, WM_IME_CHAR,
        WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_NOTIFY, WM_HOTKEY, WM_CUT,
        WM_COPY, WM_PASTE, WM_CLEAR, WM_UNDO, WM_DESTROYCLIPBOARD, WM_DRAWCLIPBOARD,
        WM_CHANGECBCHAIN, WM_COPYDATA,
    };
    return std::find(kPlain.begin(), kPlain.end(), message) != kPlain.end();
}

bool ClassTakesStructures(std::u16string_view className) {
    static constexpr std::array<std::u16string_view, 7> kClasses = {
        u"syslistview32", u"systreeview32", u"systabcontrol32", u"sysheader32",
        u"tooltips_class32", u"toolbarwindow32", u"msctls_statusbar32",
    };
    const std::u16string folded = FoldCase(className);
    return std::find(kClasses.begin(), kClasses.end(), folded) != kClasses.end();
}

}  // namespace pennaro::ui_detail
