/*
 * Carries COM interface calls between processes over the bus, in both directions. ObjectTable
 * keeps exported objects alive under bus paths and counts the references each remote holder has;
 * its Serve decodes a request, runs the registered stub, in the object's apartment if it is
 * thread-bound, and answers. On the importing side a RemoteProxyManager stands for one owner and
 * path: it is the object's identity, caches QueryInterface answers and returns its remote
 * references in one message on the last Release. A request begins with an interface id and a
 * method number, and IID_IUnknown there marks a control message.
 */
#include "platform/com/bus/RemoteObjects.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/com/ClassesRoot.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/bus/BusConnection.h"
#include "platform/com/bus/ExportCounts.h"
#include "platform/com/detail/ApartmentState.h"
#include "platform/sync/Thread.h"

namespace pennaro::bus {

namespace {

// Control members, asked with IID_IUnknown.
constexpr UINT kControlQueryInterface = 0;
// Counts one reference for another connection, to which the caller is
// about to forward a reference (the name follows).
constexpr UINT kControlForward = 1;
// Gives back several references of the caller in one message (the count follows).
constexpr UINT kControlRelease = 2;

// Orders ids by their bytes. That is enough for a map key, but it is not the order of their text
// form.
struct IidLess {
    bool operator()(const IID& a, const IID& b) const { return std::memcmp(&a, &b, sizeof a) < 0; }
};

// What is registered for an interface. Both members null, as FindRemote returns for an unknown id,
// makes either side answer E_NOINTERFACE.
struct RemoteEntry {
    StubFunction stub = nullptr;
    RemoteProxyFactory proxy = nullptr;
};

// Built on first use, so that an interface can be registered during static initialization,
// whatever the order of the source files.
std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<IID, RemoteEntry, IidLess>& Registry() {
    // Not deleted, so the registry stays usable while static objects are destroyed at exit.
    static auto* registry = new std::map<IID, RemoteEntry, IidLess>;
    return *registry;
}

// Returns a copy, which stays valid after the lock is gone.
RemoteEntry FindRemote(REFIID iid) {
    std::lock_guard lock(RegistryMutex());
    auto found = Registry().find(iid);
    return found == Registry().end() ? RemoteEntry{} : found->second;
}

// ---- Objects of this process ----------------------------------------------

struct Exported {
    std::string path;
    // The reference that keeps the object alive while it is exported; Remove takes it out.
    ComPtr<IUnknown> identity;
    // The apartment of a thread-bound object; null for a free-threaded one.
    std::shared_ptr<pennaro::detail::Apartment> home;
    bool pinned = false;  // exported at a chosen path until withdrawn
};

// `counted` says that the sender already had one reference counted for this process, which must be
// given back later. ConnectToObject passes false.
HRESULT ImportReference(const ObjectReference& reference, REFIID iid, void** object, bool counted);
// A proxy being handed on to `receiver`: its own object's reference.
HRESULT ForwardReference(IUnknown* identity, const std::string& receiver, ObjectReference* reference);

// The objects this process offers, found by path for requests and by identity for repeated
// exports. `mutex_` guards both maps, the counts and the path number. An entry stays while a
// holder is counted or while it is pinned.
class ObjectTable {
public:
    // A reference to `object` for the connection `receiver`, counted there.
    HRESULT Export(IUnknown* object, REFIID iid, const std::string& receiver, ObjectReference* reference) {
        // ForwardReference recognizes a proxy by its manager, and the manager is what a proxy
        // returns for IID_IUnknown; hence the query first.
        ComPtr<IUnknown> identity;
        HRESULT hr = object->QueryInterface(IID_IUnknown, identity.AsOutVoid());
        if (FAILED(hr)) return hr;
        // A proxy stands for an object of another process: the receiver
        // connects to that process directly.
        hr = ForwardReference(identity.Get(), receiver, reference);
        // S_FALSE means that the object is not a proxy. Other results, failures included, are
        // final, since exporting a proxy again would route calls through this process.
        if (hr != S_FALSE) {
            reference->iid = iid;
            return hr;
        }
        std::shared_ptr<Exported> entry;
        hr = Enter(object, std::string(), receiver, &entry);
        if (FAILED(hr)) return hr;
        // Enter has stored the connection by now, so this is not null. `mutex_` is no longer held
        // here, which is why the member is atomic.
        reference->owner = connection_.load()->UniqueName();
        reference->path = entry->path;
        reference->iid = iid;
        return S_OK;
    }

