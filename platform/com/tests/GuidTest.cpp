#include <gtest/gtest.h>

#include <unordered_set>

#include "platform/com/Guid.h"
#include "platform/com/NewGuid.h"
#include "platform/com/TaskMemory.h"

namespace pennaro {
namespace {

constexpr GUID kLocator = MakeGuid("{AE6DF448-F093-4FCA-AC1A-99B7A412DF89}");

TEST(GuidTest, TextFormRoundTripsAndIsUpperCase) {
    EXPECT_EQ(kLocator.Data1, 0xAE6DF448u);
    EXPECT_EQ(kLocator.Data2, 0xF093);
    EXPECT_EQ(kLocator.Data3, 0x4FCA);
    EXPECT_EQ(kLocator.Data4[0], 0xAC);
    EXPECT_EQ(kLocator.Data4[7], 0x89);
    EXPECT_EQ(GuidToText(kLocator), u"{AE6DF448-F093-4FCA-AC1A-99B7A412DF89}");
    EXPECT_EQ(GuidFromText(u"{ae6df448-f093-4fca-ac1a-99b7a412df89}"), kLocator);
}

TEST(GuidTest, CreatedGuidsAreVersionFourAndDistinct) {
    std::unordered_set<GUID> seen;
    for (int i = 0; i < 200; ++i) {
        GUID g;
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        EXPECT_EQ(g.Data3 >> 12, 4) << GuidToNarrowText(g);
        EXPECT_EQ(g.Data4[0] >> 6, 2) << GuidToNarrowText(g);
        EXPECT_TRUE(seen.insert(g).second) << GuidToNarrowText(g);
    }
    EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST(GuidTest, MalformedTextIsRefused) {
    for (const char16_t* text :
         {u"", u"{AE6DF448-F093-4FCA-AC1A-99B7A412DF8}", u"{AE6DF448-F093-4FCA-AC1A-99B7A412DF89",
          u"{AE6DF448F093-4FCA-AC1A-99B7A412DF89-}", u"{AE6DF448-F093-4FCA-AC1A-99B7A412DG89}",
          u"{AE6DF448-F093-4FCA-AC1A-99B7A412DF89}x"}) {
        EXPECT_FALSE(GuidFromText(std::u16string_view(text)).has_value());
        IID iid;
        EXPECT_EQ(IIDFromString(text, &iid), CO_E_IIDSTRING);
    }
}

TEST(GuidTest, StringFromGuid2NeedsRoomForTheTerminator) {
    char16_t buffer[39];
    EXPECT_EQ(StringFromGUID2(kLocator, buffer, 38), 0);
    EXPECT_EQ(StringFromGUID2(kLocator, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), GuidToText(kLocator));
    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(kLocator, &text), S_OK);
    EXPECT_EQ(std::u16string(text), GuidToText(kLocator));
    CoTaskMemFree(text);
}

}  // namespace
}  // namespace pennaro
