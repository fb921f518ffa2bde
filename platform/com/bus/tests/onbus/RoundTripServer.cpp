// The server process of the round-trip tests. It exports one object at
// /roundtrip, prints its unique bus name, and serves until its input
// closes. Hold() prints "arrived" and waits for a line "release". A lost
// bus connection ends the process with status 3.
//
// When the last object MakeLocked made goes, it prints "unlocked". With
// --locked, it then exits with status 0 (its input closing first gives
// status 1).
//
// IRoundTripCallbacks calls a client's sink back (from the serving thread
// and from threads of its own), nests calls with a client's object, and
// makes objects whose release blocks until a line "release".
//
// With --class or --single-use, it registers the class object of RoundTrip
// for local activation (multiple or single use) instead of exporting
// /roundtrip: it prints "registered" and its process id, or "taken" and
// exits with status 4 when another process serves the class. Lines
// "suspend", "resume" and "revoke" act on the registration and print
// "suspended", "resumed" (or "not resumed") and "revoked". With --suspended
// it registers for multiple use but suspended, until a line "resume".
//
// Started with -Embedding (as activation starts a local server), it serves
// RoundTrip for multiple use until the last object it made goes: then it
// suspends its class objects (before that release is answered, as a server
// module's last unlock does) and exits. With ROUND_TRIP_START=never in its
// environment it never registers.
//
// With --running FILE, it registers a RoundTrip object in the running object
// table under the class moniker of RoundTrip followed by the file moniker
// FILE (strongly), prints "running" and the result in hex, and keeps it
// there until a line "revoke" (it prints "revoked") or its input closes.
//
// With --start CLSID PROGRAM, it is a client that only starts PROGRAM as the
// local server of CLSID: it prints "started" and the server's process id,
// then the start's result in hex, and waits for its input to close without
// ever connecting.
//
// With --ask NAME, it is a second client instead: it calls the second
// object of the server NAME, prints "answered", and exits.
//
// With --relay NAME, MakeSecond hands out a locked object of the server
// NAME instead of one of its own.
//
// With --hold NAME, it is a client instead: it takes a locked object from
// the server NAME, prints "holding" and keeps it until its input closes.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/com/Activation.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/com/TaskMemory.h"
#include "platform/text/StrictUtf8.h"
#include "platform/com/bus/BusConnection.h"
#include "platform/com/bus/RemoteObjects.h"
#include "platform/com/bus/ServerStart.h"
#include "platform/com/bus/tests/onbus/RoundTrip.h"

namespace pennaro::testing {
namespace {

std::mutex mutex;
std::condition_variable released;
int releases = 0;
std::atomic<int> locks{0};
bool exitWhenUnlocked = false;
std::mutex exitMutex;  // taken by the exit of an unlocked --locked server
// Objects made by the class object of an -Embedding server, and whether its
// last one went.
std::atomic<int> madeByFactory{0};
std::atomic<bool> quitWhenUnused{false};
std::mutex quitMutex;
std::condition_variable quit;
bool quitting = false;
ComPtr<IUnknown> relayed;  // an object of another server, for --relay

void Say(const std::string& line) {
    std::lock_guard lock(mutex);
    std::cout << line << std::endl;
}

// Waits for the next line "release".
void AwaitRelease() {
    std::unique_lock lock(mutex);
    released.wait(lock, [] { return releases > 0; });
    --releases;
}

// Its last release blocks until a line "release" comes in.
class Blocking : public CComObjectRootEx<CComMultiThreadModel>, public IRoundTripCaller {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<Blocking, IRoundTripCaller>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT Caller(BSTR* name) override {
        *name = nullptr;
        return E_NOTIMPL;
    }
    void FinalRelease() {
        Say("releasing");
        AwaitRelease();
    }
};

// Counts itself into the server's lock count while it lives.
class Locked : public CComObjectRootEx<CComMultiThreadModel>, public IRoundTripArrays, public IRoundTripCaller {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<Locked, IRoundTripArrays>(),
                                                 InterfaceEntryOf<Locked, IRoundTripCaller>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT Caller(BSTR* name) override {
        const std::string caller = bus::CurrentCaller();
        *name = Bstr(std::u16string_view(std::u16string(caller.begin(), caller.end()))).Detach();
        return S_OK;
    }
    HRESULT FinalConstruct() {
        ++locks;
        return S_OK;
    }
    void FinalRelease() {
        if (--locks == 0) {
            // Held to the exit, so that main, seeing its input close after
            // the test read "unlocked", cannot end the process first.
            if (exitWhenUnlocked) exitMutex.lock();
            Say("unlocked");
            if (exitWhenUnlocked) _exit(0);
        }
    }
    HRESULT EchoArray(SAFEARRAY*, SAFEARRAY**, SAFEARRAY**) override { return E_NOTIMPL; }
    HRESULT Sum(SAFEARRAY*, LONG* total) override {
        *total = locks;
        return S_OK;
    }
};

// Copies a value through an out slot and an in-out slot (the in-out slot
// gets the value, what it held before is dropped).
class RoundTripObject : public CComObjectRootEx<CComMultiThreadModel>,
                        public IDispatchImpl<RoundTripObject, IRoundTrip>,
                        public IRoundTripArrays,
                        public IRoundTripCallbacks,
                        public IRoundTripStreams,
                        public ISupportErrorInfo {
public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<RoundTripObject, IRoundTrip>(),
            InterfaceEntryOf<RoundTripObject, IDispatch, IRoundTrip>(),
            InterfaceEntryOf<RoundTripObject, IRoundTripArrays>(),
            InterfaceEntryOf<RoundTripObject, IRoundTripCallbacks>(),
            InterfaceEntryOf<RoundTripObject, IRoundTripStreams>(),
            InterfaceEntryOf<RoundTripObject, ISupportErrorInfo>(),
            InterfaceMapEnd()};
        return map;
    }