    // Adds `object`: one more remote reference held by `holder`, or pinned
    // at `path`.
    HRESULT Enter(IUnknown* object, const std::string& path, const std::string& holder,
                  std::shared_ptr<Exported>* entry) {
        HRESULT hr = S_OK;
        BusConnection* connection = BusConnection::ForProcess(&hr);
        if (connection == nullptr) return hr;
        ComPtr<IUnknown> identity;
        // COM returns the same IUnknown pointer for an object whichever interface is asked, which
        // makes it fit as a map key. The query runs before the lock because it enters the object's
        // code.
        hr = object->QueryInterface(IID_IUnknown, identity.AsOutVoid());
        if (FAILED(hr)) return hr;
        std::lock_guard lock(mutex_);
        connection_ = connection;
        // One path per object: handed out again, it keeps the path it has
        // (a chosen one included).
        auto found = byIdentity_.find(identity.Get());
        if (found != byIdentity_.end() && path.empty()) {
            *entry = found->second;
            counts_.Add((*entry)->path, holder);
            return S_OK;
        }
        auto made = std::make_shared<Exported>();
        // The number is raised before use and not reused: the first generated path is "/o/1", and
        // a late message for a withdrawn one cannot reach a newer object.
        made->path = path.empty() ? "/o/" + std::to_string(++lastPath_) : path;
        made->identity = identity;
        auto here = pennaro::detail::CurrentApartmentObject();
        // The exporting thread's apartment is taken as the object's home, so a thread-bound object
        // must be exported from its own apartment.
        if (here && here->SingleThreaded()) made->home = here;
        made->pinned = !path.empty();
        // Tested before the counts and maps change, so a refused path leaves the existing entry as
        // it was.
        if (byPath_.count(made->path)) return E_INVALIDARG;
        if (path.empty()) counts_.Add(made->path, holder);
        byPath_[made->path] = made;
        // Does nothing if the object is already listed. An object at "/o/3" that is then pinned at
        // "/main" has two entries in byPath_, while this map keeps pointing to "/o/3".
        byIdentity_.emplace(identity.Get(), made);
        // The bus handler must not keep the entry alive: once it is removed and released, lock()
        // gives null and Serve answers RPC_E_DISCONNECTED.
        std::weak_ptr<Exported> weak = made;
        connection->Export(made->path, [weak](std::vector<std::byte> request, Responder responder) {
            Serve(weak.lock(), std::move(request), std::move(responder));
        });
        *entry = made;
        return S_OK;
    }

    // Counts one more reference held by `holder` on an exported object.
    HRESULT AddFor(const std::string& path, const std::string& holder) {
        std::lock_guard lock(mutex_);
        // Without this test a count would be created for a path that has no object.
        if (!byPath_.count(path)) return RPC_E_DISCONNECTED;
        counts_.Add(path, holder);
        return S_OK;
    }

    // Drops `count` of the references `holder` holds; the last reference
    // withdraws the object.
    void Drop(const std::string& path, const std::string& holder, ULONG count) {
        // Declared before the guard because locals are destroyed in reverse order: `mutex_` is
        // free again when the final Release runs, and the object's destructor may enter this
        // table.
        ComPtr<IUnknown> last;  // released outside the lock
        std::lock_guard lock(mutex_);
        auto found = byPath_.find(path);
        if (found == byPath_.end()) return;
        // The counts are reduced first, for pinned objects too; pinning just prevents the removal.
        if (!counts_.Release(path, holder, count) || found->second->pinned) return;
        Remove(found, last);
    }

    // Withdraws an object exported at a chosen path.
    void Unpin(const std::string& path) {
        ComPtr<IUnknown> last;
        std::lock_guard lock(mutex_);
        auto found = byPath_.find(path);
        // A generated path is left alone here: its lifetime depends on the counts.
        if (found == byPath_.end() || !found->second->pinned) return;
        // Remote holders may still have references. When they release them later, Drop finds no
        // entry and returns.
        counts_.Forget(path);
        Remove(found, last);
    }

