#pragma once
// The objects of the thread's handles: permanent ones, attached by their
// owners, and temporary ones made for a handle that has none and freed at
// the thread's next idle time (their handles stay as they are).
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace pennaro::mfc_detail {

template <class T>
class HandleMap {
public:
    using Detacher = void (*)(T*);
    explicit HandleMap(Detacher detach) : detach_(detach) {}
    ~HandleMap() { DeleteTemporary(); }

    T* Permanent(std::uint64_t handle) const {
        auto it = permanent_.find(handle);
        return it == permanent_.end() ? nullptr : it->second;
    }
    // The permanent object, else a temporary one made by `make`.
    template <class Make>
    T* FromHandle(std::uint64_t handle, Make make) {
        if (!handle) return nullptr;
        if (T* found = Permanent(handle)) return found;
        auto it = temporary_.find(handle);
        if (it != temporary_.end()) return it->second;
        T* made = make();
        temporary_[handle] = made;
        return made;
    }
    void SetPermanent(std::uint64_t handle, T* object) {
        permanent_[handle] = object;
        auto it = temporary_.find(handle);
        if (it != temporary_.end()) Free(it);
    }
    void RemoveHandle(std::uint64_t handle, const T* object) {
        auto it = permanent_.find(handle);
        if (it != permanent_.end() && it->second == object) permanent_.erase(it);
    }
    void DeleteTemporary() {
        while (!temporary_.empty()) Free(temporary_.begin());
    }

private:
    void Free(typename std::unordered_map<std::uint64_t, T*>::iterator it) {
        T* object = it->second;
        temporary_.erase(it);
        detach_(object);
        delete object;
    }

    Detacher detach_;
    std::unordered_map<std::uint64_t, T*> permanent_;
    std::unordered_map<std::uint64_t, T*> temporary_;
};

// Called by AfxDeleteTempMaps: each kind of handle map registers its
// thread's cleaner.
void AddTemporaryCleaner(void (*clean)());

}  // namespace pennaro::mfc_detail