    HRESULT EchoText(BSTR text, BSTR* copy, BSTR* both) override {
        *copy = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
        SysFreeString(*both);
        *both = text ? SysAllocStringLen(text, SysStringLen(text)) : nullptr;
        return S_OK;
    }
    HRESULT EchoValue(VARIANT value, VARIANT* copy, VARIANT* both) override {
        VariantCopy(copy, &value);
        return VariantCopy(both, &value);
    }
    template <typename T>
    static HRESULT Echo(T value, T* copy, T* both) {
        *copy = value;
        *both = value;
        return S_OK;
    }
    HRESULT EchoLong(LONG v, LONG* c, LONG* b) override { return Echo(v, c, b); }
    HRESULT EchoUnsigned(UINT v, UINT* c, UINT* b) override { return Echo(v, c, b); }
    HRESULT EchoBool(VARIANT_BOOL v, VARIANT_BOOL* c, VARIANT_BOOL* b) override { return Echo(v, c, b); }
    HRESULT EchoFloat(FLOAT v, FLOAT* c, FLOAT* b) override { return Echo(v, c, b); }
    HRESULT EchoError(SCODE v, SCODE* c, SCODE* b) override { return Echo(v, c, b); }
    HRESULT MakeDispatch(IDispatch** made) override {
        return static_cast<IRoundTrip*>(this)->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(made));
    }
    HRESULT MakeUnknown(IUnknown** made) override {
        return static_cast<IRoundTrip*>(this)->QueryInterface(IID_IRoundTripArrays, reinterpret_cast<void**>(made));
    }
    HRESULT Fail(BSTR description) override {
        ComPtr<ICreateErrorInfo> create;
        CreateErrorInfo(&create);
        create->SetGUID(IID_IRoundTrip);
        create->SetSource(const_cast<OLECHAR*>(u"RoundTripServer"));
        create->SetDescription(description);
        create->SetHelpFile(const_cast<OLECHAR*>(u"roundtrip.hlp"));
        create->SetHelpContext(4711);
        ComPtr<IErrorInfo> info;
        create->QueryInterface(IID_IErrorInfo, info.AsOutVoid());
        SetErrorInfo(0, info.Get());
        return DISP_E_EXCEPTION;
    }
    HRESULT Hold() override {
        Say("arrived");
        AwaitRelease();
        return S_OK;
    }
    HRESULT CallBack(IRoundTripSink* sink) override {
        HRESULT hr = sink->Notify(1);
        if (FAILED(hr)) return hr;
        ComPtr<IRoundTripSink> held(sink);
        HRESULT fromThread = E_UNEXPECTED;
        std::thread own([held, &fromThread] {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            fromThread = held->Notify(2);
            CoUninitialize();
        });
        own.join();
        return fromThread;
    }
    HRESULT CallLater(IRoundTripSink* sink, LONG count) override {
        ComPtr<IRoundTripSink> held(sink);
        std::thread([held, count] {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            AwaitRelease();
            for (LONG i = 0; i < count; ++i) held->Notify(i);
            held->Notify(-1);
            CoUninitialize();
        }).detach();
        return S_OK;
    }
    HRESULT Nest(IRoundTripCallbacks* other, LONG depth, LONG* calls) override {
        *calls = 0;
        if (depth <= 0) return S_OK;
        LONG inner = 0;
        const HRESULT hr = other->Nest(this, depth - 1, &inner);
        if (SUCCEEDED(hr)) *calls = inner + 1;
        return hr;
    }
    HRESULT WriteAndReadBack(IStream* stream, ULONG bytes) override {
        // One byte more than written: room for a longer answer to show.
        std::vector<BYTE> sent(std::size_t{bytes} + 1);
        for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<BYTE>(i * 131 + 7);
        ULONG written = 0;
        HRESULT hr = stream->Write(sent.data(), bytes, &written);
        if (FAILED(hr)) return hr;
        LARGE_INTEGER back;
        back.QuadPart = -static_cast<LONGLONG>(written);
        ULARGE_INTEGER at;
        hr = stream->Seek(back, STREAM_SEEK_CUR, &at);
        if (FAILED(hr)) return hr;
        std::vector<BYTE> read(sent.size(), BYTE{0});
        ULONG got = 0;
        hr = stream->Read(read.data(), bytes + 1, &got);
        if (FAILED(hr)) return hr;
        STATSTG stat;
        hr = stream->Stat(&stat, STATFLAG_NONAME);
        if (FAILED(hr)) return hr;
        CoTaskMemFree(stat.pwcsName);
        const bool same = written == bytes && at.QuadPart == 0 && got == bytes &&
                          std::equal(sent.begin(), sent.begin() + bytes, read.begin()) &&
                          stat.cbSize.QuadPart == bytes && stat.type == STGTY_STREAM;
        return same ? S_OK : S_FALSE;
    }
    HRESULT Keep(IUnknown* given) override {
        std::lock_guard lock(keptMutex_);
        kept_ = given;
        return S_OK;
    }
    HRESULT Kept(IUnknown** kept) override {
        std::lock_guard lock(keptMutex_);
        *kept = kept_.Get();
        if (*kept) (*kept)->AddRef();
        return S_OK;
    }
    HRESULT Process(LONG* id) override {
        *id = static_cast<LONG>(getpid());
        return S_OK;
    }
    HRESULT Home(BSTR* folder) override {
        const char* home = std::getenv("PENNARO_HOME");
        *folder = nullptr;
        if (home == nullptr) return S_OK;
        std::u16string text;
        if (!DecodeUtf8(home, text)) return E_FAIL;
        *folder = Bstr(std::u16string_view(text)).Detach();
        return S_OK;
    }
    HRESULT MakeBlocking(IUnknown** made) override {
        CComObject<Blocking>* object = nullptr;
        HRESULT hr = CComObject<Blocking>::CreateInstance(&object);
        if (FAILED(hr)) return hr;
        return object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(made));
    }
    HRESULT Combine(LONG count, BSTR text, BSTR* combined) override {
        std::u16string result;
        for (LONG i = 0; i < count; ++i) result += BstrView(text);
        *combined = Bstr(result).Detach();
        return S_OK;
    }
    HRESULT MakeText(LONG units, BSTR* text) override {
        *text = SysAllocStringLen(nullptr, static_cast<UINT>(units));
        return *text ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT Measure(BSTR text, LONG* units) override {
        *units = static_cast<LONG>(SysStringLen(text));
        return S_OK;
    }
    HRESULT Reflect(IUnknown* given, IUnknown** back) override {
        *back = given;
        if (given) given->AddRef();
        return S_OK;
    }
    HRESULT MakeLocked(IUnknown** made) override {
        CComObject<Locked>* object = nullptr;
        HRESULT hr = CComObject<Locked>::CreateInstance(&object);
        if (FAILED(hr)) return hr;
        return object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(made));
    }
    HRESULT MakeSecond(IUnknown** made) override {
        if (relayed) return relayed->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(made));
        std::lock_guard lock(secondMutex_);
        if (!second_) {
            CComObject<RoundTripObject>* object = nullptr;
            CComObject<RoundTripObject>::CreateInstance(&object);
            second_ = static_cast<IRoundTrip*>(object);
        }
        return second_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(made));
    }
    HRESULT EchoArray(SAFEARRAY* array, SAFEARRAY** copy, SAFEARRAY** both) override {
        SafeArrayCopy(array, copy);
        SafeArrayDestroy(*both);
        return SafeArrayCopy(array, both);
    }
    HRESULT Sum(SAFEARRAY* bytes, LONG* total) override {
        *total = 0;
        const auto* data = static_cast<const BYTE*>(bytes->pvData);
        const ULONGLONG count = SafeArrayElementCount(bytes);
        for (ULONGLONG i = 0; i < count; ++i) *total += data[i];
        return S_OK;
    }
    // Counted for an -Embedding server by its class object.
    void CountForLifetime() { counted_ = true; }
    void FinalRelease() {
        if (!counted_ || --madeByFactory != 0 || !quitWhenUnused) return;
        CoSuspendClassObjects();
        std::lock_guard lock(quitMutex);
        quitting = true;
        quit.notify_all();
    }
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
        return iid == IID_IRoundTrip ? S_OK : S_FALSE;
    }