    // `holder` left the bus: what it held is released.
    void Vanished(const std::string& holder) {
        // Collects the identities so that they are released after the guard, as in Drop.
        std::vector<ComPtr<IUnknown>> last;
        std::lock_guard lock(mutex_);
        for (const std::string& path : counts_.Vanish(holder)) {
            auto found = byPath_.find(path);
            if (found == byPath_.end() || found->second->pinned) continue;
            Remove(found, last.emplace_back());
        }
    }

    // The shared pointer keeps the entry's record valid for the caller even if the path is
    // withdrawn meanwhile.
    std::shared_ptr<Exported> Find(const std::string& path) {
        std::lock_guard lock(mutex_);
        auto found = byPath_.find(path);
        return found == byPath_.end() ? nullptr : found->second;
    }

    static void Serve(std::shared_ptr<Exported> target, std::vector<std::byte> request, Responder responder);

private:
    using Entries = std::map<std::string, std::shared_ptr<Exported>>;
    // Expects `mutex_` to be held and moves the object's reference to `last`, for the caller to
    // release after unlocking. The erase comes at the end because `entry` refers into the element
    // it destroys.
    void Remove(Entries::iterator found, ComPtr<IUnknown>& last) {
        const std::string path = found->first;
        Exported& entry = *found->second;
        // An object can have a second entry at a chosen path, so the identity is erased only if it
        // leads to the entry being removed.
        if (auto same = byIdentity_.find(entry.identity.Get()); same != byIdentity_.end() && same->second == found->second) {
            byIdentity_.erase(same);
        }
        connection_.load()->Withdraw(path);
        last = std::move(entry.identity);
        byPath_.erase(found);
    }

    std::mutex mutex_;
    // Set (to the one process connection) by every entry, read by exports
    // running at the same time.
    std::atomic<BusConnection*> connection_{nullptr};
    // The keys are not counted pointers; the `identity` of the entry beside them keeps them valid.
    std::map<IUnknown*, std::shared_ptr<Exported>> byIdentity_;
    Entries byPath_;
    ExportCounts counts_;
    std::uint64_t lastPath_ = 0;
};

// The table is created once and not deleted, so the handler for vanished names can hold a plain
// pointer to it.
ObjectTable& Objects() {
    static auto* table = [] {
        auto* made = new ObjectTable;
        if (BusConnection* connection = BusConnection::ForProcess()) {
            connection->OnNameVanished([made](const std::string& holder) { made->Vanished(holder); });
        }
        return made;
    }();
    return *table;
}

// The references of one message, counted for the connection that receives
// it.
class ReferencesFor final : public WireObjects {
public:
    // `receiver` is the other end of the message: the caller when a reply is written, the owner
    // when a proxy writes a request.
    explicit ReferencesFor(std::string receiver) : receiver_(std::move(receiver)) {}
    HRESULT Export(IUnknown* object, REFIID iid, ObjectReference* reference) override {
        return Objects().Export(object, iid, receiver_, reference);
    }
    HRESULT Import(const ObjectReference& reference, REFIID iid, void** object) override {
        return ImportReference(reference, iid, object, true);
    }

private:
    std::string receiver_;
};

// Must run on the thread that ran the failed method, since GetErrorInfo takes the error object of
// the current thread. A leading byte of 0 says that nothing follows; ReadErrorInfo relies on it.
void WriteErrorInfo(IUnknown* object, REFIID iid, WireWriter& out) {
    ComPtr<ISupportErrorInfo> support;
    ComPtr<IErrorInfo> info;
    if (FAILED(object->QueryInterface(IID_ISupportErrorInfo, support.AsOutVoid())) ||
        support->InterfaceSupportsErrorInfo(iid) != S_OK || GetErrorInfo(0, &info) != S_OK || !info) {
        out.WriteUI1(0);
        return;
    }
    GUID guid{};
    Bstr source, description, helpFile;
    DWORD helpContext = 0;
    info->GetGUID(&guid);
    info->GetSource(&source);
    info->GetDescription(&description);
    info->GetHelpFile(&helpFile);
    info->GetHelpContext(&helpContext);
    out.WriteUI1(1);
    out.WriteGuid(guid);
    out.WriteBstr(source.Get());
    out.WriteBstr(description.Get());
    out.WriteBstr(helpFile.Get());
    out.WriteUI4(helpContext);
}

// Turns what WriteErrorInfo wrote into the current thread's error object. The return value
// concerns the reading alone, not the failure being described.
HRESULT ReadErrorInfo(WireReader& in) {
    std::uint8_t present = 0;
    if (FAILED(in.ReadUI1(&present))) return in.Status();
    if (present == 0) {
        // Clears an error left by an earlier call, which would otherwise be taken for this one's.
        SetErrorInfo(0, nullptr);
        return S_OK;
    }
    GUID guid{};
    Bstr source, description, helpFile;
    DWORD helpContext = 0;
    in.ReadGuid(&guid);
    in.ReadBstr(&source);
    in.ReadBstr(&description);
    in.ReadBstr(&helpFile);
    in.ReadUI4(&helpContext);
    if (FAILED(in.Status())) return in.Status();
    ComPtr<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(&create))) return S_OK;  // the failure itself still arrives
    create->SetGUID(guid);
    create->SetSource(source.Get());
    create->SetDescription(description.Get());
    create->SetHelpFile(helpFile.Get());
    create->SetHelpContext(helpContext);
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, info.AsOutVoid()))) SetErrorInfo(0, info.Get());
    return S_OK;
}

