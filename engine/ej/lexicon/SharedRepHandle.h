#pragma once
// A value-like handle on a DESharedRep body: making or copying one adds a
// reference, destroying one drops it. Rep only needs to be complete where a
// handle is actually copied or destroyed.
#include <utility>

namespace pennaro {

template <class Rep>
class SharedRepHandle {
public:
    SharedRepHandle() noexcept = default;

    // A handle on a body; the body gains one reference.
    explicit SharedRepHandle(Rep* body) noexcept : body_(body) {
        if (body_) body_->AddReference();
    }

    SharedRepHandle(const SharedRepHandle& other) noexcept : body_(other.body_) {
        if (body_) body_->AddReference();
    }

    SharedRepHandle(SharedRepHandle&& other) noexcept : body_(std::exchange(other.body_, nullptr)) {}

    ~SharedRepHandle() {
        if (body_) body_->ReleaseReference();
    }

    // Assigning a handle on the same body leaves the count as it is; the new
    // body is referenced before the old one is let go, so assigning a handle
    // that only the old body keeps alive is safe.
    SharedRepHandle& operator=(const SharedRepHandle& other) noexcept {
        if (body_ != other.body_) {
            Rep* old = body_;
            body_ = other.body_;
            if (body_) body_->AddReference();
            if (old) old->ReleaseReference();
        }
        return *this;
    }

    SharedRepHandle& operator=(SharedRepHandle&& other) noexcept {
        if (this != &other) {
            Rep* old = body_;
            body_ = std::exchange(other.body_, nullptr);
            if (old) old->ReleaseReference();
        }
        return *this;
    }

    Rep* Body() const noexcept { return body_; }
    explicit operator bool() const noexcept { return body_ != nullptr; }

private:
    Rep* body_ = nullptr;
};

}  // namespace pennaro
