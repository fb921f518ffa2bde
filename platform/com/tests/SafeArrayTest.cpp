#include <gtest/gtest.h>

#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace pennaro {
namespace {

TEST(SafeArrayTest, ElementTypesAndSizes) {
    const struct {
        VARTYPE vt;
        UINT size;
    } cases[] = {{VT_UI1, 1},  {VT_I2, 2},         {VT_I4, 4},          {VT_UI4, 4},
                 {VT_R4, 4},   {VT_R8, 8},         {VT_BOOL, 2},        {VT_ERROR, 4},
                 {VT_BSTR, 8}, {VT_VARIANT, sizeof(VARIANT)}, {VT_DISPATCH, 8}, {VT_UNKNOWN, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vt);
        SAFEARRAY* array = SafeArrayCreateVector(c.vt, 0, 3);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(SafeArrayGetElemsize(array), c.size);
        VARTYPE vt = VT_EMPTY;
        ASSERT_EQ(SafeArrayGetVartype(array, &vt), S_OK);
        EXPECT_EQ(vt, c.vt);
        EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    }
    EXPECT_EQ(SafeArrayCreateVector(VT_NULL, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, nullptr), nullptr);
    // A count whose bytes cannot be had is refused, not wrapped around.
    const SAFEARRAYBOUND huge[2] = {{0xFFFFFFFF, 0}, {0xFFFFFFFF, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);
}

TEST(SafeArrayTest, LowerBoundOtherThanZero) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, -3, 4);
    LONG lower = 0, upper = 0;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    EXPECT_EQ(lower, -3);
    EXPECT_EQ(upper, 0);
    for (LONG i = -3; i <= 0; ++i) {
        LONG value = i * 10;
        ASSERT_EQ(SafeArrayPutElement(array, &i, &value), S_OK);
    }
    LONG outside = 1;
    LONG value = 0;
    EXPECT_EQ(SafeArrayGetElement(array, &outside, &value), DISP_E_BADINDEX);
    outside = -4;
    EXPECT_EQ(SafeArrayPutElement(array, &outside, &value), DISP_E_BADINDEX);
    LONG first = -3;
    ASSERT_EQ(SafeArrayGetElement(array, &first, &value), S_OK);
    EXPECT_EQ(value, -30);
    EXPECT_EQ(static_cast<LONG*>(array->pvData)[3], 0);
    EXPECT_EQ(SafeArrayGetLBound(array, 2, &lower), DISP_E_BADINDEX);
    SafeArrayDestroy(array);
}

TEST(SafeArrayTest, TwoDimensionsFirstIndexVariesFastest) {
    const SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 10}};  // [1..2][10..12]
    SAFEARRAY* array = SafeArrayCreate(VT_I2, 2, bounds);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array), 2u);
    EXPECT_EQ(SafeArrayElementCount(array), 6u);
    LONG lower = 0, upper = 0;
    SafeArrayGetLBound(array, 2, &lower);
    SafeArrayGetUBound(array, 2, &upper);
    EXPECT_EQ(lower, 10);
    EXPECT_EQ(upper, 12);
    EXPECT_EQ(array->rgsabound[0].cElements, 3u);  // last dimension first
    for (LONG j = 10; j <= 12; ++j) {
        for (LONG i = 1; i <= 2; ++i) {
            const LONG index[2] = {i, j};
            SHORT value = static_cast<SHORT>(i * 100 + j);
            ASSERT_EQ(SafeArrayPutElement(array, index, &value), S_OK);
        }
    }
    const SHORT* data = static_cast<const SHORT*>(array->pvData);
    EXPECT_EQ(data[0], 110);
    EXPECT_EQ(data[1], 210);
    EXPECT_EQ(data[2], 111);
    EXPECT_EQ(data[5], 212);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
    const LONG last[2] = {2, 12};
    SHORT value = 0;
    ASSERT_EQ(SafeArrayGetElement(copy, last, &value), S_OK);
    EXPECT_EQ(value, 212);
    SafeArrayGetLBound(copy, 2, &lower);
    EXPECT_EQ(lower, 10);
    SafeArrayDestroy(copy);
    SafeArrayDestroy(array);
}

TEST(SafeArrayTest, StringElementsKeepNullEmptyAndEmbeddedZeros) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 3);
    Bstr empty(u"");
    Bstr zeros(std::u16string_view(u"a\0b", 3));
    LONG i = 1;
    SafeArrayPutElement(array, &i, empty.Get());
    i = 2;
    SafeArrayPutElement(array, &i, zeros.Get());
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
    SafeArrayDestroy(array);
    BSTR out = nullptr;
    i = 0;
    ASSERT_EQ(SafeArrayGetElement(copy, &i, &out), S_OK);
    EXPECT_EQ(out, nullptr);
    i = 1;
    ASSERT_EQ(SafeArrayGetElement(copy, &i, &out), S_OK);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(SysStringLen(out), 0u);
    SysFreeString(out);
    i = 2;
    ASSERT_EQ(SafeArrayGetElement(copy, &i, &out), S_OK);
    EXPECT_EQ(BstrView(out), zeros.View());
    SysFreeString(out);
    SafeArrayDestroy(copy);
}