// Points to a string owned elsewhere, valid while the CallerScope that set it exists.
thread_local const std::string* runningCaller = nullptr;

// Names the caller of the call the thread runs, until the scope ends.
class CallerScope {
public:
    // Scopes nest: if a call from B is served on this thread while one from A waits, B is current
    // until its scope ends, and then A again. `caller` must outlive the scope.
    explicit CallerScope(const std::string& caller) : outer_(runningCaller) { runningCaller = &caller; }
    ~CallerScope() { runningCaller = outer_; }
    CallerScope(const CallerScope&) = delete;
    CallerScope& operator=(const CallerScope&) = delete;

private:
    const std::string* outer_;
};

// A call that arrived, held until it is answered.
struct Incoming {
    std::vector<std::byte> request;
    std::unique_ptr<WireReader> in;
    Responder responder;
    std::unique_ptr<ReferencesFor> references;  // for the caller
};

// Sends a failed writer's status in place of its bytes, so the peer does not receive half a
// message.
void ReplyWith(Incoming& call, WireWriter& reply) {
    if (FAILED(reply.Status())) return call.responder.Fail(reply.Status());
    call.responder.Reply(reply.Take());
}

// Answers one request. Responder::Fail reports that the call could not be carried out; a reply
// carries the method's HRESULT, then error information if that failed, then the output values.
void ObjectTable::Serve(std::shared_ptr<Exported> target, std::vector<std::byte> request, Responder responder) {
    auto call = std::make_shared<Incoming>();
    call->request = std::move(request);
    call->responder = std::move(responder);
    if (!target) return call->responder.Fail(RPC_E_DISCONNECTED);
    // Created before the reader, which receives a plain pointer to it.
    call->references = std::make_unique<ReferencesFor>(call->responder.Caller());
    call->in = std::make_unique<WireReader>(call->request, call->references.get());
    WireReader& in = *call->in;
    IID iid{};
    std::uint32_t method = 0;
    if (FAILED(in.ReadGuid(&iid)) || FAILED(in.ReadUI4(&method))) return call->responder.Fail(kWireBadMessage);

    if (iid == IID_IUnknown) {
        WireWriter reply;
        if (method == kControlQueryInterface) {
            IID asked{};
            if (FAILED(in.ReadGuid(&asked)) || FAILED(in.Finish())) return call->responder.Fail(kWireBadMessage);
            ComPtr<IUnknown> probe;
            HRESULT hr = target->identity->QueryInterface(asked, probe.AsOutVoid());
            // An interface without a process stub cannot be called from there.
            if (SUCCEEDED(hr) && asked != IID_IUnknown && FindRemote(asked).stub == nullptr) hr = E_NOINTERFACE;
            reply.WriteError(hr);
        } else if (method == kControlRelease) {
            std::uint32_t count = 0;
            if (FAILED(in.ReadUI4(&count)) || FAILED(in.Finish())) return call->responder.Fail(kWireBadMessage);
            // The holder is the name the bus reports for the caller, not one from the message, so
            // a process gives back only its own references.
            Objects().Drop(target->path, call->responder.Caller(), count);
            reply.WriteError(S_OK);
        } else if (method == kControlForward) {
            Bstr receiver;
            if (FAILED(in.ReadBstr(&receiver)) || FAILED(in.Finish()) || receiver.Get() == nullptr) {
                return call->responder.Fail(kWireBadMessage);
            }
            const std::u16string_view name(receiver.Get(), SysStringLen(receiver.Get()));
            // A path that is gone comes back as an answer of RPC_E_DISCONNECTED, which makes the
            // forwarder's export fail.
            reply.WriteError(Objects().AddFor(target->path, std::string(name.begin(), name.end())));
        } else {
            return call->responder.Fail(kWireBadMessage);
        }
        return ReplyWith(*call, reply);
    }

    const RemoteEntry entry = FindRemote(iid);
    ComPtr<IUnknown> face;
    HRESULT found = entry.stub ? target->identity->QueryInterface(iid, face.AsOutVoid()) : E_NOINTERFACE;
    if (FAILED(found)) {
        WireWriter reply;
        reply.WriteError(found);
        // The "no error information" byte that Send expects after a failed result.
        reply.WriteUI1(0);
        return ReplyWith(*call, reply);
    }
    // Holds `call` and `face` by shared and counted pointers, since it may run after Serve has
    // returned. It answers its own failures and still returns S_OK, so that `completed` below does
    // not answer a second time.
    auto work = [call, face, entry, iid, method]() -> HRESULT {
        // Output values go to a writer of their own: the result must come first in the reply but
        // is known only after the stub has run.
        WireWriter outs(call->references.get());
        HRESULT result = S_OK;
        HRESULT transport = S_OK;
        {
            // Calls the object makes meanwhile continue the caller's chain.
            CallerScope caller(call->responder.Caller());
            pennaro::detail::ServingChain chain(call->responder.Chain());
            transport = entry.stub(face.Get(), method, *call->in, outs, &result);
        }
        if (FAILED(transport)) {
            call->responder.Fail(transport);
            return S_OK;
        }
        if (FAILED(outs.Status())) {
            call->responder.Fail(outs.Status());
            return S_OK;
        }
        WireWriter reply(call->references.get());
        reply.WriteError(result);
        if (FAILED(result)) {
            WriteErrorInfo(face.Get(), iid, reply);
        }
        if (FAILED(reply.Status())) return call->responder.Fail(reply.Status()), S_OK;
        std::vector<std::byte> body = reply.Take();
        const std::vector<std::byte>& tail = outs.Bytes();
        // Subtracting keeps the two sizes from being summed before the test. With a limit of 100
        // and a body of 30, a tail of 70 passes and 71 is refused.
        if (tail.size() > kMaxWireBytes - body.size()) return call->responder.Fail(kWireValueTooLarge), S_OK;
        body.insert(body.end(), tail.begin(), tail.end());
        call->responder.Reply(std::move(body));
        return S_OK;
    };
    if (!target->home) {
        work();
        return;
    }
    // A thread-bound object: the call runs in its apartment, and is
    // answered from there (or from the apartment's end).
    auto record = std::make_shared<pennaro::detail::CallRecord>(work);
    record->callerThread = 0;
    record->chain = call->responder.Chain();
    pennaro::detail::CallRecord* raw = record.get();
    // The record owns this callback, so it captures a plain pointer; a shared one would form a
    // cycle and keep the record alive. When `work` ran, the result is S_OK and the failure branch
    // stays silent.
    record->completed = [call, raw] {
        if (raw->verdict == SERVERCALL_REJECTED || raw->verdict == SERVERCALL_RETRYLATER) {
            call->responder.TurnAway(raw->verdict);
        } else if (FAILED(raw->result)) {
            call->responder.Fail(raw->result);
        }
    };
    if (!target->home->Post(record)) call->responder.Fail(RPC_E_DISCONNECTED);
}

}  // namespace

