/*
 * Keeps this process's table of running objects and joins it to the session bus, so that a lookup
 * by moniker tries the local entries first and then the bus. An entry remembers the apartment that
 * registered it; objects are wrapped for callers from that apartment and given back there. Entries
 * of an equal folded name share one bus publication, made with the first and withdrawn with the
 * last. registrationMutex_ spans a whole registration or revocation, bus call included, while
 * mutex_ guards the entries, is taken second and is dropped before bus calls or object releases.
 */
#include "platform/com/RunningObjectTable.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/ProxySupport.h"
#include "platform/com/SimpleComObject.h"
#include "platform/com/bus/SessionRunningObjects.h"
#include "platform/com/detail/ApartmentState.h"

namespace pennaro {

namespace {

struct Entry {
    DWORD cookie;
    ComPtr<IUnknown> object;
    ComPtr<IMoniker> name;
    // The apartment of the registering thread, from which the object is wrapped and in which it is
    // released.
    std::shared_ptr<detail::Apartment> home;
    std::u16string folded;  // the display name as monikers compare it
    // The entry on the session bus, shared by this process's entries of an
    // equal name (null without a bus).
    std::shared_ptr<bus::PublishedRunningObject> published;
};

// Walks a copy of the names taken when it was made, so later registrations and revocations don't
// disturb a walk.
class MonikerEnumerator final : public SimpleComObject<IEnumMoniker> {
public:
    explicit MonikerEnumerator(std::vector<ComPtr<IMoniker>> names) : names_(std::move(names)) {}

