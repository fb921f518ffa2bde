/*
 * Decodes the body of a call or reply from a byte buffer into COM values. The Read methods check a
 * tag and pass on to body decoders, which call each other for VARIANTs, arrays and object
 * references nested in one another. The first failure stays in status_ and stops every later Take,
 * so a caller may make a run of reads and learn the outcome from Finish. Sizes sent by the peer
 * are checked against the bytes left or a fixed limit before memory is allocated for them. Values
 * behind VT_BYREF live in the reader, which must outlast their use.
 */
#include "platform/com/bus/WireReader.h"

#include <bit>
#include <cstring>

#include "platform/com/Dispatch.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/bus/WireValueKinds.h"

namespace pennaro::bus {

using namespace wire;

namespace {

constexpr UINT kMaxDims = 64;

// A slash belongs to paths only, and dot, colon and hyphen to bus names only: ":1.42" passes as a
// name, "/running/0a" as a path, and neither as the other.
bool IsNameChar(char c, bool inPath) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return alnum || c == '_' || (inPath ? c == '/' : (c == '.' || c == ':' || c == '-'));
}

bool IsPlausibleName(const std::string& text, bool inPath) {
    if (text.empty() || (inPath && text.front() != '/')) return false;
    for (const char c : text) {
        if (!IsNameChar(c, inPath)) return false;
    }
    return true;
}

}  // namespace

// Keeps the first failure and returns it, so `return Fail(hr)` can answer an earlier code than
// `hr`.
HRESULT WireReader::Fail(HRESULT hr) {
    if (SUCCEEDED(status_)) status_ = hr;
    return status_;
}

bool WireReader::Take(void* out, std::size_t size) {
    if (FAILED(status_)) return false;
    // Compared by subtraction, because at_ + size could wrap; at_ never passes the end, so the
    // difference cannot. With 10 bytes and at_ at 8, a size of 3 fails (3 > 2) and at_ stays at 8.
    if (size > data_.size() - at_) {
        Bad();
        return false;
    }
    // An empty buffer may have a null data pointer, which memcpy must not get even for zero bytes.
    if (size != 0) std::memcpy(out, data_.data() + at_, size);
    at_ += size;
    return true;
}

bool WireReader::Expect(char tag) {
    std::uint8_t found = 0;
    if (!TakeScalar(&found)) return false;
    if (found != static_cast<std::uint8_t>(tag)) {
        Bad();
        return false;
    }
    return true;
}

// Clears *value before anything can fail and sets it only once the tag and the whole value have
// been read, so a failed read leaves zero.
template <typename T>
HRESULT WireReader::Scalar(char tag, T* value) {
    *value = T{};
    T read{};
    if (!Expect(tag) || !TakeScalar(&read)) return status_;
    *value = read;
    return S_OK;
}

HRESULT WireReader::ReadI1(std::int8_t* value) { return Scalar(kTagI1, value); }
HRESULT WireReader::ReadUI1(std::uint8_t* value) { return Scalar(kTagUI1, value); }
HRESULT WireReader::ReadI2(std::int16_t* value) { return Scalar(kTagI2, value); }
HRESULT WireReader::ReadUI2(std::uint16_t* value) { return Scalar(kTagUI2, value); }
HRESULT WireReader::ReadI4(std::int32_t* value) { return Scalar(kTagI4, value); }
HRESULT WireReader::ReadUI4(std::uint32_t* value) { return Scalar(kTagUI4, value); }
HRESULT WireReader::ReadI8(std::int64_t* value) { return Scalar(kTagI8, value); }
HRESULT WireReader::ReadUI8(std::uint64_t* value) { return Scalar(kTagUI8, value); }
HRESULT WireReader::ReadBool(VARIANT_BOOL* value) { return Scalar(kTagBool, value); }
HRESULT WireReader::ReadError(SCODE* value) { return Scalar(kTagError, value); }

