#include "platform/ui/OleClipboard.h"

#include <mutex>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/DataTransfer.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DataObjects.h"

namespace pennaro {
namespace {

// The object this process put on the clipboard, and the clipboard's
// sequence number once it was there.
struct Current {
    std::mutex lock;
    ComPtr<IDataObject> data;
    DWORD sequence = 0;
};

Current& TheCurrent() {
    static auto* current = new Current;
    return *current;
}

// The formats and bytes of an object, as the clipboard takes them.
bool Render(IDataObject* data, std::vector<DataFormat>& out) {
    ComPtr<IEnumFORMATETC> list;
    if (FAILED(data->EnumFormatEtc(DATADIR_GET, &list)) || !list) return false;
    FORMATETC format;
    while (list->Next(1, &format, nullptr) == S_OK) {
        if (format.dwAspect != DVASPECT_CONTENT) continue;
        FORMATETC ask = format;
        ask.ptd = nullptr;
        ask.tymed = format.tymed & (TYMED_HGLOBAL | TYMED_ISTREAM);
        if (ask.tymed == TYMED_NULL) continue;
        STGMEDIUM medium;
        if (FAILED(data->GetData(&ask, &medium))) return false;
        auto bytes = ReadStgMediumBytes(medium);
        ReleaseStgMedium(&medium);
        if (!bytes) return false;
        out.push_back(DataFormat{format.cfFormat, std::move(*bytes), TYMED_HGLOBAL});
    }
    return true;
}

// What the clipboard holds now, copied.
std::vector<DataFormat> ClipboardFormats() {
    std::vector<DataFormat> formats;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        STGMEDIUM medium;
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = GetClipboardData(format);
        if (auto bytes = ReadStgMediumBytes(medium)) formats.push_back(DataFormat{format, std::move(*bytes)});
    }
    return formats;
}

}  // namespace

HRESULT OleSetClipboard(IDataObject* data) {
    std::vector<DataFormat> formats;
    if (data && !Render(data, formats)) return CLIPBRD_E_CANT_SET;
    if (!OpenClipboard(HWND{})) return CLIPBRD_E_CANT_OPEN;
    if (!EmptyClipboard()) {
        CloseClipboard();
        return CLIPBRD_E_CANT_EMPTY;
    }
    bool set = true;
    for (const DataFormat& format : formats) {
        const HGLOBAL block = GlobalFromBytes(format.bytes);
        if (!block || !SetClipboardData(format.format, block)) {
            GlobalFree(block);
            set = false;
        }
    }
    if (!CloseClipboard()) return CLIPBRD_E_CANT_CLOSE;
    Current& current = TheCurrent();
    std::lock_guard guard(current.lock);
    current.data = set ? ComPtr<IDataObject>(data) : ComPtr<IDataObject>();
    current.sequence = GetClipboardSequenceNumber();
    return set ? S_OK : CLIPBRD_E_CANT_SET;
}

HRESULT OleGetClipboard(IDataObject** data) {
    if (data == nullptr) return E_POINTER;
    {
        Current& current = TheCurrent();
        std::lock_guard guard(current.lock);
        if (current.data && current.sequence == GetClipboardSequenceNumber()) return current.data.CopyTo(data);
    }
    *data = CreateDataObject(ClipboardFormats());
    return S_OK;
}

HRESULT OleFlushClipboard() {
    ComPtr<IDataObject> gone;
    Current& current = TheCurrent();
    std::lock_guard guard(current.lock);
    gone = std::move(current.data);
    return S_OK;
}

HRESULT OleIsCurrentClipboard(IDataObject* data) {
    Current& current = TheCurrent();
    std::lock_guard guard(current.lock);
    return data && current.data.Get() == data && current.sequence == GetClipboardSequenceNumber() ? S_OK
                                                                                                    : S_FALSE;
}

}  // namespace pennaro
