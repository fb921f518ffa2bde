/*
 * Frees, reads and copies the contents of a transfer medium, and walks a list of formats. Bytes
 * take one route: CopyGlobal wraps a block in a medium, ReadStgMediumBytes turns that into a
 * vector, and GlobalFromBytes fills a new block from it. The blocks are moveable, so their bytes
 * are reached only between GlobalLock and GlobalUnlock.
 */
#include "platform/com/DataTransfer.h"

#include <cstring>

#include "platform/com/SimpleComObject.h"
#include "platform/com/Stream.h"

namespace pennaro {
namespace {

class FormatEnumerator final : public SimpleComObject<IEnumFORMATETC> {
public:
    FormatEnumerator(std::vector<FORMATETC> formats, std::size_t next)
        : formats_(std::move(formats)), next_(next) {}

    // Hands out up to `count` formats and moves next_ past them. With three formats and next_ at
    // 2, a request for two fills one, sets `fetched` to 1 and gives S_FALSE.
    HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
        // For a single format the HRESULT already tells whether it was filled, so `fetched` may be
        // null then.
        if (formats == nullptr || (count > 1 && fetched == nullptr)) return E_POINTER;
        ULONG given = 0;
        while (given < count && next_ < formats_.size()) formats[given++] = formats_[next_++];
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        const std::size_t left = formats_.size() - next_;
        // The step is capped at what is left, so next_ never passes the end and `left` cannot
        // wrap.
        next_ += std::min<std::size_t>(left, count);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        next_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumFORMATETC** clone) override {
        if (clone == nullptr) return E_POINTER;
        *clone = new FormatEnumerator(formats_, next_);
        return S_OK;
    }

private:
    std::vector<FORMATETC> formats_;
    std::size_t next_;
};

}  // namespace

void ReleaseStgMedium(STGMEDIUM* medium) {
    if (medium == nullptr) return;
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL) {
        GlobalFree(medium->hGlobal);
    } else if (medium->tymed == TYMED_ISTREAM && medium->pstm) {
        medium->pstm->Release();
    }
    *medium = STGMEDIUM{};
}

std::optional<std::vector<std::uint8_t>> ReadStgMediumBytes(const STGMEDIUM& medium) {
    if (medium.tymed == TYMED_HGLOBAL) {
        if (GlobalFlags(medium.hGlobal) == GMEM_INVALID_HANDLE) return std::nullopt;
        // Locking an empty block can give null, which would read as a failure below, so size zero
        // is answered first. The handle is checked before that because a bad one reports size zero
        // too.
        if (GlobalSize(medium.hGlobal) == 0) return std::vector<std::uint8_t>{};
        const void* bytes = GlobalLock(medium.hGlobal);
        if (bytes == nullptr) return std::nullopt;
        const auto* start = static_cast<const std::uint8_t*>(bytes);
        std::vector<std::uint8_t> out(start, start + GlobalSize(medium.hGlobal));
        GlobalUnlock(medium.hGlobal);
        return out;
    }
    if (medium.tymed == TYMED_ISTREAM && medium.pstm) {
        // Reading moves the stream's own position, which is left at the end.
        if (FAILED(medium.pstm->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr))) return std::nullopt;
        std::vector<std::uint8_t> out;
        std::uint8_t buffer[4096];
        for (;;) {
            ULONG read = 0;
            if (FAILED(medium.pstm->Read(buffer, sizeof buffer, &read))) return std::nullopt;
            if (read == 0) break;
            out.insert(out.end(), buffer, buffer + read);
        }
        return out;
    }
    return std::nullopt;
}

HGLOBAL GlobalFromBytes(const std::vector<std::uint8_t>& bytes) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block) return {};
    if (!bytes.empty()) {
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

HGLOBAL CopyGlobal(HGLOBAL block) {
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    const auto bytes = ReadStgMediumBytes(medium);
    // Tests whether the block could be read, not whether it has bytes: an empty block gives a new
    // empty block.
    return bytes ? GlobalFromBytes(*bytes) : HGLOBAL{};
}

IEnumFORMATETC* CreateFormatEnumerator(std::vector<FORMATETC> formats) {
    return new FormatEnumerator(std::move(formats), 0);
}

}  // namespace pennaro
