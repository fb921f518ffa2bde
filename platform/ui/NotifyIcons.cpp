// The notification area's icons, kept for the process.
#include "platform/ui/NotifyIcons.h"

#include <algorithm>
#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/Windows.h"

namespace pennaro {
namespace {

std::mutex& IconsLock() {
    static std::mutex lock;
    return lock;
}

std::vector<NotifyIconRecord>& Icons() {
    static std::vector<NotifyIconRecord> icons;
    return icons;
}

std::size_t TipLimit(DWORD recordSize) { return recordSize >= kNotifyIconRecordLarge ? 127 : 63; }

void Apply(NotifyIconRecord& record, const NOTIFYICONDATA& data) {
    if (data.uFlags & NIF_MESSAGE) record.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) record.icon = data.hIcon;
    if (data.uFlags & NIF_TIP) {
        std::u16string tip(data.szTip, std::find(data.szTip, data.szTip + 128, u'\0'));
        if (tip.size() > TipLimit(data.cbSize)) tip.resize(TipLimit(data.cbSize));
        record.tip = std::move(tip);
    }
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data) {
    if (!data || data->cbSize < kNotifyIconRecordSmall) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsWindow(data->hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::lock_guard guard(IconsLock());
    auto& icons = Icons();
    const auto it = std::find_if(icons.begin(), icons.end(), [data](const NotifyIconRecord& r) {
        return r.window == data->hWnd && r.id == data->uID;
    });
    switch (message) {
        case NIM_ADD: {
            if (it != icons.end()) return FALSE;
            NotifyIconRecord record;
            record.window = data->hWnd;
            record.id = data->uID;
            Apply(record, *data);
            icons.push_back(std::move(record));
            return TRUE;
        }
        case NIM_MODIFY:
            if (it == icons.end()) return FALSE;
            Apply(*it, *data);
            return TRUE;
        case NIM_DELETE:
            if (it == icons.end()) return FALSE;
            icons.erase(it);
            return TRUE;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
}

std::vector<NotifyIconRecord> NotifyIcons() {
    std::lock_guard guard(IconsLock());
    return Icons();
}

BOOL ClickNotifyIcon(HWND window, UINT id, bool right) {
    UINT callback = 0;
    {
        std::lock_guard guard(IconsLock());
        const auto& icons = Icons();
        const auto it = std::find_if(icons.begin(), icons.end(),
                                     [&](const NotifyIconRecord& r) { return r.window == window && r.id == id; });
        if (it == icons.end() || !it->callbackMessage) return FALSE;
        callback = it->callbackMessage;
    }
    return PostMessage(window, callback, id, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN);
}

}  // namespace pennaro
