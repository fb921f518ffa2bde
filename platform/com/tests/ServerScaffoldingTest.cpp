#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/com/ApartmentScope.h"
#include "platform/com/CoClass.h"
#include "platform/com/LocalServerProgram.h"
#include "platform/com/tests/TestInterfaces.h"
#include "platform/sync/MessageQueue.h"

namespace pennaro::testing {
namespace {

constexpr CLSID CLSID_Memory = MakeGuid("{5D0C2A41-7E3B-4C61-9A0E-1F2B3C4D5E81}");
constexpr CLSID CLSID_SealedMemory = MakeGuid("{5D0C2A41-7E3B-4C61-9A0E-1F2B3C4D5E82}");

// Remembers one number; Recall before Store fails with error info.
template <typename Self>
class MemoryBase : public CComObjectRootEx<CComMultiThreadModel>,
                   public IMemory,
                   public ISupportErrorInfo {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<Self, IMemory>(),
                                                 InterfaceEntryOf<Self, ISupportErrorInfo>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    static HRESULT UpdateRegistry(bool) { return S_OK; }

    HRESULT Store(LONG value) override {
        ObjectLock lock(this);
        value_ = value;
        stored_ = true;
        return S_OK;
    }
    HRESULT Recall(LONG* value) override {
        if (value == nullptr) return E_POINTER;
        ObjectLock lock(this);
        if (!stored_) return Self::Error(u"Nothing stored", IidOf<IMemory>(), E_UNEXPECTED);
        *value = value_;
        return S_OK;
    }
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
        return iid == IidOf<IMemory>() ? S_OK : S_FALSE;
    }

private:
    LONG value_ = 0;
    bool stored_ = false;
};

class Memory : public MemoryBase<Memory>, public CComCoClass<Memory, &CLSID_Memory> {};

class SealedMemory : public MemoryBase<SealedMemory>,
                     public CComCoClass<SealedMemory, &CLSID_SealedMemory> {
public:
    static constexpr bool kAggregatable = false;
};

const ObjectMapEntry kObjectMap[] = {ObjectEntry<Memory>(), ObjectEntry<SealedMemory>()};

// A calculator that offers IMemory by aggregating a Memory object.
class Outer : public CComObjectRootEx<CComMultiThreadModel>, public ICalculator {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<Outer, ICalculator>(),
            InterfaceEntryAggregate<Outer, &Outer::inner_>(IidOf<IMemory>()), InterfaceMapEnd()};
        return map;
    }
    HRESULT FinalConstruct() {
        IUnknown* self = nullptr;
        InternalQueryInterface(this, GetInterfaceMap(), IID_IUnknown,
                               reinterpret_cast<void**>(&self));
        // The inner object must not hold the outer one: drop the reference taken here.
        self->Release();
        return CoCreateInstance(CLSID_Memory, self, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&inner_));
    }
    void FinalRelease() {
        if (inner_) inner_->Release();
    }
    HRESULT Add(LONG a, LONG b, LONG* sum) override {
        *sum = a + b;
        return S_OK;
    }
    HRESULT Divide(LONG, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT ThreadId(DWORD*) override { return E_NOTIMPL; }

    IUnknown* inner_ = nullptr;
};

class ServerScaffoldingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        module_.Init(kObjectMap);
        ASSERT_EQ(module_.RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE), S_OK);
    }
    void TearDown() override {
        module_.RevokeClassObjects();
        module_.Term();
        EXPECT_EQ(module_.GetLockCount(), 0);
        CoUninitialize();
    }
    CComModule module_;
};

TEST_F(ServerScaffoldingTest, AggregatedObjectAnswersThroughItsOuterObject) {
    CComObject<Outer>* made = nullptr;
    ASSERT_EQ(CComObject<Outer>::CreateInstance(&made), S_OK);
    ComPtr<ICalculator> outer(made);
    EXPECT_EQ(module_.GetLockCount(), 2);  // the outer and the inner object

    ComPtr<IMemory> memory;
    ASSERT_EQ(outer.As(&memory), S_OK);
    ASSERT_EQ(memory->Store(7), S_OK);
    // Every interface leads back to the outer object's identity and interfaces.
    ComPtr<ICalculator> back;
    ASSERT_EQ(memory.As(&back), S_OK);
    EXPECT_EQ(back.Get(), outer.Get());
    EXPECT_TRUE(IsSameObject(memory.Get(), outer.Get()));
    LONG value = 0;
    ASSERT_EQ(memory->Recall(&value), S_OK);
    EXPECT_EQ(value, 7);

    outer.Reset();
    back.Reset();
    EXPECT_EQ(module_.GetLockCount(), 2);  // memory still holds the aggregate
    memory.Reset();
    EXPECT_EQ(module_.GetLockCount(), 0);
}

