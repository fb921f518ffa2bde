#include "engine/common/StoredPreferences.h"

#include <map>
#include <new>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pennaro {
namespace {

bool ReadExactly(IStream* stream, void* buffer, ULONG size) {
    ULONG read = 0;
    const HRESULT hr = stream->Read(buffer, size, &read);
    return SUCCEEDED(hr) && read == size;
}

bool ReadUint32(IStream* stream, std::uint32_t& value) {
    unsigned char bytes[4];
    if (!ReadExactly(stream, bytes, sizeof bytes)) return false;
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

bool ReadText(IStream* stream, std::u16string& text) {
    std::uint32_t length = 0;
    if (!ReadUint32(stream, length) || length > kStoredPreferenceTextLimit) return false;
    std::string bytes(std::size_t{length} * 2, '\0');
    if (length != 0 && !ReadExactly(stream, bytes.data(), static_cast<ULONG>(bytes.size()))) {
        return false;
    }
    text.resize(length);
    for (std::uint32_t i = 0; i < length; ++i) {
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return true;
}

void AppendUint32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

void AppendText(std::string& out, const std::u16string& text) {
    AppendUint32(out, static_cast<std::uint32_t>(text.size()));
    for (char16_t unit : text) {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>(unit >> 8));
    }
}

}  // namespace

HRESULT ReadStoredPreferences(IStream* stream, std::vector<PreferenceStore::Pair>& pairs) {
    if (stream == nullptr) return STG_E_INVALIDPOINTER;
    try {
        std::uint32_t version = 0;
        std::uint32_t count = 0;
        if (!ReadUint32(stream, version) || version != kStoredPreferencesVersion ||
            !ReadUint32(stream, count)) {
            return STG_E_READFAULT;
        }
        std::map<std::u16string, std::u16string, std::less<>> table;
        // The count is checked by reading, never trusted for a reservation.
        for (std::uint32_t i = 0; i < count; ++i) {
            std::u16string tag;
            std::u16string value;
            if (!ReadText(stream, tag) || !ReadText(stream, value)) return STG_E_READFAULT;
            table.emplace(std::move(tag), std::move(value));
        }
        std::vector<PreferenceStore::Pair> read(std::make_move_iterator(table.begin()),
                                                std::make_move_iterator(table.end()));
        pairs.swap(read);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return STG_E_READFAULT;
    }
}

std::uint64_t StoredPreferencesSize(const std::vector<PreferenceStore::Pair>& pairs) {
    std::uint64_t size = 8;
    for (const PreferenceStore::Pair& pair : pairs) {
        size += 8 + 2 * (std::uint64_t{pair.first.size()} + pair.second.size());
    }
    return size;
}

HRESULT WriteStoredPreferences(IStream* stream, const std::vector<PreferenceStore::Pair>& pairs) {
    if (stream == nullptr) return STG_E_INVALIDPOINTER;
    for (const PreferenceStore::Pair& pair : pairs) {
        if (pair.first.size() > kStoredPreferenceTextLimit ||
            pair.second.size() > kStoredPreferenceTextLimit) {
            return E_INVALIDARG;
        }
    }
    try {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(StoredPreferencesSize(pairs)));
        AppendUint32(bytes, kStoredPreferencesVersion);
        AppendUint32(bytes, static_cast<std::uint32_t>(pairs.size()));
        for (const PreferenceStore::Pair& pair : pairs) {
            AppendText(bytes, pair.first);
            AppendText(bytes, pair.second);
        }
        if (bytes.size() > 0xFFFFFFFFu) return STG_E_WRITEFAULT;
        ULONG written = 0;
        const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
        if (FAILED(hr)) return hr;
        return written == bytes.size() ? S_OK : STG_E_WRITEFAULT;
    } catch (const std::bad_alloc&) {
        return STG_E_WRITEFAULT;
    }
}

void ReplaceWithOneCountedChange(PreferenceStore& store, std::vector<PreferenceStore::Pair> pairs) {
    store.Replace(std::move(pairs));
}

