#pragma once
// The base of every server object: its reference count, its lock, and the
// interface map that answers QueryInterface.
//
// A server class derives from CComObjectRootEx<ThreadModel> and from the
// interfaces it implements, and lists them in a static map:
//
//   static const InterfaceEntry* GetInterfaceMap() {
//       static constexpr InterfaceEntry map[] = {
//           InterfaceEntryOf<Engine, ITranslationEngine3>(),
//           InterfaceEntryOf<Engine, IDispatch, ITranslationEngine3>(),
//           InterfaceEntryOf<Engine, ISupportErrorInfo>(),
//           InterfaceMapEnd()};
//       return map;
//   }
//
// The first entry also answers IUnknown. The class is made through
// CComObject<T> (or CComAggObject<T> when aggregated), which supplies the
// IUnknown methods.
//
// Everything in the server scaffolding is private to the binary it is built
// into (a server library has its own module, apart from its host's).
#include "platform/com/Unknown.h"
#include "platform/sync/CriticalSection.h"
#include "platform/sync/Interlocked.h"

#define PENNARO_MODULE_LOCAL __attribute__((visibility("hidden")))
#define PENNARO_EXPORT __attribute__((visibility("default")))

namespace pennaro {

// Objects used from any thread: interlocked count and a real lock.
struct PENNARO_MODULE_LOCAL CComMultiThreadModel {
    static ULONG Increment(volatile LONG* count) { return InterlockedIncrement(count); }
    static ULONG Decrement(volatile LONG* count) { return InterlockedDecrement(count); }
    using AutoCriticalSection = CriticalSection;
};

// A lock that does nothing, for objects bound to one thread.
class PENNARO_MODULE_LOCAL CComFakeCriticalSection {
public:
    void Enter() {}
    void Leave() {}
};

// Objects used on one thread only.
struct PENNARO_MODULE_LOCAL CComSingleThreadModel {
    static ULONG Increment(volatile LONG* count) {
        const LONG value = *count + 1;
        *count = value;
        return static_cast<ULONG>(value);
    }
    static ULONG Decrement(volatile LONG* count) {
        const LONG value = *count - 1;
        *count = value;
        return static_cast<ULONG>(value);
    }
    using AutoCriticalSection = CComFakeCriticalSection;
};

// One row of an interface map. A plain row casts the object to the
// interface; a delegating row asks another object (an aggregated inner one).
struct InterfaceEntry {
    const IID* iid = nullptr;
    void* (*cast)(void* object) = nullptr;
    HRESULT (*query)(void* object, REFIID iid, void** result) = nullptr;
};

template <typename T, typename I, typename Via = I>
constexpr InterfaceEntry InterfaceEntryOf() {
    return {&IidOf<I>(),
            [](void* object) -> void* {
                return static_cast<I*>(static_cast<Via*>(static_cast<T*>(object)));
            },
            nullptr};
}

// Hands `iid` to the inner object held in T's member `inner` (an IUnknown
// pointer to the non-delegating side of an aggregated object).
template <typename T, IUnknown* T::*inner>
constexpr InterfaceEntry InterfaceEntryAggregate(const IID& iid) {
    return {&iid, nullptr, [](void* object, REFIID wanted, void** result) -> HRESULT {
                IUnknown* held = static_cast<T*>(object)->*inner;
                if (held == nullptr) return E_NOINTERFACE;
                return held->QueryInterface(wanted, result);
            }};
}

constexpr InterfaceEntry InterfaceMapEnd() { return {}; }

template <typename ThreadModel>
class PENNARO_MODULE_LOCAL CComObjectRootEx {
public:
    using ThreadModelType = ThreadModel;

    CComObjectRootEx() = default;
    CComObjectRootEx(const CComObjectRootEx&) = delete;
    CComObjectRootEx& operator=(const CComObjectRootEx&) = delete;

    ULONG InternalAddRef() { return ThreadModel::Increment(&m_dwRef); }
    ULONG InternalRelease() { return ThreadModel::Decrement(&m_dwRef); }

    // The object's own lock, for its state.
    void Lock() { m_critsec.Enter(); }
    void Unlock() { m_critsec.Leave(); }

    // Called once the object is made (a failure discards it) and before it goes.
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}

    // The outer object when aggregated, else null.
    IUnknown* OuterUnknown() const { return m_pOuterUnknown; }
    void SetOuterUnknown(IUnknown* outer) { m_pOuterUnknown = outer; }
    ULONG OuterAddRef() { return m_pOuterUnknown->AddRef(); }
    ULONG OuterRelease() { return m_pOuterUnknown->Release(); }
    HRESULT OuterQueryInterface(REFIID iid, void** result) {
        return m_pOuterUnknown->QueryInterface(iid, result);
    }

    // Answers `iid` from `map` for `object` (the most derived class).
    static HRESULT InternalQueryInterface(void* object, const InterfaceEntry* map, REFIID iid,
                                          void** result) {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        if (map == nullptr || map->iid == nullptr) return E_NOINTERFACE;
        if (iid == IID_IUnknown && map->cast != nullptr) {
            auto* unknown = static_cast<IUnknown*>(map->cast(object));
            unknown->AddRef();
            *result = unknown;
            return S_OK;
        }
        for (const InterfaceEntry* entry = map; entry->iid != nullptr; ++entry) {
            if (*entry->iid != iid) continue;
            if (entry->cast != nullptr) {
                void* face = entry->cast(object);
                static_cast<IUnknown*>(face)->AddRef();
                *result = face;
                return S_OK;
            }
            return entry->query(object, iid, result);
        }
        return E_NOINTERFACE;
    }

protected:
    volatile LONG m_dwRef = 0;
    IUnknown* m_pOuterUnknown = nullptr;
    typename ThreadModel::AutoCriticalSection m_critsec;
};

using CComObjectRoot = CComObjectRootEx<CComMultiThreadModel>;

// Holds an object's lock for a scope.
template <typename T>
class PENNARO_MODULE_LOCAL ObjectLock {
public:
    explicit ObjectLock(T* object) : object_(object) { object_->Lock(); }
    ~ObjectLock() { object_->Unlock(); }
    ObjectLock(const ObjectLock&) = delete;
    ObjectLock& operator=(const ObjectLock&) = delete;

private:
    T* object_;
};

}  // namespace pennaro
