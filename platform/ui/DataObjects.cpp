#include "platform/ui/DataObjects.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/com/DataTransfer.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/Stream.h"
#include "platform/text/CodePage.h"
#include "platform/text/StrictUtf8.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DropFiles.h"

namespace pennaro {
namespace {

class MemoryDataObject final : public SimpleComObject<IDataObject> {
public:
    explicit MemoryDataObject(std::vector<DataFormat> formats) : formats_(std::move(formats)) {}

    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (medium == nullptr) return E_POINTER;
        const DataFormat* found = nullptr;
        if (const HRESULT hr = Find(format, &found); FAILED(hr)) return hr;
        const DWORD offered = found->tymed & format->tymed;
        *medium = STGMEDIUM{};
        if (offered & TYMED_HGLOBAL) {
            medium->hGlobal = GlobalFromBytes(found->bytes);
            if (!medium->hGlobal) return E_OUTOFMEMORY;
            medium->tymed = TYMED_HGLOBAL;
            return S_OK;
        }
        IStream* stream = nullptr;
        if (FAILED(CreateStreamOnHGlobal(GlobalFromBytes(found->bytes), TRUE, &stream))) return E_OUTOFMEMORY;
        medium->tymed = TYMED_ISTREAM;
        medium->pstm = stream;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC* format) override {
        const DataFormat* found = nullptr;
        return Find(format, &found);
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC* format, FORMATETC* canonical) override {
        if (format == nullptr || canonical == nullptr) return E_POINTER;
        *canonical = *format;
        canonical->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
        if (format == nullptr || medium == nullptr) return E_POINTER;
        const auto bytes = ReadStgMediumBytes(*medium);
        if (!bytes) return DV_E_TYMED;
        const DWORD tymed = medium->tymed;
        if (release) ReleaseStgMedium(medium);
        auto it = std::find_if(formats_.begin(), formats_.end(),
                               [&](const DataFormat& f) { return f.format == format->cfFormat; });
        if (it == formats_.end()) it = formats_.insert(formats_.end(), DataFormat{format->cfFormat, {}, tymed});
        it->bytes = *bytes;
        it->tymed = tymed;
        return S_OK;
    }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
        if (formats == nullptr) return E_POINTER;
        if (direction != DATADIR_GET) return E_NOTIMPL;
        std::vector<FORMATETC> list;
        for (const DataFormat& f : formats_) {
            FORMATETC etc;
            etc.cfFormat = static_cast<CLIPFORMAT>(f.format);
            etc.tymed = f.tymed;
            list.push_back(etc);
        }
        *formats = CreateFormatEnumerator(std::move(list));
        return S_OK;
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IUnknown*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise(IUnknown**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    HRESULT Find(const FORMATETC* format, const DataFormat** found) const {
        if (format == nullptr) return E_POINTER;
        if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (format->lindex != -1) return DV_E_LINDEX;
        const auto it = std::find_if(formats_.begin(), formats_.end(),
                                     [&](const DataFormat& f) { return f.format == format->cfFormat; });
        if (it == formats_.end()) return DV_E_FORMATETC;
        if (!(it->tymed & format->tymed & (TYMED_HGLOBAL | TYMED_ISTREAM))) return DV_E_TYMED;
        *found = &*it;
        return S_OK;
    }

    std::vector<DataFormat> formats_;
};

}  // namespace

IDataObject* CreateDataObject(std::vector<DataFormat> formats) { return new MemoryDataObject(std::move(formats)); }

std::vector<DataFormat> TextFormats(std::u16string_view text) {
    DataFormat wide{CF_UNICODETEXT, {}, TYMED_HGLOBAL};
    for (char16_t c : text) {
        wide.bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        wide.bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    wide.bytes.insert(wide.bytes.end(), {0, 0});
    DataFormat narrow{CF_TEXT, {}, TYMED_HGLOBAL};
    const std::string encoded = EncodeCodePage(text, 932).value_or(std::string());
    narrow.bytes.assign(encoded.begin(), encoded.end());
    narrow.bytes.push_back(0);
    return {std::move(wide), std::move(narrow)};
}

DataFormat FileListFormat(const std::vector<std::u16string>& paths) {
    std::vector<std::filesystem::path> files;
    for (const std::u16string& path : paths) {
        std::string utf8;
        EncodeUtf8(path, utf8);
        files.emplace_back(utf8);
    }
    return DataFormat{CF_HDROP, MakeDropFiles(files), TYMED_HGLOBAL};
}

}  // namespace pennaro
