// Values through the encoder and back through the decoder keep every
// distinction their types carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <string>

#include "platform/com/TaskMemory.h"
#include "platform/com/bus/WireReader.h"
#include "platform/com/bus/WireWriter.h"
#include "WireTestObjects.h"
#include "WireValues.h"

namespace pennaro::bus {
namespace {

using testing::DispatchObject;
using testing::PlainObject;
using testing::ReferenceTable;
using testing::SameArray;
using testing::SameText;
using testing::SameVariant;

// Encodes values with WireWriter, decodes them with WireReader and checks that type, bits, bounds,
// nulls and object identity survive. The builder functions below make VARIANTs and arrays whose
// differences are easy to lose, such as null against empty text or lower bounds other than zero.
// Reads must follow the order of the writes, since a body is just its values one after another,
// and Finish then confirms that nothing is left over. Object tests share one ReferenceTable
// between writer and reader, so that a reference resolves to the pointer it was made from. The
// remaining tests cover write-back through VT_BYREF and the refusal of mismatched or damaged
// values.
std::span<const std::byte> Span(const WireWriter& writer) { return writer.Bytes(); }

struct TextCase {
    const char* name;
    // Kept apart from the text because a std::u16string can't express a null BSTR, only an empty
    // one.
    bool null;
    std::u16string text;
};

TEST(WireFormTest, BstrKeepsNullEmptyEmbeddedZerosAndLoneSurrogates) {
    const TextCase cases[] = {
        {"null", true, u""},
        {"empty", false, u""},
        {"embedded NUL", false, std::u16string(u"a\0b", 3)},
        {"lone high surrogate", false, std::u16string{u'x', char16_t(0xD800), u'y'}},
        {"lone low surrogate at the end", false, std::u16string{u'x', char16_t(0xDC00)}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bstr sent;
        // For the null case the Bstr stays default-constructed, so its Get() hands the writer a
        // null pointer instead of a zero-length string.
        if (!c.null) sent = Bstr(c.text);
        WireWriter writer;
        writer.WriteBstr(sent.Get());
        ASSERT_EQ(writer.Status(), S_OK);
        WireReader reader(Span(writer));
        Bstr received;
        ASSERT_EQ(reader.ReadBstr(&received), S_OK);
        EXPECT_EQ(reader.Finish(), S_OK);
        // Checked separately from the text because a null and an empty BSTR both have length zero,
        // and the wire has to tell them apart.
        EXPECT_EQ(received.IsNull(), c.null);
        EXPECT_TRUE(SameText(sent.Get(), received.Get()));
    }
}

TEST(WireFormTest, ScalarsKeepWidthSignednessAndBits) {
    // Both patterns are NaNs with the quiet bit clear and a payload in the low bits. A
    // floating-point conversion on the way could set the quiet bit, for instance turning
    // 0x7FA12345 into 0x7FE12345, so the value has to travel as raw bits.
    const float nan = std::bit_cast<float>(std::uint32_t{0x7FA12345});
    const double nan8 = std::bit_cast<double>(std::uint64_t{0x7FF4000000ABCDEF});
    WireWriter writer;
    writer.WriteI1(-128);
    writer.WriteUI1(255);
    writer.WriteI2(-32768);
    writer.WriteUI2(65535);
    writer.WriteI4(std::numeric_limits<std::int32_t>::min());
    writer.WriteUI4(0xFFFFFFFFu);
    writer.WriteI8(std::numeric_limits<std::int64_t>::min());
    writer.WriteUI8(0xFFFFFFFFFFFFFFFFull);
    writer.WriteR4(nan);
    writer.WriteR8(nan8);
    // A VARIANT_BOOL is normally 0 or -1. This value shows that the 16 bits are carried as they
    // are and not reduced to true or false.
    writer.WriteBool(0x1234);
    writer.WriteError(DISP_E_EXCEPTION);
    writer.WriteGuid(IID_IDispatch);
    writer.WriteText("owner:1.5");
    ASSERT_EQ(writer.Status(), S_OK);

    WireReader reader(Span(writer));
    std::int8_t i1 = 0;
    std::uint8_t ui1 = 0;
    std::int16_t i2 = 0;
    std::uint16_t ui2 = 0;
    std::int32_t i4 = 0;
    std::uint32_t ui4 = 0;
    std::int64_t i8 = 0;
    std::uint64_t ui8 = 0;
    float r4 = 0;
    double r8 = 0;
    VARIANT_BOOL b = 0;
    SCODE e = 0;
    GUID guid;
    std::string text;
    ASSERT_EQ(reader.ReadI1(&i1), S_OK);
    ASSERT_EQ(reader.ReadUI1(&ui1), S_OK);
    ASSERT_EQ(reader.ReadI2(&i2), S_OK);
    ASSERT_EQ(reader.ReadUI2(&ui2), S_OK);
    ASSERT_EQ(reader.ReadI4(&i4), S_OK);
    ASSERT_EQ(reader.ReadUI4(&ui4), S_OK);
    ASSERT_EQ(reader.ReadI8(&i8), S_OK);
    ASSERT_EQ(reader.ReadUI8(&ui8), S_OK);
    ASSERT_EQ(reader.ReadR4(&r4), S_OK);
    ASSERT_EQ(reader.ReadR8(&r8), S_OK);
    ASSERT_EQ(reader.ReadBool(&b), S_OK);
    ASSERT_EQ(reader.ReadError(&e), S_OK);
    ASSERT_EQ(reader.ReadGuid(&guid), S_OK);
    ASSERT_EQ(reader.ReadText(&text), S_OK);
    // Finish succeeds only when the whole body has been consumed, so a value written wider than it
    // was read would show up here.
    EXPECT_EQ(reader.Finish(), S_OK);
    EXPECT_EQ(i1, -128);
    EXPECT_EQ(ui1, 255);
    EXPECT_EQ(i2, -32768);
    EXPECT_EQ(ui2, 65535);
    EXPECT_EQ(i4, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ui4, 0xFFFFFFFFu);
    EXPECT_EQ(i8, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ui8, 0xFFFFFFFFFFFFFFFFull);
    // Compared as integers because a NaN is unequal to itself, and an ordinary comparison would
    // fail even with every bit intact.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r4), 0x7FA12345u);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(r8), 0x7FF4000000ABCDEFull);
    EXPECT_EQ(b, 0x1234);
    EXPECT_EQ(e, DISP_E_EXCEPTION);
    EXPECT_EQ(guid, IID_IDispatch);
    EXPECT_EQ(text, "owner:1.5");
}

TEST(WireFormTest, ATagOfAnotherKindIsRefused) {
    WireWriter writer;
    // UI4 and I4 have the same width and 7 is valid in both, so only the tag can make the read
    // below fail.
    writer.WriteUI4(7);
    WireReader reader(Span(writer));
    std::int32_t value = 99;
    EXPECT_EQ(reader.ReadI4(&value), kWireBadMessage);
    // A refused read also resets its output: the 99 set above is gone, and a caller that ignores
    // the status sees 0.
    EXPECT_EQ(value, 0);
    std::uint32_t later = 5;
    // This read asks for the right type, yet it is refused as well, because the first failure
    // stays with the reader.
    EXPECT_EQ(reader.ReadUI4(&later), kWireBadMessage) << "a failure is kept";
}

// Fills the whole 64-bit union and lets the type code choose how much of it counts. On a
// little-endian machine a narrow member sees the low bytes, so Scalar(VT_I1, 0x80) reads as -128.
// Only for types that own nothing: a pointer type would treat the bits as an address.
Variant Scalar(VARTYPE vt, std::uint64_t bits) {
    Variant v;
    v.vt = vt;
    v.ullVal = bits;
    return v;
}

Variant Text(const std::u16string& text) { return Variant(std::u16string_view(text)); }

// A VT_BSTR whose pointer is null. It differs from Text(u""), which holds an allocated empty
// string, and from VT_EMPTY, which holds no string at all.
Variant NullText() {
    Variant v;
    v.vt = VT_BSTR;
    v.bstrVal = nullptr;
    return v;
}

// Creates the array and puts it in a VARIANT whose type code is VT_ARRAY plus the element type.
// Each bound is given as {count, lower bound}, so {3, 5} means indexes 5 to 7. Without a fill,
// elements keep what SafeArrayCreate gives them: zeros, null pointers or empty VARIANTs.
Variant Array(VARTYPE vt, std::initializer_list<SAFEARRAYBOUND> bounds,
              const std::function<void(SAFEARRAY*)>& fill = {}) {
    std::vector<SAFEARRAYBOUND> list(bounds);
    Variant v;
    v.vt = VT_ARRAY | vt;
    v.parray = SafeArrayCreate(vt, static_cast<UINT>(list.size()), list.data());
    if (fill) fill(v.parray);
    return v;
}

Variant LongsFrom5() {
    return Array(VT_I4, {{3, 5}}, [](SAFEARRAY* a) {
        // Indexes passed to SafeArrayPutElement count from the array's lower bound, not from zero.
        // The three elements become 500, 600 and 700.
        for (LONG i = 5; i < 8; ++i) {
            LONG value = i * 100;
            SafeArrayPutElement(a, &i, &value);
        }
    });
}

Variant TwoByThree() {
    // Two rows from index 0 and three columns from index 1, so the dimensions differ in both size
    // and lower bound. The values are 1, 2, 3 and 11, 12, 13, all distinct, so swapped dimensions
    // or a changed element order can't go unnoticed.
    return Array(VT_R8, {{2, 0}, {3, 1}}, [](SAFEARRAY* a) {
        for (LONG i = 0; i < 2; ++i) {
            for (LONG j = 1; j < 4; ++j) {
                const LONG at[] = {i, j};
                double value = i * 10 + j;
                SafeArrayPutElement(a, at, &value);
            }
        }
    });
}

Variant MixedVariants() {
    return Array(VT_VARIANT, {{4, 0}}, [](SAFEARRAY* a) {
        Variant items[] = {Text(u"one"), Variant(LONG{2}), NullText(), Scalar(VT_R4, 0x7FC00001)};
        // SafeArrayPutElement stores a copy of each VARIANT, including its string, so the array
        // doesn't depend on the local items after the lambda returns.
        for (LONG i = 0; i < 4; ++i) SafeArrayPutElement(a, &i, &items[i]);
    });
}

Variant Strings2D() {
    return Array(VT_BSTR, {{2, -1}, {2, 7}}, [](SAFEARRAY* a) {
        // The valid indexes are -1 to 0 and 7 to 8, so this fills the last element and leaves the
        // other three as null BSTRs.
        const LONG at[] = {0, 8};
        Bstr text(u"x\0y");
        // For VT_BSTR the API takes the BSTR itself, not a pointer to it as for numbers and
        // VARIANTs, and stores a copy.
        SafeArrayPutElement(a, at, text.Get());
    });
}

// Sends each VARIANT alone in its own message and compares the result with the original. Several
// cases share the bits 0xFFFFFFFF under I4, UI4 and ERROR, so a decoder that kept only the bits
// would lose the type. The array cases cover a lower bound of 5, two dimensions, zero elements and
// elements that own strings or VARIANTs.
TEST(WireFormTest, VariantsKeepTheirTypeCodeAndValue) {
    const struct {
        const char* name;
        Variant value;
    } cases[] = {
        {"empty", Variant()},
        {"null", Scalar(VT_NULL, 0)},
        {"I4", Scalar(VT_I4, 0xFFFFFFFF)},
        {"UI4 with the same bits", Scalar(VT_UI4, 0xFFFFFFFF)},
        {"ERROR with the same bits", Scalar(VT_ERROR, 0xFFFFFFFF)},
        {"BOOL other than 0 and -1", Scalar(VT_BOOL, 0x0002)},
        {"R4 NaN payload", Scalar(VT_R4, 0x7FA12345)},
        {"R8", Scalar(VT_R8, std::bit_cast<std::uint64_t>(-2.5))},
        {"I1", Scalar(VT_I1, 0x80)},
        {"UI2", Scalar(VT_UI2, 0xFFFF)},
        {"I8", Scalar(VT_I8, 0x8000000000000001)},
        {"CY", Scalar(VT_CY, 123456789)},
        {"DATE", Scalar(VT_DATE, std::bit_cast<std::uint64_t>(45000.25))},
        {"INT", Scalar(VT_INT, 7)},
        {"null BSTR", NullText()},
        {"empty BSTR", Text(u"")},
        {"BSTR with a NUL", Variant(std::u16string_view(u"a\0b", 3))},
        {"array from 5", LongsFrom5()},
        {"2-D array", TwoByThree()},
        {"empty array", Array(VT_I4, {{0, 0}})},
        {"array of VARIANTs", MixedVariants()},
        {"2-D array of BSTRs", Strings2D()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WireWriter writer;
        writer.WriteVariant(c.value);
        ASSERT_EQ(writer.Status(), S_OK);
        WireReader reader(Span(writer));
        Variant received;
        ASSERT_EQ(reader.ReadVariant(&received), S_OK);
        EXPECT_EQ(reader.Finish(), S_OK);
        EXPECT_TRUE(SameVariant(c.value, received));
    }
}

// Puts four easily confused values into one message: an empty VARIANT, a VARIANT holding a
// zero-element array, a null SAFEARRAY and a zero-element SAFEARRAY. Each has to come back as its
// own kind.
TEST(WireFormTest, AnEmptyArrayIsNotAnEmptyVariantNorANullArray) {
    Variant empty;
    Variant emptyArray = Array(VT_VARIANT, {{0, 0}});
    WireWriter writer;
    writer.WriteVariant(empty);
    writer.WriteVariant(emptyArray);
    writer.WriteSafeArray(nullptr);
    writer.WriteSafeArray(emptyArray.parray);
    WireReader reader(Span(writer));
    Variant first, second;
    // Starts as a non-null marker that is never dereferenced, so the null found later must have
    // been stored by the reader.
    SAFEARRAY* null = reinterpret_cast<SAFEARRAY*>(1);
    SAFEARRAY* array = nullptr;
    ASSERT_EQ(reader.ReadVariant(&first), S_OK);
    ASSERT_EQ(reader.ReadVariant(&second), S_OK);
    ASSERT_EQ(reader.ReadSafeArray(&null), S_OK);
    ASSERT_EQ(reader.ReadSafeArray(&array), S_OK);
    EXPECT_EQ(first.vt, VT_EMPTY);
    EXPECT_EQ(second.vt, VT_ARRAY | VT_VARIANT);
    ASSERT_NE(second.parray, nullptr);
    EXPECT_EQ(SafeArrayElementCount(second.parray), 0u);
    EXPECT_EQ(null, nullptr);
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(SameArray(array, emptyArray.parray));
    // ReadSafeArray hands over a bare pointer, so the test has to destroy it. The array inside the
    // second VARIANT belongs to that VARIANT.
    SafeArrayDestroy(array);
}

TEST(WireFormTest, InterfacesTravelAsReferencesOfTheirKind) {
    ReferenceTable table;
    ComPtr<IDispatch> dispatch;
    dispatch.Attach(new DispatchObject);
    ComPtr<IUnknown> plain;
    plain.Attach(new PlainObject);

    Variant asDispatch;
    asDispatch.vt = VT_DISPATCH;
    asDispatch.pdispVal = dispatch.Get();
    // The VARIANT needs a reference of its own, since assigning the bare pointer doesn't take one
    // and the ComPtr keeps its count as well.
    dispatch->AddRef();
    Variant asUnknown;
    asUnknown.vt = VT_UNKNOWN;
    asUnknown.punkVal = plain.Get();
    plain->AddRef();
    Variant objects = Array(VT_DISPATCH, {{2, 0}}, [&](SAFEARRAY* a) {
        // Only the second of two elements is set, so the array carries a null interface next to a
        // real one.
        LONG at = 1;
        // For interface elements the API takes the pointer itself and adds its own reference.
        SafeArrayPutElement(a, &at, dispatch.Get());
    });

    // The writer turns objects into references through this table and the reader below resolves
    // them through the same one, which is what allows the pointer comparisons further down.
    WireWriter writer(&table);
    writer.WriteObject(dispatch.Get(), IID_IDispatch);
    writer.WriteObject(plain.Get(), IID_IUnknown);
    writer.WriteObject(nullptr, IID_IUnknown);
    writer.WriteVariant(asDispatch);
    writer.WriteVariant(asUnknown);
    writer.WriteVariant(objects);
    ASSERT_EQ(writer.Status(), S_OK);

    WireReader reader(Span(writer), &table);
    ComPtr<IDispatch> d;
    ComPtr<IUnknown> u, none;
    Variant v1, v2, v3;
    ASSERT_EQ(reader.ReadObject(IID_IDispatch, d.AsOutVoid()), S_OK);
    ASSERT_EQ(reader.ReadObject(IID_IUnknown, u.AsOutVoid()), S_OK);
    ASSERT_EQ(reader.ReadObject(IID_IUnknown, none.AsOutVoid()), S_OK);
    ASSERT_EQ(reader.ReadVariant(&v1), S_OK);
    ASSERT_EQ(reader.ReadVariant(&v2), S_OK);
    ASSERT_EQ(reader.ReadVariant(&v3), S_OK);
    EXPECT_EQ(reader.Finish(), S_OK);
    // Identity is what counts here: the reference has to lead back to the very object that was
    // sent, not to one that merely behaves alike.
    EXPECT_EQ(d.Get(), dispatch.Get());
    EXPECT_EQ(u.Get(), plain.Get());
    EXPECT_EQ(none.Get(), nullptr);
    EXPECT_TRUE(SameVariant(asDispatch, v1));
    EXPECT_TRUE(SameVariant(asUnknown, v2));
    EXPECT_TRUE(SameVariant(objects, v3));
    // The first two entries belong to the two direct ReadObject calls, in reading order. Only a
    // minimum is checked, as the VARIANTs hold references too.
    ASSERT_GE(table.imported.size(), 2u);
    EXPECT_EQ(table.imported[0].iid, IID_IDispatch);
    EXPECT_EQ(table.imported[1].iid, IID_IUnknown);
    EXPECT_EQ(table.imported[0].owner, ":1.42");
}

// Plays both sides of a call. The caller's three VT_BYREF values are sent, a second reader acts as
// the callee and changes them, and the reply is read back into the caller's original variables.
// Number, text and nested VARIANT each take a different path through the pointer member of the
// union.
TEST(WireFormTest, ByReferenceValuesTravelByValueAndAreWrittenBack) {
    LONG number = 41;
    Bstr text(u"before");
    Variant inner = Text(u"inner");
    VARIANT byNumber, byText, byVariant;
    byNumber.vt = VT_BYREF | VT_I4;
    byNumber.plVal = &number;
    byText.vt = VT_BYREF | VT_BSTR;
    // Detach moves ownership of the string from the Bstr to this plain BSTR, because write-back
    // may replace the pointer stored here. From now on the test must free whatever slot holds.
    BSTR slot = text.Detach();
    byText.pbstrVal = &slot;
    byVariant.vt = VT_BYREF | VT_VARIANT;
    byVariant.pvarVal = &inner;

    WireWriter request;
    request.WriteVariant(byNumber);
    request.WriteVariant(byText);
    request.WriteVariant(byVariant);
    ASSERT_EQ(request.Status(), S_OK);

    // The callee sees references into storage of its own and changes them.
    WireWriter reply;
    {
        WireReader callee(Span(request));
        Variant n, t, v;
        ASSERT_EQ(callee.ReadVariant(&n), S_OK);
        ASSERT_EQ(callee.ReadVariant(&t), S_OK);
        ASSERT_EQ(callee.ReadVariant(&v), S_OK);
        ASSERT_EQ(callee.Finish(), S_OK);
        ASSERT_EQ(n.vt, VT_BYREF | VT_I4);
        EXPECT_EQ(*n.plVal, 41);
        // The decoded reference must not lead to the caller's variable, or a change on the
        // callee's side would bypass the reply.
        EXPECT_NE(n.plVal, &number);
        EXPECT_EQ(BstrView(*t.pbstrVal), u"before");
        EXPECT_EQ(BstrView(v.pvarVal->bstrVal), u"inner");
        *n.plVal = 42;
        // SysReAllocString frees the old string and stores a new pointer in the slot, so the reply
        // has to pick up the string through pbstrVal.
        SysReAllocString(t.pbstrVal, u"after");
        // The inner VARIANT still owns the BSTR "inner". It has to be cleared before the type
        // changes, since afterwards nothing would know there is a string to free.
        VariantClear(v.pvarVal);
        v.pvarVal->vt = VT_UI2;
        v.pvarVal->uiVal = 9;
        // The reply is written while the callee's reader still exists, because the values point
        // into storage that belongs to that side.
        reply.WriteVariant(n);
        reply.WriteVariant(t);
        reply.WriteVariant(v);
        ASSERT_EQ(reply.Status(), S_OK);
        n.vt = t.vt = v.vt = VT_EMPTY;  // references into the callee's storage
    }

    WireReader caller(Span(reply));
    // Unlike ReadVariant, this stores through the pointers already in the caller's VARIANT, so
    // number itself goes from 41 to 42. The target's type must match the one on the wire.
    ASSERT_EQ(caller.ReadVariantBack(&byNumber), S_OK);
    ASSERT_EQ(caller.ReadVariantBack(&byText), S_OK);
    ASSERT_EQ(caller.ReadVariantBack(&byVariant), S_OK);
    EXPECT_EQ(caller.Finish(), S_OK);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(BstrView(slot), u"after");
    // A VT_BYREF | VT_VARIANT target may change its inner type, here from VT_BSTR to VT_UI2; only
    // the outer type code has to agree.
    EXPECT_EQ(inner.vt, VT_UI2);
    EXPECT_EQ(inner.uiVal, 9);
    // Frees the string put there by the write-back, not the one detached at the start.
    SysFreeString(slot);
}

TEST(WireFormTest, AWriteBackOfAnotherTypeIsRefused) {
    WireWriter writer;
    LONG number = 5;
    VARIANT byNumber;
    byNumber.vt = VT_BYREF | VT_I2;
    SHORT small = 3;
    byNumber.piVal = &small;
    VARIANT wrong;
    wrong.vt = VT_BYREF | VT_I4;
    wrong.plVal = &number;
    writer.WriteVariant(byNumber);
    WireReader reader(Span(writer));
    // The wire says VT_BYREF | VT_I2 and the target VT_BYREF | VT_I4. The refusal has to come
    // before the store, which is why number must still be 5 afterwards.
    EXPECT_EQ(reader.ReadVariantBack(&wrong), kWireBadMessage);
    EXPECT_EQ(number, 5);
}

TEST(WireFormTest, ByteBuffersComeBackWhole) {
    const std::vector<std::size_t> sizes = {0, 1, 4096};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::vector<std::byte> sent(size);
        // Wraps at 256: index 36 gives 253 and index 37 gives 260, stored as 4. Neighbouring bytes
        // always differ, so a shifted copy would be noticed.
        for (std::size_t i = 0; i < size; ++i) sent[i] = static_cast<std::byte>(i * 7 + 1);
        WireWriter writer;
        writer.WriteBytes(sent.data(), sent.size());
        // Written twice because the same content is read once through ReadBytes and once through
        // ReadBytesInto.
        writer.WriteBytes(sent.data(), sent.size());
        ASSERT_EQ(writer.Status(), S_OK);
        WireReader reader(Span(writer));
        // Starts with five unrelated bytes, so the read has to replace the vector's content. With
        // size 0 it must come back empty.
        std::vector<std::byte> back(5, std::byte{9});
        EXPECT_EQ(reader.ReadBytes(&back), S_OK);
        EXPECT_EQ(back, sent);
        // One byte more than needed, so that count must report the value's size and not the room.
        // It also gives size 0 a real buffer.
        std::vector<std::byte> into(size + 1);
        std::size_t count = 99;
        EXPECT_EQ(reader.ReadBytesInto(into.data(), into.size(), &count), S_OK);
        EXPECT_EQ(count, size);
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), into.begin()));
        EXPECT_EQ(reader.Finish(), S_OK);
    }
}

