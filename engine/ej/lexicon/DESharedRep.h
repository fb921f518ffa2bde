#pragma once
// Base of every shareable body of the dictionary model (dictionary bodies,
// entry bodies). Handles on one body may be copied and dropped on different
// threads (translation jobs share the loaded dictionaries), so the count is
// changed only atomically; nothing else in a body is locked here.
#include <atomic>
#include <cstdint>

namespace pennaro {

class DESharedRep {
public:
    DESharedRep() = default;
    DESharedRep(const DESharedRep&) = delete;
    DESharedRep& operator=(const DESharedRep&) = delete;
    virtual ~DESharedRep() = default;

    void AddReference() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }

    // Drops one reference; deletes the body when that was the last one.
    void ReleaseReference() noexcept {
        if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    // The number of handles on the body (a new body starts at 0).
    std::int32_t ReferenceCount() const noexcept { return count_.load(std::memory_order_acquire); }

private:
    std::atomic<std::int32_t> count_{0};
};

}  // namespace pennaro