private:
    bool counted_ = false;
    std::mutex secondMutex_;
    ComPtr<IRoundTrip> second_;
    std::mutex keptMutex_;
    ComPtr<IUnknown> kept_;
};

// Makes RoundTrip objects.
class RoundTripFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }  // lives as long as the process
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        CComObject<RoundTripObject>* instance = nullptr;
        HRESULT hr = CComObject<RoundTripObject>::CreateInstance(&instance);
        if (FAILED(hr)) return hr;
        ++madeByFactory;
        instance->CountForLifetime();
        instance->AddRef();
        hr = instance->QueryInterface(iid, object);
        instance->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

// Serves RoundTrip for local activation: until the input closes, or with
// `forever` until the bus connection drops.
int ServeClass(DWORD flags, bool forever = false) {
    static RoundTripFactory factory;
    quitWhenUnused = forever;
    DWORD cookie = 0;
    const HRESULT hr = CoRegisterClassObject(PennaroRoundTripLib::CLSID_RoundTrip, &factory, CLSCTX_LOCAL_SERVER, flags, &cookie);
    if (hr == CO_E_OBJISREG) {
        Say("taken");
        return 4;
    }
    if (FAILED(hr)) return 2;
    Say("registered " + std::to_string(getpid()));
    if (forever) {
        std::unique_lock lock(quitMutex);
        quit.wait(lock, [] { return quitting; });
        lock.unlock();
        CoRevokeClassObject(cookie);
        return 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "suspend") {
            CoSuspendClassObjects();
            Say("suspended");
        } else if (line == "resume") {
            Say(SUCCEEDED(CoResumeClassObjects()) ? "resumed" : "not resumed");
        } else if (line == "revoke") {
            CoRevokeClassObject(cookie);
            cookie = 0;
            Say("revoked");
        }
    }
    if (cookie != 0) CoRevokeClassObject(cookie);
    return 0;
}

