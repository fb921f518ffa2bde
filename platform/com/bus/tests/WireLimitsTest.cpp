// The decoder against malformed peer messages, and the size limit on both
// sides: a bad message is refused with kWireBadMessage, a value too large
// for the bus with kWireValueTooLarge, and neither cuts or leaks anything.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/bus/WireReader.h"
#include "platform/com/bus/WireWriter.h"
#include "WireTestObjects.h"

namespace pennaro::bus {
namespace {

// Hand-made message bodies.
class Body {
public:
    // Appends the value's bytes in the machine's own order, with no tag or padding. The width
    // comes from the argument's type, which is why callers spell out types such as
    // std::uint8_t{1}: a plain 1 would add four bytes instead of one. T must be a type that can be
    // copied bytewise.
    template <typename T>
    Body& Put(T value) {
        const auto* p = reinterpret_cast<const std::byte*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
        return *this;
    }
    Body& Tag(char tag) { return Put(static_cast<std::uint8_t>(tag)); }
    // Writes a 16-bit length and then the characters without a terminator, so ":1.4" takes 2 + 4
    // bytes. The text must be shorter than 65536 characters for the length to hold it.
    Body& Text(const std::string& text) {
        Put(static_cast<std::uint16_t>(text.size()));
        for (char c : text) Put(c);
        return *this;
    }
    std::vector<std::byte> bytes;
};

// Writes the tag, a presence byte of 1, the element type, the number of dimensions and then each
// dimension. Elements are left to the caller, which lets a case supply too few. The pairs are
// {lower bound, count}, the reverse of SAFEARRAYBOUND's order, so {0, 1000} means 1000 elements
// from index 0.
Body ArrayHeader(VARTYPE vt, std::vector<std::pair<LONG, ULONG>> dims) {
    Body body;
    body.Tag('A').Put(std::uint8_t{1}).Put(vt).Put(static_cast<std::uint16_t>(dims.size()));
    for (auto [lower, count] : dims) body.Put(lower).Put(count);
    return body;
}

// Put returns a reference to the temporary Body. The move takes over its bytes for the return
// value before the temporary is destroyed.
Body VariantOf(VARTYPE vt) { return std::move(Body().Tag('V').Put(vt)); }

// Reads one value of the kind its tag says.
HRESULT ReadOne(const std::vector<std::byte>& bytes, WireObjects* objects = nullptr) {
    WireReader reader(bytes, objects);
    // Without a first byte there is no tag to choose a method by, so only Finish is asked.
    if (bytes.empty()) return reader.Finish();
    HRESULT hr = S_OK;
    switch (static_cast<char>(bytes[0])) {
        case 'A': {
            SAFEARRAY* array = nullptr;
            hr = reader.ReadSafeArray(&array);
            SafeArrayDestroy(array);
            break;
        }
        case 'O': {
            ComPtr<IUnknown> object;
            hr = reader.ReadObject(IID_IUnknown, object.AsOutVoid());
            break;
        }
        case 'B': {
            Bstr text;
            hr = reader.ReadBstr(&text);
            break;
        }
        default: {
            Variant value;
            hr = reader.ReadVariant(&value);
            break;
        }
    }
    // A failed read reports its own code. Finish runs only after a successful read, and turns
    // bytes left over after a valid value into a failure.
    return FAILED(hr) ? hr : reader.Finish();
}

TEST(WireDecoderTest, MalformedBodiesAreRefused) {
    Body nested;
    // Each round adds two levels, an array and the VARIANT inside it, so half the limit is enough
    // rounds to reach it. Counting from 0 through kMaxWireNesting / 2 + 1 gives two rounds more
    // than that half, and the innermost VARIANT is empty.
    for (int i = 0; i <= kMaxWireNesting / 2 + 1; ++i) {
        nested.Put(static_cast<VARTYPE>(VT_ARRAY | VT_VARIANT)).Put(std::uint8_t{1})
            .Put(static_cast<VARTYPE>(VT_VARIANT)).Put(std::uint16_t{1}).Put(LONG{0}).Put(ULONG{1});
    }
    nested.Put(static_cast<VARTYPE>(VT_EMPTY));
    // Only the outermost VARIANT carries a tag; those inside arrays start directly with their type
    // code.
    Body deep = Body().Tag('V');
    deep.bytes.insert(deep.bytes.end(), nested.bytes.begin(), nested.bytes.end());

    // Cases are built so that one rule is broken at a time. The counts 0x80000000, 0x80000000 and
    // 4 multiply to 2^64, which wraps to 0 in 64 bits and would pass for an empty array. The bound
    // 0x7FFFFFFF with 2 elements ends at 0x80000000, past LONG, although both element bytes are
    // present.
    const struct {
        const char* name;
        std::vector<std::byte> bytes;
    } cases[] = {
        {"unknown variant type", VariantOf(0x0FFF).bytes},
        {"VT_DECIMAL", VariantOf(VT_DECIMAL).bytes},
        {"bare VT_VARIANT", VariantOf(VT_VARIANT).bytes},
        {"VT_BYREF | VT_EMPTY", VariantOf(VT_BYREF | VT_EMPTY).bytes},
        {"truncated scalar", VariantOf(VT_I4).Put(std::uint16_t{1}).bytes},
        {"presence flag 2", VariantOf(VT_BSTR).Put(std::uint8_t{2}).bytes},
        {"text longer than the body", Body().Tag('B').Put(std::uint8_t{1}).Put(ULONG{100}).Put(char16_t{'a'}).bytes},
        {"text length near 4 GiB", Body().Tag('B').Put(std::uint8_t{1}).Put(ULONG{0xFFFFFFFF}).bytes},
        {"no dimension", ArrayHeader(VT_I4, {}).bytes},
        {"65 dimensions", ArrayHeader(VT_I4, std::vector<std::pair<LONG, ULONG>>(65, {0, 1})).bytes},
        {"array of VT_EMPTY", ArrayHeader(VT_EMPTY, {{0, 1}}).bytes},
        {"array of VT_DECIMAL", ArrayHeader(VT_DECIMAL, {{0, 1}}).bytes},
        {"counts whose product overflows", ArrayHeader(VT_UI1, {{0, 0x80000000}, {0, 0x80000000}, {0, 4}}).bytes},
        {"more elements than bytes", ArrayHeader(VT_I4, {{0, 1000}}).Put(LONG{1}).bytes},
        {"more BSTRs than bytes", ArrayHeader(VT_BSTR, {{0, 3}}).Put(std::uint8_t{0}).bytes},
        {"upper bound past LONG", ArrayHeader(VT_UI1, {{0x7FFFFFFF, 2}}).Put(std::uint16_t{0}).bytes},
        {"array type differs from its VARIANT",
         VariantOf(VT_ARRAY | VT_I2).Put(std::uint8_t{1}).Put(VARTYPE{VT_I4}).Put(std::uint16_t{1})
             .Put(LONG{0}).Put(ULONG{1}).Put(LONG{5}).bytes},
        {"VT_BYREF inside an array",
         ArrayHeader(VT_VARIANT, {{0, 1}}).Put(static_cast<VARTYPE>(VT_BYREF | VT_I4)).Put(LONG{1}).bytes},
        {"VT_BYREF inside VT_BYREF",
         VariantOf(VT_BYREF | VT_VARIANT).Put(static_cast<VARTYPE>(VT_BYREF | VT_I4)).Put(LONG{1}).bytes},
        {"nesting past the limit", deep.bytes},
        {"reference path without slash",
         Body().Tag('O').Put(std::uint8_t{1}).Text(":1.4").Text("obj").Put(IID_IUnknown).bytes},
        {"reference name with a space",
         Body().Tag('O').Put(std::uint8_t{1}).Text(":1 4").Text("/obj").Put(IID_IUnknown).bytes},
        {"reference path too long",
         Body().Tag('O').Put(std::uint8_t{1}).Text(":1.4").Text("/" + std::string(2000, 'a')).Put(IID_IUnknown).bytes},
        {"trailing bytes", VariantOf(VT_EMPTY).Put(std::uint8_t{0}).bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No WireObjects is passed, which would give E_NOINTERFACE for a well-formed reference.
        // The malformed references must still report kWireBadMessage, so their names and paths
        // have to be checked before anything is looked up.
        EXPECT_EQ(ReadOne(c.bytes), kWireBadMessage);
    }
}

TEST(WireDecoderTest, EveryCutOfAValidBodyIsRefused) {
    testing::ReferenceTable table;
    ComPtr<IUnknown> object;
    object.Attach(new testing::PlainObject);
    Variant mixed;
    mixed.vt = VT_ARRAY | VT_VARIANT;
    // Three elements from index 2, so the valid indexes are 2 to 4 and the loop below adds 2 to
    // each position.
    SAFEARRAYBOUND bound{3, 2};
    mixed.parray = SafeArrayCreate(VT_VARIANT, 1, &bound);
    Variant items[] = {Variant(std::u16string_view(u"text")), Variant(LONG{9}), Variant()};
    items[2].vt = VT_UNKNOWN;
    items[2].punkVal = object.Get();
    // The VARIANT gets its own reference in addition to the one the ComPtr holds.
    object->AddRef();
    for (LONG i = 0; i < 3; ++i) {
        LONG at = i + 2;
        SafeArrayPutElement(mixed.parray, &at, &items[i]);
    }
    WireWriter writer(&table);
    writer.WriteVariant(mixed);
    ASSERT_EQ(writer.Status(), S_OK);
    const std::vector<std::byte>& whole = writer.Bytes();
    // The whole body has to be accepted first; otherwise the refusals below would prove nothing
    // about the cuts.
    ASSERT_EQ(ReadOne(whole, &table), S_OK);
    // Runs from one byte up to one byte short of the whole. Size 0 is left out because ReadOne
    // treats an empty body separately.
    for (std::size_t size = 1; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(ReadOne({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)}, &table),
                  kWireBadMessage);
    }
}

TEST(WireDecoderTest, AReferenceThatDoesNotResolveFailsWithTheImportsCode) {
    testing::ReferenceTable table;
    const auto bytes = Body().Tag('O').Put(std::uint8_t{1}).Text(":1.9").Text("/gone").Put(IID_IUnknown).bytes;
    // The reference is well formed, so the code comes from the table's failed import and is passed
    // on unchanged instead of becoming kWireBadMessage.
    EXPECT_EQ(ReadOne(bytes, &table), RPC_E_DISCONNECTED);
    EXPECT_EQ(ReadOne(bytes, nullptr), E_NOINTERFACE);
}

TEST(WireLimitsTest, AValueOverTheBusLimitIsRefusedBeforeItIsWritten) {
    const UINT units = static_cast<UINT>(kMaxWireBytes / 2);  // with its header, over the limit
    Bstr big;
    // A null source only reserves the string. Its content doesn't matter, as the length alone
    // decides the outcome.
    big.Attach(SysAllocStringLen(nullptr, units));
    ASSERT_FALSE(big.IsNull());
    WireWriter writer;
    writer.WriteI4(1);
    writer.WriteBstr(big.Get());
    EXPECT_EQ(writer.Status(), kWireValueTooLarge);
    // Only the first I4 is in the buffer, so the size was checked before copying and no
    // half-written string is left.
    EXPECT_LT(writer.Bytes().size(), 64u) << "nothing of the value was written";
    writer.WriteI4(2);
    EXPECT_EQ(writer.Status(), kWireValueTooLarge) << "the failure is kept";

    // One element more than fits: (kMaxWireBytes / 4 + 1) * 4 bytes exceeds the limit even before
    // the array's header is counted.
    SAFEARRAYBOUND bound{static_cast<ULONG>(kMaxWireBytes / 4 + 1), 0};
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 1, &bound);
    ASSERT_NE(array, nullptr);
    WireWriter arrays;
    arrays.WriteSafeArray(array);
    EXPECT_EQ(arrays.Status(), kWireValueTooLarge);
    SafeArrayDestroy(array);

