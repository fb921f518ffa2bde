#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace pennaro {
namespace {

std::string Narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c == 0 ? '0' : static_cast<char>(c);
    return out;
}

// A short description of a value, for table comparisons.
std::string Describe(const VARIANT& v) {
    switch (v.vt) {
        case VT_EMPTY: return "EMPTY";
        case VT_NULL: return "NULL";
        case VT_I2: return "I2:" + std::to_string(v.iVal);
        case VT_I4: return "I4:" + std::to_string(v.lVal);
        case VT_UI1: return "UI1:" + std::to_string(v.bVal);
        case VT_UI4: return "UI4:" + std::to_string(v.ulVal);
        case VT_R4: return "R4:" + std::to_string(v.fltVal);
        case VT_R8: return "R8:" + std::to_string(v.dblVal);
        case VT_BOOL: return "BOOL:" + std::to_string(v.boolVal);
        case VT_ERROR: return "ERROR:" + std::to_string(v.scode);
        case VT_BSTR:
            return v.bstrVal ? "BSTR:" + Narrow(BstrView(v.bstrVal)) : std::string("BSTR(null)");
        default: return "vt " + std::to_string(v.vt);
    }
}

Variant I4(LONG value) { return Variant(value); }
Variant Text(std::u16string_view text) { return Variant(text); }
Variant Of(VARTYPE vt, std::function<void(VARIANT&)> fill) {
    Variant v;
    v.vt = vt;
    fill(v);
    return v;
}
Variant R8(double value) {
    return Of(VT_R8, [&](VARIANT& v) { v.dblVal = value; });
}

struct ChangeCase {
    const char* name;
    Variant source;
    VARTYPE target;
    USHORT flags;
    HRESULT result;
    std::string expected;  // when the change succeeds
};

