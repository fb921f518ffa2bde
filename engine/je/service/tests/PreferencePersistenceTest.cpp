#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/StoredPreferences.h"
#include "engine/common/tests/PreferenceStreamBytes.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "engine/je/service/TranslationPreferences.h"
#include "platform/com/ComPtr.h"

namespace pennaro::testing {
namespace {

using Pairs = std::vector<PreferenceStore::Pair>;

using Persistent = PersistentSet<je::TranslationPreferences>;

Persistent MakePersistent() { return MakePersistentSet<je::TranslationPreferences>(); }

// One known pair, clean, with the change count it had.
Persistent MakeKnown() {
    Persistent made = MakePersistent();
    EXPECT_EQ(made.Put(u"Politeness", u"Dearu"), S_OK);
    made.Store().ClearDirty();
    return made;
}

void ExpectKnownSetKept(Persistent& p, const char* what) {
    EXPECT_EQ(p.Store().Pairs(), (Pairs{{u"Politeness", u"Dearu"}})) << what;
    EXPECT_EQ(p.ChangeCount(), 1u) << what;
    EXPECT_EQ(p.stream->IsDirty(), S_FALSE) << what;
}

const std::string kTwoRecords = Le32(2) + Le32(2) + Text(u"A") + Text(u"") + Text(u"B") + Text(u"x");

TEST(JePreferencePersistenceTest, ExactBytes) {
    const struct {
        Pairs pairs;
        std::string bytes;
    } cases[] = {
        {{}, std::string("\x02\0\0\0\0\0\0\0", 8)},
        {{{u"B", u"x"}, {u"A", u""}},
         Le32(2) + Le32(2) + std::string("\x01\0\0\0\x41\0\0\0\0\0\x01\0\0\0\x42\0\x01\0\0\0\x78\0", 22)},
    };
    for (const auto& c : cases) {
        Persistent p = MakePersistent();
        for (const auto& [tag, value] : c.pairs) ASSERT_EQ(p.Put(tag, value), S_OK);
        // The size a save writes, not a fixed figure.
        ULARGE_INTEGER size;
        ASSERT_EQ(p.stream->GetSizeMax(&size), S_OK);
        EXPECT_EQ(size.QuadPart, c.bytes.size());
        ComPtr<IStream> stream = StreamOf("");
        ASSERT_EQ(p.stream->Save(stream.Get(), FALSE), S_OK);
        EXPECT_EQ(BytesOf(stream.Get()), c.bytes);
        ComPtr<IStorage> storage = NewStorage();
        ASSERT_EQ(p.storage->Save(storage.Get(), FALSE), S_OK);
        EXPECT_EQ(ContentsOf(storage.Get()), c.bytes);
    }
    EXPECT_EQ(kTwoRecords.size(), 30u);
}

TEST(JePreferencePersistenceTest, TextLengthsAtTheLimit) {
    // 102400 units load; 102401 are refused on reading and on writing.
    const std::u16string longest(kStoredPreferenceTextLimit, u'v');
    Persistent p = MakeKnown();
    ComPtr<IStream> stream = StreamOf(Le32(2) + Le32(1) + Text(u"n") + Text(longest));
    ASSERT_EQ(p.stream->Load(stream.Get()), S_OK);
    EXPECT_EQ(p.Store().Pairs(), (Pairs{{u"n", longest}}));

    Persistent q = MakeKnown();
    stream = StreamOf(Le32(2) + Le32(1) + Text(u"n") + Le32(kStoredPreferenceTextLimit + 1) +
                      std::string(2 * (kStoredPreferenceTextLimit + 1), 'v'));
    EXPECT_EQ(q.stream->Load(stream.Get()), STG_E_READFAULT);
    ExpectKnownSetKept(q, "over the limit");

    ASSERT_EQ(q.Put(u"long", std::u16string(kStoredPreferenceTextLimit + 1, u'x')), S_OK);
    ComPtr<IStream> out = StreamOf("");
    EXPECT_EQ(q.stream->Save(out.Get(), TRUE), E_INVALIDARG);
    EXPECT_EQ(BytesOf(out.Get()), "");
    ComPtr<IStorage> storage = NewStorage();
    EXPECT_EQ(q.storage->Save(storage.Get(), FALSE), E_INVALIDARG);
    EXPECT_EQ(ContentsOf(storage.Get()), "missing");
    EXPECT_EQ(q.stream->IsDirty(), S_OK);
}

TEST(JePreferencePersistenceTest, ForeignVersionsAndCutStreamsLeaveTheObject) {
    std::vector<std::pair<std::string, std::string>> cases = {
        {"version 1", Le32(1) + Le32(0)},
        {"version 1 with a record", Le32(1) + Le32(1) + Text(u"a") + Text(u"1")},
        {"version 3", Le32(3) + Le32(0)},
    };
    // The two-record stream cut after every byte but the last.
    for (std::size_t cut = 0; cut < kTwoRecords.size(); ++cut) {
        cases.emplace_back("cut at " + std::to_string(cut), kTwoRecords.substr(0, cut));
    }
    for (const auto& [what, bytes] : cases) {
        Persistent p = MakeKnown();
        ComPtr<IStream> stream = StreamOf(bytes);
        EXPECT_EQ(p.stream->Load(stream.Get()), STG_E_READFAULT) << what;
        ExpectKnownSetKept(p, what.c_str());
        ComPtr<IStorage> storage = NewStorage();
        WriteContents(storage.Get(), bytes);
        EXPECT_EQ(p.storage->Load(storage.Get()), STG_E_READFAULT) << what;
        ExpectKnownSetKept(p, what.c_str());
    }
    Persistent p = MakeKnown();
    EXPECT_EQ(p.stream->Load(nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(p.storage->Load(nullptr), STG_E_INVALIDPOINTER);
    ComPtr<IStorage> empty = NewStorage();
    EXPECT_EQ(p.storage->Load(empty.Get()), STG_E_FILENOTFOUND);
    ExpectKnownSetKept(p, "nothing to load");
}

TEST(JePreferencePersistenceTest, LoadIsNoChange) {
    Persistent source = MakePersistent();
    const Pairs pairs = {{u"", u"empty tag"},
                         {u"Dictionary_0", u"builtin://Quillon J to E Dictionary.sdje"},
                         {u"Dictionary_1", u""},
                         {u"Wide", u"日本語 \U0001F600"}};
    for (const auto& [tag, value] : pairs) ASSERT_EQ(source.Put(tag, value), S_OK);
    ComPtr<IStorage> storage = NewStorage();
    ASSERT_EQ(source.storage->Save(storage.Get(), FALSE), S_OK);

    Persistent fresh = MakePersistent();
    ASSERT_EQ(fresh.storage->Load(storage.Get()), S_OK);
    EXPECT_EQ(fresh.Store().Pairs(), pairs);
    EXPECT_EQ(fresh.ChangeCount(), 0u);
    EXPECT_EQ(fresh.stream->IsDirty(), S_FALSE);

    // A dirty object stays dirty, its count unchanged; the old table is gone.
    Persistent dirty = MakePersistent();
    ASSERT_EQ(dirty.Put(u"Old", u"1"), S_OK);
    ComPtr<IStream> stream = StreamOf(kTwoRecords);
    ASSERT_EQ(dirty.stream->Load(stream.Get()), S_OK);
    EXPECT_EQ(dirty.Store().Pairs(), (Pairs{{u"A", u""}, {u"B", u"x"}}));
    EXPECT_EQ(dirty.ChangeCount(), 1u);
    EXPECT_EQ(dirty.stream->IsDirty(), S_OK);
}

TEST(JePreferencePersistenceTest, WhichSavesClearTheDirtyFlag) {
    Persistent p = MakePersistent();
    ASSERT_EQ(p.Put(u"a", u"1"), S_OK);
    ComPtr<IStream> stream = StreamOf("");
    ASSERT_EQ(p.stream->Save(stream.Get(), FALSE), S_OK);
    EXPECT_EQ(p.stream->IsDirty(), S_OK);
    ComPtr<IStorage> storage = NewStorage();
    ASSERT_EQ(p.storage->Save(storage.Get(), FALSE), S_OK);
    EXPECT_EQ(p.storage->IsDirty(), S_FALSE);
    ASSERT_EQ(p.Put(u"a", u"2"), S_OK);
    ASSERT_EQ(p.stream->Save(stream.Get(), TRUE), S_OK);
    EXPECT_EQ(p.stream->IsDirty(), S_FALSE);
    EXPECT_EQ(p.ChangeCount(), 2u);
    ASSERT_EQ(p.Put(u"b", u""), S_OK);
    ASSERT_EQ(p.storage->InitNew(storage.Get()), S_OK);
    EXPECT_EQ(p.storage->IsDirty(), S_FALSE);
    EXPECT_EQ(p.Store().Pairs().size(), 2u);
}

TEST(JePreferencePersistenceTest, EitherEngineReadsWhatTheOtherWrote) {
    ComPtr<ITranslationPreferences2> ej;
    ASSERT_EQ(CreateTranslationPreferences(&ej), S_OK);
    ASSERT_EQ(ej->put_Preference(Bstr(u"Politeness").Get(), Bstr(u"Dearu").Get()), S_OK);
    ASSERT_EQ(ej->put_Preference(Bstr(u"Dictionary_0").Get(), Bstr(u"").Get()), S_OK);
    ComPtr<IPersistStorage> ejStorage;
    ASSERT_EQ(ej.As(&ejStorage), S_OK);
    ComPtr<IStorage> storage = NewStorage();
    ASSERT_EQ(ejStorage->Save(storage.Get(), FALSE), S_OK);

    Persistent je = MakePersistent();
    ASSERT_EQ(je.storage->Load(storage.Get()), S_OK);
    EXPECT_EQ(je.Store().Pairs(), (Pairs{{u"Dictionary_0", u""}, {u"Politeness", u"Dearu"}}));

    ASSERT_EQ(je.Put(u"UseFuzzy", u"0"), S_OK);
    ComPtr<IStorage> back = NewStorage();
    ASSERT_EQ(je.storage->Save(back.Get(), FALSE), S_OK);
    ASSERT_EQ(ejStorage->Load(back.Get()), S_OK);
    BSTR value = nullptr;
    ASSERT_EQ(ej->get_Preference(Bstr(u"UseFuzzy").Get(), &value), S_OK);
    EXPECT_EQ(BstrView(value), u"0");
    SysFreeString(value);
}

TEST(JePreferencePersistenceTest, ClassAndInterfaces) {
    Persistent p = MakePersistent();
    CLSID id;
    ASSERT_EQ(p.stream->GetClassID(&id), S_OK);
    EXPECT_EQ(id, MakeGuid("{E13F5F12-762A-499E-A86B-15DB59AE8092}"));
    ASSERT_EQ(p.storage->GetClassID(&id), S_OK);
    EXPECT_EQ(id, ZRJETranslationEngineLib::CLSID_TranslationPreferences);
    ComPtr<IUnknown> other;
    EXPECT_EQ(p.prefs->QueryInterface(IID_IPersist, other.AsOutVoid()), E_NOINTERFACE);
    EXPECT_EQ(p.prefs->QueryInterface(IidOf<IInternalObjectIdentification>(), other.AsOutVoid()),
              E_NOINTERFACE);
    EXPECT_EQ(p.stream->GetSizeMax(nullptr), STG_E_INVALIDPOINTER);
    ComPtr<ISupportErrorInfo> errors;
    ASSERT_EQ(p.prefs.As(&errors), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IidOf<ITranslationPreferences2>()), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IidOf<IDictionaryNameInfo>()), S_FALSE);
}

}  // namespace
}  // namespace pennaro::testing
