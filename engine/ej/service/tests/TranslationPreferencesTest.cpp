#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/service/DictionaryNames.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TypeLibrary.h"

namespace pennaro::testing {
namespace {

ComPtr<ITranslationPreferences2> NewPreferences() {
    ComPtr<ITranslationPreferences2> prefs;
    EXPECT_EQ(CreateTranslationPreferences(&prefs), S_OK);
    return prefs;
}

HRESULT Put(ITranslationPreferences2* prefs, std::u16string_view tag, std::u16string_view value) {
    return prefs->put_Preference(Bstr(tag).Get(), Bstr(value).Get());
}

HRESULT Get(ITranslationPreferences2* prefs, std::u16string_view tag, std::u16string& value) {
    Bstr out;
    const HRESULT hr = prefs->get_Preference(Bstr(tag).Get(), &out);
    if (SUCCEEDED(hr)) {
        EXPECT_FALSE(out.IsNull());
        value = out.View();
    }
    return hr;
}

UINT ChangeCount(ITranslationPreferences2* prefs) {
    UINT count = 0;
    EXPECT_EQ(prefs->get_ChangeCount(&count), S_OK);
    return count;
}

std::vector<std::u16string> Tags(ITranslationPreferences2* prefs) {
    Variant tags;
    EXPECT_EQ(prefs->get_PreferenceTags(&tags), S_OK);
    EXPECT_EQ(tags.vt, VT_ARRAY | VT_BSTR);
    std::vector<std::u16string> out;
    if (tags.vt != (VT_ARRAY | VT_BSTR)) return out;
    EXPECT_EQ(SafeArrayGetDim(tags.parray), 1u);
    const ULONGLONG count = SafeArrayElementCount(tags.parray);
    for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
        BSTR text = nullptr;
        SafeArrayGetElement(tags.parray, &i, &text);
        out.emplace_back(BstrView(text));
        SysFreeString(text);
    }
    return out;
}

TEST(TranslationPreferencesTest, TagsAreOrderedByCodeUnits) {
    ComPtr<ITranslationPreferences2> prefs = NewPreferences();
    EXPECT_TRUE(Tags(prefs.Get()).empty());  // still an array, of no elements
    for (const char16_t* tag :
         {u"html", u"Dictionary_2", u"HTML", u"Dictionary_10", u"", u"\uFF21"}) {
        ASSERT_EQ(Put(prefs.Get(), tag, u"1"), S_OK);
    }
    const std::vector<std::u16string> expected = {u"",     u"Dictionary_10", u"Dictionary_2",
                                                  u"HTML", u"html",          u"\uFF21"};
    EXPECT_EQ(Tags(prefs.Get()), expected);
}

// The object itself, for its dirty flag, with the interface holding it.
struct Made {
    TranslationPreferences* object = nullptr;
    ComPtr<ITranslationPreferences2> prefs;
};

Made MakePreferences() {
    Made made;
    CComObject<TranslationPreferences>* object = nullptr;
    EXPECT_EQ(CComObject<TranslationPreferences>::CreateInstance(&object), S_OK);
    made.object = object;
    made.prefs = static_cast<ITranslationPreferences2*>(object);
    return made;
}

TEST(TranslationPreferencesTest, CountedChanges) {
    Made m = MakePreferences();
    ITranslationPreferences2* prefs = m.prefs.Get();
    EXPECT_EQ(ChangeCount(prefs), 0u);
    EXPECT_FALSE(m.object->Store().IsDirty());

    // The same value twice: one counted change.
    ASSERT_EQ(Put(prefs, u"Politeness", u"Desu"), S_OK);
    EXPECT_TRUE(m.object->Store().IsDirty());
    m.object->Store().ClearDirty();
    ASSERT_EQ(Put(prefs, u"Politeness", u"Desu"), S_OK);
    EXPECT_EQ(ChangeCount(prefs), 1u);
    EXPECT_FALSE(m.object->Store().IsDirty());

    // An empty value is a value; clearing removes the tag.
    std::u16string value = u"unchanged";
    ASSERT_EQ(Put(prefs, u"HTML", u""), S_OK);
    EXPECT_EQ(Get(prefs, u"HTML", value), S_OK);
    EXPECT_EQ(value, u"");
    EXPECT_EQ(prefs->ClearPreference(Bstr(u"HTML").Get()), S_OK);
    value = u"unchanged";
    EXPECT_EQ(Get(prefs, u"HTML", value), E_INVALIDARG);
    EXPECT_EQ(value, u"unchanged");
    EXPECT_EQ(prefs->ClearPreference(Bstr(u"HTML").Get()), E_INVALIDARG);
    EXPECT_EQ(ChangeCount(prefs), 3u);

    // A null tag is the empty tag.
    ASSERT_EQ(prefs->put_Preference(nullptr, Bstr(u"x").Get()), S_OK);
    EXPECT_EQ(Get(prefs, u"", value), S_OK);
    EXPECT_EQ(value, u"x");
    ASSERT_EQ(prefs->put_Preference(Bstr(u"").Get(), nullptr), S_OK);
    Bstr out;
    ASSERT_EQ(prefs->get_Preference(nullptr, &out), S_OK);
    EXPECT_EQ(out.View(), u"");
    EXPECT_EQ(ChangeCount(prefs), 5u);

    EXPECT_EQ(prefs->IncrementChangeCount(), S_OK);
    EXPECT_EQ(ChangeCount(prefs), 6u);
}

TEST(TranslationPreferencesTest, ClearAllCountsOnceAndOnlyWhenNotEmpty) {
    ComPtr<ITranslationPreferences2> prefs = NewPreferences();
    ASSERT_EQ(prefs->ClearAllPreferences(), S_OK);
    EXPECT_EQ(ChangeCount(prefs.Get()), 0u);
    Put(prefs.Get(), u"a", u"1");
    Put(prefs.Get(), u"b", u"2");
    ASSERT_EQ(prefs->ClearAllPreferences(), S_OK);
    EXPECT_EQ(ChangeCount(prefs.Get()), 3u);
    EXPECT_TRUE(Tags(prefs.Get()).empty());
}

TEST(TranslationPreferencesTest, CloneCopiesWithoutTouchingTheSource) {
    Made source = MakePreferences();
    for (const char16_t* tag : {u"a", u"b", u"c"}) Put(source.prefs.Get(), tag, tag);
    source.object->Store().ClearDirty();
    EXPECT_EQ(source.prefs->Clone(nullptr), E_INVALIDARG);

    ComPtr<IDispatch> copied;
    ASSERT_EQ(source.prefs->Clone(&copied), S_OK);
    ComPtr<ITranslationPreferences2> copy;
    ASSERT_EQ(copied.As(&copy), S_OK);
    EXPECT_EQ(Tags(copy.Get()), Tags(source.prefs.Get()));
    EXPECT_EQ(ChangeCount(copy.Get()), 3u);
    INT pid = 0, token = 0;
    ComPtr<IInternalObjectIdentification> identity;
    ASSERT_EQ(copy.As(&identity), S_OK);
    ASSERT_EQ(identity->GetInternalObjectID(&pid, &token), S_OK);
    EXPECT_TRUE(
        TranslationPreferences::FromToken(static_cast<std::uint32_t>(token))->Store().IsDirty());

    EXPECT_EQ(ChangeCount(source.prefs.Get()), 3u);
    EXPECT_FALSE(source.object->Store().IsDirty());
}

TEST(TranslationPreferencesTest, MergeWritesDifferingValuesOnly) {
    ComPtr<ITranslationPreferences2> target = NewPreferences();
    ComPtr<ITranslationPreferences2> source = NewPreferences();
    Put(target.Get(), u"keep", u"1");
    Put(target.Get(), u"same", u"s");
    Put(target.Get(), u"differ", u"old");
    Put(source.Get(), u"same", u"s");
    Put(source.Get(), u"differ", u"new");
    Put(source.Get(), u"added", u"");
    const UINT before = ChangeCount(target.Get());
    const UINT sourceBefore = ChangeCount(source.Get());

    ASSERT_EQ(target->MergeInPreferences(source.Get()), S_OK);
    EXPECT_EQ(ChangeCount(target.Get()), before + 2);
    std::u16string value;
    EXPECT_EQ(Get(target.Get(), u"keep", value), S_OK);
    EXPECT_EQ(value, u"1");
    EXPECT_EQ(Get(target.Get(), u"differ", value), S_OK);
    EXPECT_EQ(value, u"new");
    EXPECT_EQ(Get(target.Get(), u"added", value), S_OK);
    EXPECT_EQ(ChangeCount(source.Get()), sourceBefore);

    // Into itself: nothing changes.
    const UINT now = ChangeCount(target.Get());
    ASSERT_EQ(target->MergeInPreferences(target.Get()), S_OK);
    EXPECT_EQ(ChangeCount(target.Get()), now);

    EXPECT_EQ(target->MergeInPreferences(nullptr), E_INVALIDARG);
    ComPtr<RecordingErrorSink> notPreferences = MakeObject<RecordingErrorSink>();
    EXPECT_EQ(target->MergeInPreferences(notPreferences.Get()), E_NOINTERFACE);
}

TEST(TranslationPreferencesTest, InterfacesAndIdentity) {
    ComPtr<ITranslationPreferences2> prefs = NewPreferences();
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(prefs.As(&support), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IidOf<ITranslationPreferences2>()), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IidOf<IInternalObjectIdentification>()), S_FALSE);
    ComPtr<IUnknown> factory;  // no class object of its own
    EXPECT_EQ(prefs->QueryInterface(IID_IClassFactory, factory.AsOutVoid()), E_NOINTERFACE);

    ComPtr<IInternalObjectIdentification> first, second;
    ASSERT_EQ(prefs.As(&first), S_OK);
    ComPtr<ITranslationPreferences2> other = NewPreferences();
    ASSERT_EQ(other.As(&second), S_OK);
    INT pid = 0, token1 = 0, token2 = 0;
    ASSERT_EQ(first->GetInternalObjectID(&pid, &token1), S_OK);
    EXPECT_EQ(pid, static_cast<INT>(getpid()));
    ASSERT_EQ(second->GetInternalObjectID(&pid, &token2), S_OK);
    EXPECT_NE(token1, 0);
    EXPECT_NE(token1, token2);
    TranslationPreferences* found =
        TranslationPreferences::FromToken(static_cast<std::uint32_t>(token1));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(static_cast<ITranslationPreferences2*>(found), prefs.Get());
    // A released object's token finds nothing.
    other.Reset();
    second.Reset();
    EXPECT_EQ(TranslationPreferences::FromToken(static_cast<std::uint32_t>(token2)), nullptr);
}

