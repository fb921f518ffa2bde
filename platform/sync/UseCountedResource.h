#pragma once
// Process-wide resources that static objects of any library may use, whatever
// the order in which static objects are built and destroyed.
//
// The resource is not a static object of its own (its constructor might run
// after, or its destructor before, that of a user in another translation
// unit). Instead every user contributes one static `UseRegistrar`: the first
// registrar to be built creates the resource, the last one to be destroyed
// deletes it. Storage is constant-initialised and has no destructor, so it is
// valid before any dynamic initialisation and after every static destructor.
//
// Registration happens during static construction and destruction, on the
// main thread; the count is therefore a plain integer.
#include <new>
#include <utility>

namespace pennaro {

template <typename T>
class UseCountedResource {
public:
    constexpr UseCountedResource() = default;
    UseCountedResource(const UseCountedResource&) = delete;
    UseCountedResource& operator=(const UseCountedResource&) = delete;

    // Creates the resource when this is the first user.
    template <typename... Args>
    void AddUser(Args&&... args) {
        if (++users_ == 1) new (storage_) T(std::forward<Args>(args)...);
    }

    // Deletes the resource when this was the last user. Does nothing when
    // there is no user (an unbalanced removal must not delete twice).
    void RemoveUser() {
        if (users_ <= 0) return;
        if (--users_ == 0) Object()->~T();
    }

    bool IsPresent() const { return users_ > 0; }
    int Users() const { return users_; }

    // Valid only while present.
    T& Get() { return *Object(); }

private:
    T* Object() { return std::launder(reinterpret_cast<T*>(storage_)); }

    int users_ = 0;
    alignas(T) unsigned char storage_[sizeof(T)] = {};
};

// One per using module, as a static object.
template <typename T>
class UseRegistrar {
public:
    explicit UseRegistrar(UseCountedResource<T>& resource) : resource_(resource) {
        resource_.AddUser();
    }
    ~UseRegistrar() { resource_.RemoveUser(); }
    UseRegistrar(const UseRegistrar&) = delete;
    UseRegistrar& operator=(const UseRegistrar&) = delete;

private:
    UseCountedResource<T>& resource_;
};

}  // namespace pennaro
