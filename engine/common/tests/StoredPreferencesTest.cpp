#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/StoredPreferences.h"
#include <functional>

#include "platform/com/ComPtr.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/Storage.h"
#include "platform/com/Stream.h"

namespace pennaro::testing {
namespace {

using Pairs = std::vector<PreferenceStore::Pair>;

ComPtr<IStream> StreamOf(const std::string& bytes) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG written = 0;
    if (!bytes.empty()) {
        EXPECT_EQ(stream->Write(bytes.data(), bytes.size(), &written), S_OK);
    }
    LARGE_INTEGER start{};
    EXPECT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
    return stream;
}

std::string BytesOf(IStream* stream) {
    STATSTG stat{};
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    LARGE_INTEGER start{};
    EXPECT_EQ(stream->Seek(start, STREAM_SEEK_SET, nullptr), S_OK);
    std::string bytes(static_cast<std::size_t>(stat.cbSize.QuadPart), '\0');
    ULONG read = 0;
    if (!bytes.empty()) {
        EXPECT_EQ(stream->Read(bytes.data(), bytes.size(), &read), S_OK);
    }
    return bytes;
}

std::string Saved(const Pairs& pairs) {
    ComPtr<IStream> stream = StreamOf("");
    EXPECT_EQ(WriteStoredPreferences(stream.Get(), pairs), S_OK);
    EXPECT_EQ(StoredPreferencesSize(pairs), BytesOf(stream.Get()).size());
    return BytesOf(stream.Get());
}

std::string Le32(std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// A store made to hold one known pair, to see that failed loads leave it.
void FillKnown(PreferenceStore& store) {
    store.Put(u"Politeness", u"Dearu");
    store.ClearDirty();
}

TEST(StoredPreferencesTest, ExactBytes) {
    EXPECT_EQ(Saved({}), std::string("\x02\0\0\0\0\0\0\0", 8));
    EXPECT_EQ(Saved({{u"A", u""}}),
              std::string("\x02\0\0\0\x01\0\0\0\x01\0\0\0\x41\0\0\0\0\0", 18));
}

TEST(StoredPreferencesTest, RoundTripKeepsEveryTagAndValue) {
    const Pairs pairs = {
        {u"", u"empty tag"},
        {u"A", u""},
        {u"Dictionary_0", u"builtin://Quillon E to J Dictionary.sdej"},
        {u"NUL", std::u16string(u"a\0b\0", 4)},
        {u"Wide", u"日本語 \U0001F600 \U00020BB7"},
        {u"Z", std::u16string(kStoredPreferenceTextLimit, u'x')},
    };
    ComPtr<IStream> stream = StreamOf(Saved(pairs));
    PreferenceStore store;
    FillKnown(store);
    const std::uint32_t before = store.ChangeCount();
    ASSERT_EQ(LoadStoredPreferences(store, stream.Get()), S_OK);
    EXPECT_EQ(store.Pairs(), pairs);
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.ChangeCount(), before + 1);
}

TEST(StoredPreferencesTest, DamagedStreamsLeaveTheSet) {
    const std::string pairA = Le32(1) + std::string("A\0", 2) + Le32(0);
    const std::string pairB = Le32(1) + std::string("B\0", 2) + Le32(1) + std::string("b\0", 2);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"three bytes", std::string("\x02\0\0", 3)},
        {"no count", Le32(2)},
        {"count 3 with 2 pairs", Le32(2) + Le32(3) + pairA + pairB},
        {"version 3", Le32(3) + Le32(1) + pairA},
        {"version 1", Le32(1) + Le32(0)},
        {"cut inside a value", Le32(2) + Le32(2) + pairA + pairB.substr(0, pairB.size() - 1)},
        {"length over the limit",
         Le32(2) + Le32(1) + Le32(kStoredPreferenceTextLimit + 1) +
             std::string(2 * (kStoredPreferenceTextLimit + 1), 'x') + Le32(0)},
        {"huge count", Le32(2) + Le32(0xFFFFFFFF) + pairA},
    };
    for (const auto& c : cases) {
        PreferenceStore store;
        FillKnown(store);
        const std::uint32_t before = store.ChangeCount();
        ComPtr<IStream> stream = StreamOf(c.bytes);
        EXPECT_EQ(LoadStoredPreferences(store, stream.Get()), STG_E_READFAULT) << c.what;
        EXPECT_EQ(store.Pairs(), (Pairs{{u"Politeness", u"Dearu"}})) << c.what;
        EXPECT_EQ(store.ChangeCount(), before) << c.what;
        EXPECT_FALSE(store.IsDirty()) << c.what;
    }
    PreferenceStore store;
    FillKnown(store);
    EXPECT_EQ(LoadStoredPreferences(store, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(store.Pairs(), (Pairs{{u"Politeness", u"Dearu"}}));
}

TEST(StoredPreferencesTest, FirstOfRepeatedTagsStaysAndTrailingBytesAreNotRead) {
    const std::string bytes = Le32(2) + Le32(2) + Le32(1) + std::string("T\0", 2) + Le32(1) +
                              std::string("1\0", 2) + Le32(1) + std::string("T\0", 2) + Le32(1) +
                              std::string("2\0", 2) + "after";
    PreferenceStore store;
    ComPtr<IStream> stream = StreamOf(bytes);
    ASSERT_EQ(LoadStoredPreferences(store, stream.Get()), S_OK);
    EXPECT_EQ(store.Pairs(), (Pairs{{u"T", u"1"}}));
}

TEST(StoredPreferencesTest, SaveRefusesWhatCouldNotBeLoaded) {
    ComPtr<IStream> stream = StreamOf("");
    const Pairs longValue = {{u"A", u"1"}, {u"B", std::u16string(kStoredPreferenceTextLimit + 1, u'v')}};
    const Pairs longTag = {{std::u16string(kStoredPreferenceTextLimit + 1, u't'), u""}};
    EXPECT_EQ(WriteStoredPreferences(stream.Get(), longValue), E_INVALIDARG);
    EXPECT_EQ(WriteStoredPreferences(stream.Get(), longTag), E_INVALIDARG);
    EXPECT_EQ(BytesOf(stream.Get()), "");
    EXPECT_EQ(WriteStoredPreferences(nullptr, {}), STG_E_INVALIDPOINTER);
}

TEST(StoredPreferencesTest, SizeIsTheSavedSize) {
    const Pairs pairs = {{u"a", u"bc"}, {u"long", std::u16string(20000, u'x')}};
    EXPECT_EQ(StoredPreferencesSize({}), 8u);
    EXPECT_EQ(StoredPreferencesSize(pairs), Saved(pairs).size());
    EXPECT_GT(StoredPreferencesSize(pairs), 10240u);
}

// A stream whose writes run a test's action, then answer as it says.
class ScriptedStream final : public SimpleComObject<IStream> {
  public:
    std::function<HRESULT(ULONG bytes, ULONG* written)> onWrite;
    std::string bytes;

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        const HRESULT hr = onWrite(count, written);
        if (SUCCEEDED(hr)) bytes.append(static_cast<const char*>(buffer), *written);
        return hr;
    }
    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

TEST(StoredPreferencesTest, SavingClearsTheDirtyFlagOnlyForWhatItWrote) {
    PreferenceStore store;
    store.Put(u"a", u"1");
    const std::uint32_t count = store.ChangeCount();
    ComPtr<ScriptedStream> stream;
    stream.Attach(new ScriptedStream);
    stream->onWrite = [](ULONG bytes, ULONG* written) {
        *written = bytes;
        return S_OK;
    };
    ASSERT_EQ(SaveStoredPreferences(store, stream.Get(), false), S_OK);
    EXPECT_TRUE(store.IsDirty());
    ASSERT_EQ(SaveStoredPreferences(store, stream.Get(), true), S_OK);
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(store.ChangeCount(), count);
    EXPECT_EQ(stream->bytes, Saved(store.Pairs()) + Saved(store.Pairs()));

    // A change made while the set is being written stays to be saved.
    stream->onWrite = [&store](ULONG bytes, ULONG* written) {
        store.Put(u"b", u"made meanwhile");
        *written = bytes;
        return S_OK;
    };
    ASSERT_EQ(SaveStoredPreferences(store, stream.Get(), true), S_OK);
    EXPECT_TRUE(store.IsDirty());

    // A failing write answers its failure, a short one STG_E_WRITEFAULT;
    // the flag stays either way.
    const struct {
        HRESULT answer;
        ULONG missing;
        HRESULT expected;
    } writes[] = {{STG_E_MEDIUMFULL, 0, STG_E_MEDIUMFULL}, {S_OK, 1, STG_E_WRITEFAULT}};
    for (const auto& w : writes) {
        stream->onWrite = [&w](ULONG bytes, ULONG* written) {
            *written = bytes - w.missing;
            return w.answer;
        };
        EXPECT_EQ(SaveStoredPreferences(store, stream.Get(), true), w.expected);
        EXPECT_TRUE(store.IsDirty());
    }
    EXPECT_EQ(SaveStoredPreferences(store, nullptr, true), STG_E_INVALIDPOINTER);
}

TEST(StoredPreferencesTest, StorageFailuresLeaveTheSetAndTheStorage) {
    ComPtr<IStorage> storage;
    ASSERT_EQ(CreateMemoryStorage(&storage), S_OK);
    PreferenceStore store;
    FillKnown(store);
    const std::uint32_t count = store.ChangeCount();
    EXPECT_EQ(LoadPreferenceStorage(store, storage.Get()), STG_E_FILENOTFOUND);
    EXPECT_EQ(store.ChangeCount(), count);

    // A storage open for reading only refuses the stream a save makes.
    ComPtr<IStorage> child;
    ASSERT_EQ(storage->CreateStorage(u"style", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &child),
              S_OK);
    child.Reset();
    ASSERT_EQ(storage->OpenStorage(u"style", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &child), S_OK);
    store.Put(u"b", u"2");
    EXPECT_EQ(SavePreferenceStorage(store, child.Get()), STG_E_ACCESSDENIED);
    EXPECT_EQ(InitNewPreferenceStorage(store, child.Get()), STG_E_ACCESSDENIED);
    EXPECT_TRUE(store.IsDirty());

    // A rule of another engine takes the set its own way.
    ASSERT_EQ(SavePreferenceStorage(store, storage.Get()), S_OK);
    PreferenceStore other;
    const LoadedSetRule uncounted = [](PreferenceStore& into, std::vector<PreferenceStore::Pair> pairs) {
        for (const auto& [tag, value] : pairs) into.Put(tag, value + u"!");
    };
    ASSERT_EQ(LoadPreferenceStorage(other, storage.Get(), uncounted), S_OK);
    EXPECT_EQ(other.Pairs(), (Pairs{{u"Politeness", u"Dearu!"}, {u"b", u"2!"}}));
}

}  // namespace
}  // namespace pennaro::testing