std::string ModulePath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    return std::string(path, n > 0 ? static_cast<size_t>(n) : 0);
}

TEST(TranslationPreferencesTest, ReachedLateBound) {
    const std::string exe = ModulePath();
    const std::u16string path(exe.begin(), exe.end());
    // ITranslationPreferences2 is described by the library both engines share.
    ComPtr<ITypeLib> library;
    ASSERT_EQ(TypeLibraryOf(TypeLibrary_TranslationEngineInterfacesLib(), &library), S_OK);
    ASSERT_EQ(RegisterTypeLib(library.Get(), path.c_str(), nullptr), S_OK);

    ComPtr<ITranslationPreferences2> prefs = NewPreferences();
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(prefs.As(&dispatch), S_OK);
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Preference")};
    DISPID id = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 1);

    // put: the value is the named argument DISPID_PROPERTYPUT.
    Variant args[2] = {Variant(u"Dearu"), Variant(u"Politeness")};
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS put{args, &putId, 2, 1};
    ASSERT_EQ(
        dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
        S_OK);
    Variant tag(u"Politeness");
    DISPPARAMS get{&tag, nullptr, 1, 0};
    Variant result;
    ASSERT_EQ(
        dispatch->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &get, &result, nullptr, nullptr),
        S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(BstrView(result.bstrVal), u"Dearu");
}