TEST(SafeArrayTest, VariantElementsOwnTheirValues) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    Variant text(u"value");
    LONG i = 0;
    ASSERT_EQ(SafeArrayPutElement(array, &i, &text), S_OK);
    ASSERT_EQ(SafeArrayPutElement(array, &i, &text), S_OK);  // replaces and frees the first
    Variant out;
    ASSERT_EQ(SafeArrayGetElement(array, &i, &out), S_OK);
    EXPECT_EQ(out.vt, VT_BSTR);
    EXPECT_EQ(BstrView(out.bstrVal), u"value");
    EXPECT_NE(out.bstrVal, static_cast<VARIANT*>(array->pvData)[0].bstrVal);
    SafeArrayDestroy(array);
}

TEST(SafeArrayTest, EmptyArrayIsNotAnEmptyVariant) {
    Variant holder;
    holder.vt = VT_ARRAY | VT_VARIANT;
    holder.parray = SafeArrayCreateVector(VT_VARIANT, 0, 0);
    ASSERT_NE(holder.parray, nullptr);
    Variant copy;
    ASSERT_EQ(VariantCopy(&copy, &holder), S_OK);
    EXPECT_EQ(copy.vt, VT_ARRAY | VT_VARIANT);
    ASSERT_NE(copy.parray, nullptr);
    EXPECT_EQ(SafeArrayElementCount(copy.parray), 0u);
    LONG upper = 0;
    SafeArrayGetUBound(copy.parray, 1, &upper);
    EXPECT_EQ(upper, -1);
    Variant asText;
    EXPECT_EQ(VariantChangeType(&asText, &copy, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
}

TEST(SafeArrayTest, AnEmptyDimensionEmptiesTheArrayWhateverTheOthersHold) {
    // Dimensions whose product would overflow, with an empty first one: the
    // array holds nothing, counted in either order of the dimensions.
    const SAFEARRAYBOUND bounds[] = {{0, 2}, {0x80000000u, 0}, {0x80000000u, 0}, {0x80000000u, 0}};
    for (VARTYPE vt : {VT_R8, VT_BSTR, VT_VARIANT}) {
        SCOPED_TRACE(vt);
        SAFEARRAY* array = SafeArrayCreate(vt, 4, bounds);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(SafeArrayElementCount(array), 0u);
        SAFEARRAY* copy = nullptr;
        ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
        EXPECT_EQ(SafeArrayElementCount(copy), 0u);
        EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
        EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    }
}

TEST(SafeArrayTest, LockedArrayIsNotDestroyed) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 1);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    EXPECT_EQ(data, array->pvData);
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArrayTest, RedimChangesTheLastDimension) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 1, 3);
    for (LONG i = 1; i <= 3; ++i) {
        Bstr text(u"s");
        SafeArrayPutElement(array, &i, text.Get());
    }
    SAFEARRAYBOUND smaller{1, 1};
    ASSERT_EQ(SafeArrayRedim(array, &smaller), S_OK);
    EXPECT_EQ(SafeArrayElementCount(array), 1u);
    SAFEARRAYBOUND larger{4, 1};
    ASSERT_EQ(SafeArrayRedim(array, &larger), S_OK);
    BSTR out = nullptr;
    LONG i = 1;
    SafeArrayGetElement(array, &i, &out);
    EXPECT_EQ(BstrView(out), u"s");
    SysFreeString(out);
    i = 4;
    SafeArrayGetElement(array, &i, &out);
    EXPECT_EQ(out, nullptr);
    SafeArrayDestroy(array);
}

TEST(SafeArrayTest, InterfaceVectorsOfOneDimensionOnly) {
    std::vector<ComPtr<IUnknown>> objects;
    EXPECT_EQ(SafeArrayToInterfaceVector(Variant(), &objects), E_INVALIDARG);
    EXPECT_EQ(SafeArrayToInterfaceVector(Variant(), nullptr), E_POINTER);
    for (const VARTYPE vt : {VT_DISPATCH, VT_UNKNOWN}) {
        Variant list;
        list.vt = VT_ARRAY | vt;
        list.parray = SafeArrayCreateVector(vt, 3, 2);
        ASSERT_NE(list.parray, nullptr);
        ASSERT_EQ(SafeArrayToInterfaceVector(list, &objects), S_OK);
        ASSERT_EQ(objects.size(), 2u) << "from the lower to the upper bound";
        EXPECT_FALSE(objects[0]);
        list.vt |= VT_BYREF;
        EXPECT_EQ(SafeArrayToInterfaceVector(list, &objects), E_INVALIDARG);
        list.vt &= ~VT_BYREF;
    }
    Variant strings;
    strings.vt = VT_ARRAY | VT_BSTR;
    strings.parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
    EXPECT_EQ(SafeArrayToInterfaceVector(strings, &objects), E_INVALIDARG);
    const SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    Variant square;
    square.vt = VT_ARRAY | VT_UNKNOWN;
    square.parray = SafeArrayCreate(VT_UNKNOWN, 2, bounds);
    EXPECT_EQ(SafeArrayToInterfaceVector(square, &objects), E_INVALIDARG);
    EXPECT_TRUE(objects.empty());
}

}  // namespace
}  // namespace pennaro
