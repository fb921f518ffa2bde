#pragma once
// Automation strings. A BSTR points at UTF-16 text preceded by its length
// in bytes (32 bits) and followed by a zero character. The length, not the
// terminator, ends the text: embedded zeros are kept. A null BSTR is a valid
// value distinct from the empty string; its length is 0.
#include <string>
#include <string_view>
#include <utility>

#include "platform/com/Guid.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

using BSTR = OLECHAR*;

// Up to the terminator; null for a null argument.
BSTR SysAllocString(const OLECHAR* text);
// `length` characters; with a null `text` they are zero. Null when the
// allocation fails.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// `bytes` bytes (an odd count is kept as it is); zeroed when `data` is null.
BSTR SysAllocStringByteLen(const char* data, UINT bytes);
void SysFreeString(BSTR text);
// Replace *target with a new copy; FALSE (target untouched) on failure.
BOOL SysReAllocString(BSTR* target, const OLECHAR* text);
BOOL SysReAllocStringLen(BSTR* target, const OLECHAR* text, UINT length);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);

// Whole text of a BSTR, embedded zeros included; empty for null.
inline std::u16string_view BstrView(BSTR text) {
    return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view();
}

// Owns one BSTR (or none). Null and empty stay distinct.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const OLECHAR* text) : p_(SysAllocString(text)) {}
    explicit Bstr(std::u16string_view text)
        : p_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    Bstr(const Bstr& other) : p_(other.p_ ? SysAllocStringByteLen(
                                                reinterpret_cast<const char*>(other.p_),
                                                SysStringByteLen(other.p_))
                                          : nullptr) {}
    Bstr(Bstr&& other) noexcept : p_(other.Detach()) {}
    ~Bstr() { SysFreeString(p_); }
    Bstr& operator=(Bstr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }

    BSTR Get() const { return p_; }
    bool IsNull() const { return p_ == nullptr; }
    UINT Length() const { return SysStringLen(p_); }
    std::u16string_view View() const { return BstrView(p_); }

    // The slot of an out argument: what was held is freed first.
    BSTR* operator&() {
        Reset();
        return &p_;
    }
    void Reset() {
        SysFreeString(p_);
        p_ = nullptr;
    }
    void Attach(BSTR text) {
        Reset();
        p_ = text;
    }
    BSTR Detach() { return std::exchange(p_, nullptr); }
    // A new copy for an out argument (null stays null).
    BSTR Copy() const { return Bstr(*this).Detach(); }

private:
    BSTR p_ = nullptr;
};

}  // namespace pennaro