// ---- Objects of other processes -----------------------------------------------

class RemoteProxyManager final : public IUnknown, public pennaro::detail::ProcessProxyBase {
public:
    // `references_for_owner_` copies the member `owner_`, which is set by then because it is
    // declared earlier.
    RemoteProxyManager(BusConnection* connection, std::string owner, std::string path)
        : connection_(connection), owner_(std::move(owner)), path_(std::move(path)), references_for_owner_(owner_) {}

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;

    HRESULT Call(std::vector<std::byte> request, std::vector<std::byte>* reply) {
        return connection_->Call(owner_, path_, std::move(request), reply);
    }

    // One count for the object and its interface proxies, which pass AddRef and Release on to the
    // manager. It starts at 0; ImportReference adds the first reference.
    std::atomic<ULONG> references_{0};
    // How many references the owner counts for this process. It stays 0 when the object was
    // reached through ConnectToObject alone, and then no release is sent.
    std::atomic<ULONG> remoteReferences_{0};
    // Must be built as ImportReference builds its key, or Release would not find the entry to
    // erase.
    std::string Key() const { return owner_ + path_; }
    const std::string& Owner() const { return owner_; }
    const std::string& Path() const { return path_; }
    // The references of a call's [in] values, counted for the owner.
    WireObjects* ReferencesForOwner() { return &references_for_owner_; }
    // Asks the owner to count one reference for `receiver`.
    HRESULT Forward(const std::string& receiver);

private:
    // Private, so that Release is the way to destroy a manager. The interface proxies live as long
    // as it does and are deleted through the RemoteProxy pointer kept for them.
    ~RemoteProxyManager() {
        for (auto& [iid, proxy] : proxies_) delete proxy.second;
    }
    HRESULT AskRemote(REFIID iid);