TEST(WireFormTest, AByteBufferLongerThanItsRoomOrItsMessageIsRefusedBeforeCopying) {
    const std::byte four[4] = {std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}};
    WireWriter writer;
    writer.WriteBytes(four, 4);
    // A buffer of 3 bytes gets nothing of a 4-byte value.
    std::byte room[3] = {std::byte{0}, std::byte{0}, std::byte{0}};
    std::size_t count = 7;
    WireReader small(Span(writer));
    // The count in the message is checked against the room first. The output count drops from 7 to
    // 0 and the room keeps its zeros, so no partial value is left behind.
    EXPECT_EQ(small.ReadBytesInto(room, sizeof room, &count), kWireBadMessage);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(room[0], std::byte{0});
    // A count beyond the message's end.
    std::vector<std::byte> cut = writer.Bytes();
    // The length still says 4 but only 3 bytes follow, so the reader has to refuse the count
    // before filling the vector.
    cut.pop_back();
    WireReader shortened(cut);
    std::vector<std::byte> back;
    EXPECT_EQ(shortened.ReadBytes(&back), kWireBadMessage);
    EXPECT_TRUE(back.empty());
}

TEST(WireFormTest, AStreamDescriptionComesBackWithItsNameAndEveryField) {
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named);
        STATSTG sent;
        std::u16string name = u"stream \u00e9";
        // The name is only borrowed from the local string, so sent must not be freed. The null
        // case checks that a missing name stays missing and doesn't become an empty one.
        sent.pwcsName = named ? name.data() : nullptr;
        sent.type = STGTY_STREAM;
        // Needs more than 32 bits, so losing the high half would leave 0x23456789.
        sent.cbSize.QuadPart = 0x123456789ull;
        // The two halves of each time differ, as do the three times, so swapped halves or mixed-up
        // fields fail the checks below.
        sent.mtime = {1, 2};
        sent.ctime = {3, 4};
        sent.atime = {5, 6};
        sent.grfMode = STGM_READWRITE;
        sent.grfLocksSupported = 7;
        sent.clsid = GUID{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
        sent.grfStateBits = 8;
        WireWriter writer;
        writer.WriteStat(sent);
        ASSERT_EQ(writer.Status(), S_OK);
        WireReader reader(Span(writer));
        STATSTG back;
        ASSERT_EQ(reader.ReadStat(&back), S_OK);
        EXPECT_EQ(reader.Finish(), S_OK);
        if (named) {
            ASSERT_NE(back.pwcsName, nullptr);
            EXPECT_EQ(std::u16string(back.pwcsName), name);
        } else {
            EXPECT_EQ(back.pwcsName, nullptr);
        }
        EXPECT_EQ(back.type, sent.type);
        EXPECT_EQ(back.cbSize.QuadPart, sent.cbSize.QuadPart);
        EXPECT_EQ(back.mtime.dwLowDateTime, 1u);
        EXPECT_EQ(back.mtime.dwHighDateTime, 2u);
        EXPECT_EQ(back.ctime.dwLowDateTime, 3u);
        EXPECT_EQ(back.atime.dwHighDateTime, 6u);
        EXPECT_EQ(back.grfMode, sent.grfMode);
        EXPECT_EQ(back.grfLocksSupported, 7u);
        EXPECT_EQ(back.clsid, sent.clsid);
        EXPECT_EQ(back.grfStateBits, 8u);
        // The decoded name is task memory owned by the caller. CoTaskMemFree accepts null, so the
        // unnamed round needs no special case.
        CoTaskMemFree(back.pwcsName);
    }
}

TEST(WireFormTest, AStreamNameWithANulInsideIsRefused) {
    // Written by hand: the encoder never writes such a name.
    std::u16string name = u"ab";
    STATSTG sent;
    sent.pwcsName = name.data();
    WireWriter writer;
    writer.WriteStat(sent);
    std::vector<std::byte> bytes = writer.Bytes();
    // The tag, the presence byte and the unit count come first; the second
    // unit becomes a NUL.
    bytes[1 + 1 + 4 + 2] = std::byte{0};
    // The tag is at offset 0, the presence byte at 1, the count at 2 to 5, 'a' at 6 and 7, and 'b'
    // at 8 and 9. Clearing both bytes of 'b' leaves a count of 2 with a NUL inside. As a C string,
    // that name would end after one character.
    bytes[1 + 1 + 4 + 3] = std::byte{0};
    WireReader reader(bytes);
    STATSTG back;
    EXPECT_EQ(reader.ReadStat(&back), kWireBadMessage);
    // The name stays null after a refusal, so the caller has nothing to free.
    EXPECT_EQ(back.pwcsName, nullptr);
}

}  // namespace
}  // namespace pennaro::bus