// Starts a local server and never connects to it (--start).
int StartOnly(const char* classId, const char* program) {
    std::u16string text, path;
    if (!DecodeUtf8(classId, text) || !DecodeUtf8(program, path)) return 2;
    const auto clsid = GuidFromText(std::u16string_view(text));
    if (!clsid) return 2;
    bus::SetServerStartedHookForTest([](pid_t pid) { Say("started " + std::to_string(pid)); });
    const HRESULT hr = bus::StartLocalServer(*clsid, path);
    char code[16];
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(hr));
    Say(code);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

// Keeps a RoundTrip object in the running object table (--running).
int KeepRunning(const char* file) {
    ComPtr<IMoniker> byClass, byFile, name;
    ComPtr<IRunningObjectTable> table;
    std::u16string path;
    if (!DecodeUtf8(file, path) || FAILED(CreateClassMoniker(PennaroRoundTripLib::CLSID_RoundTrip, &byClass)) ||
        FAILED(CreateFileMoniker(path.c_str(), &byFile)) ||
        FAILED(CreateGenericComposite(byClass.Get(), byFile.Get(), &name)) ||
        FAILED(GetRunningObjectTable(0, &table))) {
        return 2;
    }
    CComObject<RoundTripObject>* object = nullptr;
    CComObject<RoundTripObject>::CreateInstance(&object);
    ComPtr<IRoundTrip> kept(static_cast<IRoundTrip*>(object));
    DWORD cookie = 0;
    const HRESULT hr = table->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, kept.Get(), name.Get(), &cookie);
    char code[16];
    std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(hr));
    Say(std::string("running ") + code);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "revoke" && cookie != 0) {
            table->Revoke(cookie);
            cookie = 0;
            Say("revoked");
        }
    }
    if (cookie != 0) table->Revoke(cookie);
    return 0;
}

}  // namespace
}  // namespace pennaro::testing

