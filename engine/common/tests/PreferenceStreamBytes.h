#pragma once
// Streams and storages holding stored preference sets, for the tests of both
// engines' preference objects: memory streams with given bytes, their bytes
// back, the "CONTENTS" stream of a storage, the pieces of the stored form,
// and an object with its persistence faces.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/common/PreferenceStore.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"
#include "platform/com/Storage.h"
#include "platform/com/Stream.h"

namespace pennaro::testing {

// A preference object of class T with its two persistence faces.
template <typename T>
struct PersistentSet {
    T* object = nullptr;
    ComPtr<ITranslationPreferences2> prefs;
    ComPtr<IPersistStream> stream;
    ComPtr<IPersistStorage> storage;

    PreferenceStore& Store() { return object->Store(); }
    HRESULT Put(std::u16string_view tag, std::u16string_view value) {
        return prefs->put_Preference(Bstr(tag).Get(), Bstr(value).Get());
    }
    UINT ChangeCount() {
        UINT count = 0;
        EXPECT_EQ(prefs->get_ChangeCount(&count), S_OK);
        return count;
    }
};

template <typename T>
PersistentSet<T> MakePersistentSet() {
    PersistentSet<T> made;
    CComObject<T>* object = nullptr;
    EXPECT_EQ(CComObject<T>::CreateInstance(&object), S_OK);
    made.object = object;
    made.prefs = static_cast<ITranslationPreferences2*>(object);
    EXPECT_EQ(made.prefs.As(&made.stream), S_OK);
    EXPECT_EQ(made.prefs.As(&made.storage), S_OK);
    return made;
}

inline constexpr DWORD kReadContents = STGM_READ | STGM_SHARE_EXCLUSIVE;

// A memory stream holding `bytes`, positioned at its start.
inline ComPtr<IStream> StreamOf(const std::string& bytes) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(HGLOBAL(), TRUE, &stream), S_OK);
    if (!bytes.empty()) {
        EXPECT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
    }
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK);
    return stream;
}

// The bytes of a stream from `from` to its end.
inline std::string BytesOf(IStream* stream, LONGLONG from = 0) {
    STATSTG stat;
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{from}, STREAM_SEEK_SET, nullptr), S_OK);
    std::string bytes(static_cast<std::size_t>(stat.cbSize.QuadPart - from), '\0');
    ULONG read = 0;
    if (!bytes.empty()) {
        EXPECT_EQ(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
    }
    bytes.resize(read);
    return bytes;
}

// The stream "CONTENTS" of a storage, or "missing".
inline std::string ContentsOf(IStorage* storage) {
    ComPtr<IStream> contents;
    if (FAILED(storage->OpenStream(u"CONTENTS", nullptr, kReadContents, 0, &contents))) return "missing";
    return BytesOf(contents.Get());
}

inline void WriteContents(IStorage* storage, const std::string& bytes) {
    ComPtr<IStream> contents;
    ASSERT_EQ(storage->CreateStream(u"CONTENTS", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                    &contents),
              S_OK);
    ASSERT_EQ(contents->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
}

inline ComPtr<IStorage> NewStorage() {
    ComPtr<IStorage> storage;
    EXPECT_EQ(CreateMemoryStorage(&storage), S_OK);
    return storage;
}

// A 32-bit little-endian number.
inline std::string Le32(std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// A stored text: its length in code units, then its UTF-16LE units.
inline std::string Text(const std::u16string& text) {
    std::string bytes = Le32(static_cast<std::uint32_t>(text.size()));
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

}  // namespace pennaro::testing
