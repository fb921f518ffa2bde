/*
 * Ties the ownership of a bus name to the state of a class object: publishing exports a gate and
 * then claims the name, suspending closes the gate and then releases the name. The gate and its
 * PublishedClass point at each other, so that a creation can learn whether the class is single-use
 * and release the name itself. The mutex covers claimed and withdrawn, while the gate's flags are
 * atomics read without it. Clients go from class id to name owner to object path.
 */
#include "platform/com/bus/ClassPublishing.h"

#include <atomic>
#include <mutex>

#include "platform/com/Activation.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/bus/BusConnection.h"
#include "platform/com/bus/ClassNames.h"
#include "platform/com/bus/RemoteObjects.h"
#include "platform/sync/TickCount.h"

namespace pennaro::bus {

namespace {

// The tick count when another process last reached a class object of this
// one (0: never).
std::atomic<ULONGLONG> lastClassObjectUse{0};

void NoteClassObjectUse() {
    const ULONGLONG now = GetTickCount64();
    // 0 is kept for never, so a use at tick 0 is stored as 1.
    lastClassObjectUse = now == 0 ? 1 : now;
}

// The exported face of a class object.
class ClassGate final : public SimpleComObject<IClassFactory> {
public:
    ClassGate(ComPtr<IClassFactory> inner, PublishedClass* owner) : inner_(std::move(inner)), owner_(owner) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT QueryInterface(REFIID iid, void** object) override {
        // Only a peer connecting asks for more than the identity.
        if (iid != IID_IUnknown) NoteClassObjectUse();
        return SimpleComObject<IClassFactory>::QueryInterface(iid, object);
    }
    HRESULT LockServer(BOOL lock) override {
        NoteClassObjectUse();
        if (stopping) return CO_E_SERVER_STOPPING;
        return inner_->LockServer(lock);
    }

    std::atomic<bool> stopping{false};
    std::atomic<bool> used{false};  // a single-use class handed out its object

private:
    ~ClassGate() override = default;
    ComPtr<IClassFactory> inner_;
    PublishedClass* owner_;
};

}  // namespace

class PublishedClass {
public:
    std::string name;
    std::string path;
    bool singleUse = false;
    ClassGate* gate = nullptr;  // held by the export
    std::mutex mutex;
    bool claimed = false;
    bool withdrawn = false;

    void GiveUpName() {
        std::lock_guard lock(mutex);
        // Repeated calls release the name once: a withdrawal after a suspension finds claimed
        // already false.
        if (!claimed) return;
        claimed = false;
        if (BusConnection* connection = BusConnection::ForProcess()) connection->ReleaseName(name);
    }
};

HRESULT ClassGate::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
    if (object != nullptr) *object = nullptr;
    NoteClassObjectUse();
    if (stopping) return CO_E_SERVER_STOPPING;
    if (owner_->singleUse) {
        // Of two creations racing here, one swaps false for true and goes on; the other reads true
        // and is refused. The mark stays even when inner_ then fails to create.
        if (used.exchange(true)) return CO_E_SERVER_STOPPING;
        owner_->GiveUpName();
    }
    return inner_->CreateInstance(outer, iid, object);
}

HRESULT PublishClassObject(REFCLSID clsid, IUnknown* object, bool singleUse, bool suspended,
                           std::shared_ptr<PublishedClass>* published) {
    published->reset();
    HRESULT hr = S_OK;
    BusConnection* connection = BusConnection::ForProcess(&hr);
    if (connection == nullptr) return S_FALSE;
    ComPtr<IClassFactory> factory;
    hr = object->QueryInterface(IID_IClassFactory, factory.AsOutVoid());
    if (FAILED(hr)) return hr;
    auto made = std::make_shared<PublishedClass>();
    made->name = ClassBusName(clsid);
    made->path = ClassObjectPath(clsid);
    made->singleUse = singleUse;
    made->gate = new ClassGate(std::move(factory), made.get());
    // Set before the export, since calls can come in once the path exists.
    made->gate->stopping = suspended;
    // Exported before the name is claimed, so a client that finds the owner also finds the object.
    hr = ExportObject(made->gate, made->path);
    made->gate->Release();  // the export holds it now, or it is gone
    if (FAILED(hr)) return CO_E_OBJISREG;
    if (!suspended) {
        // Under the lock: a first creation may reach the class object as
        // soon as the name is claimed, and a single-use one gives it up.
        std::unique_lock lock(made->mutex);
        hr = connection->ClaimName(made->name);
        if (FAILED(hr)) {
            lock.unlock();
            WithdrawObject(made->path);
            return hr;
        }
        made->claimed = true;
    }
    *published = std::move(made);
    return S_OK;
}

void SuspendPublishedClass(PublishedClass& published) {
    // Closed first: a creation arriving while the name is being released is already refused.
    published.gate->stopping = true;
    published.GiveUpName();
}

HRESULT ResumePublishedClass(PublishedClass& published) {
    {
        std::lock_guard lock(published.mutex);
        if (published.withdrawn) return E_UNEXPECTED;
        // A single-use class that has handed out its object does not take the name back; the call
        // still returns S_OK, and used keeps refusing creations.
        if (!published.claimed && !(published.singleUse && published.gate->used)) {
            HRESULT hr = S_OK;
            BusConnection* connection = BusConnection::ForProcess(&hr);
            if (connection == nullptr) return hr;
            hr = connection->ClaimName(published.name);
            if (FAILED(hr)) return hr;
            published.claimed = true;
        }
    }
    // Opened last, so a failed claim above leaves the gate as it was.
    published.gate->stopping = false;
    return S_OK;
}

void WithdrawPublishedClass(PublishedClass& published) {
    SuspendPublishedClass(published);
    {
        std::lock_guard lock(published.mutex);
        if (published.withdrawn) return;
        // Ends resuming for good: ResumePublishedClass checks this under the same mutex and
        // returns E_UNEXPECTED.
        published.withdrawn = true;
    }
    WithdrawObject(published.path);
}

ULONGLONG LastClassObjectUse() { return lastClassObjectUse; }

bool SessionBusReachable() { return BusConnection::ForProcess() != nullptr; }

HRESULT ConnectToRunningClass(REFCLSID clsid, REFIID iid, void** object) {
    *object = nullptr;
    HRESULT hr = S_OK;
    BusConnection* connection = BusConnection::ForProcess(&hr);
    if (connection == nullptr) return S_FALSE;
    std::string owner;
    hr = connection->NameOwner(ClassBusName(clsid), &owner);
    if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
    // Goes to the owner's unique name, not the class name, so the connection is made to the
    // process that was found even if the name has moved on.
    hr = ConnectToObject(owner, ClassObjectPath(clsid), iid, object);
    // Gone between the question and the connection: as if it never ran.
    return hr == RPC_E_DISCONNECTED ? S_FALSE : hr;
}

}  // namespace pennaro::bus