    // Running short is a success: with three names and position 2, Next(2) hands out one, sets
    // *fetched to 1, leaves monikers[1] untouched and returns S_FALSE. `fetched` may be null.
    HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) override {
        if (monikers == nullptr) return E_POINTER;
        ULONG n = 0;
        while (n < count && position_ < names_.size()) names_[position_++].CopyTo(&monikers[n++]);
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        position_ += count;
        // Landing exactly on the end is still S_OK. With three names and position 1, Skip(2) gives
        // S_OK, while Skip(5) is pulled back from 6 to 3 and gives S_FALSE.
        if (position_ > names_.size()) {
            position_ = names_.size();
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT Reset() override {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumMoniker** clone) override {
        if (clone == nullptr) return E_POINTER;
        // The clone starts at the same name, then moves on its own.
        auto* copy = new MonikerEnumerator(names_);
        copy->position_ = position_;
        *clone = copy;
        return S_OK;
    }

private:
    ~MonikerEnumerator() = default;
    std::vector<ComPtr<IMoniker>> names_;
    std::size_t position_ = 0;
};

class RunningObjects final : public IRunningObjectTable {
public:
    // Takes no reference, since AddRef and Release below count nothing.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IRunningObjectTable) {
            *object = static_cast<IRunningObjectTable*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The table lives as long as the process.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT Register(DWORD, IUnknown* object, IMoniker* name, DWORD* cookie) override {
        if (object == nullptr || name == nullptr || cookie == nullptr) return E_INVALIDARG;
        *cookie = 0;
        std::u16string displayName;
        if (FAILED(MonikerDisplayName(name, &displayName))) return E_INVALIDARG;
        Entry entry{0, object, name, detail::CurrentApartmentObject(), FoldDisplayName(displayName), nullptr};
        // Without an apartment there would be no place to wrap the object from or release it in.
        if (!entry.home) return CO_E_NOTINITIALIZED;
        // Held from the search for a publication until the entry is stored. Otherwise two threads
        // with equal names could both find none and both publish, or a revocation could withdraw
        // the publication this entry is about to share.
        std::lock_guard registering(registrationMutex_);
        bool already = false;
        {
            std::lock_guard lock(mutex_);
            for (const Entry& e : entries_) {
                // A duplicate name is still added and only changes the success code. IsEqual runs
                // with mutex_ held, so a moniker must not call back into the table from it.
                already = already || e.name->IsEqual(name) == S_OK;
                if (e.folded == entry.folded && e.published) entry.published = e.published;
            }
        }
        if (!entry.published) {
            // Other processes find it by its name on the session bus; its
            // object is this process's first entry of an equal name.
            const std::u16string folded = entry.folded;
            // The callback takes mutex_ itself, which is why that lock is not held across this
            // call. It can keep `this` because the table is never destroyed.
            const HRESULT hr = bus::PublishRunningObject(
                displayName, [this, folded](IUnknown** found) { return LocalObject(folded, found); },
                &entry.published);
            if (FAILED(hr)) return hr;
            // MK_S_MONIKERALREADYREGISTERED is a success code, so it passes the check above and is
            // handed on to the caller.
            already = already || hr == MK_S_MONIKERALREADYREGISTERED;
        }
        std::lock_guard lock(mutex_);
        entry.cookie = next_++;
        *cookie = entry.cookie;
        entries_.push_back(std::move(entry));
        return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
    }
    HRESULT Revoke(DWORD cookie) override {
        // Declared before the locks so that it is destroyed after them: the moniker and the share
        // of the publication go once both are free.
        Entry gone;
        std::lock_guard registering(registrationMutex_);
        bool sharedStill = false;
        {
            std::lock_guard lock(mutex_);
            auto it = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& e) { return e.cookie == cookie; });
            if (it == entries_.end()) return E_INVALIDARG;
            gone = std::move(*it);
            entries_.erase(it);
            // If two entries share a publication, revoking the first finds the second here and
            // leaves the name on the bus; revoking the second withdraws it.
            for (const Entry& e : entries_) sharedStill = sharedStill || (gone.published && e.published == gone.published);
        }
        if (gone.published && !sharedStill) bus::WithdrawRunningObject(*gone.published);
        ReleaseAtHome(gone);
        return S_OK;
    }
    HRESULT IsRunning(IMoniker* name) override {
        if (name == nullptr) return E_INVALIDARG;
        {
            std::lock_guard lock(mutex_);
            for (const Entry& e : entries_) {
                if (e.name->IsEqual(name) == S_OK) return S_OK;
            }
        }
        std::u16string displayName;
        if (FAILED(MonikerDisplayName(name, &displayName))) return S_FALSE;
        // Only the result code matters, so no object is requested. Any answer but S_OK, errors
        // included, counts as not running.
        return bus::FindRunningObject(displayName, nullptr) == S_OK ? S_OK : S_FALSE;
    }
    HRESULT GetObject(IMoniker* name, IUnknown** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (name == nullptr) return E_INVALIDARG;
        // An object of this process comes back as itself.
        const HRESULT hr = HandOut([name](const Entry& e) { return e.name->IsEqual(name) == S_OK; }, object);
        // A local entry that was found but could not be wrapped reports its own error; the bus is
        // asked only when the result is MK_E_UNAVAILABLE.
        if (hr != MK_E_UNAVAILABLE) return hr;
        std::u16string displayName;
        if (FAILED(MonikerDisplayName(name, &displayName))) return MK_E_UNAVAILABLE;
        return bus::FindRunningObject(displayName, object);
    }
    HRESULT EnumRunning(IEnumMoniker** monikers) override {
        if (monikers == nullptr) return E_POINTER;
        std::vector<ComPtr<IMoniker>> names;
        std::vector<std::u16string> folded;
        {
            std::lock_guard lock(mutex_);
            for (const Entry& e : entries_) {
                names.push_back(e.name);
                folded.push_back(e.folded);
            }
        }
        // Other processes' entries, as monikers that compare by display name.
        for (const std::u16string& displayName : bus::ListRunningObjects()) {
            // Names already listed are skipped, whatever their ASCII case: with "a.doc" registered
            // here, "A.DOC" from the bus adds nothing. Local entries are not filtered, so two of
            // an equal name appear twice.
            if (std::find(folded.begin(), folded.end(), FoldDisplayName(displayName)) != folded.end()) continue;
            folded.push_back(FoldDisplayName(displayName));
            ComPtr<IMoniker> moniker;
            if (SUCCEEDED(CreateFileMoniker(displayName.c_str(), &moniker))) names.push_back(std::move(moniker));
        }
        *monikers = new MonikerEnumerator(std::move(names));
        return S_OK;
    }

private:
    // The object of this process's first entry that `matches`, usable on the
    // calling thread (a proxy for an object bound to another thread), or
    // MK_E_UNAVAILABLE.
    template <typename Matches>
    HRESULT HandOut(Matches matches, IUnknown** object) {
        // Object and home are copied under the lock, so the object stays alive if its entry is
        // revoked while it is being wrapped.
        ComPtr<IUnknown> found;
        std::shared_ptr<detail::Apartment> home;
        {
            std::lock_guard lock(mutex_);
            for (const Entry& e : entries_) {
                if (matches(e)) {
                    found = e.object;
                    home = e.home;
                    break;
                }
            }
        }
        if (!found) return MK_E_UNAVAILABLE;
        HRESULT hr = detail::WrapInterface(found.Get(), IID_IUnknown, home, reinterpret_cast<void**>(object));
        // In the other cases `found` releases its reference on this thread when the method
        // returns. Detach keeps it from doing so a second time here.
        if (home && home->SingleThreaded() && home->Thread() != GetCurrentThreadIdOf()) {
            // Our own reference to the object goes back on its thread.
            IUnknown* raw = found.Detach();
            detail::CallInApartment(home, [raw] {
                raw->Release();
                return S_OK;
            });
        }
        return hr;
    }
    // Answers the bus callback. Both names are already folded, so a plain comparison is enough,
    // and the earliest remaining entry wins.
    HRESULT LocalObject(const std::u16string& folded, IUnknown** object) {
        return HandOut([&folded](const Entry& e) { return e.folded == folded; }, object);
    }