// The float travels as its 32 bits and is cast back bit for bit, which keeps negative zero and NaN
// payloads.
HRESULT WireReader::ReadR4(float* value) {
    std::uint32_t bits = 0;
    const HRESULT hr = Scalar(kTagR4, &bits);
    *value = std::bit_cast<float>(bits);
    return hr;
}

HRESULT WireReader::ReadR8(double* value) {
    std::uint64_t bits = 0;
    const HRESULT hr = Scalar(kTagR8, &bits);
    *value = std::bit_cast<double>(bits);
    return hr;
}

HRESULT WireReader::ReadBstr(BSTR* text) {
    *text = nullptr;
    if (!Expect(kTagBstr)) return status_;
    return BstrBody(text);
}

// The flag tells a null BSTR from an empty one: 0 gives null, while 1 followed by a length of 0
// gives an allocated string of no characters. The caller owns the result.
HRESULT WireReader::BstrBody(BSTR* text) {
    *text = nullptr;
    std::uint8_t present = 0;
    if (!TakeScalar(&present)) return status_;
    if (present > 1) return Bad();
    if (present == 0) return S_OK;
    std::uint32_t units = 0;
    if (!TakeScalar(&units)) return status_;
    // Dividing the bytes left avoids overflow in units * 2. With 11 bytes left, 5 units pass and 6
    // are refused.
    if (units > (data_.size() - at_) / 2) return Bad();
    BSTR result = SysAllocStringLen(nullptr, units);
    if (result == nullptr) return Fail(E_OUTOFMEMORY);
    if (!Take(result, std::size_t{units} * 2)) {
        SysFreeString(result);
        return status_;
    }
    *text = result;
    return S_OK;
}

HRESULT WireReader::ReadText(std::string* utf8) {
    utf8->clear();
    std::uint32_t size = 0;
    if (!Expect(kTagText) || !TakeScalar(&size)) return status_;
    // Checked before the resize, so a short message that claims a huge length allocates nothing.
    if (size > data_.size() - at_) return Bad();
    utf8->resize(size);
    return Take(utf8->data(), size) ? S_OK : status_;
}

HRESULT WireReader::ReadBytes(std::vector<std::byte>* bytes) {
    bytes->clear();
    std::uint32_t size = 0;
    if (!Expect(kTagBytes) || !TakeScalar(&size)) return status_;
    if (size > data_.size() - at_) return Bad();
    bytes->resize(size);
    if (!Take(bytes->data(), size)) {
        bytes->clear();
        return status_;
    }
    return S_OK;
}

HRESULT WireReader::ReadBytesInto(void* buffer, std::size_t capacity, std::size_t* count) {
    *count = 0;
    std::uint32_t size = 0;
    if (!Expect(kTagBytes) || !TakeScalar(&size)) return status_;
    // More bytes than the caller's buffer holds make the message bad; the data is never cut to
    // fit.
    if (size > data_.size() - at_ || size > capacity) return Bad();
    if (!Take(buffer, size)) return status_;
    *count = size;
    return S_OK;
}

