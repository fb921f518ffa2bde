#include "platform/ui/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sync/LastError.h"
#include "platform/sync/Thread.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/detail/RegisteredNames.h"

namespace pennaro {
namespace {

struct Entry {
    UINT format = 0;
    HGLOBAL data;
    bool synthesized = false;  // made from the other text format on demand
};

struct Store {
    DWORD openThread = 0;
    HWND openWindow;
    HWND owner;
    DWORD sequence = 0;
    std::vector<Entry> entries;  // in the order set
};

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

Store& TheStore() {
    static Store store;
    return store;
}

Entry* Find(Store& s, UINT format) {
    for (Entry& e : s.entries)
        if (e.format == format) return &e;
    return nullptr;
}

bool OpenedHere(const Store& s) { return s.openThread != 0 && s.openThread == GetCurrentThreadId(); }

std::string_view BlockBytes(HGLOBAL block) {
    const SIZE_T size = GlobalSize(block);
    const void* bytes = GlobalLock(block);
    if (!bytes) return {};
    GlobalUnlock(block);  // the clipboard's blocks are never moved
    return std::string_view(static_cast<const char*>(bytes), size);
}

HGLOBAL NewBlock(const void* bytes, std::size_t size) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return {};
    void* target = GlobalLock(block);
    std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    return block;
}

// The other text format, from the one that was set, up to its first NUL.
HGLOBAL Synthesize(UINT wanted, HGLOBAL from) {
    const std::string_view bytes = BlockBytes(from);
    if (wanted == CF_UNICODETEXT) {
        const std::string narrow(bytes.substr(0, std::min(bytes.find('\0'), bytes.size())));
        const std::u16string wide = ConvertCp932ToWideString(narrow.c_str());
        return NewBlock(wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    }
    std::u16string wide(bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(char16_t));
    wide.resize(std::min(wide.find(u'\0'), wide.size()));
    const std::string narrow = ConvertWideToCp932String(wide.c_str());
    return NewBlock(narrow.c_str(), narrow.size() + 1);
}

void FreeAll(Store& s) {
    for (Entry& e : s.entries)
        if (e.data) GlobalFree(e.data);
    s.entries.clear();
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
    std::lock_guard guard(Lock());
    Store& s = TheStore();
    if (s.openThread != 0 && s.openThread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.openThread = GetCurrentThreadId();
    s.openWindow = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    std::lock_guard guard(Lock());
    Store& s = TheStore();
    if (!OpenedHere(s)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    s.openThread = 0;
    s.openWindow = {};
    return TRUE;
}

BOOL EmptyClipboard() {
    std::lock_guard guard(Lock());
    Store& s = TheStore();
    if (!OpenedHere(s)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    FreeAll(s);
    s.owner = s.openWindow;
    ++s.sequence;
    return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
    std::lock_guard guard(Lock());
    Store& s = TheStore();
    if (!OpenedHere(s)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return {};
    }
    if (format == 0 || !data || GlobalFlags(data) == GMEM_INVALID_HANDLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    if (Entry* e = Find(s, format)) {
        if (e->data && e->data != data) GlobalFree(e->data);
        e->data = data;
        e->synthesized = false;
    } else {
        s.entries.push_back(Entry{format, data, false});
    }
    // A text format set now replaces what was made from the other one.
    const UINT other = format == CF_TEXT ? CF_UNICODETEXT : format == CF_UNICODETEXT ? CF_TEXT : 0;
    if (other) {
        if (Entry* e = Find(s, other); e && e->synthesized) {
            if (e->data) GlobalFree(e->data);
            s.entries.erase(s.entries.begin() + (e - s.entries.data()));
        }
        if (!Find(s, other)) s.entries.push_back(Entry{other, HGLOBAL{}, true});
    }
    ++s.sequence;
    return data;
}

HGLOBAL GetClipboardData(UINT format) {
    std::lock_guard guard(Lock());
    Store& s = TheStore();
    Entry* e = Find(s, format);
    if (!e) return {};
    if (e->synthesized && !e->data) {
        const Entry* source = Find(s, format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT);
        if (!source || !source->data) return {};
        e->data = Synthesize(format, source->data);
    }
    return e->data;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    std::lock_guard guard(Lock());
    return Find(TheStore(), format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
    std::lock_guard guard(Lock());
    return static_cast<int>(TheStore().entries.size());
}

UINT EnumClipboardFormats(UINT format) {
    std::lock_guard guard(Lock());
    const auto& entries = TheStore().entries;
    if (format == 0) return entries.empty() ? 0 : entries.front().format;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        if (entries[i].format == format) return entries[i + 1].format;
    SetLastError(ERROR_SUCCESS);
    return 0;
}

UINT RegisterClipboardFormat(const char16_t* name) {
    // Formats and window messages share one table of registered names.
    return RegisterWindowMessage(name);
}

int GetClipboardFormatName(UINT format, char16_t* buffer, int bufferChars) {
    if (!buffer || bufferChars <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::optional<std::u16string> name = ui_detail::SessionNameOf(format);
    if (!name) {
        buffer[0] = 0;
        return 0;
    }
    const std::size_t n = std::min(name->size(), static_cast<std::size_t>(bufferChars - 1));
    std::copy_n(name->begin(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

DWORD GetClipboardSequenceNumber() {
    std::lock_guard guard(Lock());
    return TheStore().sequence;
}

HWND GetClipboardOwner() {
    std::lock_guard guard(Lock());
    return TheStore().owner;
}

HWND GetOpenClipboardWindow() {
    std::lock_guard guard(Lock());
    return TheStore().openThread ? TheStore().openWindow : HWND{};
}

std::u16string ReadClipboardText(HWND owner) {
    if (!OpenClipboard(owner)) return {};
    std::u16string text;
    if (const HGLOBAL block = GetClipboardData(CF_UNICODETEXT)) {
        const std::string_view bytes = BlockBytes(block);
        text.resize(bytes.size() / sizeof(char16_t));
        std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
        text.resize(std::min(text.find(u'\0'), text.size()));
    }
    CloseClipboard();
    return text;
}

bool WriteClipboardText(HWND owner, std::u16string_view text) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    std::u16string copy(text);
    const HGLOBAL block = NewBlock(copy.c_str(), (copy.size() + 1) * sizeof(char16_t));
    const bool set = block && SetClipboardData(CF_UNICODETEXT, block);
    if (block && !set) GlobalFree(block);
    CloseClipboard();
    return set;
}

}  // namespace pennaro