    static DWORD GetCurrentThreadIdOf();
    static void ReleaseAtHome(Entry& entry) {
        // Detached first, so destroying the entry later does not release the object again.
        IUnknown* raw = entry.object.Detach();
        if (raw == nullptr) return;
        auto release = [raw] {
            raw->Release();
            return S_OK;
        };
        // When the home apartment is gone, the reference is dropped on the calling thread instead
        // of being leaked.
        if (detail::CallInApartment(entry.home, release) == RPC_E_DISCONNECTED) release();
    }

    std::mutex registrationMutex_;  // one registration or revocation at a time
    std::mutex mutex_;
    std::vector<Entry> entries_;
    // Starts at 1, because 0 is what *cookie holds when a registration fails after the argument
    // check.
    DWORD next_ = 1;
};

RunningObjects& TheTable() {
    // Made on first use and never deleted, so calls made while the process shuts down still find
    // it.
    static auto* table = new RunningObjects;
    return *table;
}

}  // namespace

}  // namespace pennaro

#include "platform/sync/Thread.h"

namespace pennaro {
namespace {
DWORD RunningObjects::GetCurrentThreadIdOf() { return GetCurrentThreadId(); }
}  // namespace

HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** table) {
    if (table == nullptr) return E_INVALIDARG;
    *table = nullptr;
    if (reserved != 0) return E_INVALIDARG;
    *table = &TheTable();
    return S_OK;
}

// Files the object under its class moniker, the same name GetActiveObject builds from the clsid.
// Several objects may share a clsid; a lookup in this process gives the earliest one not yet
// revoked. Register turns down a null object or cookie.
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* cookie) {
    if (cookie != nullptr) *cookie = 0;
    if (flags != ACTIVEOBJECT_STRONG && flags != ACTIVEOBJECT_WEAK) return E_INVALIDARG;
    ComPtr<IMoniker> name;
    CreateClassMoniker(clsid, &name);
    return TheTable().Register(flags == ACTIVEOBJECT_STRONG ? ROTFLAGS_REGISTRATIONKEEPSALIVE : 0,
                               object, name.Get(), cookie);
}

// Takes the cookie that registration gave; one that is unknown or already revoked gives
// E_INVALIDARG.
HRESULT RevokeActiveObject(DWORD cookie, void*) { return TheTable().Revoke(cookie); }

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** object) {
    ComPtr<IMoniker> name;
    CreateClassMoniker(clsid, &name);
    return TheTable().GetObject(name.Get(), object);
}

}  // namespace pennaro
