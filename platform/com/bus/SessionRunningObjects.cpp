/*
 * Uses names on the session bus as the running object table, with no list of entries held here. A
 * display name is folded and hashed to 32 hex digits, and the same digits end both the bus name
 * and the object path, so a bus name is enough to reach its entry. Publishing exports an entry and
 * then queues for its name; withdrawing undoes this in reverse. Finding goes from name to owner to
 * entry and compares the full display names, since two names can share a hash.
 */
#include "platform/com/bus/SessionRunningObjects.h"

#include <cstdio>

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/bus/BusConnection.h"
#include "platform/com/bus/ClassNames.h"
#include "platform/com/bus/RemoteObjects.h"
#include "platform/com/bus/RunningObjects.h"

namespace pennaro::bus {

namespace {

// Folding comes first, so names that differ only in ASCII case, such as "a.doc" and "A.DOC", give
// the same digits and meet at one bus name.
std::string HashDigits(std::u16string_view displayName) {
    // FNV-1a, 128 bits: offset basis and prime of the published parameters.
    unsigned __int128 hash = (static_cast<unsigned __int128>(0x6c62272e07bb0142ull) << 64) | 0x62b821756295c58dull;
    // 2^88 + 0x13b. The multiplication below wraps modulo 2^128, as the hash defines it.
    const unsigned __int128 prime = (static_cast<unsigned __int128>(1) << 88) | 0x13b;
    for (const char16_t c : FoldDisplayName(displayName)) {
        // Low byte first: 'A' (0x0041) feeds 0x41, then 0x00. Every process must use this order,
        // or it would look under another name.
        for (const unsigned byte : {static_cast<unsigned>(c & 0xff), static_cast<unsigned>(c >> 8)}) {
            hash ^= byte;
            hash *= prime;
        }
    }
    char text[33];
    // Each half is padded with zeros to 16 digits, so the result has 32 characters for every hash;
    // the 33rd is the NUL.
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(hash >> 64),
                  static_cast<unsigned long long>(hash));
    return text;
}

// Only the hash digits may follow this prefix: ListRunningObjects cuts it off and uses the rest as
// the end of the path.
std::string RunningPrefix() { return "org.pennaro.i" + InstallationDigest() + ".R"; }
constexpr char kRunningPathPrefix[] = "/running/";

// The exported face of an entry.
class RunningEntry final : public SimpleComObject<IRunningObjectEntry> {
public:
    RunningEntry(std::u16string displayName, LocalRunningObject local)
        : displayName_(std::move(displayName)), local_(std::move(local)) {}
    HRESULT DisplayName(BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = Bstr(std::u16string_view(displayName_)).Detach();
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT Object(IUnknown** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        // The function is called anew for each request; the entry keeps no object pointer of its
        // own.
        return local_(object);
    }

private:
    ~RunningEntry() override = default;
    const std::u16string displayName_;
    const LocalRunningObject local_;
};

// The entry another process owns under the name of `displayName`, when its
// display name is equal.
HRESULT ConnectToEntry(const std::u16string& displayName, ComPtr<IRunningObjectEntry>& entry) {
    BusConnection* connection = BusConnection::ForProcess();
    if (connection == nullptr) return MK_E_UNAVAILABLE;
    std::string owner;
    // A success code other than S_OK also means that there is no owner to connect to.
    if (connection->NameOwner(RunningObjectBusName(displayName), &owner) != S_OK) return MK_E_UNAVAILABLE;
    if (FAILED(ConnectToObject(owner, RunningObjectPath(displayName), IID_IRunningObjectEntry, entry.AsOutVoid()))) {
        return MK_E_UNAVAILABLE;
    }
    Bstr theirs;
    if (FAILED(entry->DisplayName(&theirs))) return MK_E_UNAVAILABLE;
    // Equal hashes only make a match likely; the folded display names decide. On a mismatch
    // `entry` stays set, so callers must go by the result.
    return FoldDisplayName(theirs.View()) == FoldDisplayName(displayName) ? S_OK : MK_E_UNAVAILABLE;
}

}  // namespace

// What WithdrawRunningObject needs later. Destroying it withdraws nothing.
class PublishedRunningObject {
public:
    std::string name;
    std::string path;
};

std::string RunningObjectBusName(std::u16string_view displayName) { return RunningPrefix() + HashDigits(displayName); }

std::string RunningObjectPath(std::u16string_view displayName) { return kRunningPathPrefix + HashDigits(displayName); }

HRESULT PublishRunningObject(const std::u16string& displayName, LocalRunningObject local,
                             std::shared_ptr<PublishedRunningObject>* published) {
    published->reset();
    BusConnection* connection = BusConnection::ForProcess();
    if (connection == nullptr) return S_FALSE;
    auto made = std::make_shared<PublishedRunningObject>();
    made->name = RunningObjectBusName(displayName);
    made->path = RunningObjectPath(displayName);
    auto* entry = new RunningEntry(displayName, std::move(local));
    // The export precedes the request for the name: once the name is owned, a client may connect
    // to the path at once.
    HRESULT hr = ExportObject(entry, made->path);
    entry->Release();  // the export holds it now, or it is gone
    if (FAILED(hr)) return hr;
    hr = connection->QueueForName(made->name);
    if (FAILED(hr)) {
        WithdrawObject(made->path);
        return hr;
    }
    *published = std::move(made);
    // While this process waits in the queue its entry stays exported, so nothing more has to be
    // exported when the name passes to it.
    return hr == S_OK ? S_OK : MK_S_MONIKERALREADYREGISTERED;
}

void WithdrawRunningObject(PublishedRunningObject& published) {
    // The name first: nobody finds an owner without its entry.
    if (BusConnection* connection = BusConnection::ForProcess()) connection->ReleaseName(published.name);
    WithdrawObject(published.path);
}

HRESULT FindRunningObject(const std::u16string& displayName, IUnknown** object) {
    if (object != nullptr) *object = nullptr;
    ComPtr<IRunningObjectEntry> entry;
    HRESULT hr = ConnectToEntry(displayName, entry);
    // With a null `object`, a matching entry is already the answer, and the registered object is
    // not asked for.
    if (FAILED(hr) || object == nullptr) return hr;
    hr = entry->Object(object);
    return FAILED(hr) ? MK_E_UNAVAILABLE : S_OK;
}

std::vector<std::u16string> ListRunningObjects() {
    std::vector<std::u16string> names;
    BusConnection* connection = BusConnection::ForProcess();
    std::vector<std::string> busNames;
    if (connection == nullptr || FAILED(connection->ListNames(&busNames))) return names;
    const std::string prefix = RunningPrefix();
    for (const std::string& busName : busNames) {
        if (busName.rfind(prefix, 0) != 0) continue;
        std::string owner;
        if (connection->NameOwner(busName, &owner) != S_OK) continue;
        ComPtr<IRunningObjectEntry> entry;
        Bstr displayName;
        // The display name is not known yet, so the path is built from the digits in the bus name;
        // the entry then supplies the name.
        if (FAILED(ConnectToObject(owner, kRunningPathPrefix + busName.substr(prefix.size()), IID_IRunningObjectEntry,
                                   entry.AsOutVoid())) ||
            FAILED(entry->DisplayName(&displayName))) {
            continue;  // gone since the listing
        }
        names.emplace_back(displayName.View());
    }
    return names;
}

}  // namespace pennaro::bus
