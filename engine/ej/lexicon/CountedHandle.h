#pragma once
// A counted copy-on-write handle. Copies share one body and one use count;
// a holder that is about to change the body calls Unshare first, which gives
// it a private clone when others share the body, so copies are independent
// values. The use count is a plain integer: handles that share a body belong
// to one thread at a time.
#include <cstdint>
#include <memory>
#include <utility>

namespace pennaro {

template <class Body>
class CountedHandle {
public:
    using CloneFunction = Body* (*)(const Body&);

    // The clone function of iterator bodies: the body's own Clone.
    static Body* CloneThroughSlot1(const Body& body) { return body.Clone(); }

    CountedHandle() noexcept = default;

    // Takes sole ownership of a new body (count 1). If the count cannot be
    // allocated the body is deleted, so nothing leaks.
    explicit CountedHandle(Body* body, CloneFunction clone = &CloneThroughSlot1)
        : clone_(clone) {
        std::unique_ptr<Body> owned(body);
        if (body) count_ = new std::int32_t(1);
        body_ = owned.release();
    }

    CountedHandle(const CountedHandle& other) noexcept
        : body_(other.body_), count_(other.count_), clone_(other.clone_) {
        if (count_) ++*count_;
    }

    CountedHandle(CountedHandle&& other) noexcept
        : body_(std::exchange(other.body_, nullptr)),
          count_(std::exchange(other.count_, nullptr)),
          clone_(other.clone_) {}

    ~CountedHandle() { Drop(); }

    CountedHandle& operator=(const CountedHandle& other) noexcept {
        if (this != &other && count_ != other.count_) {
            CountedHandle copy(other);
            Swap(copy);
        }
        return *this;
    }

    CountedHandle& operator=(CountedHandle&& other) noexcept {
        if (this != &other) {
            Drop();
            body_ = std::exchange(other.body_, nullptr);
            count_ = std::exchange(other.count_, nullptr);
            clone_ = other.clone_;
        }
        return *this;
    }

    // Makes the body private to this handle before a change. A clone function
    // may answer the body itself, in which case nothing changes.
    void Unshare() {
        if (!count_ || *count_ == 1) return;
        Body* clone = clone_(*body_);
        if (clone == body_) return;
        std::unique_ptr<Body> owned(clone);
        auto* count = new std::int32_t(1);
        --*count_;  // the old body stays with its other sharers
        body_ = owned.release();
        count_ = count;
    }

    // Points the handle at another body, which it then owns alone.
    void Reset(Body* body) {
        if (body == body_) return;
        std::unique_ptr<Body> owned(body);
        std::int32_t* count = nullptr;
        if (count_ && *count_ == 1) {
            // This handle was the last owner: the old body goes and its count
            // storage is reused.
            delete body_;
            count = count_;
        } else {
            count = new std::int32_t(0);
            if (count_) --*count_;
        }
        *count = 1;
        body_ = owned.release();
        count_ = count;
        if (!body_) {
            delete count_;
            count_ = nullptr;
        }
    }

    Body* Get() const noexcept { return body_; }
    explicit operator bool() const noexcept { return body_ != nullptr; }

    // The number of handles sharing the body (0 for an empty handle).
    std::int32_t UseCount() const noexcept { return count_ ? *count_ : 0; }

private:
    // Kept out of line: inlined into several destructors of copies of one
    // handle, it makes GCC warn of a use after free that cannot happen.
    [[gnu::noinline]] void Drop() noexcept {
        if (count_ && --*count_ == 0) {
            delete count_;
            delete body_;
        }
        body_ = nullptr;
        count_ = nullptr;
    }

    void Swap(CountedHandle& other) noexcept {
        std::swap(body_, other.body_);
        std::swap(count_, other.count_);
        std::swap(clone_, other.clone_);
    }

    Body* body_ = nullptr;
    std::int32_t* count_ = nullptr;
    CloneFunction clone_ = nullptr;
};

}  // namespace pennaro
