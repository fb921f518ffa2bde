#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/CoClass.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/tests/TestInterfaces.h"

namespace pennaro::testing {
namespace {

class Thing : public CComObjectRootEx<CComMultiThreadModel>, public ITestPlain {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<Thing, ITestPlain>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT Ping(LONG value, LONG* echo) override {
        *echo = value;
        return S_OK;
    }
};

ComPtr<IUnknown> MakeThing() {
    CComObject<Thing>* made = nullptr;
    CComObject<Thing>::CreateInstance(&made);
    return ComPtr<IUnknown>(static_cast<ITestPlain*>(made));
}

// A moniker of the test's own, known to the table only by its display name.
class ForeignMoniker final : public SimpleComObject<IMoniker> {
public:
    explicit ForeignMoniker(std::u16string name) : name_(std::move(name)) {}
    HRESULT IsEqual(IMoniker* other) override {
        std::u16string theirs;
        return SUCCEEDED(MonikerDisplayName(other, &theirs)) && theirs == name_ ? S_OK : S_FALSE;
    }
    HRESULT Hash(DWORD* hash) override {
        *hash = HashOfDisplayName(name_);
        return S_OK;
    }
    HRESULT GetDisplayName(LPOLESTR* name) override {
        *name = static_cast<LPOLESTR>(CoTaskMemAlloc((name_.size() + 1) * sizeof(char16_t)));
        std::memcpy(*name, name_.c_str(), (name_.size() + 1) * sizeof(char16_t));
        return S_OK;
    }
    HRESULT ComposeWith(IMoniker*, BOOL, IMoniker**) override { return E_NOTIMPL; }

private:
    ~ForeignMoniker() override = default;
    std::u16string name_;
};

constexpr CLSID kSomeClass = MakeGuid("{5D0C2A41-7E3B-4C61-9A0E-1F2B3C4D5EA1}");

class RunningObjectTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(RunningObjectTableTest, MonikerEquality) {
    ComPtr<IMoniker> a, b, c, file, sameFile, otherFile;
    CreateClassMoniker(kSomeClass, &a);
    CreateClassMoniker(kSomeClass, &b);
    CreateClassMoniker(CLSID_LibraryCalculator, &c);
    CreateFileMoniker(u"/tmp/Doc.txt", &file);
    CreateFileMoniker(u"/TMP/doc.TXT", &sameFile);
    CreateFileMoniker(u"/tmp/other.txt", &otherFile);
    EXPECT_EQ(a->IsEqual(b.Get()), S_OK);
    EXPECT_EQ(a->IsEqual(c.Get()), S_FALSE);
    EXPECT_EQ(file->IsEqual(sameFile.Get()), S_OK);
    EXPECT_EQ(file->IsEqual(otherFile.Get()), S_FALSE);
    EXPECT_EQ(file->IsEqual(a.Get()), S_FALSE);
    DWORD h1 = 0, h2 = 0;
    file->Hash(&h1);
    sameFile->Hash(&h2);
    EXPECT_EQ(h1, h2);
}

TEST_F(RunningObjectTableTest, RegisterGetEnumerateRevoke) {
    ComPtr<IRunningObjectTable> table;
    ASSERT_EQ(GetRunningObjectTable(0, &table), S_OK);
    ComPtr<IUnknown> document = MakeThing();
    ComPtr<IMoniker> name;
    CreateFileMoniker(u"/data/Letter.txt", &name);
    DWORD documentCookie = 0;
    ASSERT_EQ(table->Register(0, document.Get(), name.Get(), &documentCookie), S_OK);

    ComPtr<IUnknown> active = MakeThing();
    DWORD activeCookie = 0;
    ASSERT_EQ(RegisterActiveObject(active.Get(), kSomeClass, ACTIVEOBJECT_STRONG, &activeCookie), S_OK);
    DWORD duplicate = 0;
    EXPECT_EQ(RegisterActiveObject(active.Get(), kSomeClass, ACTIVEOBJECT_STRONG, &duplicate),
              MK_S_MONIKERALREADYREGISTERED);

    ComPtr<IUnknown> found;
    ASSERT_EQ(GetActiveObject(kSomeClass, nullptr, &found), S_OK);
    EXPECT_TRUE(IsSameObject(found.Get(), active.Get()));
    ComPtr<IMoniker> lookup;
    CreateFileMoniker(u"/data/letter.TXT", &lookup);
    EXPECT_EQ(table->IsRunning(lookup.Get()), S_OK);
    ASSERT_EQ(table->GetObject(lookup.Get(), &found), S_OK);
    EXPECT_TRUE(IsSameObject(found.Get(), document.Get()));

    ComPtr<IEnumMoniker> running;
    ASSERT_EQ(table->EnumRunning(&running), S_OK);
    IMoniker* names[4] = {};
    ULONG fetched = 0;
    EXPECT_EQ(running->Next(4, names, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i) names[i]->Release();

    EXPECT_EQ(RevokeActiveObject(duplicate, nullptr), S_OK);
    EXPECT_EQ(RevokeActiveObject(activeCookie, nullptr), S_OK);
    EXPECT_EQ(GetActiveObject(kSomeClass, nullptr, &found), MK_E_UNAVAILABLE);
    EXPECT_EQ(RevokeActiveObject(activeCookie, nullptr), E_INVALIDARG);
    EXPECT_EQ(table->Revoke(documentCookie), S_OK);
    EXPECT_EQ(table->IsRunning(lookup.Get()), S_FALSE);
}

TEST_F(RunningObjectTableTest, MonikerOfAnotherImplementationFindsTheEntry) {
    ComPtr<IRunningObjectTable> table;
    ASSERT_EQ(GetRunningObjectTable(0, &table), S_OK);
    ComPtr<IUnknown> document = MakeThing();
    ComPtr<IMoniker> name;
    CreateFileMoniker(u"/data/Report.txt", &name);
    DWORD cookie = 0;
    ASSERT_EQ(table->Register(0, document.Get(), name.Get(), &cookie), S_OK);

    ComPtr<IMoniker> foreign;
    foreign.Attach(new ForeignMoniker(u"/DATA/report.TXT"));
    EXPECT_EQ(name->IsEqual(foreign.Get()), S_OK);
    EXPECT_EQ(table->IsRunning(foreign.Get()), S_OK);
    ComPtr<IUnknown> found;
    ASSERT_EQ(table->GetObject(foreign.Get(), &found), S_OK);
    EXPECT_TRUE(IsSameObject(found.Get(), document.Get()));
    DWORD ours = 0, theirs = 0;
    name->Hash(&ours);
    ComPtr<IMoniker> exact;
    exact.Attach(new ForeignMoniker(u"/data/Report.txt"));
    exact->Hash(&theirs);
    EXPECT_EQ(ours, theirs);

    ComPtr<IMoniker> other;
    other.Attach(new ForeignMoniker(u"/data/Report.txt.bak"));
    EXPECT_EQ(table->IsRunning(other.Get()), S_FALSE);
    EXPECT_EQ(table->Revoke(cookie), S_OK);
}

ComPtr<IMoniker> ClassFile(REFCLSID clsid, const char16_t* path) {
    ComPtr<IMoniker> classPart, filePart, composite;
    CreateClassMoniker(clsid, &classPart);
    CreateFileMoniker(path, &filePart);
    EXPECT_EQ(classPart->ComposeWith(filePart.Get(), FALSE, &composite), S_OK);
    return composite;
}

TEST_F(RunningObjectTableTest, CompositeMonikersCompareByParts) {
    struct Case {
        CLSID leftClass;
        const char16_t* leftPath;
        CLSID rightClass;
        const char16_t* rightPath;
        bool equal;
    };
    const Case cases[] = {
        {kSomeClass, u"/d/a.txt", kSomeClass, u"/d/a.txt", true},
        {kSomeClass, u"/d/a.txt", kSomeClass, u"/D/A.TXT", true},
        {kSomeClass, u"/d/a.txt", kSomeClass, u"/d/b.txt", false},
        {kSomeClass, u"/d/a.txt", CLSID_LibraryCalculator, u"/d/a.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.equal);
        ComPtr<IMoniker> left = ClassFile(c.leftClass, c.leftPath);
        ComPtr<IMoniker> right = ClassFile(c.rightClass, c.rightPath);
        EXPECT_EQ(left->IsEqual(right.Get()), c.equal ? S_OK : S_FALSE);
        EXPECT_EQ(right->IsEqual(left.Get()), c.equal ? S_OK : S_FALSE);
        DWORD h1 = 0, h2 = 0;
        left->Hash(&h1);
        right->Hash(&h2);
        EXPECT_EQ(h1 == h2, c.equal);
    }

    // The same parts in another order, or only one of them, are another name.
    ComPtr<IMoniker> classPart, filePart, reversed, both;
    CreateClassMoniker(kSomeClass, &classPart);
    CreateFileMoniker(u"/d/a.txt", &filePart);
    ASSERT_EQ(filePart->ComposeWith(classPart.Get(), FALSE, &reversed), S_OK);
    both = ClassFile(kSomeClass, u"/d/a.txt");
    EXPECT_EQ(both->IsEqual(reversed.Get()), S_FALSE);
    EXPECT_EQ(both->IsEqual(classPart.Get()), S_FALSE);
    EXPECT_EQ(both->IsEqual(filePart.Get()), S_FALSE);

    std::u16string name;
    ASSERT_EQ(MonikerDisplayName(both.Get(), &name), S_OK);
    EXPECT_EQ(name, u"clsid:5D0C2A41-7E3B-4C61-9A0E-1F2B3C4D5EA1:/d/a.txt");

    ComPtr<IMoniker> none;
    EXPECT_EQ(classPart->ComposeWith(filePart.Get(), TRUE, &none), MK_E_NEEDGENERIC);
    EXPECT_FALSE(none);

    // A composite registered in the table is found under an equal composite.
    ComPtr<IRunningObjectTable> table;
    ASSERT_EQ(GetRunningObjectTable(0, &table), S_OK);
    ComPtr<IUnknown> document = MakeThing();
    DWORD cookie = 0;
    ASSERT_EQ(table->Register(0, document.Get(), both.Get(), &cookie), S_OK);
    EXPECT_EQ(table->IsRunning(ClassFile(kSomeClass, u"/D/a.txt").Get()), S_OK);
    EXPECT_EQ(table->IsRunning(ClassFile(kSomeClass, u"/d/c.txt").Get()), S_FALSE);
    EXPECT_EQ(table->Revoke(cookie), S_OK);
}

TEST_F(RunningObjectTableTest, ActiveObjectFlags) {
    ComPtr<IUnknown> active = MakeThing();
    DWORD cookie = 0;
    ASSERT_EQ(RegisterActiveObject(active.Get(), kSomeClass, ACTIVEOBJECT_WEAK, &cookie), S_OK);
    ComPtr<IUnknown> found;
    ASSERT_EQ(GetActiveObject(kSomeClass, nullptr, &found), S_OK);
    EXPECT_TRUE(IsSameObject(found.Get(), active.Get()));
    EXPECT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);

    DWORD refused = 7;
    EXPECT_EQ(RegisterActiveObject(active.Get(), kSomeClass, 2, &refused), E_INVALIDARG);
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(GetActiveObject(kSomeClass, nullptr, &found), MK_E_UNAVAILABLE);
}

}  // namespace
}  // namespace pennaro::testing