// Builds the result in a local and copies it out at the end, so *stat is either cleared or
// complete. On success the caller owns pwcsName and frees it with CoTaskMemFree.
HRESULT WireReader::ReadStat(STATSTG* stat) {
    *stat = STATSTG{};
    STATSTG read;
    std::uint8_t named = 0;
    if (!Expect(kTagStat) || !TakeScalar(&named)) return status_;
    if (named > 1) return Bad();
    if (named == 1) {
        std::uint32_t units = 0;
        if (!TakeScalar(&units)) return status_;
        if (units > (data_.size() - at_) / 2) return Bad();
        // One unit more than the wire carries, for the NUL added below.
        auto* name = static_cast<OLECHAR*>(CoTaskMemAlloc((std::size_t{units} + 1) * sizeof(OLECHAR)));
        if (name == nullptr) return Fail(E_OUTOFMEMORY);
        if (!Take(name, std::size_t{units} * 2)) {
            CoTaskMemFree(name);
            return status_;
        }
        name[units] = 0;
        // The name is a NUL-terminated text: a NUL inside would cut it.
        for (std::uint32_t i = 0; i < units; ++i) {
            if (name[i] == 0) {
                CoTaskMemFree(name);
                return Bad();
            }
        }
        read.pwcsName = name;
    }
    // The fields are taken one at a time, in the order of the wire form, so no structure padding
    // is expected between them. After the first short read the rest are skipped.
    bool whole = TakeScalar(&read.type) && TakeScalar(&read.cbSize.QuadPart);
    for (FILETIME* time : {&read.mtime, &read.ctime, &read.atime}) {
        whole = whole && TakeScalar(&time->dwLowDateTime) && TakeScalar(&time->dwHighDateTime);
    }
    whole = whole && TakeScalar(&read.grfMode) && TakeScalar(&read.grfLocksSupported) &&
            Take(&read.clsid, sizeof read.clsid) && TakeScalar(&read.grfStateBits);
    if (!whole) {
        CoTaskMemFree(read.pwcsName);
        return status_;
    }
    *stat = read;
    return S_OK;
}

HRESULT WireReader::ReadGuid(GUID* guid) {
    *guid = GUID{};
    GUID read;
    if (!Expect(kTagGuid) || !Take(&read, sizeof read)) return status_;
    *guid = read;
    return S_OK;
}

HRESULT WireReader::ReadVariant(VARIANT* value) {
    VariantInit(value);
    if (!Expect(kTagVariant)) return status_;
    return VariantBody(value, 0, true);
}

// Stores a value sent back for a by-reference argument through the pointer in `target`. The types
// must be equal, which makes the copied size fit the caller's slot: a target of VT_BYREF | VT_I4
// accepts only that type and gets 4 bytes.
HRESULT WireReader::ReadVariantBack(VARIANT* target) {
    Variant sent;
    if (FAILED(ReadVariant(&sent))) return status_;
    if (target == nullptr || sent.vt != target->vt || (target->vt & VT_BYREF) == 0 ||
        target->byref == nullptr) {
        return Bad();
    }
    const VARTYPE base = static_cast<VARTYPE>(target->vt & ~VT_BYREF);
    if (base == VT_VARIANT) {
        // The callee's VARIANT replaces the caller's.
        VARIANT* slot = target->pvarVal;
        // A copy, unlike the move below: the reader's own VARIANT keeps its value and frees it
        // later.
        const HRESULT hr = VariantCopy(slot, sent.pvarVal);
        return SUCCEEDED(hr) ? S_OK : Fail(hr);
    }
    // Move the decoded value (held in this reader's storage) over the
    // caller's, freeing what the caller's slot held.
    Variant& holder = referenced_.back();
    // What is not a scalar here is a BSTR, an array or an interface pointer, so the slot holds one
    // pointer.
    const int scalar = ScalarSize(base);
    const std::size_t size = scalar >= 0 ? static_cast<std::size_t>(scalar) : sizeof(void*);
    // Takes the caller's previous value and frees it on leaving the function. For a BSTR, `old`
    // gets the old pointer, the caller's slot the new one, and `holder` is emptied, so each string
    // keeps exactly one owner.
    Variant old;
    old.vt = base;
    std::memcpy(&old.llVal, target->byref, size);
    std::memcpy(target->byref, &holder.llVal, size);
    holder.vt = VT_EMPTY;  // handed over
    holder.llVal = 0;
    return S_OK;
}

