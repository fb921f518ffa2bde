#include <gtest/gtest.h>

#include "platform/com/CoClass.h"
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

}  // namespace
}  // namespace pennaro::testing