    BusConnection* connection_;
    std::string owner_;
    std::string path_;
    // Guards the proxies, the cached answers and `contacted_`. It is not held during a bus call.
    std::mutex mutex_;
    // The proxy of each interface, as its interface pointer and its base.
    std::map<IID, std::pair<IUnknown*, RemoteProxy*>, IidLess> proxies_;
    std::map<IID, bool, IidLess> answers_;  // remote QueryInterface, found or not
    bool contacted_ = false;  // the object answered once: it exists
    ReferencesFor references_for_owner_;
};

namespace {

std::mutex& ImportsMutex() {
    static std::mutex mutex;
    return mutex;
}

// The managers in use, by owner and path. The pointers are not counted: Release erases the entry
// under ImportsMutex before it deletes the manager.
std::map<std::string, RemoteProxyManager*>& Imports() {
    static auto* imports = new std::map<std::string, RemoteProxyManager*>;
    return *imports;
}

// Returns S_FALSE for an object that is not a proxy, which tells Export to enter it in the table.
HRESULT ForwardReference(IUnknown* identity, const std::string& receiver, ObjectReference* reference) {
    auto* manager = dynamic_cast<RemoteProxyManager*>(identity);
    if (manager == nullptr) return S_FALSE;
    reference->owner = manager->Owner();
    reference->path = manager->Path();
    // Counted for the receiver even when it is the owner: this process may
    // release its proxy before the reference arrives.
    return manager->Forward(receiver);
}

HRESULT ImportReference(const ObjectReference& reference, REFIID iid, void** object, bool counted) {
    *object = nullptr;
    HRESULT hr = S_OK;
    BusConnection* connection = BusConnection::ForProcess(&hr);
    if (connection == nullptr) return hr;
    if (reference.owner == connection->UniqueName()) {
        // Back home: the object itself; the reference was counted for this
        // process by the sender.
        std::shared_ptr<Exported> entry = Objects().Find(reference.path);
        if (!entry) return RPC_E_DISCONNECTED;
        if (entry->home && entry->home->Thread() != GetCurrentThreadId()) {
            // A thread-bound object reaching another thread of its process:
            // the thread proxy, as between apartments of one process.
            hr = pennaro::detail::WrapInterface(entry->identity.Get(), iid, entry->home, object);
        } else {
            hr = entry->identity->QueryInterface(iid, object);
        }
        // Given back whether or not the query succeeded, and after it: this may be the last
        // reference to the export, and `*object` then keeps the object alive by itself.
        if (counted) Objects().Drop(reference.path, connection->UniqueName(), 1);
        return hr;
    }
    RemoteProxyManager* manager = nullptr;
    {
        std::lock_guard lock(ImportsMutex());
        // Looked up and created under one lock, so that threads importing the same object share
        // one manager and compare equal identities.
        RemoteProxyManager*& slot = Imports()[reference.owner + reference.path];
        if (slot == nullptr) slot = new RemoteProxyManager(connection, reference.owner, reference.path);
        manager = slot;
        // Taken inside the lock: a Release on another thread could otherwise reach zero and delete
        // the manager before it is used here.
        manager->AddRef();  // held while asking
        if (counted) ++manager->remoteReferences_;
    }
    // Outside the lock, since it may wait for the owner, and since Release locks ImportsMutex
    // itself.
    hr = manager->QueryInterface(iid, object);
    // If the query failed and nobody else uses the manager, this destroys it and returns the
    // counted reference to the owner.
    manager->Release();
    return hr;
}

}  // namespace

