#pragma once
// Opaque handles. A handle is a 64-bit value naming an entry of a handle table,
// never a pointer: it can be compared, hashed and stored, and a stale handle
// is detected instead of touching freed memory. Each kind of handle is its own
// type so that a window handle cannot be passed where an object handle is
// expected.
#include <cstdint>
#include <functional>

namespace pennaro {

template <typename Tag>
class OpaqueHandle {
public:
    constexpr OpaqueHandle() = default;
    constexpr OpaqueHandle(std::nullptr_t) {}
    constexpr explicit OpaqueHandle(std::uint64_t value) : value_(value) {}

    constexpr std::uint64_t Value() const { return value_; }
    constexpr explicit operator bool() const { return value_ != 0; }
    friend constexpr bool operator==(OpaqueHandle, OpaqueHandle) = default;

private:
    std::uint64_t value_ = 0;
};

// Kernel objects: events, mutexes, threads.
using HANDLE = OpaqueHandle<struct KernelObjectTag>;
// Windows; the window layer owns their table.
using HWND = OpaqueHandle<struct WindowTag>;

inline constexpr HANDLE INVALID_HANDLE_VALUE{~std::uint64_t{0}};

}  // namespace pennaro

template <typename Tag>
struct std::hash<pennaro::OpaqueHandle<Tag>> {
    std::size_t operator()(pennaro::OpaqueHandle<Tag> h) const noexcept {
        return std::hash<std::uint64_t>{}(h.Value());
    }
};