TEST_F(ServerScaffoldingTest, NonAggregatableClassRefusesAnOuterObject) {
    CComObject<Outer>* made = nullptr;
    ASSERT_EQ(CComObject<Outer>::CreateInstance(&made), S_OK);
    ComPtr<ICalculator> outer(made);
    IUnknown* inner = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_SealedMemory, outer.Get(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&inner)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(inner, nullptr);
    // Aggregation must ask for IUnknown.
    EXPECT_EQ(CoCreateInstance(CLSID_Memory, outer.Get(), CLSCTX_INPROC_SERVER, IidOf<IMemory>(),
                               reinterpret_cast<void**>(&inner)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(module_.GetLockCount(), 2);  // nothing new was left behind
    ComPtr<IMemory> alone;
    EXPECT_EQ(CoCreateInstance(CLSID_SealedMemory, nullptr, CLSCTX_INPROC_SERVER, IidOf<IMemory>(),
                               alone.AsOutVoid()),
              S_OK);
}

TEST_F(ServerScaffoldingTest, FailingMethodSetsErrorInfoForTheCaller) {
    ComPtr<IMemory> memory;
    ASSERT_EQ(CoCreateInstance(CLSID_Memory, nullptr, CLSCTX_INPROC_SERVER, IidOf<IMemory>(),
                               memory.AsOutVoid()),
              S_OK);
    LONG value = 0;
    EXPECT_EQ(memory->Recall(&value), E_UNEXPECTED);
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(memory.As(&support), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IidOf<IMemory>()), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IidOf<ICalculator>()), S_FALSE);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    Bstr description;
    info->GetDescription(&description);
    EXPECT_EQ(description.View(), u"Nothing stored");
    GUID guid;
    info->GetGUID(&guid);
    EXPECT_EQ(guid, IidOf<IMemory>());
}

TEST_F(ServerScaffoldingTest, UnknownInterfaceLeavesNoObjectBehind) {
    ComPtr<ICalculator> calculator;
    EXPECT_EQ(CoCreateInstance(CLSID_Memory, nullptr, CLSCTX_INPROC_SERVER, IidOf<ICalculator>(),
                               calculator.AsOutVoid()),
              E_NOINTERFACE);
    EXPECT_EQ(module_.GetLockCount(), 0);
}

TEST_F(ServerScaffoldingTest, ObjectWithoutModuleLockLeavesTheCountAlone) {
    CComObject<Memory>* locked = nullptr;
    ASSERT_EQ(CComObject<Memory>::CreateInstance(&locked), S_OK);
    ComPtr<IMemory> lockedHeld(static_cast<IMemory*>(locked));
    EXPECT_EQ(module_.GetLockCount(), 1);
    CComObjectNoLock<Memory>* unlocked = nullptr;
    ASSERT_EQ(CComObjectNoLock<Memory>::CreateInstance(&unlocked), S_OK);
    ComPtr<IMemory> held(static_cast<IMemory*>(unlocked));
    EXPECT_EQ(module_.GetLockCount(), 1);
    ASSERT_EQ(held->Store(7), S_OK);
    LONG value = 0;
    ASSERT_EQ(held->Recall(&value), S_OK);
    EXPECT_EQ(value, 7);
    held.Reset();
    EXPECT_EQ(module_.GetLockCount(), 1);
    lockedHeld.Reset();
    EXPECT_EQ(module_.GetLockCount(), 0);
}

