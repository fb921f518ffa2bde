#include <gtest/gtest.h>

#include <memory>

#include "platform/com/AutomationText.h"
#include "platform/com/SafeArray.h"

namespace pennaro {
namespace {

TEST(AutomationTextTest, Cp932ToBstrConvertsAndStopsAtZero) {
    // "日本" in code page 932.
    BSTR text = Cp932ToBstr("\x93\xfa\x96\x7b");
    EXPECT_EQ(BstrView(text), u"日本");
    SysFreeString(text);
    text = Cp932ToBstr(nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 0u);
    SysFreeString(text);

    Bstr holder(u"old");
    Bstr& same = Cp932ToBstr("new", holder);
    EXPECT_EQ(std::addressof(same), std::addressof(holder));
    EXPECT_EQ(holder.View(), u"new");
}

TEST(AutomationTextTest, AnsiToBstrHonoursTheLength) {
    BSTR text = AnsiToBstr("abcdef", 3);
    EXPECT_EQ(BstrView(text), u"abc");
    SysFreeString(text);
    text = AnsiToBstr(std::string("ab\0cd", 5).c_str(), 5);  // ends at the zero
    EXPECT_EQ(BstrView(text), u"ab");
    SysFreeString(text);
    text = AnsiToBstr("whole");
    EXPECT_EQ(BstrView(text), u"whole");
    SysFreeString(text);
}

TEST(AutomationTextTest, BstrArrayVariant) {
    const std::u16string list[] = {u"one", u"", std::u16string(u"t\0wo", 4)};
    VARIANT v;
    MakeBstrArrayVariant(list, 3, &v);
    EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);
    LONG lower = -1;
    SafeArrayGetLBound(v.parray, 1, &lower);
    EXPECT_EQ(lower, 0);
    BSTR* items = static_cast<BSTR*>(v.parray->pvData);
    EXPECT_EQ(BstrView(items[0]), u"one");
    ASSERT_NE(items[1], nullptr);
    EXPECT_EQ(SysStringLen(items[1]), 0u);
    EXPECT_EQ(BstrView(items[2]), u"t");  // up to the zero, as SysAllocString reads it
    VariantClear(&v);

    MakeBstrArrayVariant(nullptr, 0, &v);
    EXPECT_EQ(v.vt, VT_ARRAY | VT_BSTR);  // an empty array, not an empty VARIANT
    ASSERT_NE(v.parray, nullptr);
    EXPECT_EQ(SafeArrayElementCount(v.parray), 0u);
    VariantClear(&v);
}

}  // namespace
}  // namespace pennaro