    // Just under the limit passes.
    WireWriter fits;
    Bstr large;
    // Eight units fewer free 16 bytes, which leaves room for the tag, the presence byte and the
    // 4-byte count: 6 bytes in all.
    large.Attach(SysAllocStringLen(nullptr, units - 8));
    fits.WriteBstr(large.Get());
    EXPECT_EQ(fits.Status(), S_OK);
}

TEST(WireLimitsTest, TheWriterRefusesWhatTheReaderWouldRefuse) {
    // Nesting: arrays of VARIANTs inside VARIANTs, one level past the limit.
    Variant value;
    for (int level = 0; level <= kMaxWireNesting / 2 + 1; ++level) {
        SAFEARRAYBOUND bound{1, 0};
        Variant outer;
        outer.vt = VT_ARRAY | VT_VARIANT;
        outer.parray = SafeArrayCreate(VT_VARIANT, 1, &bound);
        LONG at = 0;
        // The array stores a copy of the current value, so value can then be replaced by the
        // VARIANT that wraps it.
        SafeArrayPutElement(outer.parray, &at, &value);
        value = outer;
    }
    WireWriter writer;
    writer.WriteVariant(value);
    // The writer blames its caller's argument, while the reader reports the same excess of nesting
    // as kWireBadMessage.
    EXPECT_EQ(writer.Status(), E_INVALIDARG);

    Variant decimal;
    decimal.vt = VT_DECIMAL;
    WireWriter decimals;
    decimals.WriteVariant(decimal);
    EXPECT_EQ(decimals.Status(), DISP_E_BADVARTYPE);

    testing::PlainObject* object = new testing::PlainObject;
    // Without a WireObjects there is nothing to turn the pointer into a reference, so any non-null
    // interface fails here.
    WireWriter noObjects;
    noObjects.WriteObject(object, IID_IUnknown);
    EXPECT_EQ(noObjects.Status(), E_NOINTERFACE);
    // Drops the test's own reference, the one the object was created with.
    object->Release();
}

}  // namespace
}  // namespace pennaro::bus