TEST(ClassObjectTableTest, SingleUseSuspendResumeAndRevoke) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CComModule module;
    module.Init(kObjectMap);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(module.GetClassObject(CLSID_Memory, IID_IClassFactory, factory.AsOutVoid()), S_OK);

    DWORD single = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_Memory, factory.Get(), CLSCTX_INPROC_SERVER,
                                    REGCLS_SINGLEUSE, &single),
              S_OK);
    ComPtr<IClassFactory> got;
    EXPECT_EQ(CoGetClassObject(CLSID_Memory, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               got.AsOutVoid()),
              S_OK);
    EXPECT_EQ(got.Get(), factory.Get());
    EXPECT_EQ(CoGetClassObject(CLSID_Memory, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               got.AsOutVoid()),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoRevokeClassObject(single), S_OK);
    EXPECT_EQ(CoRevokeClassObject(single), E_INVALIDARG);

    DWORD multiple = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_Memory, factory.Get(), CLSCTX_LOCAL_SERVER,
                                    REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, &multiple),
              S_OK);
    EXPECT_EQ(CoGetClassObject(CLSID_Memory, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                               got.AsOutVoid()),
              REGDB_E_CLASSNOTREG);
    CoResumeClassObjects();
    for (int i = 0; i < 2; ++i) {
        // Multiple use, and a local registration serves in-process callers too.
        EXPECT_EQ(CoGetClassObject(CLSID_Memory, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   got.AsOutVoid()),
                  S_OK);
    }
    CoSuspendClassObjects();
    EXPECT_EQ(CoGetClassObject(CLSID_Memory, CLSCTX_ALL, nullptr, IID_IClassFactory,
                               got.AsOutVoid()),
              REGDB_E_CLASSNOTREG);
    CoResumeClassObjects();
    got.Reset();
    factory.Reset();
    // Leaving the apartment revokes what it registered.
    CoUninitialize();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoGetClassObject(CLSID_Memory, CLSCTX_ALL, nullptr, IID_IClassFactory,
                               got.AsOutVoid()),
              REGDB_E_CLASSNOTREG);
    module.Term();
    CoUninitialize();
}

TEST(ApartmentTest, JoiningAndLeaving) {
    std::thread([] {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(CurrentApartment(), ApartmentKind::None);
        EXPECT_EQ(CoGetClassObject(CLSID_Memory, CLSCTX_ALL, nullptr, IID_IClassFactory,
                                   factory.AsOutVoid()),
                  CO_E_NOTINITIALIZED);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
        EXPECT_EQ(CurrentApartment(), ApartmentKind::SingleThreaded);
        CoUninitialize();
        EXPECT_EQ(CurrentApartment(), ApartmentKind::SingleThreaded);
        CoUninitialize();
        EXPECT_EQ(CurrentApartment(), ApartmentKind::None);
    }).join();
    // A thread that never joined counts as multithreaded while another thread is.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    std::thread([] { EXPECT_EQ(CurrentApartment(), ApartmentKind::MultiThreaded); }).join();
    CoUninitialize();
}

// A scope leaves only the apartment it joined: a thread already in the other
// kind stays there, a nested scope keeps the outer join.
TEST(ApartmentTest, ScopeLeavesOnlyWhatItJoined) {
    std::thread([] {
        {
            const ApartmentScope outer(COINIT_APARTMENTTHREADED);
            EXPECT_EQ(CurrentApartment(), ApartmentKind::SingleThreaded);
            {
                const ApartmentScope refused;  // multithreaded: RPC_E_CHANGED_MODE
                EXPECT_EQ(CurrentApartment(), ApartmentKind::SingleThreaded);
            }
            EXPECT_EQ(CurrentApartment(), ApartmentKind::SingleThreaded);
            {
                const ApartmentScope nested(COINIT_APARTMENTTHREADED);  // S_FALSE, counted
            }
            EXPECT_EQ(CurrentApartment(), ApartmentKind::SingleThreaded);
        }
        EXPECT_EQ(CurrentApartment(), ApartmentKind::None);
    }).join();
}

