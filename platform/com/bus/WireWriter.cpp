/*
 * Turns values into one flat run of bytes: a public write puts a tag, then hands the value to Put
 * or to the private routines for variants, arrays and references. Those routines call one another
 * for nested values and pass a depth that ends the recursion. Bytes are appended in Put, after
 * Reserve has checked the kept status and the size limit. A failure does not remove what was
 * already written, so the buffer is a complete message only while Status() succeeds.
 */
#include "platform/com/bus/WireWriter.h"

#include <bit>
#include <cstring>

#include "platform/com/Dispatch.h"
#include "platform/com/bus/WireValueKinds.h"

namespace pennaro::bus {

// PutScalar copies a value's bytes straight from memory, so the host's byte order is the order on
// the wire.
static_assert(std::endian::native == std::endian::little,
              "the wire form is little-endian and written from memory as it is");
// GUIDs are also copied whole, so padding or another size would change the form.
static_assert(sizeof(GUID) == 16);

using namespace wire;

bool WireWriter::Reserve(std::size_t more) {
    if (FAILED(status_)) return false;
    // Checking `more` first keeps the subtraction from wrapping below zero. With 10 bytes in the
    // buffer, a request for kMaxWireBytes - 10 still fits and one byte more fails.
    if (more > kMaxWireBytes || bytes_.size() > kMaxWireBytes - more) {
        Fail(kWireValueTooLarge);
        return false;
    }
    return true;
}

void WireWriter::Put(const void* data, std::size_t size) {
    if (!Reserve(size)) return;
    const auto* first = static_cast<const std::byte*>(data);
    bytes_.insert(bytes_.end(), first, first + size);
}

void WireWriter::WriteI1(std::int8_t value) { Tag(kTagI1), PutScalar(value); }
void WireWriter::WriteUI1(std::uint8_t value) { Tag(kTagUI1), PutScalar(value); }
void WireWriter::WriteI2(std::int16_t value) { Tag(kTagI2), PutScalar(value); }
void WireWriter::WriteUI2(std::uint16_t value) { Tag(kTagUI2), PutScalar(value); }
void WireWriter::WriteI4(std::int32_t value) { Tag(kTagI4), PutScalar(value); }
void WireWriter::WriteUI4(std::uint32_t value) { Tag(kTagUI4), PutScalar(value); }
void WireWriter::WriteI8(std::int64_t value) { Tag(kTagI8), PutScalar(value); }
void WireWriter::WriteUI8(std::uint64_t value) { Tag(kTagUI8), PutScalar(value); }
void WireWriter::WriteR4(float value) { Tag(kTagR4), PutScalar(std::bit_cast<std::uint32_t>(value)); }
void WireWriter::WriteR8(double value) { Tag(kTagR8), PutScalar(std::bit_cast<std::uint64_t>(value)); }
void WireWriter::WriteBool(VARIANT_BOOL value) { Tag(kTagBool), PutScalar(value); }
void WireWriter::WriteError(SCODE value) { Tag(kTagError), PutScalar(value); }

// A leading byte tells null (0) from present (1), so an empty string, sent as 1 and a count of 0,
// stays distinct from a null one.
void WireWriter::WriteBstr(BSTR text) {
    Tag(kTagBstr);
    if (text == nullptr) {
        PutScalar(std::uint8_t{0});
        return;
    }
    const std::uint32_t units = SysStringLen(text);
    // The 5 is the presence byte plus the 4-byte count; two characters need 5 + 4 = 9 bytes.
    // Reserving them together means a string that does not fit leaves no presence byte or count
    // without its text.
    if (!Reserve(5 + std::size_t{units} * 2)) return;
    PutScalar(std::uint8_t{1});
    PutScalar(units);
    Put(text, std::size_t{units} * 2);
}

void WireWriter::WriteText(std::string_view utf8) {
    Tag(kTagText);
    if (utf8.size() > kMaxWireBytes) return Fail(kWireValueTooLarge);
    PutScalar(static_cast<std::uint32_t>(utf8.size()));
    Put(utf8.data(), utf8.size());
}

void WireWriter::WriteGuid(const GUID& guid) {
    Tag(kTagGuid);
    Put(&guid, sizeof guid);
}

void WireWriter::WriteBytes(const void* data, std::size_t count) {
    Tag(kTagBytes);
    if (!Reserve(4 + count) || count > UINT32_MAX) return Fail(kWireValueTooLarge);
    PutScalar(static_cast<std::uint32_t>(count));
    Put(data, count);
}

// The name comes first because it alone varies in length; the fields after it have fixed sizes and
// must keep this order, as nothing on the wire marks them.
void WireWriter::WriteStat(const STATSTG& stat) {
    Tag(kTagStat);
    if (stat.pwcsName == nullptr) {
        PutScalar(std::uint8_t{0});
    } else {
        // The name carries no length of its own, so it is counted up to its terminator, which is
        // not sent.
        std::size_t units = 0;
        while (stat.pwcsName[units] != 0) ++units;
        // Reserve also returns false after an earlier failure; Fail then keeps that first status
        // and does not replace it.
        if (units > UINT32_MAX / 2 || !Reserve(5 + units * 2)) return Fail(kWireValueTooLarge);
        PutScalar(std::uint8_t{1});
        PutScalar(static_cast<std::uint32_t>(units));
        Put(stat.pwcsName, units * 2);
    }
    PutScalar(stat.type);
    PutScalar(stat.cbSize.QuadPart);
    for (const FILETIME* time : {&stat.mtime, &stat.ctime, &stat.atime}) {
        PutScalar(time->dwLowDateTime);
        PutScalar(time->dwHighDateTime);
    }
    PutScalar(stat.grfMode);
    PutScalar(stat.grfLocksSupported);
    Put(&stat.clsid, sizeof stat.clsid);
    PutScalar(stat.grfStateBits);
}

void WireWriter::WriteVariant(const VARIANT& value) {
    Tag(kTagVariant);
    // The members of a VARIANT's value union share one address, so the address of llVal serves for
    // whatever type vt names.
    VariantValue(value.vt, &value.llVal, 0);
}

void WireWriter::WriteSafeArray(SAFEARRAY* array) {
    Tag(kTagArray);
    ArrayValue(array, 0);
}

void WireWriter::WriteObject(IUnknown* object, REFIID iid) {
    Tag(kTagObject);
    ObjectValue(object, iid);
}

// The type code, then the value: `value` points at the VARIANT's value field
// (or, for VT_BYREF, at the field holding the pointer).
void WireWriter::VariantValue(VARTYPE vt, const void* value, int depth) {
    if (depth > kMaxWireNesting) return Fail(E_INVALIDARG);
    // A DECIMAL overlays the VARIANT itself and does not sit in the value field, so the pointer
    // passed here could not reach it.
    if (!IsValidVariantType(vt) || (vt & VT_TYPEMASK) == VT_DECIMAL) return Fail(DISP_E_BADVARTYPE);
    // The code goes out with its VT_BYREF bit, though the value follows in place of the pointer: a
    // VT_BYREF | VT_I4 pointing at 7 becomes 0x4003, then the four bytes of 7.
    PutScalar(vt);
    Payload(vt, value, depth);
}

// The value of a VARIANT of type `vt` without its type code (an array
// element has none).
void WireWriter::Payload(VARTYPE vt, const void* value, int depth) {
    const void* field = value;
    if (vt & VT_BYREF) {
        // From here on `field` addresses the value itself, so the code below treats direct and
        // referenced values alike.
        std::memcpy(&field, value, sizeof field);
        if (field == nullptr) return Fail(E_POINTER);
        vt = static_cast<VARTYPE>(vt & ~VT_BYREF);
        if (vt == VT_VARIANT) {
            const auto* inner = static_cast<const VARIANT*>(field);
            if (inner->vt & VT_BYREF) return Fail(DISP_E_BADVARTYPE);
            // A referenced VARIANT has a type of its own, so a second type code follows the outer
            // one.
            return VariantValue(inner->vt, &inner->llVal, depth + 1);
        }
    }
    if (vt & VT_ARRAY) {
        SAFEARRAY* array = nullptr;
        std::memcpy(&array, field, sizeof array);
        return ArrayValue(array, depth + 1);
    }
    const int size = ScalarSize(vt);
    // A size of 0 puts nothing and the type code stands alone, which is how an empty VARIANT takes
    // 2 bytes. A negative size means the type is handled below.
    if (size >= 0) return Put(field, static_cast<std::size_t>(size));
    if (vt == VT_BSTR) {
        BSTR text = nullptr;
        std::memcpy(&text, field, sizeof text);
        // The tag is not repeated inside a VARIANT: the type code says it.
        if (text == nullptr) return PutScalar(std::uint8_t{0});
        const std::uint32_t units = SysStringLen(text);
        if (!Reserve(5 + std::size_t{units} * 2)) return;
        PutScalar(std::uint8_t{1});
        PutScalar(units);
        return Put(text, std::size_t{units} * 2);
    }
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        IUnknown* object = nullptr;
        std::memcpy(&object, field, sizeof object);
        return ObjectValue(object, vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown);
    }
    Fail(DISP_E_BADVARTYPE);
}

