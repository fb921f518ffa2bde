#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/com/ComPtr.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/Stream.h"

namespace pennaro {

namespace {

constexpr ULONGLONG kLargestStream = 0xFFFFFFFFull;

// The block shared by a stream and its clones.
struct SharedBlock {
    std::mutex mutex;
    HGLOBAL handle;
    bool deleteOnRelease = false;

    ~SharedBlock() {
        if (deleteOnRelease) GlobalFree(handle);
    }
};

// Identifies our streams behind an IStream pointer.
constexpr IID kMemoryStreamIid = MakeGuid("{6A1E2F43-5B7C-4D8E-9F01-23456789ABCD}");

class MemoryStream final : public SimpleComObject<IStream> {
public:
    explicit MemoryStream(std::shared_ptr<SharedBlock> block) : block_(std::move(block)) {}

    bool AlsoAnswers(REFIID iid) const override {
        return iid == IID_ISequentialStream || iid == kMemoryStreamIid;
    }

    HRESULT Read(void* buffer, ULONG bytes, ULONG* read) override {
        if (buffer == nullptr && bytes != 0) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(block_->mutex);
        const ULONGLONG size = GlobalSize(block_->handle);
        const ULONGLONG position = position_.load();
        ULONG count = 0;
        if (position < size) count = static_cast<ULONG>(std::min<ULONGLONG>(bytes, size - position));
        if (count != 0) {
            const char* data = static_cast<const char*>(GlobalLock(block_->handle));
            if (data == nullptr) return E_FAIL;
            std::memcpy(buffer, data + position, count);
            GlobalUnlock(block_->handle);
        }
        position_ = position + count;
        if (read) *read = count;
        return S_OK;
    }

    HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) override {
        if (written) *written = 0;
        if (buffer == nullptr && bytes != 0) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(block_->mutex);
        const ULONGLONG position = position_.load();
        const ULONGLONG end = position + bytes;
        if (end > kLargestStream) return STG_E_MEDIUMFULL;
        if (end > GlobalSize(block_->handle)) {
            if (!GlobalReAlloc(block_->handle, end, GMEM_MOVEABLE)) return E_OUTOFMEMORY;
        }
        if (bytes != 0) {
            char* data = static_cast<char*>(GlobalLock(block_->handle));
            if (data == nullptr) return E_FAIL;
            std::memcpy(data + position, buffer, bytes);
            GlobalUnlock(block_->handle);
        }
        position_ = end;
        if (written) *written = bytes;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        std::lock_guard lock(block_->mutex);
        LONGLONG base = 0;
        switch (origin) {
            case STREAM_SEEK_SET: base = 0; break;
            case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(position_.load()); break;
            case STREAM_SEEK_END: base = static_cast<LONGLONG>(GlobalSize(block_->handle)); break;
            default: return STG_E_INVALIDFUNCTION;
        }
        const LONGLONG target = base + move.QuadPart;
        if (target < 0 || static_cast<ULONGLONG>(target) > kLargestStream) {
            return STG_E_INVALIDFUNCTION;
        }
        position_ = static_cast<ULONGLONG>(target);
        if (newPosition) newPosition->QuadPart = position_;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER size) override {
        if (size.QuadPart > kLargestStream) return STG_E_MEDIUMFULL;
        std::lock_guard lock(block_->mutex);
        if (!GlobalReAlloc(block_->handle, size.QuadPart, GMEM_MOVEABLE)) return E_OUTOFMEMORY;
        return S_OK;
    }

    HRESULT CopyTo(IStream* target, ULARGE_INTEGER bytes, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override {
        if (target == nullptr) return STG_E_INVALIDPOINTER;
        ULONGLONG totalRead = 0;
        ULONGLONG totalWritten = 0;
        char buffer[4096];
        HRESULT hr = S_OK;
        while (totalRead < bytes.QuadPart) {
            const ULONG want =
                static_cast<ULONG>(std::min<ULONGLONG>(sizeof buffer, bytes.QuadPart - totalRead));
            ULONG got = 0;
            hr = Read(buffer, want, &got);
            if (FAILED(hr) || got == 0) break;
            totalRead += got;
            ULONG put = 0;
            hr = target->Write(buffer, got, &put);
            totalWritten += put;
            if (FAILED(hr)) break;
        }
        if (read) read->QuadPart = totalRead;
        if (written) written->QuadPart = totalWritten;
        return FAILED(hr) ? hr : S_OK;
    }

    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }

    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (stat == nullptr) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(block_->mutex);
        *stat = STATSTG();
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = GlobalSize(block_->handle);
        stat->grfMode = STGM_READWRITE;
        return S_OK;
    }

    HRESULT Clone(IStream** clone) override {
        if (clone == nullptr) return STG_E_INVALIDPOINTER;
        auto* copy = new (std::nothrow) MemoryStream(block_);
        if (copy == nullptr) return E_OUTOFMEMORY;
        copy->position_ = position_.load();
        *clone = copy;
        return S_OK;
    }

    HGLOBAL Handle() const { return block_->handle; }

private:
    ~MemoryStream() = default;

    std::shared_ptr<SharedBlock> block_;
    std::atomic<ULONGLONG> position_{0};
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL handle, BOOL deleteOnRelease, IStream** stream) {
    if (stream == nullptr) return E_INVALIDARG;
    *stream = nullptr;
    auto block = std::make_shared<SharedBlock>();
    if (!handle) {
        handle = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!handle) return E_OUTOFMEMORY;
    } else if (GlobalFlags(handle) == GMEM_INVALID_HANDLE) {
        return E_INVALIDARG;
    }
    block->handle = handle;
    block->deleteOnRelease = deleteOnRelease != FALSE;
    auto* created = new (std::nothrow) MemoryStream(std::move(block));
    if (created == nullptr) return E_OUTOFMEMORY;
    *stream = created;
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* handle) {
    if (stream == nullptr || handle == nullptr) return E_INVALIDARG;
    *handle = HGLOBAL();
    IStream* ours = nullptr;
    if (FAILED(stream->QueryInterface(kMemoryStreamIid, reinterpret_cast<void**>(&ours)))) {
        return E_INVALIDARG;
    }
    *handle = static_cast<MemoryStream*>(ours)->Handle();
    ours->Release();
    return S_OK;
}

}  // namespace pennaro
