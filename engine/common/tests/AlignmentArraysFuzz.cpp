// Builds the ten arrays a sink receives from arbitrary bytes: well-formed
// columns of any length and content (which values naming no entry included),
// columns of other element types, bounds or dimensions, and values that are
// no array at all. Reading must either refuse them with E_INVALIDARG or give
// an alignment whose arrays read back to the same alignment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/common/SentenceAlignment.h"
#include "platform/com/HResult.h"
#include "platform/com/SafeArray.h"

namespace {

using namespace pennaro;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t Number() {
        const std::uint8_t pick = Byte();
        if (pick < 0xC0) return pick % 8;  // small: offsets and which values that hit
        return static_cast<std::uint32_t>(Byte()) | static_cast<std::uint32_t>(Byte()) << 8 |
               static_cast<std::uint32_t>(Byte()) << 16 | static_cast<std::uint32_t>(Byte()) << 24;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void MakeColumn(Input& in, Variant& v) {
    const std::uint8_t shape = in.Byte();
    const ULONG count = in.Byte() % 9;
    v.Clear();
    switch (shape % 16) {
    case 0: return;  // VT_EMPTY
    case 1: v.vt = VT_I4; v.lVal = static_cast<LONG>(count); return;
    case 2: {
        SAFEARRAYBOUND bounds[2] = {{count, 0}, {2, 0}};
        v.vt = VT_ARRAY | VT_UI4;
        v.parray = SafeArrayCreate(VT_UI4, 2, bounds);
        return;
    }
    case 3: v.vt = VT_ARRAY | VT_UI1; v.parray = SafeArrayCreateVector(VT_UI1, 0, count * 4); return;
    case 4: v.vt = VT_ARRAY | VT_I4; v.parray = SafeArrayCreateVector(VT_I4, 0, count); return;
    case 5: v.vt = VT_ARRAY | VT_UI4; v.parray = SafeArrayCreateVector(VT_UI4, 1, count); return;
    case 6: v.vt = VT_ARRAY | VT_BSTR; v.parray = SafeArrayCreateVector(VT_BSTR, 0, count); return;
    default: break;
    }
    v.vt = VT_ARRAY | VT_UI4;
    v.parray = SafeArrayCreateVector(VT_UI4, 0, count);
    for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
        std::uint32_t value = in.Number();
        SafeArrayPutElement(v.parray, &i, &value);
    }
}

bool SameAlignment(const SentenceAlignment& a, const SentenceAlignment& b) {
    if (a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const SharedWordEntry& x = a.entries[i];
        const SharedWordEntry& y = b.entries[i];
        if (x.sourceSpans != y.sourceSpans || x.targetSpans != y.targetSpans ||
            x.GetDictId() != y.GetDictId() || x.GetDictWordLen() != y.GetDictWordLen() ||
            x.GetSourcePOS() != y.GetSourcePOS() || x.GetTargetPOS() != y.GetTargetPOS()) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    AlignmentVariants arrays;
    for (Variant& v : arrays) MakeColumn(in, v);
    SentenceAlignment alignment;
    try {
        alignment = SentenceAlignment::FromVariantArrays(arrays);
    } catch (HRESULT hr) {
        if (hr != E_INVALIDARG) std::abort();
        return 0;
    }
    AlignmentVariants written;
    alignment.ToVariantArrays(written);
    const SentenceAlignment again = SentenceAlignment::FromVariantArrays(written);
    if (!SameAlignment(alignment, again)) std::abort();
    return 0;
}