// A VARIANT's type code and value. VT_BYREF is allowed at the top of an
// argument only; its value lives in this reader's storage.
HRESULT WireReader::VariantBody(VARIANT* value, int depth, bool allowByref) {
    VariantInit(value);
    // The peer chooses the nesting, so this bounds the recursion. An array in a VARIANT is one
    // level deeper, and a VARIANT in that array one more: from depth 0, arrays sit at 1, 3 and so
    // on up to 15, and a ninth at 17 is refused.
    if (depth > kMaxWireNesting) return Bad();
    VARTYPE vt = VT_EMPTY;
    if (!TakeScalar(&vt)) return status_;
    // A DECIMAL covers the whole VARIANT, vt included, so it does not fit Payload, which fills the
    // value from llVal on and sets vt afterwards.
    if (!IsValidVariantType(vt) || (vt & VT_TYPEMASK) == VT_DECIMAL) return Bad();
    if ((vt & VT_BYREF) == 0) return Payload(vt, value, depth);
    if (!allowByref) return Bad();
    const VARTYPE base = static_cast<VARTYPE>(vt & ~VT_BYREF);
    // The address of this element goes out in `value`, so it must not move when later arguments
    // add theirs.
    Variant& holder = referenced_.emplace_back();
    // An inner VARIANT may not be by reference itself, so one argument adds at most one element.
    // ReadVariantBack relies on this when it takes the last one.
    const HRESULT hr = base == VT_VARIANT ? VariantBody(&holder, depth + 1, false)
                                          : Payload(base, &holder, depth);
    if (FAILED(hr)) return hr;
    value->vt = vt;
    if (base == VT_VARIANT) {
        value->pvarVal = &holder;
    } else {
        // All members of the union start at the same address, so this pointer serves for every
        // base type.
        value->byref = &holder.llVal;
    }
    return S_OK;
}

// Sets vt last: if decoding fails, `value` is still VT_EMPTY and clearing it frees nothing.
HRESULT WireReader::Payload(VARTYPE vt, VARIANT* value, int depth) {
    VariantInit(value);
    if (vt & VT_ARRAY) {
        SAFEARRAY* array = nullptr;
        if (FAILED(ArrayBody(&array, depth + 1))) return status_;
        VARTYPE elements = VT_EMPTY;
        // The array carries an element type of its own, which must agree with the VARIANT's;
        // otherwise strings could be handed over as an array of integers. A null array has no type
        // to compare.
        if (array != nullptr &&
            (FAILED(SafeArrayGetVartype(array, &elements)) || elements != (vt & VT_TYPEMASK))) {
            SafeArrayDestroy(array);
            return Bad();
        }
        value->parray = array;
    } else if (const int size = ScalarSize(vt); size >= 0) {
        if (!Take(&value->llVal, static_cast<std::size_t>(size))) return status_;
    } else if (vt == VT_BSTR) {
        if (FAILED(BstrBody(&value->bstrVal))) return status_;
    } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        void* object = nullptr;
        if (FAILED(ObjectBody(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &object))) {
            return status_;
        }
        value->punkVal = static_cast<IUnknown*>(object);
    } else {
        return Bad();
    }
    value->vt = vt;
    return S_OK;
}

HRESULT WireReader::ReadSafeArray(SAFEARRAY** array) {
    *array = nullptr;
    if (!Expect(kTagArray)) return status_;
    return ArrayBody(array, 0);
}