// Writes a presence byte, the element type, the number of dimensions, each dimension's bounds,
// then the elements. No element count is sent, since it follows from the bounds.
void WireWriter::ArrayValue(SAFEARRAY* array, int depth) {
    if (depth > kMaxWireNesting) return Fail(E_INVALIDARG);
    if (array == nullptr) return PutScalar(std::uint8_t{0});
    VARTYPE vt = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(array, &vt)) || !IsArrayElementType(vt)) {
        return Fail(DISP_E_BADVARTYPE);
    }
    const UINT dims = SafeArrayGetDim(array);
    PutScalar(std::uint8_t{1});
    PutScalar(vt);
    PutScalar(static_cast<std::uint16_t>(dims));
    for (UINT dim = 1; dim <= dims; ++dim) {
        // The bounds are taken from the end of rgsabound: with two dimensions, dimension 1 reads
        // entry 1 and dimension 2 reads entry 0.
        const SAFEARRAYBOUND& bound = array->rgsabound[dims - dim];
        PutScalar(bound.lLbound);
        PutScalar(bound.cElements);
    }
    const ULONGLONG count = SafeArrayElementCount(array);
    const int size = ScalarSize(vt);
    if (size > 0) {
        // Dividing the limit avoids a product that could overflow: for 4-byte elements, count may
        // be at most kMaxWireBytes / 4.
        if (count > kMaxWireBytes / static_cast<ULONGLONG>(size)) return Fail(kWireValueTooLarge);
        return Put(array->pvData, static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
    }
    const auto* element = static_cast<const std::byte*>(array->pvData);
    // The step is the element's size in memory, which differs from the bytes it takes on the wire.
    // Testing the status ends the loop at the first failed element.
    for (ULONGLONG i = 0; i < count && SUCCEEDED(status_); ++i, element += array->cbElements) {
        if (vt == VT_VARIANT) {
            const auto* inner = reinterpret_cast<const VARIANT*>(element);
            // VariantValue would accept a reference, so elements have to be checked here.
            if (inner->vt & VT_BYREF) return Fail(DISP_E_BADVARTYPE);
            VariantValue(inner->vt, &inner->llVal, depth + 1);
        } else {
            // BSTR and interface elements go without a type code, because the array's header has
            // given it once for all of them.
            Payload(vt, element, depth + 1);
        }
    }
}

void WireWriter::ObjectValue(IUnknown* object, REFIID iid) {
    // Null is handled before objects_ is needed, so a writer without one can still send null
    // references.
    if (object == nullptr) return PutScalar(std::uint8_t{0});
    if (objects_ == nullptr) return Fail(E_NOINTERFACE);
    ObjectReference reference;
    const HRESULT hr = objects_->Export(object, iid, &reference);
    if (FAILED(hr)) return Fail(hr);
    if (reference.owner.size() > kMaxWireNameBytes || reference.path.size() > kMaxWirePathBytes) {
        return Fail(E_UNEXPECTED);
    }
    PutScalar(std::uint8_t{1});
    for (const std::string* text : {&reference.owner, &reference.path}) {
        // The length goes low byte first, like the 16-bit scalars: 300 is sent as 0x2C, 0x01.
        PutScalar(static_cast<std::uint8_t>(text->size() & 0xFF));
        PutScalar(static_cast<std::uint8_t>(text->size() >> 8));
        Put(text->data(), text->size());
    }
    Put(&reference.iid, sizeof reference.iid);
}

}  // namespace pennaro::bus
