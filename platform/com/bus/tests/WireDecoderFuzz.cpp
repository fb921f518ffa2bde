// A peer's message body through the decoder. The input names the kinds of
// values to read (tags, as a method's parameter list), then '|', then the
// body. References resolve to a fresh object, so their release runs too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/bus/WireReader.h"
#include "platform/com/bus/WireWriter.h"
#include "WireTestObjects.h"

namespace {

using namespace pennaro;
using namespace pennaro::bus;

// Feeds fuzzer input to WireReader as if a peer had sent it, and aborts when a decoded value
// doesn't encode back to the bytes it came from. The entry point splits the input at the first
// '|', then calls ReadOne once per kind character against one shared reader. Because the reader
// keeps its position and its first failure, each value starts where the last one ended. The
// WireObjects given to the reader must outlive it, as it supplies an object for each reference it
// is asked to import.
class AnyReference : public WireObjects {
public:
    HRESULT Export(IUnknown*, REFIID, ObjectReference*) override { return E_NOTIMPL; }
    HRESULT Import(const ObjectReference&, REFIID iid, void** object) override {
        auto* made = new testing::DispatchObject;
        // A successful QueryInterface adds the reference handed to the caller, so the Release
        // below leaves the caller as sole owner. If the interface isn't supported, that same
        // Release destroys the object.
        const HRESULT hr = made->QueryInterface(iid, object);
        made->Release();
        return hr;
    }
};

// A value that decoded is written again exactly as it came (the form has one
// encoding per value). Values holding references are not re-encoded.
void ExpectSameBytes(const WireReader& reader, std::size_t from, const WireWriter& again) {
    // After a failed read there is no complete value to compare. E_NOINTERFACE is what a writer
    // without a WireObjects reports for an interface pointer, so such values are passed over.
    if (FAILED(reader.Status()) || again.Status() == E_NOINTERFACE) return;
    const auto& bytes = again.Bytes();
    // The size is compared first, which keeps memcmp within the bytes that the reader consumed
    // from the start of this value.
    if (FAILED(again.Status()) || bytes.size() != reader.Position() - from ||
        std::memcmp(bytes.data(), reader.Data().data() + from, bytes.size()) != 0) {
        std::abort();
    }
}

void ReadOne(WireReader& reader, char kind) {
    // Must be taken before the read, because it marks where the value's bytes begin in the
    // reader's data.
    const std::size_t from = reader.Position();
    // Built without a WireObjects, so writing an interface fails with E_NOINTERFACE and
    // ExpectSameBytes skips the value.
    WireWriter again;
    switch (kind) {
        case 'c': { std::int8_t v; reader.ReadI1(&v); break; }
        case 'y': { std::uint8_t v; reader.ReadUI1(&v); break; }
        case 'n': { std::int16_t v; reader.ReadI2(&v); break; }
        case 'q': { std::uint16_t v; reader.ReadUI2(&v); break; }
        case 'i': { std::int32_t v; reader.ReadI4(&v); break; }
        case 'u': { std::uint32_t v; reader.ReadUI4(&v); break; }
        case 'x': { std::int64_t v; reader.ReadI8(&v); break; }
        case 't': { std::uint64_t v; reader.ReadUI8(&v); break; }
        case 'f': { float v; reader.ReadR4(&v); break; }
        case 'd': { double v; reader.ReadR8(&v); break; }
        case 'b': { VARIANT_BOOL v; reader.ReadBool(&v); break; }
        case 'e': { SCODE v; reader.ReadError(&v); break; }
        case 'B': { Bstr v; reader.ReadBstr(&v); again.WriteBstr(v.Get()); ExpectSameBytes(reader, from, again); break; }
        case 's': { std::string v; reader.ReadText(&v); break; }
        case 'G': { GUID v; reader.ReadGuid(&v); break; }
        case 'V': { Variant v; reader.ReadVariant(&v); again.WriteVariant(v); ExpectSameBytes(reader, from, again); break; }
        case 'A': {
            SAFEARRAY* v = nullptr;
            reader.ReadSafeArray(&v);
            again.WriteSafeArray(v);
            ExpectSameBytes(reader, from, again);
            // The array that the reader returns belongs to the caller; SafeArrayDestroy accepts
            // null, so a null array needs no check.
            SafeArrayDestroy(v);
            break;
        }
        case 'Y': {
            std::vector<std::byte> v;
            reader.ReadBytes(&v);
            again.WriteBytes(v.data(), v.size());
            ExpectSameBytes(reader, from, again);
            break;
        }
        case 'S': {
            STATSTG v;
            reader.ReadStat(&v);
            again.WriteStat(v);
            ExpectSameBytes(reader, from, again);
            CoTaskMemFree(v.pwcsName);
            break;
        }
        case 'O': { ComPtr<IUnknown> v; reader.ReadObject(IID_IUnknown, v.AsOutVoid()); break; }
        case 'P': { ComPtr<IDispatch> v; reader.ReadObject(IID_IDispatch, v.AsOutVoid()); break; }
        default: break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t bar = 0;
    while (bar < size && bar < 16 && data[bar] != '|') ++bar;
    // At most 16 kinds are accepted, so the '|' must stand at index 16 or earlier. The size test
    // comes first, which also keeps empty input from being indexed.
    if (bar == size || data[bar] != '|') return 0;
    const std::string kinds(reinterpret_cast<const char*>(data), bar);
    AnyReference objects;
    // The body starts just past the bar: for "iB|" followed by 10 bytes, bar is 2, the body starts
    // at index 3 and its length is 13 - 2 - 1 = 10.
    WireReader reader({reinterpret_cast<const std::byte*>(data) + bar + 1, size - bar - 1}, &objects);
    for (const char kind : kinds) ReadOne(reader, kind);
    reader.Finish();
    return 0;
}