int main(int argc, char** argv) {
    using namespace pennaro;
    using namespace pennaro::testing;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ComPtr<ITypeLib> library;
    const std::u16string self(argv[0], argv[0] + std::strlen(argv[0]));
    if (FAILED(TypeLibraryOf(TypeLibrary_PennaroRoundTripLib(), &library)) ||
        FAILED(RegisterTypeLib(library.Get(), self.c_str(), nullptr))) {
        std::cerr << "cannot register the type library\n";
        return 2;
    }
    HRESULT hr = S_OK;
    bus::BusConnection* connection = bus::BusConnection::ForProcess(&hr);
    if (connection == nullptr) {
        std::cerr << "no session bus\n";
        return 2;
    }
    connection->OnDisconnect([] { _exit(3); });
    const std::string mode = argc > 1 ? argv[1] : "";
    exitWhenUnlocked = mode == "--locked";
    if (mode == "--hold" && argc > 2) {
        ComPtr<IRoundTrip> server;
        ComPtr<IUnknown> held;
        if (FAILED(bus::ConnectToObject(argv[2], "/roundtrip", IID_IRoundTrip, server.AsOutVoid())) ||
            FAILED(server->MakeLocked(&held))) {
            return 2;
        }
        Say("holding");
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        return 0;
    }
    if (mode == "-Embedding") {
        const char* start = std::getenv("ROUND_TRIP_START");
        if (start != nullptr && std::string(start) == "never") {
            while (true) pause();
        }
        return ServeClass(REGCLS_MULTIPLEUSE, true);
    }
    if (mode == "--class") return ServeClass(REGCLS_MULTIPLEUSE);
    if (mode == "--single-use") return ServeClass(REGCLS_SINGLEUSE);
    if (mode == "--suspended") return ServeClass(REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED);
    if (mode == "--running" && argc > 2) return KeepRunning(argv[2]);
    if (mode == "--start" && argc > 3) return StartOnly(argv[2], argv[3]);
    if (mode == "--ask" && argc > 2) {
        ComPtr<IRoundTrip> server;
        ComPtr<IUnknown> second;
        ComPtr<IRoundTrip> asked;
        LONG units = 0;
        if (FAILED(bus::ConnectToObject(argv[2], "/roundtrip", IID_IRoundTrip, server.AsOutVoid())) ||
            FAILED(server->MakeSecond(&second)) ||
            FAILED(second->QueryInterface(IID_IRoundTrip, asked.AsOutVoid())) ||
            FAILED(asked->Measure(Bstr(std::u16string_view(u"four")).Get(), &units)) || units != 4) {
            return 2;
        }
        Say("answered");
        return 0;
    }
    if (mode == "--relay" && argc > 2) {
        ComPtr<IRoundTrip> server;
        if (FAILED(bus::ConnectToObject(argv[2], "/roundtrip", IID_IRoundTrip, server.AsOutVoid())) ||
            FAILED(server->MakeLocked(&relayed))) {
            return 2;
        }
    }
    CComObject<RoundTripObject>* object = nullptr;
    CComObject<RoundTripObject>::CreateInstance(&object);
    ComPtr<IRoundTrip> root(static_cast<IRoundTrip*>(object));
    if (FAILED(bus::ExportObject(root.Get(), "/roundtrip"))) return 2;
    Say(connection->UniqueName());
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "release") {
            std::lock_guard lock(mutex);
            ++releases;
            released.notify_all();
        }
    }
    if (exitWhenUnlocked) {
        // Still locked when the input closed: a failure, unless the last
        // lock is falling right now (its exit holds the mutex and wins).
        std::lock_guard lock(exitMutex);
        return 1;
    }
    bus::WithdrawObject("/roundtrip");
    relayed.Reset();
    return 0;
}
