#include "servers/webproxy/ProxyTranslationSource.h"

namespace pennaro {

const InterfaceEntry* ProxyTranslationSource::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<ProxyTranslationSource, ITranslationSource>(),
        InterfaceEntryOf<ProxyTranslationSource, IDispatch, ITranslationSource>(),
        InterfaceEntryOf<ProxyTranslationSource, IProxyTranslationSource>(),
        InterfaceEntryOf<ProxyTranslationSource, ISupportErrorInfo>(),
        InterfaceMapEnd()};
    return map;
}

void ProxyTranslationSource::Attach(std::unique_ptr<PageByteSource> bytes, std::unique_ptr<PageTextReader> reader) {
    std::lock_guard reading(readLock_);
    bytes_ = std::move(bytes);
    reader_ = std::move(reader);
}

void ProxyTranslationSource::Detach() {
    std::unique_ptr<PageTextReader> reader;
    std::unique_ptr<PageByteSource> bytes;
    {
        std::lock_guard reading(readLock_);
        reader = std::move(reader_);
        bytes = std::move(bytes_);
        std::lock_guard hold(lock_);
        detached_ = true;
    }
    consumed_.notify_all();
}

HRESULT ProxyTranslationSource::ReadCharacters(BSTR* data) {
    if (data == nullptr) return kSourceInvalidPointer;
    try {
        std::u16string piece;
        {
            // The read may wait for the origin: the formatter must still
            // reach the buffer meanwhile, so the reader has a lock of its own.
            std::lock_guard reading(readLock_);
            if (!reader_) return E_ABORT;
            piece = reader_->ReadText();
            std::lock_guard hold(lock_);
            if (keep_) buffer_ += piece;
        }
        consumed_.notify_all();
        if (activity_) activity_();
        *data = SysAllocStringLen(piece.data(), static_cast<UINT>(piece.size()));
        if (*data == nullptr) return E_OUTOFMEMORY;
        return S_OK;
    } catch (HRESULT hr) {
        return hr;
    } catch (...) {
        // The fetch failed or the page cannot be read: the engine ends the job.
        return kSourceReadFailed;
    }
}

HRESULT ProxyTranslationSource::GetConsumedSourceText(BSTR* text) {
    if (text == nullptr) return E_POINTER;
    std::unique_lock hold(lock_);
    consumed_.wait(hold, [&] { return !buffer_.empty() || finished_ || detached_; });
    if (buffer_.empty()) {
        *text = nullptr;
        return S_OK;
    }
    *text = SysAllocStringLen(buffer_.data(), static_cast<UINT>(buffer_.size()));
    if (*text == nullptr) return E_OUTOFMEMORY;
    buffer_.clear();
    return S_OK;
}

HRESULT ProxyTranslationSource::MarkSourceFinished() {
    {
        std::lock_guard hold(lock_);
        finished_ = true;
    }
    consumed_.notify_all();
    return S_OK;
}

HRESULT ProxyTranslationSource::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_IProxyTranslationSource ? S_OK : S_FALSE;
}

}  // namespace pennaro