void ReplaceUncounted(PreferenceStore& store, std::vector<PreferenceStore::Pair> pairs) {
    store.ReplaceUncounted(std::move(pairs));
}

HRESULT LoadStoredPreferences(PreferenceStore& store, IStream* stream, LoadedSetRule rule) {
    std::vector<PreferenceStore::Pair> pairs;
    const HRESULT hr = ReadStoredPreferences(stream, pairs);
    if (FAILED(hr)) return hr;
    rule(store, std::move(pairs));
    return S_OK;
}

namespace {

constexpr DWORD kNewContentsMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kReadContentsMode = STGM_READ | STGM_SHARE_EXCLUSIVE;

bool Storable(const std::vector<PreferenceStore::Pair>& pairs) {
    for (const PreferenceStore::Pair& pair : pairs) {
        if (pair.first.size() > kStoredPreferenceTextLimit ||
            pair.second.size() > kStoredPreferenceTextLimit) {
            return false;
        }
    }
    return true;
}

// Saves the set into the stream that `open` hands out (one reference), made only once the set is
// known to be storable, so a refused set never empties a stored one.
template <typename OpenStream>
HRESULT SaveInto(PreferenceStore& store, bool clearDirty, const OpenStream& open) {
    try {
        std::uint32_t changeCount = 0;
        const std::vector<PreferenceStore::Pair> pairs = store.Pairs(&changeCount);
        if (!Storable(pairs)) return E_INVALIDARG;
        ComPtr<IStream> stream;
        HRESULT hr = open(&stream);
        if (FAILED(hr)) return hr;
        if (stream == nullptr) return STG_E_WRITEFAULT;
        hr = WriteStoredPreferences(stream.Get(), pairs);
        if (SUCCEEDED(hr) && clearDirty) store.ClearDirtyAt(changeCount);
        return hr;
    } catch (const std::bad_alloc&) {
        return STG_E_WRITEFAULT;
    }
}

}  // namespace

HRESULT SaveStoredPreferences(PreferenceStore& store, IStream* stream, bool clearDirty) {
    if (stream == nullptr) return STG_E_INVALIDPOINTER;
    return SaveInto(store, clearDirty, [stream](IStream** out) {
        stream->AddRef();
        *out = stream;
        return S_OK;
    });
}

HRESULT StoredPreferencesSizeMax(const PreferenceStore& store, ULARGE_INTEGER* size) {
    if (size == nullptr) return STG_E_INVALIDPOINTER;
    try {
        size->QuadPart = StoredPreferencesSize(store.Pairs());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT InitNewPreferenceStorage(PreferenceStore& store, IStorage* storage) {
    if (storage == nullptr) return STG_E_INVALIDPOINTER;
    ComPtr<IStream> contents;
    const HRESULT hr = storage->CreateStream(kStoredPreferencesStreamName, kNewContentsMode, 0, 0, &contents);
    if (FAILED(hr)) return hr;
    store.ClearDirty();
    return S_OK;
}

HRESULT LoadPreferenceStorage(PreferenceStore& store, IStorage* storage, LoadedSetRule rule) {
    if (storage == nullptr) return STG_E_INVALIDPOINTER;
    ComPtr<IStream> contents;
    const HRESULT hr = storage->OpenStream(kStoredPreferencesStreamName, nullptr, kReadContentsMode, 0, &contents);
    if (FAILED(hr)) return hr;
    if (contents == nullptr) return STG_E_READFAULT;
    return LoadStoredPreferences(store, contents.Get(), rule);
}

HRESULT SavePreferenceStorage(PreferenceStore& store, IStorage* storage) {
    if (storage == nullptr) return STG_E_INVALIDPOINTER;
    return SaveInto(store, true, [storage](IStream** out) {
        return storage->CreateStream(kStoredPreferencesStreamName, kNewContentsMode, 0, 0, out);
    });
}

}  // namespace pennaro
