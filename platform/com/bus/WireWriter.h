#pragma once
// Encodes the values of a call or reply in the wire form of WireForm.md, into
// a buffer of the writer's own (no bus object is touched here). Failures are
// kept: after the first, further writes do nothing and Status() reports it.
// A body that would pass kMaxWireBytes fails with kWireValueTooLarge before
// the buffer grows past the limit.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/com/SafeArray.h"
#include "platform/com/StreamTypes.h"
#include "platform/com/Variant.h"
#include "platform/com/bus/WireLimits.h"
#include "platform/com/bus/WireObjects.h"

namespace pennaro::bus {

class WireWriter {
public:
    // `objects` turns interface pointers into references; without it, an
    // interface value (other than null) fails with E_NOINTERFACE.
    explicit WireWriter(WireObjects* objects = nullptr) : objects_(objects) {}

    void WriteI1(std::int8_t value);
    void WriteUI1(std::uint8_t value);
    void WriteI2(std::int16_t value);
    void WriteUI2(std::uint16_t value);
    void WriteI4(std::int32_t value);
    void WriteUI4(std::uint32_t value);
    void WriteI8(std::int64_t value);
    void WriteUI8(std::uint64_t value);
    void WriteR4(float value);   // the 32-bit pattern, NaN payloads included
    void WriteR8(double value);  // the 64-bit pattern
    void WriteBool(VARIANT_BOOL value);  // all 16 bits
    void WriteError(SCODE value);
    void WriteBstr(BSTR text);
    void WriteText(std::string_view utf8);  // names and paths of the transport
    void WriteGuid(const GUID& guid);
    // VT_BYREF values are written as the value they point at.
    void WriteVariant(const VARIANT& value);
    void WriteSafeArray(SAFEARRAY* array);
    void WriteObject(IUnknown* object, REFIID iid);
    // A byte buffer of `count` bytes (a size_is buffer); the limit is
    // checked before anything is copied.
    void WriteBytes(const void* data, std::size_t count);
    // A stream's description (STATSTG), its name included when present.
    void WriteStat(const STATSTG& stat);

    HRESULT Status() const { return status_; }
    const std::vector<std::byte>& Bytes() const { return bytes_; }
    std::vector<std::byte> Take() { return std::move(bytes_); }

private:
    bool Reserve(std::size_t more);
    void Put(const void* data, std::size_t size);
    template <typename T>
    void PutScalar(T value) {
        Put(&value, sizeof value);
    }
    void Tag(char tag) { PutScalar(static_cast<std::uint8_t>(tag)); }
    void Fail(HRESULT hr) {
        if (SUCCEEDED(status_)) status_ = hr;
    }
    void VariantValue(VARTYPE vt, const void* value, int depth);
    void Payload(VARTYPE vt, const void* value, int depth);
    void ArrayValue(SAFEARRAY* array, int depth);
    void ObjectValue(IUnknown* object, REFIID iid);

    WireObjects* objects_;
    std::vector<std::byte> bytes_;
    HRESULT status_ = S_OK;
};

}  // namespace pennaro::bus