TEST(VariantTest, ChangeTypeTable) {
    const ChangeCase cases[] = {
        {"integer to text", I4(-5), VT_BSTR, 0, S_OK, "BSTR:-5"},
        {"real to text", R8(1.5), VT_BSTR, 0, S_OK, "BSTR:1.5"},
        {"large real to text", R8(1e20), VT_BSTR, 0, S_OK, "BSTR:1E+20"},
        {"half rounds to even (down)", R8(2.5), VT_I4, 0, S_OK, "I4:2"},
        {"half rounds to even (up)", R8(3.5), VT_I4, 0, S_OK, "I4:4"},
        {"bool to text", Of(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), VT_BSTR, 0,
         S_OK, "BSTR:-1"},
        {"bool to words", Of(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), VT_BSTR,
         VARIANT_ALPHABOOL, S_OK, "BSTR:True"},
        {"text with spaces to integer", Text(u" 42 "), VT_I4, 0, S_OK, "I4:42"},
        {"exponent text to integer", Text(u"1e3"), VT_I4, 0, S_OK, "I4:1000"},
        {"text that is no number", Text(u"4x"), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {"empty text to integer", Text(u""), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {"null text to integer", Of(VT_BSTR, [](VARIANT& v) { v.bstrVal = nullptr; }), VT_I4, 0,
         DISP_E_TYPEMISMATCH, ""},
        {"text with an embedded zero", Text(std::u16string_view(u"1\0" "2", 3)), VT_I4, 0,
         DISP_E_TYPEMISMATCH, ""},
        {"word to bool", Text(u"true"), VT_BOOL, 0, S_OK, "BOOL:-1"},
        {"zero text to bool", Text(u"0"), VT_BOOL, 0, S_OK, "BOOL:0"},
        {"text too large for I2", Text(u"70000"), VT_I2, 0, DISP_E_OVERFLOW, ""},
        {"negative to UI4", I4(-1), VT_UI4, 0, DISP_E_OVERFLOW, ""},
        {"too large for UI1", I4(300), VT_UI1, 0, DISP_E_OVERFLOW, ""},
        {"UI4 above I4", Of(VT_UI4, [](VARIANT& v) { v.ulVal = 4000000000u; }), VT_I4, 0,
         DISP_E_OVERFLOW, ""},
        {"UI4 to text", Of(VT_UI4, [](VARIANT& v) { v.ulVal = 4000000000u; }), VT_BSTR, 0, S_OK,
         "BSTR:4000000000"},
        {"real too large for R4", R8(1e300), VT_R4, 0, DISP_E_OVERFLOW, ""},
        {"empty to integer", Variant(), VT_I4, 0, S_OK, "I4:0"},
        {"empty to text is empty, not null", Variant(), VT_BSTR, 0, S_OK, "BSTR:"},
        {"null to integer", Of(VT_NULL, [](VARIANT&) {}), VT_I4, 0, DISP_E_TYPEMISMATCH, ""},
        {"error to integer", Of(VT_ERROR, [](VARIANT& v) { v.scode = E_FAIL; }), VT_I4, 0,
         DISP_E_TYPEMISMATCH, ""},
        {"integer to error", I4(1), VT_ERROR, 0, DISP_E_TYPEMISMATCH, ""},
        {"anything to empty", Text(u"x"), VT_EMPTY, 0, S_OK, "EMPTY"},
        {"unknown type", I4(1), static_cast<VARTYPE>(0x7F), 0, DISP_E_BADVARTYPE, ""},
        {"by reference source", Of(VT_I4 | VT_BYREF,
                                   [](VARIANT& v) {
                                       static LONG seven = 7;
                                       v.plVal = &seven;
                                   }),
         VT_BSTR, 0, S_OK, "BSTR:7"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Variant out;
        out.vt = VT_I4;
        out.lVal = 99;
        const HRESULT hr = VariantChangeType(&out, &c.source, c.flags, c.target);
        EXPECT_EQ(hr, c.result);
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(Describe(out), c.expected);
        } else {
            EXPECT_EQ(Describe(out), "I4:99");  // left as it was
        }
    }
}

TEST(VariantTest, ChangeTypeInPlace) {
    Variant v = Text(u"12");
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(Describe(v), "I4:12");
    Variant bad = Text(u"twelve");
    EXPECT_EQ(VariantChangeType(&bad, &bad, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Describe(bad), "BSTR:twelve");
}

TEST(VariantTest, CopyTable) {
    SAFEARRAYBOUND bound{2, 5};
    Variant array;
    array.vt = VT_ARRAY | VT_I4;
    array.parray = SafeArrayCreate(VT_I4, 1, &bound);
    const Variant cases[] = {
        Of(VT_BSTR, [](VARIANT& v) { v.bstrVal = nullptr; }),
        Text(u""),
        Text(std::u16string_view(u"a\0b", 3)),
        I4(3),
        array,
    };
    for (const Variant& source : cases) {
        SCOPED_TRACE(Describe(source));
        Variant copy;
        ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
        EXPECT_EQ(copy.vt, source.vt);
        EXPECT_EQ(Describe(copy), Describe(source));
        if (source.vt == VT_BSTR) {
            EXPECT_EQ(copy.bstrVal == nullptr, source.bstrVal == nullptr);
            if (source.bstrVal) {
                EXPECT_NE(copy.bstrVal, source.bstrVal);
            }
            EXPECT_EQ(SysStringLen(copy.bstrVal), SysStringLen(source.bstrVal));
        }
        if (source.vt & VT_ARRAY) {
            EXPECT_NE(copy.parray, source.parray);
            LONG lower = 0;
            SafeArrayGetLBound(copy.parray, 1, &lower);
            EXPECT_EQ(lower, 5);
        }
    }
}

TEST(VariantTest, ClearRefusesUnknownTypesAndLockedArrays) {
    Variant bad;
    bad.vt = 0x7F;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    bad.vt = VT_EMPTY;

    Variant held;
    held.vt = VT_ARRAY | VT_BSTR;
    held.parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
    void* data = nullptr;
    SafeArrayAccessData(held.parray, &data);
    EXPECT_EQ(VariantClear(&held), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(held.vt, VT_ARRAY | VT_BSTR);
    SafeArrayUnaccessData(held.parray);
}

TEST(VariantTest, CopyIndirectFollowsTheReference) {
    BSTR text = SysAllocString(u"shared");
    Variant ref;
    ref.vt = VT_BSTR | VT_BYREF;
    ref.pbstrVal = &text;
    Variant shallow;
    ASSERT_EQ(VariantCopy(&shallow, &ref), S_OK);
    EXPECT_EQ(shallow.pbstrVal, &text);
    Variant deep;
    ASSERT_EQ(VariantCopyInd(&deep, &ref), S_OK);
    EXPECT_EQ(deep.vt, VT_BSTR);
    EXPECT_NE(deep.bstrVal, text);
    EXPECT_EQ(BstrView(deep.bstrVal), u"shared");
    SysFreeString(text);
}

}  // namespace
}  // namespace pennaro
