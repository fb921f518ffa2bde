#pragma once
// Objects called from other processes, and proxies for objects of other
// processes.
//
// Exporting: an interface pointer that leaves the process (a result, an out
// parameter, an array element) gets an object path on the process's bus
// connection; the receiver holds one remote reference for each time it was
// handed out. Calls arriving for it run on a worker thread for a
// free-threaded object, or in the apartment of a thread-bound object (the
// apartment it was handed out from).
//
// Importing: a reference gives one proxy manager per object and process
// (one identity); its proxies count references locally, and one remote
// release goes when the count reaches zero. QueryInterface answers are kept
// per object and IID, found and not found. A reference to an object of this
// process gives the object itself.
//
// The body of a call: the interface's IID, the method's index among the
// interface's members (bases first, IUnknown's left out), then the [in]
// values. The reply: the HRESULT, then on failure the error info (when the
// object answers ISupportErrorInfo for the interface) and on success the
// [out] values.
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Core.h"
#include "platform/com/ProxySupport.h"
#include "platform/com/bus/WireReader.h"
#include "platform/com/bus/WireWriter.h"

namespace pennaro::bus {

class BusConnection;
class RemoteProxyManager;

// Runs member `method` of `object` (already the stub's interface) with the
// values of `in`; writes the [out] values to `out` when the member
// succeeds. Answers the transport's failure (a bad body), the member's
// result in *result.
using StubFunction = HRESULT (*)(IUnknown* object, UINT method, WireReader& in, WireWriter& out,
                                 HRESULT* result);
using RemoteProxyFactory = IUnknown* (*)(RemoteProxyManager* manager);

// Generated code registers every interface that crosses processes.
bool RegisterRemoteInterface(REFIID iid, StubFunction stub, RemoteProxyFactory proxy);

// Connects to object `path` of the process owning bus name `owner`, as
// `iid`: a proxy (or the object itself when this process owns it). The
// reference is released as any other. RPC_E_DISCONNECTED when the owner is
// gone, E_NOINTERFACE when the object does not answer `iid`.
HRESULT ConnectToObject(const std::string& owner, const std::string& path, REFIID iid, void** object);

// Exports `object` at a path chosen by the caller (a class object, a test's
// root object), as activation does; the reference is held until withdrawn.
HRESULT ExportObject(IUnknown* object, const std::string& path);
void WithdrawObject(const std::string& path);

// The unique bus name of the connection whose call the calling thread is
// running; empty outside a call from another process.
std::string CurrentCaller();

// The base of generated process proxies.
class RemoteProxy : public pennaro::detail::ProcessProxyBase {
public:
    RemoteProxy(RemoteProxyManager* manager, REFIID iid) : manager_(manager), iid_(iid) {}
    virtual ~RemoteProxy() = default;
    RemoteProxy(const RemoteProxy&) = delete;
    RemoteProxy& operator=(const RemoteProxy&) = delete;

    // A reply being read; the error info of a failure is already set.
    class Reply {
    public:
        WireReader& Reader() { return *reader_; }
        // Whether a reply arrived (else the call failed on the way).
        bool Received() const { return reader_ != nullptr; }
        // The member's result, or the transport's failure when the reply
        // did not decode to its end.
        HRESULT Finish(HRESULT result);

    private:
        friend class RemoteProxy;
        std::vector<std::byte> bytes_;
        std::unique_ptr<WireReader> reader_;
    };

protected:
    HRESULT ProxyQueryInterface(REFIID iid, void** object);
    ULONG ProxyAddRef();
    ULONG ProxyRelease();

    // A writer for a call of member `method`, with the body's head written.
    WireWriter Begin(UINT method);
    // Sends and waits; the member's result (or the transport's failure).
    // On success `reply` is positioned at the [out] values.
    HRESULT Send(WireWriter& request, Reply* reply);

    // IDispatch for dual interfaces and dispinterfaces.
    HRESULT RemoteGetTypeInfoCount(UINT* count);
    HRESULT RemoteGetTypeInfo(UINT index, LCID lcid, ITypeInfo** info);
    HRESULT RemoteGetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids);
    HRESULT RemoteInvoke(DISPID member, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* exception, UINT* argError);

private:
    RemoteProxyManager* manager_;
    IID iid_;
};

namespace detail_remote {
// The stub of IDispatch's four members (indices 0 to 3 of every interface
// that derives from it).
HRESULT DispatchStub(IDispatch* object, UINT method, WireReader& in, WireWriter& out, HRESULT* result);
}  // namespace detail_remote

}  // namespace pennaro::bus
