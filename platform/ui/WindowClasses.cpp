#include <cstring>
#include <map>

#include "platform/sync/LastError.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/DesktopChannel.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {
namespace ui_detail {
namespace {

struct Classes {
    std::map<std::u16string, std::shared_ptr<WindowClass>> byName;  // folded names
    ATOM nextAtom = 0xC000;
};

Classes& TheClasses() {
    static auto* classes = new Classes;
    return *classes;
}

bool ReadExtra(const std::vector<unsigned char>& bytes, int index, std::size_t size,
               std::uint64_t& out) {
    if (index < 0 || static_cast<std::size_t>(index) + size > bytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    out = 0;
    std::memcpy(&out, bytes.data() + index, size);
    return true;
}

}  // namespace

std::shared_ptr<WindowClass> FindClass(const std::u16string& name) {
    auto& byName = TheClasses().byName;
    auto it = byName.find(FoldCase(name));
    return it == byName.end() ? nullptr : it->second;
}

bool ReadExtraBytes(const std::vector<unsigned char>& bytes, int index, std::size_t size,
                    std::uint64_t& out) {
    return ReadExtra(bytes, index, size, out);
}

bool WriteExtraBytes(std::vector<unsigned char>& bytes, int index, std::size_t size,
                     std::uint64_t value, std::uint64_t& previous) {
    if (!ReadExtra(bytes, index, size, previous)) return false;
    std::memcpy(bytes.data() + index, &value, size);
    return true;
}

}  // namespace ui_detail

using namespace ui_detail;

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc ||
        wc->cbClsExtra < 0 || wc->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto entry = std::make_shared<WindowClass>();
    entry->name = wc->lpszClassName;
    entry->style = wc->style;
    entry->procedure = wc->lpfnWndProc;
    entry->instance = wc->hInstance;
    entry->icon = wc->hIcon;
    entry->smallIcon = wc->hIconSm;
    entry->cursor = wc->hCursor;
    entry->background = wc->hbrBackground;
    if (wc->lpszMenuName) entry->menuName = wc->lpszMenuName;
    entry->windowExtra = wc->cbWndExtra;
    entry->extra.assign(static_cast<std::size_t>(wc->cbClsExtra), 0);
    std::lock_guard guard(TableLock());
    Classes& classes = TheClasses();
    const std::u16string key = FoldCase(entry->name);
    if (classes.byName.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    entry->atom = classes.nextAtom++;
    classes.byName.emplace(key, entry);
    return entry->atom;
}

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEX ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassEx(&ex);
}

BOOL UnregisterClass(const char16_t* className, HINSTANCE /*instance*/) {
    if (!className) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(TableLock());
    auto& byName = TheClasses().byName;
    auto it = byName.find(FoldCase(className));
    if (it == byName.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (it->second->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    byName.erase(it);
    return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE /*instance*/, const char16_t* className, WNDCLASSEX* out) {
    if (!className || !out) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(TableLock());
    auto entry = FindClass(className);
    if (!entry) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    out->style = entry->style;
    out->lpfnWndProc = entry->procedure;
    out->cbClsExtra = static_cast<int>(entry->extra.size());
    out->cbWndExtra = entry->windowExtra;
    out->hInstance = entry->instance;
    out->hIcon = entry->icon;
    out->hIconSm = entry->smallIcon;
    out->hCursor = entry->cursor;
    out->hbrBackground = entry->background;
    out->lpszMenuName = entry->menuName.empty() ? nullptr : entry->menuName.c_str();
    out->lpszClassName = entry->name.c_str();
    return TRUE;
}

int GetClassName(HWND window, char16_t* buffer, int bufferChars) {
    if (!buffer || bufferChars <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string name;
    {
        std::lock_guard guard(TableLock());
        if (Window* entry = FindWindowEntry(window)) name = entry->windowClass ? entry->windowClass->name : u"#32769";
    }
    if (name.empty()) {
        const auto other = DescribeOtherProcessWindow(window);
        if (!other) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        name = other->className;
    }
    const int copied = std::min<int>(static_cast<int>(name.size()), bufferChars - 1);
    std::copy_n(name.begin(), copied, buffer);
    buffer[copied] = 0;
    return copied;
}

ULONG_PTR GetClassLongPtr(HWND window, int index) {
    std::lock_guard guard(TableLock());
    Window* entry = FindWindowOrFail(window);
    if (!entry) return 0;
    if (!entry->windowClass) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    const WindowClass& wc = *entry->windowClass;
    switch (index) {
        case GCLP_HBRBACKGROUND: return wc.background.Value();
        case GCLP_HCURSOR: return wc.cursor.Value();
        case GCLP_HICON: return wc.icon.Value();
        case GCLP_HICONSM: return wc.smallIcon.Value();
        case GCL_STYLE: return wc.style;
        case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(wc.windowExtra);
        case GCL_CBCLSEXTRA: return wc.extra.size();
        default: break;
    }
    std::uint64_t value = 0;
    ReadExtraBytes(wc.extra, index, sizeof(std::uint64_t), value);
    return value;
}

ULONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value) {
    std::lock_guard guard(TableLock());
    Window* entry = FindWindowOrFail(window);
    if (!entry) return 0;
    if (!entry->windowClass) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    WindowClass& wc = *entry->windowClass;
    auto swap = [&](auto& field, auto next) {
        const auto previous = field;
        field = next;
        return static_cast<ULONG_PTR>(previous.Value());
    };
    switch (index) {
        case GCLP_HBRBACKGROUND: return swap(wc.background, HBRUSH{static_cast<std::uint64_t>(value)});
        case GCLP_HCURSOR: return swap(wc.cursor, HCURSOR{static_cast<std::uint64_t>(value)});
        case GCLP_HICON: return swap(wc.icon, HICON{static_cast<std::uint64_t>(value)});
        case GCLP_HICONSM: return swap(wc.smallIcon, HICON{static_cast<std::uint64_t>(value)});
        case GCL_STYLE: {
            const UINT previous = wc.style;
            wc.style = static_cast<UINT>(value);
            return previous;
        }
        default: break;
    }
    std::uint64_t previous = 0;
    WriteExtraBytes(wc.extra, index, sizeof(std::uint64_t), static_cast<std::uint64_t>(value),
                    previous);
    return previous;
}

}  // namespace pennaro
