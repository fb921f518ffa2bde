#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/StringListFromVariant.h"
#include "platform/com/SafeArray.h"

namespace pennaro {
namespace {

using Strings = std::vector<std::u16string>;

// Runs the conversion; the HRESULT it throws, or S_OK with `out` filled.
HRESULT Convert(const VARIANT& list, Strings& out) {
    try {
        out = StringListFromVariant(list);
        return S_OK;
    } catch (long hr) {
        return static_cast<HRESULT>(hr);
    }
}

// A VARIANT of `vt` elements (lower bound `lower`) filled by `fill`.
template <typename Fill>
Variant ArrayOf(VARTYPE vt, LONG lower, ULONG count, Fill fill) {
    Variant v;
    v.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    v.parray = SafeArrayCreateVector(vt, lower, count);
    for (ULONG i = 0; i < count; ++i) {
        const LONG index = lower + static_cast<LONG>(i);
        fill(v.parray, index, i);
    }
    return v;
}

Variant BstrArray(const std::vector<const char16_t*>& texts, LONG lower = 0) {
    return ArrayOf(VT_BSTR, lower, static_cast<ULONG>(texts.size()),
                   [&](SAFEARRAY* array, LONG index, ULONG i) {
                       Bstr text(texts[i]);  // a null text stays a null BSTR
                       SafeArrayPutElement(array, &index, text.Get());
                   });
}

TEST(StringListFromVariantTest, ArraysOfStrings) {
    Strings out;
    ASSERT_EQ(Convert(BstrArray({u"animate", u"human"}), out), S_OK);
    EXPECT_EQ(out, (Strings{u"animate", u"human"}));

    ASSERT_EQ(Convert(BstrArray({u"x", nullptr, u""}, 5), out), S_OK);
    EXPECT_EQ(out, (Strings{u"x", u"", u""}));

    ASSERT_EQ(Convert(BstrArray({}), out), S_OK);
    EXPECT_TRUE(out.empty());

    const Variant variants = ArrayOf(VT_VARIANT, 0, 2, [](SAFEARRAY* array, LONG index, ULONG i) {
        Variant text(i == 0 ? u"place" : u"time");
        SafeArrayPutElement(array, &index, &text);
    });
    ASSERT_EQ(Convert(variants, out), S_OK);
    EXPECT_EQ(out, (Strings{u"place", u"time"}));
}

TEST(StringListFromVariantTest, WhatIsNoListOfStringsIsRefused) {
    Strings out{u"kept"};
    const Variant plain(std::u16string_view(u"human"));
    EXPECT_EQ(Convert(plain, out), E_INVALIDARG);

    const Variant empty;
    EXPECT_EQ(Convert(empty, out), E_INVALIDARG);

    Variant nullArray;
    nullArray.vt = VT_ARRAY | VT_BSTR;
    EXPECT_EQ(Convert(nullArray, out), E_INVALIDARG);

    Variant twoDimensions;
    const SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    twoDimensions.vt = VT_ARRAY | VT_BSTR;
    twoDimensions.parray = SafeArrayCreate(VT_BSTR, 2, bounds);
    EXPECT_EQ(Convert(twoDimensions, out), E_INVALIDARG);

    Variant strings = BstrArray({u"a"});
    VARIANT byReference;
    VariantInit(&byReference);
    byReference.vt = VT_ARRAY | VT_BSTR | VT_BYREF;
    byReference.pparray = &strings.parray;
    EXPECT_EQ(Convert(byReference, out), E_INVALIDARG);

    const Variant integers = ArrayOf(VT_I4, 0, 2, [](SAFEARRAY* array, LONG index, ULONG i) {
        LONG value = static_cast<LONG>(i);
        SafeArrayPutElement(array, &index, &value);
    });
    EXPECT_EQ(Convert(integers, out), DISP_E_BADVARTYPE);
    // The array is left unlocked: it can be destroyed.
    EXPECT_EQ(SafeArrayUnaccessData(integers.parray), E_UNEXPECTED);

    const Variant mixed = ArrayOf(VT_VARIANT, 0, 2, [](SAFEARRAY* array, LONG index, ULONG i) {
        Variant value = i == 0 ? Variant(std::u16string_view(u"a")) : Variant(LONG{3});
        SafeArrayPutElement(array, &index, &value);
    });
    EXPECT_EQ(Convert(mixed, out), DISP_E_BADVARTYPE);
    EXPECT_EQ(SafeArrayUnaccessData(mixed.parray), E_UNEXPECTED);  // access ended on failure
    EXPECT_EQ(out, Strings{u"kept"});
}

}  // namespace
}  // namespace pennaro