HRESULT WireReader::ArrayBody(SAFEARRAY** array, int depth) {
    *array = nullptr;
    if (depth > kMaxWireNesting) return Bad();
    std::uint8_t present = 0;
    if (!TakeScalar(&present)) return status_;
    if (present > 1) return Bad();
    if (present == 0) return S_OK;
    VARTYPE vt = VT_EMPTY;
    std::uint16_t dims = 0;
    if (!TakeScalar(&vt) || !TakeScalar(&dims)) return status_;
    if (!IsArrayElementType(vt) || dims == 0 || dims > kMaxDims) return Bad();
    SAFEARRAYBOUND bounds[kMaxDims];
    // Every element takes at least MinimumElementBytes on the wire, so the
    // count is bounded by what is left before anything is allocated.
    for (UINT dim = 0; dim < dims; ++dim) {
        if (!TakeScalar(&bounds[dim].lLbound) || !TakeScalar(&bounds[dim].cElements)) {
            return status_;
        }
        // The upper bound must be a LONG too.
        if (LONGLONG{bounds[dim].lLbound} + bounds[dim].cElements - 1 > 0x7FFFFFFFLL) return Bad();
    }
    // Suppose 40 bytes are left and an element takes at least 4: the limit is 10. For 3 by 4
    // elements, count becomes 3, then 3 > 10 / 4 refuses the array, as 12 elements cannot be
    // there.
    const ULONGLONG limit = (data_.size() - at_) / MinimumElementBytes(vt);
    ULONGLONG count = 1;
    for (UINT dim = 0; dim < dims; ++dim) {
        const ULONG elements = bounds[dim].cElements;
        if (elements == 0) {
            count = 0;
            break;
        }
        if (count > limit / elements) return Bad();  // also stops an overflow
        count *= elements;
    }
    SAFEARRAY* result = SafeArrayCreate(vt, dims, bounds);
    if (result == nullptr) return Fail(E_OUTOFMEMORY);
    const int size = ScalarSize(vt);
    bool ok = true;
    if (size > 0) {
        // Scalars are copied as one block, in the order they have in the array's memory.
        ok = Take(result->pvData, static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
    } else {
        auto* element = static_cast<std::byte*>(result->pvData);
        // Stops at the first element that fails. Elements not reached must still be null or
        // VT_EMPTY, as the cleanup below destroys the whole array.
        for (ULONGLONG i = 0; i < count && ok; ++i, element += result->cbElements) {
            if (vt == VT_BSTR) {
                ok = SUCCEEDED(BstrBody(reinterpret_cast<BSTR*>(element)));
            } else if (vt == VT_VARIANT) {
                ok = SUCCEEDED(VariantBody(reinterpret_cast<VARIANT*>(element), depth + 1, false));
            } else {
                ok = SUCCEEDED(ObjectBody(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                          reinterpret_cast<void**>(element)));
            }
        }
    }
    if (!ok) {
        // Also frees the strings, VARIANTs and references already decoded; status_ holds the
        // reason from the element that failed.
        SafeArrayDestroy(result);
        return status_;
    }
    *array = result;
    return S_OK;
}

HRESULT WireReader::ReadObject(REFIID iid, void** object) {
    *object = nullptr;
    if (!Expect(kTagObject)) return status_;
    return ObjectBody(iid, object);
}

// A flag of 0 is a null pointer and succeeds. Otherwise the reference is read in full before
// Import turns it into a pointer for `iid`, whose one reference the caller owns.
HRESULT WireReader::ObjectBody(REFIID iid, void** object) {
    *object = nullptr;
    std::uint8_t present = 0;
    if (!TakeScalar(&present)) return status_;
    if (present > 1) return Bad();
    if (present == 0) return S_OK;
    ObjectReference reference;
    for (std::string* text : {&reference.owner, &reference.path}) {
        std::uint16_t size = 0;
        if (!TakeScalar(&size)) return status_;
        const bool inPath = text == &reference.path;
        // The 16-bit size could claim 65535 bytes; the limits hold it to 255 for an owner and 1024
        // for a path before the string grows.
        if (size > (inPath ? kMaxWirePathBytes : kMaxWireNameBytes)) return Bad();
        text->resize(size);
        if (!Take(text->data(), size)) return status_;
        if (!IsPlausibleName(*text, inPath)) return Bad();
    }
    if (!Take(&reference.iid, sizeof reference.iid)) return status_;
    // A reader without a transport still decodes null pointers, but cannot resolve a reference.
    if (objects_ == nullptr) return Fail(E_NOINTERFACE);
    const HRESULT hr = objects_->Import(reference, iid, object);
    if (FAILED(hr)) {
        *object = nullptr;
        // A failed import fails the whole message, not just this pointer, since the status stays
        // set.
        return Fail(hr);
    }
    return S_OK;
}

// To be called after the last expected value: bytes left over mean that the two sides disagree
// about the layout, even if each read succeeded.
HRESULT WireReader::Finish() {
    if (SUCCEEDED(status_) && at_ != data_.size()) Bad();
    return status_;
}

}  // namespace pennaro::bus
