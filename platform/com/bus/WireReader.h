#pragma once
// Decodes values in the wire form of WireForm.md from a peer's message: this
// is outside input. Every read checks the tag, the type codes against those
// the form allows, counts and sizes against what is left (with overflow
// checked) and the nesting depth. The first failure is kept (kWireBadMessage
// for a malformed message, or the failure of an import) and every later read
// fails too; an out value of a failed read is left null or empty, and nothing
// is leaked.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "platform/com/SafeArray.h"
#include "platform/com/StreamTypes.h"
#include "platform/com/Variant.h"
#include "platform/com/bus/WireLimits.h"
#include "platform/com/bus/WireObjects.h"

namespace pennaro::bus {

// The address of a byte buffer that is never null, even when empty: callees
// of size_is buffers may refuse a null buffer of 0 bytes.
inline void* BufferOf(std::vector<std::byte>& bytes) {
    static std::byte none;
    return bytes.empty() ? static_cast<void*>(&none) : static_cast<void*>(bytes.data());
}

class WireReader {
public:
    // `objects` turns references into interface pointers; without it, a
    // reference (other than null) fails with E_NOINTERFACE.
    explicit WireReader(std::span<const std::byte> data, WireObjects* objects = nullptr)
        : data_(data), objects_(objects) {}
    WireReader(const WireReader&) = delete;
    WireReader& operator=(const WireReader&) = delete;

    HRESULT ReadI1(std::int8_t* value);
    HRESULT ReadUI1(std::uint8_t* value);
    HRESULT ReadI2(std::int16_t* value);
    HRESULT ReadUI2(std::uint16_t* value);
    HRESULT ReadI4(std::int32_t* value);
    HRESULT ReadUI4(std::uint32_t* value);
    HRESULT ReadI8(std::int64_t* value);
    HRESULT ReadUI8(std::uint64_t* value);
    HRESULT ReadR4(float* value);
    HRESULT ReadR8(double* value);
    HRESULT ReadBool(VARIANT_BOOL* value);
    HRESULT ReadError(SCODE* value);
    // A new BSTR (null for a null one) the caller frees.
    HRESULT ReadBstr(BSTR* text);
    HRESULT ReadText(std::string* utf8);
    HRESULT ReadGuid(GUID* guid);
    // A VARIANT the caller clears. A VT_BYREF value points at storage the
    // reader owns, which lives as long as the reader (a stub's call runs
    // within it).
    HRESULT ReadVariant(VARIANT* value);
    // The value of a VT_BYREF `target` sent back by the callee, written
    // through the reference (what it held is freed). The type must match.
    HRESULT ReadVariantBack(VARIANT* target);
    HRESULT ReadSafeArray(SAFEARRAY** array);
    // An interface pointer as `iid` (null for a null reference).
    HRESULT ReadObject(REFIID iid, void** object);
    // A byte buffer into storage of the reader's caller: `bytes` is resized
    // to the count, which is checked against what is left first.
    HRESULT ReadBytes(std::vector<std::byte>* bytes);
    // A byte buffer into `buffer` of `capacity` bytes: a count beyond the
    // capacity is refused before anything is copied. *count is the number
    // of bytes written there.
    HRESULT ReadBytesInto(void* buffer, std::size_t capacity, std::size_t* count);
    // A stream's description; its name (when present) is the caller's to
    // free with CoTaskMemFree.
    HRESULT ReadStat(STATSTG* stat);

    // Succeeds when every byte was read and no read failed.
    HRESULT Finish();
    HRESULT Status() const { return status_; }
    std::size_t Position() const { return at_; }
    std::span<const std::byte> Data() const { return data_; }

private:
    bool Take(void* out, std::size_t size);
    template <typename T>
    bool TakeScalar(T* out) {
        return Take(out, sizeof *out);
    }
    bool Expect(char tag);
    HRESULT Fail(HRESULT hr);
    HRESULT Bad() { return Fail(kWireBadMessage); }
    HRESULT BstrBody(BSTR* text);
    HRESULT VariantBody(VARIANT* value, int depth, bool allowByref);
    HRESULT Payload(VARTYPE vt, VARIANT* value, int depth);
    HRESULT ArrayBody(SAFEARRAY** array, int depth);
    HRESULT ObjectBody(REFIID iid, void** object);
    template <typename T>
    HRESULT Scalar(char tag, T* value);

    std::span<const std::byte> data_;
    std::size_t at_ = 0;
    WireObjects* objects_;
    HRESULT status_ = S_OK;
    std::deque<Variant> referenced_;  // storage of decoded VT_BYREF values
};

}  // namespace pennaro::bus