TEST(TranslationPreferencesTest, FourThreadsWriteAndReadOneObject) {
    ComPtr<ITranslationPreferences2> prefs = NewPreferences();
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&prefs, t] {
            const std::u16string own = u"tag" + std::u16string(1, static_cast<char16_t>(u'0' + t));
            for (int i = 0; i < kRounds; ++i) {
                Put(prefs.Get(), own, i % 2 ? u"odd" : u"even");
                Put(prefs.Get(), u"shared", own);
                std::u16string value;
                Get(prefs.Get(), u"shared", value);
                Tags(prefs.Get());
                ChangeCount(prefs.Get());
                if (i % 50 == 0) prefs->ClearPreference(Bstr(u"shared").Get());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<std::u16string> tags = Tags(prefs.Get());
    for (int t = 0; t < 4; ++t) {
        const std::u16string own = u"tag" + std::u16string(1, static_cast<char16_t>(u'0' + t));
        std::u16string value;
        EXPECT_EQ(Get(prefs.Get(), own, value), S_OK);
        EXPECT_EQ(value, u"odd");  // the last round is odd
    }
}

TEST(PreferencesAccessorTest, ReadsWritesAndFlags) {
    ComPtr<ITranslationPreferences2> prefs = NewPreferences();
    PreferencesAccessor accessor(prefs.Get());
    ASSERT_TRUE(accessor.HasPreferences());
    accessor.PutPreferenceA("Politeness", "Dearu");
    EXPECT_EQ(accessor.GetPreferenceW(u"Politeness"), u"Dearu");
    EXPECT_EQ(accessor.GetPreferenceA("Politeness"), "Dearu");
    EXPECT_EQ(accessor.GetPreferenceW(u"absent"), u"");
    accessor.PutPreference(u"\u8F9E\u66F8", u"\u30C6\u30B9\u30C8");
    EXPECT_EQ(accessor.GetPreferenceA("\x8E\xAB\x8F\x91"), "\x83\x65\x83\x58\x83\x67");

    struct FlagCase {
        const char16_t* value;  // null: absent
        bool on;
    } flags[] = {{nullptr, false}, {u"", false},    {u"0", false},  {u"1", true},
                 {u"12abc", true}, {u"abc", false}, {u"00", false}, {u"-1", true}};
    for (const FlagCase& f : flags) {
        PreferencesAccessor(prefs.Get()).PutPreference(u"flag", u"placeholder");
        prefs->ClearPreference(Bstr(u"flag").Get());
        if (f.value) accessor.PutPreference(u"flag", f.value);
        EXPECT_EQ(accessor.GetBoolPreference("flag"), f.on) << (f.value ? "value" : "absent");
    }

    PreferencesAccessor none(nullptr);
    EXPECT_FALSE(none.HasPreferences());
    EXPECT_EQ(none.GetPreferenceA("x"), "");
    EXPECT_FALSE(none.GetBoolPreference("x"));
    EXPECT_TRUE(none.GetDictionaryList().empty());
    EXPECT_THROW(none.GetPreferenceW(u"x"), long);
    EXPECT_THROW(none.PutPreference(u"x", u"y"), long);
}

TEST(PreferencesAccessorTest, DictionaryList) {
    ComPtr<ITranslationPreferences2> prefs = NewPreferences();
    PreferencesAccessor accessor(prefs.Get());
    // Index 1 empty and index 2 not: one dictionary.
    accessor.PutPreference(u"Dictionary_0", u"builtin://a.sdej");
    accessor.PutPreference(u"Dictionary_1", u"");
    accessor.PutPreference(u"Dictionary_2", u"file:///b.mquej");
    EXPECT_EQ(accessor.GetDictionaryList(), std::vector<std::u16string>{u"builtin://a.sdej"});

    // Writing two entries writes the terminator and leaves higher tags.
    accessor.PutPreference(u"Dictionary_3", u"file:///c.td");
    accessor.PutDictionaryList({u"x.sdej", u"y.mquej"});
    std::u16string value;
    EXPECT_EQ(Get(prefs.Get(), u"Dictionary_2", value), S_OK);
    EXPECT_EQ(value, u"");
    EXPECT_EQ(Get(prefs.Get(), u"Dictionary_3", value), S_OK);
    EXPECT_EQ(value, u"file:///c.td");
    EXPECT_EQ(accessor.GetDictionaryList(), (std::vector<std::u16string>{u"x.sdej", u"y.mquej"}));
    EXPECT_EQ(GetDictionaryListOfPreferences(prefs.Get()), (std::vector<std::string>{"x.sdej", "y.mquej"}));

    accessor.PutDictionaryList({});
    EXPECT_TRUE(accessor.GetDictionaryList().empty());
    EXPECT_EQ(DictionaryTag(10), u"Dictionary_10");
}

}  // namespace
}  // namespace pennaro::testing
