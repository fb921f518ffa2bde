// Any bytes as a stored preference set, loaded over a set that holds one
// known pair: either the whole set is taken with one counted change (and
// saves and loads back the same) or the load fails with STG_E_READFAULT and
// the known pair is kept, unchanged and uncounted. Loading the same bytes as
// the stream "CONTENTS" of a storage ends the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzTimeLimit.h"
#include "engine/common/StoredPreferences.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Storage.h"
#include "platform/com/Stream.h"

using namespace pennaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ComPtr<IStream> stream;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) std::abort();
    ULONG written = 0;
    if (size != 0 && FAILED(stream->Write(data, static_cast<ULONG>(size), &written))) std::abort();
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);

    PreferenceStore store;
    store.Put(u"Known", u"value");
    const std::uint32_t before = store.ChangeCount();
    const HRESULT hr = LoadStoredPreferences(store, stream.Get());
    if (hr == S_OK) {
        if (store.ChangeCount() != before + 1) std::abort();
        // Whatever was read can be written again and reads back the same.
        ComPtr<IStream> copy;
        if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &copy))) std::abort();
        const auto pairs = store.Pairs();
        if (WriteStoredPreferences(copy.Get(), pairs) != S_OK) std::abort();
        copy->Seek(start, STREAM_SEEK_SET, nullptr);
        PreferenceStore again;
        if (LoadStoredPreferences(again, copy.Get()) != S_OK || again.Pairs() != pairs) std::abort();
    } else {
        if (hr != STG_E_READFAULT) std::abort();
        const auto pairs = store.Pairs();
        if (pairs.size() != 1 || pairs[0].first != u"Known" || pairs[0].second != u"value" ||
            store.ChangeCount() != before) {
            std::abort();
        }
    }

    ComPtr<IStorage> storage;
    ComPtr<IStream> contents;
    if (FAILED(CreateMemoryStorage(&storage)) ||
        FAILED(storage->CreateStream(kStoredPreferencesStreamName,
                                     STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &contents)) ||
        (size != 0 && FAILED(contents->Write(data, static_cast<ULONG>(size), &written)))) {
        std::abort();
    }
    contents.Reset();
    PreferenceStore fromStorage;
    fromStorage.Put(u"Known", u"value");
    if (LoadPreferenceStorage(fromStorage, storage.Get()) != hr || fromStorage.Pairs() != store.Pairs() ||
        fromStorage.ChangeCount() != store.ChangeCount()) {
        std::abort();
    }
    return 0;
}
