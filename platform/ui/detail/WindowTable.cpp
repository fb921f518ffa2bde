#include "platform/ui/detail/WindowTable.h"

#include <algorithm>
#include <map>

#include "platform/sync/LastError.h"
#include "platform/ui/Menus.h"

namespace pennaro::ui_detail {
namespace {

struct Table {
    std::map<std::uint32_t, std::unique_ptr<Window>> windows;
    std::uint32_t nextHandle = kFirstLocalHandle;
    std::uint64_t made = 0;
    Window desktop;
    Table() {
        desktop.handle = HWND{kDesktopHandle};
        desktop.style = WS_VISIBLE | WS_CLIPCHILDREN;
    }
};

// Never destroyed: detached threads may still look windows up at exit.
Table& TheTable() {
    static auto* table = new Table;
    return *table;
}

}  // namespace

std::mutex& TableLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

Window* FindWindowEntry(HWND window) {
    if (window.Value() == kDesktopHandle) return &TheTable().desktop;
    if (window.Value() > 0xFFFFFFFFu) return nullptr;
    auto& windows = TheTable().windows;
    auto it = windows.find(static_cast<std::uint32_t>(window.Value()));
    return it == windows.end() ? nullptr : it->second.get();
}

Window* FindWindowOrFail(HWND window) {
    Window* entry = FindWindowEntry(window);
    if (!entry) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return entry;
}

Window& Desktop() { return TheTable().desktop; }

Window& AddWindow(std::unique_ptr<Window> window, std::uint32_t sessionHandle) {
    Table& table = TheTable();
    std::uint32_t value = sessionHandle;
    if (!value) {
        value = table.nextHandle;
        table.nextHandle += 2;
    }
    window->handle = HWND{value};
    window->made = ++table.made;
    Window& added = *window;
    table.windows.emplace(value, std::move(window));
    return added;
}

void RemoveWindow(HWND window) {
    TheTable().windows.erase(static_cast<std::uint32_t>(window.Value()));
}

namespace {

// Top-level windows take handles from the session's range, above the
// local ones: the order made is kept apart from the handles.
void SortByOrderMade(std::vector<Window*>& windows) {
    std::sort(windows.begin(), windows.end(), [](const Window* a, const Window* b) { return a->made < b->made; });
}

}  // namespace

std::vector<Window*> WindowsOfThread(DWORD thread) {
    std::vector<Window*> found;
    for (auto& [value, window] : TheTable().windows)
        if (window->thread == thread) found.push_back(window.get());
    SortByOrderMade(found);
    return found;
}

std::vector<Window*> AllWindows() {
    std::vector<Window*> found;
    for (auto& [value, window] : TheTable().windows) found.push_back(window.get());
    SortByOrderMade(found);
    return found;
}

bool VisibleUnderLock(const Window& window) {
    for (const Window* w = &window; w; w = FindWindowEntry(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (w == &TheTable().desktop) return true;
    }
    return false;
}

RECT ClientRectUnderLock(const Window& window) {
    if (window.style & WS_MINIMIZE) return RECT{};  // all caption
    const RECT frame = WindowFrameInsets(window);
    const LONG width = window.rect.right - window.rect.left - frame.left - frame.right;
    const LONG height = window.rect.bottom - window.rect.top - frame.top - frame.bottom;
    return RECT{0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)};
}

RECT WindowFrameInsets(const Window& w) {
    RECT insets = FrameInsets(w.style, w.exStyle);
    if (w.menuBar && !(w.style & WS_CHILD)) insets.top += kMenuBarHeight;
    return insets;
}

RECT FrameInsets(DWORD style, DWORD exStyle) {
    LONG edge = 0;
    if (style & WS_THICKFRAME) edge = kThickFrame;
    else if (style & (WS_BORDER | WS_DLGFRAME)) edge = kThinBorder;
    if (exStyle & WS_EX_CLIENTEDGE) edge += kClientEdge;
    RECT insets{edge, edge, edge, edge};
    if ((style & WS_CAPTION) == WS_CAPTION) insets.top += kCaptionHeight;
    if (style & WS_VSCROLL) insets.right += kScrollBarSize;
    if (style & WS_HSCROLL) insets.bottom += kScrollBarSize;
    return insets;
}

std::u16string FoldCase(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        else if (c >= 0xFF21 && c <= 0xFF3A) c = static_cast<char16_t>(c - 0xFF21 + 0xFF41);
    }
    return folded;
}

}  // namespace pennaro::ui_detail
