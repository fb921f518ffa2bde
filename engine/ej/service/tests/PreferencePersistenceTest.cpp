#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/StoredPreferences.h"
#include "engine/common/tests/PreferenceStreamBytes.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Storage.h"
#include "platform/com/Stream.h"
#include "platform/com/TaskMemory.h"

namespace pennaro::testing {
namespace {

using Persistent = PersistentSet<TranslationPreferences>;

Persistent MakePersistent() { return MakePersistentSet<TranslationPreferences>(); }

// A set that holds one known pair and is clean, to see that failures keep it.
Persistent MakeLoaded() {
    Persistent made = MakePersistent();
    EXPECT_EQ(made.Put(u"Politeness", u"Dearu"), S_OK);
    made.Store().ClearDirty();
    return made;
}

void ExpectKnownSetKept(Persistent& p, UINT changeCount) {
    const std::vector<PreferenceStore::Pair> known = {{u"Politeness", u"Dearu"}};
    EXPECT_EQ(p.Store().Pairs(), known);
    EXPECT_EQ(p.ChangeCount(), changeCount);
    EXPECT_EQ(p.stream->IsDirty(), S_FALSE);
}

TEST(PreferencePersistenceTest, ExactBytesThroughStreamAndStorage) {
    const struct {
        std::vector<PreferenceStore::Pair> pairs;
        std::string bytes;
    } cases[] = {
        {{}, std::string("\x02\0\0\0\0\0\0\0", 8)},
        {{{u"A", u""}}, std::string("\x02\0\0\0\x01\0\0\0\x01\0\0\0\x41\0\0\0\0\0", 18)},
        {{{u"B", u"x"}, {u"A", u""}},
         Le32(2) + Le32(2) + Text(u"A") + Text(u"") + Text(u"B") + Text(u"x")},
    };
    for (const auto& c : cases) {
        Persistent p = MakePersistent();
        for (const auto& [tag, value] : c.pairs) ASSERT_EQ(p.Put(tag, value), S_OK);
        ULARGE_INTEGER size;
        ASSERT_EQ(p.stream->GetSizeMax(&size), S_OK);
        EXPECT_EQ(size.QuadPart, c.bytes.size());

        // A stream is written from its current position on.
        ComPtr<IStream> stream = StreamOf("head");
        ASSERT_EQ(stream->Seek(LARGE_INTEGER{4}, STREAM_SEEK_SET, nullptr), S_OK);
        ASSERT_EQ(p.stream->Save(stream.Get(), FALSE), S_OK);
        EXPECT_EQ(BytesOf(stream.Get()), "head" + c.bytes);

        ComPtr<IStorage> storage = NewStorage();
        ASSERT_EQ(p.storage->Save(storage.Get(), FALSE), S_OK);
        EXPECT_EQ(ContentsOf(storage.Get()), c.bytes);
        ComPtr<IEnumSTATSTG> elements;
        ASSERT_EQ(storage->EnumElements(0, nullptr, 0, &elements), S_OK);
        STATSTG stat;
        ULONG fetched = 0;
        ASSERT_EQ(elements->Next(1, &stat, &fetched), S_OK);
        CoTaskMemFree(stat.pwcsName);
        EXPECT_EQ(elements->Next(1, &stat, &fetched), S_FALSE) << "only CONTENTS is written";
    }
}

TEST(PreferencePersistenceTest, SaveAndLoadGiveBackEveryTagAndValue) {
    Persistent source = MakePersistent();
    const std::vector<PreferenceStore::Pair> pairs = {
        {u"", u"empty tag"},
        {u"A", u""},
        {u"Dictionary_0", u"builtin://Quillon E to J Dictionary.sdej"},
        {u"NUL", std::u16string(u"a\0b\0", 4)},
        {u"Wide", u"日本語 \U0001F600 \U00020BB7"},
        {u"Z", std::u16string(kStoredPreferenceTextLimit, u'z')},
    };
    for (const auto& [tag, value] : pairs) ASSERT_EQ(source.Put(tag, value), S_OK);
    ComPtr<IStorage> storage = NewStorage();
    ASSERT_EQ(source.storage->Save(storage.Get(), FALSE), S_OK);
    ComPtr<IStream> stream = StreamOf("");
    ASSERT_EQ(source.stream->Save(stream.Get(), TRUE), S_OK);

    Persistent fromStorage = MakeLoaded();
    ASSERT_EQ(fromStorage.storage->Load(storage.Get()), S_OK);
    EXPECT_EQ(fromStorage.Store().Pairs(), pairs);
    Persistent fromStream = MakeLoaded();
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(fromStream.stream->Load(stream.Get()), S_OK);
    EXPECT_EQ(fromStream.Store().Pairs(), pairs);
}

TEST(PreferencePersistenceTest, DamagedOrForeignDataLeavesTheSet) {
    const std::string pair = Text(u"a") + Text(u"1");
    const std::string cases[] = {
        std::string("\x02\0\0", 3),                                    // shorter than a version
        Le32(2),                                                       // no count
        Le32(2) + Le32(3) + pair + Text(u"b") + Text(u"2"),            // count 3, two pairs
        Le32(3) + Le32(0),                                             // another version
        Le32(1) + Le32(1) + pair,                                      // an older one
        Le32(2) + Le32(1) + Text(u"a") + Le32(102401),                 // a value over the limit
        Le32(2) + Le32(1) + Text(u"a") + Le32(2) + std::string("x\0", 2),  // a value cut short
    };
    for (const std::string& bytes : cases) {
        Persistent p = MakeLoaded();
        const UINT before = p.ChangeCount();
        ComPtr<IStream> stream = StreamOf(bytes);
        EXPECT_EQ(p.stream->Load(stream.Get()), STG_E_READFAULT) << bytes.size();
        ExpectKnownSetKept(p, before);

        ComPtr<IStorage> storage = NewStorage();
        WriteContents(storage.Get(), bytes);
        EXPECT_EQ(p.storage->Load(storage.Get()), STG_E_READFAULT) << bytes.size();
        ExpectKnownSetKept(p, before);
    }

    Persistent p = MakeLoaded();
    const UINT before = p.ChangeCount();
    EXPECT_EQ(p.stream->Load(nullptr), STG_E_INVALIDPOINTER);
    ExpectKnownSetKept(p, before);
    EXPECT_EQ(p.storage->Load(nullptr), STG_E_INVALIDPOINTER);
    ComPtr<IStorage> empty = NewStorage();
    EXPECT_EQ(p.storage->Load(empty.Get()), STG_E_FILENOTFOUND);
    ExpectKnownSetKept(p, before);
    // A stream already open elsewhere cannot be opened for loading.
    ComPtr<IStream> held;
    ASSERT_EQ(empty->CreateStream(u"CONTENTS", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &held),
              S_OK);
    EXPECT_EQ(p.storage->Load(empty.Get()), STG_E_ACCESSDENIED);
    ExpectKnownSetKept(p, before);
}

TEST(PreferencePersistenceTest, LoadCountsOneChangeAndMakesTheSetDirty) {
    Persistent p = MakeLoaded();
    const UINT before = p.ChangeCount();
    ASSERT_EQ(p.stream->IsDirty(), S_FALSE);
    ComPtr<IStream> stream = StreamOf(Le32(2) + Le32(2) + Text(u"a") + Text(u"1") + Text(u"b") + Text(u""));
    ASSERT_EQ(p.stream->Load(stream.Get()), S_OK);
    EXPECT_EQ(p.stream->IsDirty(), S_OK);
    EXPECT_EQ(p.storage->IsDirty(), S_OK);
    EXPECT_EQ(p.ChangeCount(), before + 1);
    const std::vector<PreferenceStore::Pair> loaded = {{u"a", u"1"}, {u"b", u""}};
    EXPECT_EQ(p.Store().Pairs(), loaded);  // the old pair is gone

    // A repeated tag keeps its first value; bytes after the set are not read.
    stream = StreamOf(Le32(2) + Le32(2) + Text(u"a") + Text(u"1") + Text(u"a") + Text(u"2") + "tail");
    ASSERT_EQ(p.stream->Load(stream.Get()), S_OK);
    EXPECT_EQ(p.Store().Pairs(), (std::vector<PreferenceStore::Pair>{{u"a", u"1"}}));
    ULARGE_INTEGER position;
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 8u + 2 * 12u);
}

TEST(PreferencePersistenceTest, TheDirtyFlagAndItsClearing) {
    Persistent p = MakePersistent();
    ASSERT_EQ(p.Put(u"a", u"1"), S_OK);
    const UINT count = p.ChangeCount();
    ComPtr<IStream> stream = StreamOf("");
    ASSERT_EQ(p.stream->Save(stream.Get(), FALSE), S_OK);
    EXPECT_EQ(p.stream->IsDirty(), S_OK);
    ASSERT_EQ(p.stream->Save(stream.Get(), TRUE), S_OK);
    EXPECT_EQ(p.stream->IsDirty(), S_FALSE);
    EXPECT_EQ(p.ChangeCount(), count);  // saving is no change

    // Every setter makes the set dirty again.
    const struct {
        const char* what;
        HRESULT (*change)(Persistent&);
    } setters[] = {
        {"put", [](Persistent& q) { return q.Put(u"b", u"2"); }},
        {"clear", [](Persistent& q) { return q.prefs->ClearPreference(Bstr(u"a").Get()); }},
        {"clear all", [](Persistent& q) { return q.prefs->ClearAllPreferences(); }},
        {"count", [](Persistent& q) { return q.prefs->IncrementChangeCount(); }},
    };
    for (const auto& setter : setters) {
        ComPtr<IStorage> storage = NewStorage();
        ASSERT_EQ(p.Put(u"a", u"1"), S_OK);
        ASSERT_EQ(p.storage->Save(storage.Get(), FALSE), S_OK);
        EXPECT_EQ(p.storage->IsDirty(), S_FALSE) << setter.what;
        ASSERT_EQ(setter.change(p), S_OK) << setter.what;
        EXPECT_EQ(p.storage->IsDirty(), S_OK) << setter.what;
    }
    // The same value again is no change.
    ASSERT_EQ(p.Put(u"a", u"1"), S_OK);
    ASSERT_EQ(p.stream->Save(stream.Get(), TRUE), S_OK);
    ASSERT_EQ(p.Put(u"a", u"1"), S_OK);
    EXPECT_EQ(p.stream->IsDirty(), S_FALSE);

    // A failed save leaves the flag.
    ASSERT_EQ(p.Put(u"b", u"3"), S_OK);
    EXPECT_EQ(p.stream->Save(nullptr, TRUE), STG_E_INVALIDPOINTER);
    EXPECT_EQ(p.storage->Save(nullptr, TRUE), STG_E_INVALIDPOINTER);
    ComPtr<IStorage> storage = NewStorage();
    ComPtr<IStream> held;
    ASSERT_EQ(storage->CreateStream(u"CONTENTS", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &held),
              S_OK);
    EXPECT_EQ(p.storage->Save(storage.Get(), TRUE), STG_E_ACCESSDENIED);
    EXPECT_EQ(p.stream->IsDirty(), S_OK);
}

TEST(PreferencePersistenceTest, InitNewKeepsTheSetAndMakesItClean) {
    Persistent p = MakePersistent();
    ASSERT_EQ(p.Put(u"a", u"1"), S_OK);
    ASSERT_EQ(p.Put(u"b", u"2"), S_OK);
    const UINT count = p.ChangeCount();
    ComPtr<IStorage> storage = NewStorage();
    ASSERT_EQ(p.storage->InitNew(storage.Get()), S_OK);
    EXPECT_EQ(p.storage->IsDirty(), S_FALSE);
    EXPECT_EQ(p.ChangeCount(), count);
    EXPECT_EQ(p.Store().Pairs().size(), 2u);
    EXPECT_EQ(ContentsOf(storage.Get()), "");  // made, and nothing written

    EXPECT_EQ(p.storage->InitNew(nullptr), STG_E_INVALIDPOINTER);
    ASSERT_EQ(p.Put(u"c", u"3"), S_OK);
    ComPtr<IStream> held;
    ASSERT_EQ(storage->OpenStream(u"CONTENTS", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &held), S_OK);
    EXPECT_EQ(p.storage->InitNew(storage.Get()), STG_E_ACCESSDENIED);
    EXPECT_EQ(p.storage->IsDirty(), S_OK);
    EXPECT_EQ(p.storage->SaveCompleted(storage.Get()), S_OK);
    EXPECT_EQ(p.storage->HandsOffStorage(), S_OK);
}

TEST(PreferencePersistenceTest, ASetThatCouldNotBeLoadedBackIsNotSaved) {
    Persistent p = MakePersistent();
    ASSERT_EQ(p.Put(u"a", u"1"), S_OK);
    ComPtr<IStorage> storage = NewStorage();
    ASSERT_EQ(p.storage->Save(storage.Get(), FALSE), S_OK);
    const std::string stored = ContentsOf(storage.Get());

    ASSERT_EQ(p.Put(u"long", std::u16string(kStoredPreferenceTextLimit + 1, u'x')), S_OK);
    ULARGE_INTEGER size;
    ASSERT_EQ(p.stream->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, 8u + (8 + 2 * 1 + 2 * 1) + (8 + 2 * 4 + 2 * (kStoredPreferenceTextLimit + 1)));
    EXPECT_EQ(p.stream->GetSizeMax(nullptr), STG_E_INVALIDPOINTER);
    ComPtr<IStream> stream = StreamOf("");
    EXPECT_EQ(p.stream->Save(stream.Get(), TRUE), E_INVALIDARG);
    EXPECT_EQ(BytesOf(stream.Get()), "");
    EXPECT_EQ(p.storage->Save(storage.Get(), FALSE), E_INVALIDARG);
    EXPECT_EQ(ContentsOf(storage.Get()), stored);  // the stored set stays whole
    EXPECT_EQ(p.stream->IsDirty(), S_OK);
}

TEST(PreferencePersistenceTest, ClassAndInterfaces) {
    Persistent p = MakePersistent();
    CLSID id;
    ASSERT_EQ(p.stream->GetClassID(&id), S_OK);
    EXPECT_EQ(id, MakeGuid("{9F522F7B-A050-47F7-92E7-3450B5869457}"));
    ASSERT_EQ(p.storage->GetClassID(&id), S_OK);
    EXPECT_EQ(id, SorelEJTranslationEngineLib::CLSID_TranslationPreferences);
    ComPtr<IUnknown> persist;
    EXPECT_EQ(p.prefs->QueryInterface(IID_IPersist, persist.AsOutVoid()), E_NOINTERFACE);
    // Both faces belong to the one object.
    ComPtr<ITranslationPreferences2> back;
    ASSERT_EQ(p.stream.As(&back), S_OK);
    EXPECT_EQ(back.Get(), p.prefs.Get());
    ASSERT_EQ(p.storage.As(&back), S_OK);
    EXPECT_EQ(back.Get(), p.prefs.Get());
}

}  // namespace
}  // namespace pennaro::testing
