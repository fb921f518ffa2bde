#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/ApartmentCalls.h"
#include "platform/com/CoClass.h"
#include "platform/com/tests/TestInterfaces.h"
#include "platform/sync/Event.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"

namespace pennaro::testing {
namespace {

constexpr CLSID kRecordedClass = MakeGuid("{5D0C2A41-7E3B-4C61-9A0E-1F2B3C4D5EB1}");

// Answers Ping, remembering the thread it ran on.
class PingRecorder : public CComObjectRootEx<CComMultiThreadModel>, public ITestPlain {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<PingRecorder, ITestPlain>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT Ping(LONG value, LONG* echo) override {
        *echo = static_cast<LONG>(GetCurrentThreadId());
        (void)value;
        return S_OK;
    }
};

// A class object that records the threads its calls run on.
class RecordingFactory : public CComObjectRootEx<CComMultiThreadModel>, public IClassFactory {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<RecordingFactory, IClassFactory>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        createThread = GetCurrentThreadId();
        if (outer) return CLASS_E_NOAGGREGATION;
        CComObject<PingRecorder>* made = nullptr;
        CComObject<PingRecorder>::CreateInstance(&made);
        ComPtr<ITestPlain> held(made);
        return held->QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL) override {
        lockThread = GetCurrentThreadId();
        return S_OK;
    }
    std::atomic<DWORD> createThread{0};
    std::atomic<DWORD> lockThread{0};
};

ComPtr<IClassFactory> MakeFactory(RecordingFactory** factory) {
    CComObject<RecordingFactory>* made = nullptr;
    CComObject<RecordingFactory>::CreateInstance(&made);
    *factory = made;
    return ComPtr<IClassFactory>(made);
}

// A thread that joins an apartment of the given kind, registers a recording
// class object and serves its apartment until the end of the test.
class RegisteringThread {
public:
    explicit RegisteringThread(DWORD coinit) {
        HANDLE ready = CreateEvent(TRUE, FALSE);
        thread_ = CreateThread([this, coinit, ready]() -> DWORD {
            CoInitializeEx(nullptr, coinit);
            ComPtr<IClassFactory> made = MakeFactory(&factory_);
            DWORD cookie = 0;
            registered_ = CoRegisterClassObject(kRecordedClass, made.Get(), CLSCTX_INPROC_SERVER,
                                                REGCLS_MULTIPLEUSE, &cookie);
            id_ = GetCurrentThreadId();
            SetEvent(ready);
            if (coinit == COINIT_APARTMENTTHREADED) {
                MSG msg;
                while (GetMessage(&msg, HWND(), 0, 0) > 0) DispatchObjectCall(msg);
            } else {
                WaitForSingleObject(stop_, INFINITE);
            }
            made.Reset();
            CoRevokeClassObject(cookie);
            CoUninitialize();
            return 0;
        });
        WaitForSingleObject(ready, INFINITE);
        CloseHandle(ready);
    }
    ~RegisteringThread() {
        PostThreadMessage(id_, WM_QUIT, 0, 0);
        SetEvent(stop_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        CloseHandle(stop_);
    }
    DWORD Id() const { return id_; }
    HRESULT Registered() const { return registered_; }
    RecordingFactory* Factory() const { return factory_; }

private:
    HANDLE stop_ = CreateEvent(TRUE, FALSE);
    HANDLE thread_;
    DWORD id_ = 0;
    HRESULT registered_ = E_FAIL;
    RecordingFactory* factory_ = nullptr;
};

TEST(ClassObjectApartmentTest, ClassObjectRunsInTheApartmentThatRegisteredIt) {
    struct Case {
        const char* name;
        DWORD registrar;
        DWORD caller;
        bool runsOnRegistrar;
    };
    const Case cases[] = {
        {"single-threaded registrar, single-threaded caller", COINIT_APARTMENTTHREADED,
         COINIT_APARTMENTTHREADED, true},
        {"single-threaded registrar, multithreaded caller", COINIT_APARTMENTTHREADED,
         COINIT_MULTITHREADED, true},
        {"multithreaded registrar, single-threaded caller", COINIT_MULTITHREADED,
         COINIT_APARTMENTTHREADED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisteringThread registrar(c.registrar);
        ASSERT_EQ(registrar.Registered(), S_OK);
        ASSERT_EQ(CoInitializeEx(nullptr, c.caller), S_OK);
        {
            ComPtr<IClassFactory> factory;
            ASSERT_EQ(CoGetClassObject(kRecordedClass, CLSCTX_INPROC_SERVER, nullptr,
                                       IID_IClassFactory, factory.AsOutVoid()),
                      S_OK);
            EXPECT_EQ(factory.Get() == static_cast<IClassFactory*>(registrar.Factory()),
                      !c.runsOnRegistrar);
            ComPtr<ITestPlain> made;
            ASSERT_EQ(factory->CreateInstance(nullptr, IidOf<ITestPlain>(), made.AsOutVoid()), S_OK);
            ASSERT_EQ(factory->LockServer(TRUE), S_OK);
            LONG ranOn = 0;
            ASSERT_EQ(made->Ping(0, &ranOn), S_OK);
            const DWORD expected = c.runsOnRegistrar ? registrar.Id() : GetCurrentThreadId();
            EXPECT_EQ(registrar.Factory()->createThread.load(), expected);
            EXPECT_EQ(registrar.Factory()->lockThread.load(), expected);
            // The object the class object made is bound where it was made.
            EXPECT_EQ(static_cast<DWORD>(ranOn), expected);
        }
        CoUninitialize();
    }
}

TEST(ClassObjectApartmentTest, RegisteringThreadGetsItsOwnObject) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    {
        RecordingFactory* recorder = nullptr;
        ComPtr<IClassFactory> mine = MakeFactory(&recorder);
        DWORD cookie = 0;
        ASSERT_EQ(CoRegisterClassObject(kRecordedClass, mine.Get(), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie),
                  S_OK);
        ComPtr<IClassFactory> found;
        ASSERT_EQ(CoGetClassObject(kRecordedClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   found.AsOutVoid()),
                  S_OK);
        EXPECT_EQ(found.Get(), mine.Get());
        EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    }
    CoUninitialize();
}

TEST(ClassObjectApartmentTest, RegistrationFlagsDecideWhoIsServed) {
    struct Lookup {
        DWORD context;
        HRESULT expected;
    };
    struct Case {
        const char* name;
        DWORD flags;
        std::vector<Lookup> lookups;  // in this order
    };
    const Case cases[] = {
        {"multiple use serves in-process activation too",
         REGCLS_MULTIPLEUSE,
         {{CLSCTX_INPROC_SERVER, S_OK}, {CLSCTX_LOCAL_SERVER, S_OK}, {CLSCTX_INPROC_SERVER, S_OK}}},
        {"multi-separate serves local activation only, and stays",
         REGCLS_MULTI_SEPARATE,
         {{CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
          {CLSCTX_LOCAL_SERVER, S_OK},
          {CLSCTX_LOCAL_SERVER, S_OK},
          {CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG}}},
        {"single use is hidden once handed out",
         REGCLS_SINGLEUSE,
         {{CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
          {CLSCTX_LOCAL_SERVER, S_OK},
          {CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG}}},
    };
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFactory* recorder = nullptr;
        ComPtr<IClassFactory> mine = MakeFactory(&recorder);
        DWORD cookie = 0;
        ASSERT_EQ(CoRegisterClassObject(kRecordedClass, mine.Get(), CLSCTX_LOCAL_SERVER, c.flags, &cookie),
                  S_OK);
        for (const Lookup& lookup : c.lookups) {
            ComPtr<IClassFactory> found;
            EXPECT_EQ(CoGetClassObject(kRecordedClass, lookup.context, nullptr, IID_IClassFactory,
                                       found.AsOutVoid()),
                      lookup.expected);
        }
        EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    }
    CoUninitialize();
}

}  // namespace
}  // namespace pennaro::testing
