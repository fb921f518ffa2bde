#pragma once
// Owning pointer to an interface: holds one reference and releases it.
#include <utility>

#include "platform/com/Unknown.h"

namespace pennaro {

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Adds a reference to `p`.
    ComPtr(T* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <typename U>
    ComPtr(const ComPtr<U>& other) : ComPtr(static_cast<T*>(other.Get())) {}
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other) {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(T* p) {
        ComPtr(p).Swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // The slot of an out argument: what was held is released first.
    T** operator&() {
        Reset();
        return &p_;
    }
    void** AsOutVoid() {
        Reset();
        return reinterpret_cast<void**>(&p_);
    }

    void Reset() {
        if (T* p = std::exchange(p_, nullptr)) p->Release();
    }
    // Takes over a reference the caller owns.
    void Attach(T* p) {
        Reset();
        p_ = p;
    }
    // Hands the reference to the caller.
    T* Detach() { return std::exchange(p_, nullptr); }
    // Stores a new reference in `*out`.
    HRESULT CopyTo(T** out) const {
        if (out == nullptr) return E_POINTER;
        *out = p_;
        if (p_) p_->AddRef();
        return S_OK;
    }
    template <typename U>
    HRESULT As(ComPtr<U>* out) const {
        if (out == nullptr) return E_POINTER;
        if (p_ == nullptr) {
            out->Reset();
            return E_POINTER;
        }
        return p_->QueryInterface(IidOf<U>(), out->AsOutVoid());
    }
    template <typename U>
    HRESULT As(U** out) const {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (p_ == nullptr) return E_POINTER;
        return p_->QueryInterface(IidOf<U>(), reinterpret_cast<void**>(out));
    }
    void Swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }
    friend bool operator==(const ComPtr& a, const T* b) { return a.p_ == b; }

private:
    T* p_ = nullptr;
};

// Whether two interface pointers belong to one object (compared through
// their IUnknown, as identity requires).
bool IsSameObject(IUnknown* a, IUnknown* b);

}  // namespace pennaro