// Returns the owner's answer or the failure to get one. QueryInterface tells them apart by the
// code: success and E_NOINTERFACE count as answers.
HRESULT RemoteProxyManager::AskRemote(REFIID iid) {
    WireWriter request;
    request.WriteGuid(IID_IUnknown);
    request.WriteUI4(kControlQueryInterface);
    request.WriteGuid(iid);
    std::vector<std::byte> reply;
    HRESULT hr = Call(request.Take(), &reply);
    if (FAILED(hr)) return hr;
    WireReader in(reply);
    HRESULT answer = E_NOINTERFACE;
    if (FAILED(in.ReadError(&answer)) || FAILED(in.Finish())) return kWireBadMessage;
    return answer;
}

// Waits for the owner's answer, so the reference is counted for `receiver` before the message that
// contains it is sent.
HRESULT RemoteProxyManager::Forward(const std::string& receiver) {
    WireWriter request;
    request.WriteGuid(IID_IUnknown);
    request.WriteUI4(kControlForward);
    const std::u16string name(receiver.begin(), receiver.end());  // bus names are ASCII
    Bstr text{std::u16string_view(name)};
    request.WriteBstr(text.Get());
    std::vector<std::byte> reply;
    HRESULT hr = Call(request.Take(), &reply);
    if (FAILED(hr)) return hr;
    WireReader in(reply);
    HRESULT answer = E_UNEXPECTED;
    if (FAILED(in.ReadError(&answer)) || FAILED(in.Finish())) return kWireBadMessage;
    return answer;
}

// Looks for an existing proxy, then for a remembered answer, and asks the owner last. An interface
// needs both the owner's consent and a proxy factory registered in this process.
HRESULT RemoteProxyManager::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    bool known = false;
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        if (auto proxy = proxies_.find(iid); proxy != proxies_.end()) {
            AddRef();
            *object = proxy->second.first;
            return S_OK;
        }
        if (auto answer = answers_.find(iid); answer != answers_.end()) {
            known = true;
            found = answer->second;
        } else if (iid == IID_IUnknown && contacted_) {
            // An object that has answered for one interface also has IUnknown, so no question is
            // needed.
            known = found = true;
        }
    }
    if (!known) {
        // Asked once; the answer is kept, found or not. A transport
        // failure is not an answer.
        const HRESULT hr = AskRemote(iid);
        if (FAILED(hr) && hr != E_NOINTERFACE) return hr;
        // Locked again only after the call. Two threads may have asked the same question at once;
        // the second simply stores its answer over the first.
        std::lock_guard lock(mutex_);
        found = SUCCEEDED(hr);
        answers_[iid] = found;
        if (found) contacted_ = true;
    }
    if (!found) return E_NOINTERFACE;
    // The manager itself is the identity, so asking different interface proxies for IUnknown gives
    // the same pointer.
    if (iid == IID_IUnknown) {
        AddRef();
        *object = static_cast<IUnknown*>(this);
        return S_OK;
    }
    const RemoteProxyFactory factory = FindRemote(iid).proxy;
    if (factory == nullptr) return E_NOINTERFACE;
    std::lock_guard lock(mutex_);
    auto& slot = proxies_[iid];
    // Tested under the lock, because another thread may have made the proxy since the first
    // lookup. A new map slot starts with null pointers.
    if (slot.first == nullptr) {
        slot.first = factory(this);
        slot.second = dynamic_cast<RemoteProxy*>(slot.first);
    }
    AddRef();
    *object = slot.first;
    return S_OK;
}