TEST(ExeModuleTest, LastUnlockSuspendsClassObjectsAndPostsQuit) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    MSG msg;
    PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE);  // this thread's queue
    CExeModule module;
    module.Init(kObjectMap);
    ASSERT_EQ(module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE), S_OK);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_Memory, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                               factory.AsOutVoid()),
              S_OK);
    ComPtr<IMemory> memory;
    ASSERT_EQ(factory->CreateInstance(nullptr, IidOf<IMemory>(), memory.AsOutVoid()), S_OK);
    factory->LockServer(TRUE);
    memory.Reset();
    EXPECT_EQ(module.GetLockCount(), 1);
    EXPECT_FALSE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));

    factory->LockServer(FALSE);
    ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    // No new activation reaches the ending server.
    ComPtr<IClassFactory> late;
    EXPECT_EQ(CoGetClassObject(CLSID_Memory, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory,
                               late.AsOutVoid()),
              REGDB_E_CLASSNOTREG);
    factory.Reset();
    module.RevokeClassObjects();
    CoResumeClassObjects();
    module.Term();
    CoUninitialize();
}

// A process may host several servers: one server's quit, and its start from
// suspended registrations, touch its own class objects only.
TEST(ExeModuleTest, AServersSuspendAndResumeLeaveTheOtherServersOfItsProcessAlone) {
    constexpr CLSID kOtherServing = MakeGuid("{5D0C2A41-7E3B-4C61-9A0E-1F2B3C4D5E83}");
    constexpr CLSID kOtherSuspended = MakeGuid("{5D0C2A41-7E3B-4C61-9A0E-1F2B3C4D5E84}");
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    MSG msg;
    PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE);
    CExeModule module;
    module.Init(kObjectMap);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(module.GetClassObject(CLSID_Memory, IID_IClassFactory, factory.AsOutVoid()), S_OK);
    DWORD serving = 0;
    DWORD suspended = 0;
    ASSERT_EQ(CoRegisterClassObject(kOtherServing, factory.Get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &serving),
              S_OK);
    ASSERT_EQ(CoRegisterClassObject(kOtherSuspended, factory.Get(), CLSCTX_LOCAL_SERVER,
                                    REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, &suspended),
              S_OK);
    auto served = [](REFCLSID clsid) {
        ComPtr<IClassFactory> got;
        return CoGetClassObject(clsid, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory, got.AsOutVoid()) == S_OK;
    };

    ASSERT_EQ(module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED), S_OK);
    EXPECT_EQ(module.ResumeClassObjects(), S_OK);
    EXPECT_TRUE(served(CLSID_Memory));
    EXPECT_FALSE(served(kOtherSuspended)) << "another server's suspended class was shown";

    module.Lock();
    module.Unlock();
    ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_FALSE(served(CLSID_Memory));
    EXPECT_TRUE(served(kOtherServing)) << "the quitting server hid another server's class";

    module.RevokeClassObjects();
    EXPECT_EQ(CoRevokeClassObject(serving), S_OK);
    EXPECT_EQ(CoRevokeClassObject(suspended), S_OK);
    factory.Reset();
    module.Term();
    CoUninitialize();
}

TEST(ServerSwitchTest, OnlyASwitchThatEndsTheCommandLineCounts) {
    const struct {
        std::vector<std::string> arguments;
        ServerSwitch expected;
    } cases[] = {
        {{}, ServerSwitch::Serve},
        {{"-RegServer"}, ServerSwitch::RegServer},
        {{"/regserver"}, ServerSwitch::RegServer},
        {{"-UnregServer"}, ServerSwitch::UnregServer},
        {{"/UNREGSERVER"}, ServerSwitch::UnregServer},
        {{"-Embedding"}, ServerSwitch::Serve},
        {{"-RegServer", "-x"}, ServerSwitch::Serve},
        {{"-x", "-RegServer"}, ServerSwitch::RegServer},
        {{"-RegServer", "extra"}, ServerSwitch::Serve},
        {{"--RegServer"}, ServerSwitch::RegServer},
        {{"RegServer"}, ServerSwitch::Serve},
        {{"-Reg", "Server"}, ServerSwitch::Serve},
        {{"a/b-unregserver"}, ServerSwitch::UnregServer},
    };
    for (const auto& c : cases) {
        std::vector<std::string> all{"server"};
        all.insert(all.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (auto& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(ScanServerSwitch(static_cast<int>(all.size()), argv.data()), c.expected)
            << (c.arguments.empty() ? std::string("(none)") : c.arguments.front());
    }
}

}  // namespace
}  // namespace pennaro::testing
