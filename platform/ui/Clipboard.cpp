#include "platform/ui/Clipboard.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/sync/LastError.h"
#include "platform/sync/Thread.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/Windows.h"
#include "platform/ui/detail/ClipboardTables.h"
#include "platform/ui/detail/DesktopFiles.h"
#include "platform/ui/detail/RegisteredNames.h"
#include "platform/ui/detail/SessionWindows.h"

namespace pennaro {

using namespace ui_detail;

namespace {

struct Entry {
    UINT format = 0;
    HGLOBAL data;
    bool synthesized = false;  // made from another format on demand
};

// This process's view of the session's clipboard. While a thread of the
// process has it open, the view is what that thread is setting; otherwise
// it is the store as last read, kept until the store changes (the blocks
// handed out stay valid until then).
struct View {
    std::string folder;  // the desktop folder the view belongs to
    DWORD openThread = 0;
    HWND openWindow;
    bool changed = false;  // set or emptied since opened
    bool loaded = false;
    std::uint32_t sequence = 0;  // the store's, when loaded
    std::vector<Entry> entries;  // in the order set
};

std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

View& TheView() {
    static auto* view = new View;
    return *view;
}

constexpr std::string_view kStateTable = "clipboard";
constexpr std::string_view kDataTable = "clipboard-data";
constexpr DWORD kJapaneseLocale = 0x0411;  // the locale of the text formats' code page

// The text formats, each made from whichever of them was set.
constexpr UINT kTextFormats[] = {CF_TEXT, CF_UNICODETEXT, CF_OEMTEXT, CF_LOCALE};

bool IsTextFormat(UINT format) { return std::find(std::begin(kTextFormats), std::end(kTextFormats), format) != std::end(kTextFormats); }

Entry* Find(View& v, UINT format) {
    for (Entry& e : v.entries)
        if (e.format == format) return &e;
    return nullptr;
}

bool OpenedHere(const View& v) { return v.openThread != 0 && v.openThread == GetCurrentThreadId(); }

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
    if (size) std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    return block;
}

// The text as set, up to its first NUL.
std::u16string TextOf(const Entry& source) {
    const std::string_view bytes = BlockBytes(source.data);
    if (source.format == CF_UNICODETEXT) {
        std::u16string wide(bytes.size() / sizeof(char16_t), u'\0');
        std::memcpy(wide.data(), bytes.data(), wide.size() * sizeof(char16_t));
        wide.resize(std::min(wide.find(u'\0'), wide.size()));
        return wide;
    }
    const std::string narrow(bytes.substr(0, std::min(bytes.find('\0'), bytes.size())));
    return ConvertCp932ToWideString(narrow.c_str());
}

// A text format made from the one that was set (the wide text first).
HGLOBAL Synthesize(View& v, UINT wanted) {
    const Entry* source = nullptr;
    for (UINT format : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT}) {
        const Entry* e = Find(v, format);
        if (e && !e->synthesized && e->data) {
            source = e;
            break;
        }
    }
    if (wanted == CF_LOCALE) {
        const DWORD locale = kJapaneseLocale;
        return NewBlock(&locale, sizeof locale);
    }
    if (!source) return {};
    const std::u16string wide = TextOf(*source);
    if (wanted == CF_UNICODETEXT) return NewBlock(wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    const std::string narrow = ConvertWideToCp932String(wide.c_str());
    return NewBlock(narrow.c_str(), narrow.size() + 1);
}

void FreeAll(View& v) {
    for (Entry& e : v.entries)
        if (e.data) GlobalFree(e.data);
    v.entries.clear();
}

// Adds the text formats not set, to be made when asked.
void AddMadeTextFormats(View& v) {
    if (std::none_of(v.entries.begin(), v.entries.end(),
                     [](const Entry& e) { return !e.synthesized && IsTextFormat(e.format) && e.format != CF_LOCALE; }))
        return;
    for (UINT format : kTextFormats)
        if (!Find(v, format)) v.entries.push_back(Entry{format, HGLOBAL{}, true});
}

// Under Lock() and the tables' lock: the view follows the store.
void LoadView(View& v, const std::string& folder, const ClipboardState& state) {
    if (v.loaded && v.folder == folder && v.sequence == state.sequence) return;
    FreeAll(v);
    v.folder = folder;
    v.loaded = true;
    v.sequence = state.sequence;
    const auto blocks = DecodeClipboardData(ReadWholeFile(folder + "/" + std::string(kDataTable)));
    if (!blocks) return;  // none yet, or not readable: an empty clipboard
    for (const ClipboardBlock& block : *blocks)
        v.entries.push_back(Entry{block.format, NewBlock(block.bytes.data(), block.bytes.size()), false});
    AddMadeTextFormats(v);
}

// Holds the clipboard's tables for reading and changing them.
class Tables {
public:
    Tables() : folder_(Folder()), lock_(folder_, "clipboard") {
        if (lock_.Held()) state_ = ParseClipboardState(ReadWholeFile(Path(kStateTable)));
        // An opener that has ended let go of it.
        if (state_.openerProcess && !ProcessRuns(state_.openerProcess)) {
            state_.openerProcess = 0;
            state_.openerThread = 0;
            state_.openWindow = 0;
            changed_ = true;
        }
    }
    ~Tables() {
        if (!changed_ || !lock_.Held()) return;
        try {
            ReplaceDesktopTable(Path(kStateTable), FormatClipboardState(state_));
        } catch (const std::exception&) {
        }
    }
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    bool Held() const { return lock_.Held(); }
    const std::string& FolderPath() const { return folder_; }
    const ClipboardState& State() const { return state_; }
    ClipboardState& Change() {
        changed_ = true;
        return state_;
    }
    bool WriteData(const std::string& bytes) {
        try {
            ReplaceDesktopTable(Path(kDataTable), bytes);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    bool OpenedByOther() const {
        return state_.openerProcess && (state_.openerProcess != getpid() || state_.openerThread != GetCurrentThreadId());
    }

private:
    static std::string Folder() {
        try {
            return DesktopFolder();
        } catch (const std::exception&) {
            return {};
        }
    }
    std::string Path(std::string_view table) const { return folder_ + "/" + std::string(table); }

    std::string folder_;
    DesktopTableLock lock_;
    ClipboardState state_;
    bool changed_ = false;
};

// Under Lock(): the view to read, loaded from the store unless this thread
// is setting it.
View& ReadableView() {
    View& v = TheView();
    if (OpenedHere(v)) return v;
    Tables tables;
    if (tables.Held()) LoadView(v, tables.FolderPath(), tables.State());
    return v;
}

// The first viewer of the chain whose window still exists; viewers that
// have gone leave the chain.
HWND ChainHead(ClipboardState& state, bool& pruned) {
    while (!state.viewers.empty()) {
        const HWND head{state.viewers.front()};
        if (IsWindow(head)) return head;
        state.viewers.erase(state.viewers.begin());
        pruned = true;
    }
    return {};
}

HWND ChainHeadNow() {
    Tables tables;
    if (!tables.Held()) return {};
    ClipboardState state = tables.State();
    bool pruned = false;
    const HWND head = ChainHead(state, pruned);
    if (pruned) tables.Change() = state;
    return head;
}

// Under Lock() and the tables' lock: one more change.
void CountChange(Tables& tables, View& v) {
    ++tables.Change().sequence;
    v.sequence = tables.State().sequence;
    v.changed = true;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
    std::lock_guard guard(Lock());
    View& v = TheView();
    Tables tables;
    if (!tables.Held()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (tables.OpenedByOther() || (v.openThread != 0 && v.openThread != GetCurrentThreadId())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (OpenedHere(v)) {  // opened again by its opener: the window changes
        v.openWindow = owner;
        tables.Change().openWindow = static_cast<std::uint32_t>(owner.Value());
        return TRUE;
    }
    LoadView(v, tables.FolderPath(), tables.State());
    ClipboardState& state = tables.Change();
    state.openerProcess = getpid();
    state.openerThread = GetCurrentThreadId();
    state.openWindow = static_cast<std::uint32_t>(owner.Value());
    v.openThread = GetCurrentThreadId();
    v.openWindow = owner;
    v.changed = false;
    return TRUE;
}

BOOL CloseClipboard() {
    bool changed = false;
    {
        std::lock_guard guard(Lock());
        View& v = TheView();
        if (!OpenedHere(v)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        Tables tables;
        changed = v.changed;
        if (changed) {
            std::vector<ClipboardBlock> blocks;
            for (const Entry& e : v.entries)
                if (!e.synthesized && e.data) blocks.push_back({e.format, std::string(BlockBytes(e.data))});
            tables.WriteData(EncodeClipboardData(blocks));
        }
        ClipboardState& state = tables.Change();
        state.openerProcess = 0;
        state.openerThread = 0;
        state.openWindow = 0;
        v.sequence = state.sequence;
        v.openThread = 0;
        v.openWindow = {};
        v.changed = false;
    }
    // The viewers hear of the change; each passes it on along the chain.
    if (changed) {
        if (const HWND head = ChainHeadNow()) SendMessage(head, WM_DRAWCLIPBOARD, 0, 0);
        if (DisplayLink* link = CurrentDisplayLink()) link->ClipboardChanged();
    }
    return TRUE;
}

BOOL EmptyClipboard() {
    HWND previousOwner;
    {
        std::lock_guard guard(Lock());
        View& v = TheView();
        if (!OpenedHere(v)) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        Tables tables;
        FreeAll(v);
        previousOwner = HWND{tables.State().owner};
        tables.Change().owner = static_cast<std::uint32_t>(v.openWindow.Value());
        CountChange(tables, v);
    }
    if (previousOwner) SendMessage(previousOwner, WM_DESTROYCLIPBOARD, 0, 0);
    return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
    std::lock_guard guard(Lock());
    View& v = TheView();
    if (!OpenedHere(v)) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return {};
    }
    // Null data (rendering on request) is refused: no program asks for it.
    if (format == 0 || !data || GlobalFlags(data) == GMEM_INVALID_HANDLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    if (Entry* e = Find(v, format)) {
        if (e->data && e->data != data) GlobalFree(e->data);
        e->data = data;
        e->synthesized = false;
    } else {
        v.entries.push_back(Entry{format, data, false});
    }
    // A text format set now replaces what was made from another one.
    if (IsTextFormat(format)) {
        std::erase_if(v.entries, [](Entry& e) {
            if (!e.synthesized) return false;
            if (e.data) GlobalFree(e.data);
            return true;
        });
        AddMadeTextFormats(v);
    }
    Tables tables;
    CountChange(tables, v);
    return data;
}

HGLOBAL GetClipboardData(UINT format) {
    std::lock_guard guard(Lock());
    View& v = ReadableView();
    Entry* e = Find(v, format);
    if (!e) return {};
    if (e->synthesized && !e->data) e->data = Synthesize(v, format);
    return e->data;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    std::lock_guard guard(Lock());
    return Find(ReadableView(), format) ? TRUE : FALSE;
}

int CountClipboardFormats() {
    std::lock_guard guard(Lock());
    return static_cast<int>(ReadableView().entries.size());
}

UINT EnumClipboardFormats(UINT format) {
    std::lock_guard guard(Lock());
    const auto& entries = ReadableView().entries;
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
    const std::optional<std::u16string> name = SessionNameOf(format);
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
    Tables tables;
    return tables.State().sequence;
}

HWND GetClipboardOwner() {
    std::lock_guard guard(Lock());
    Tables tables;
    return HWND{tables.State().owner};
}

HWND GetOpenClipboardWindow() {
    std::lock_guard guard(Lock());
    Tables tables;
    return tables.State().openerProcess ? HWND{tables.State().openWindow} : HWND{};
}

HWND SetClipboardViewer(HWND viewer) {
    if (!IsWindow(viewer)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return {};
    }
    HWND previous;
    {
        std::lock_guard guard(Lock());
        Tables tables;
        if (!tables.Held()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return {};
        }
        ClipboardState state = tables.State();
        bool pruned = false;
        previous = ChainHead(state, pruned);
        std::erase(state.viewers, static_cast<std::uint32_t>(viewer.Value()));
        state.viewers.insert(state.viewers.begin(), static_cast<std::uint32_t>(viewer.Value()));
        tables.Change() = state;
    }
    // The new head shows what the clipboard holds now.
    SendMessage(viewer, WM_DRAWCLIPBOARD, 0, 0);
    return previous;
}

HWND GetClipboardViewer() {
    std::lock_guard guard(Lock());
    return ChainHeadNow();
}

BOOL ChangeClipboardChain(HWND remove, HWND next) {
    HWND head;
    {
        std::lock_guard guard(Lock());
        Tables tables;
        if (!tables.Held()) return FALSE;
        ClipboardState state = tables.State();
        bool pruned = false;
        head = ChainHead(state, pruned);
        std::erase(state.viewers, static_cast<std::uint32_t>(remove.Value()));
        tables.Change() = state;
    }
    // The chain is the viewers' own: the head passes the news on to the
    // one that holds `remove` as its next.
    if (head) return SendMessage(head, WM_CHANGECBCHAIN, remove.Value(), static_cast<LPARAM>(next.Value())) ? TRUE : FALSE;
    return FALSE;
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