// The count falls and the entry goes under ImportsMutex, so ImportReference cannot pick up a
// manager that is about to be deleted.
ULONG RemoteProxyManager::Release() {
    {
        std::lock_guard lock(ImportsMutex());
        const ULONG left = --references_;
        if (left != 0) return left;
        Imports().erase(Key());
    }
    // Sent after unlocking, since it waits for the owner. The object may be imported anew
    // meanwhile: if this manager has 2 references and the new one 1, the owner counts 3 and drops
    // 2.
    if (const ULONG remote = remoteReferences_.load(); remote != 0) {
        WireWriter request;
        request.WriteGuid(IID_IUnknown);
        request.WriteUI4(kControlRelease);
        request.WriteUI4(remote);
        std::vector<std::byte> reply;
        Call(request.Take(), &reply);  // a peer already gone has nothing to release
    }
    delete this;
    return 0;
}

// Empty when the thread is not running a call from another process.
std::string CurrentCaller() { return runningCaller ? *runningCaller : std::string(); }

// A later registration for the same interface replaces the earlier one.
bool RegisterRemoteInterface(REFIID iid, StubFunction stub, RemoteProxyFactory proxy) {
    std::lock_guard lock(RegistryMutex());
    Registry()[iid] = RemoteEntry{stub, proxy};
    return true;
}

// Adds no reference at the owner, so the object stays reachable only as long as something else,
// such as pinning by ExportObject, keeps it there.
HRESULT ConnectToObject(const std::string& owner, const std::string& path, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    return ImportReference(ObjectReference{owner, path, iid}, iid, object, false);
}

// An empty path is refused because Enter takes it as a request for a generated, counted one.
HRESULT ExportObject(IUnknown* object, const std::string& path) {
    if (object == nullptr || path.empty() || path.front() != '/') return E_INVALIDARG;
    std::shared_ptr<Exported> entry;
    return Objects().Enter(object, path, std::string(), &entry);
}

void WithdrawObject(const std::string& path) { Objects().Unpin(path); }

// ---- Proxies ------------------------------------------------------------------

HRESULT RemoteProxy::ProxyQueryInterface(REFIID iid, void** object) { return manager_->QueryInterface(iid, object); }
ULONG RemoteProxy::ProxyAddRef() { return manager_->AddRef(); }
ULONG RemoteProxy::ProxyRelease() { return manager_->Release(); }

// Writes the two values that Serve reads first. Interfaces among the arguments are counted for the
// owner, who receives them.
WireWriter RemoteProxy::Begin(UINT method) {
    WireWriter request(manager_->ReferencesForOwner());
    request.WriteGuid(iid_);
    request.WriteUI4(method);
    return request;
}

// Returns the method's result or the transport's failure, and leaves the reader at the first
// output value, past the error information that follows a failed result.
HRESULT RemoteProxy::Send(WireWriter& request, Reply* reply) {
    if (FAILED(request.Status())) return request.Status();
    HRESULT hr = manager_->Call(request.Take(), &reply->bytes_);
    if (FAILED(hr)) return hr;
    reply->reader_ = std::make_unique<WireReader>(reply->bytes_, manager_->ReferencesForOwner());
    HRESULT result = S_OK;
    if (FAILED(reply->reader_->ReadError(&result))) return kWireBadMessage;
    if (FAILED(result) && FAILED(ReadErrorInfo(*reply->reader_))) return kWireBadMessage;
    return result;
}

// A failed read replaces the result, so a method's S_OK does not hide incomplete output values.
// Without a reader no reply came, and `result` already tells why.
HRESULT RemoteProxy::Reply::Finish(HRESULT result) {
    if (!reader_) return result;
    const HRESULT read = reader_->Finish();
    return FAILED(read) ? read : result;
}

}  // namespace pennaro::bus
