// The locator and specification holders, and the list results they read.
#include <gtest/gtest.h>

#include <functional>

#include "client/framework/engines/EngineLocatorRef.h"
#include "client/framework/engines/VariantLists.h"
#include "client/framework/engines/tests/LocatorFixture.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace pennaro::testing {
namespace {

using engines::ReadObjectList;
using engines::ReadStringList;
using Strings = std::vector<std::u16string>;

// A VARIANT array of `type` with one element per text (VT_BSTR or
// VT_VARIANT holding a BSTR; nullptr stands for a null BSTR).
Variant StringArray(VARTYPE type, const std::vector<const char16_t*>& texts) {
    Variant list;
    list.vt = VT_ARRAY | type;
    list.parray = SafeArrayCreateVector(type, 0, static_cast<ULONG>(texts.size()));
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
        if (type == VT_BSTR) {
            Bstr text(texts[i] ? texts[i] : u"");
            if (!texts[i]) text.Reset();
            SafeArrayPutElement(list.parray, &i, text.Get());
        } else {
            Variant element(std::u16string_view(texts[i] ? texts[i] : u""));
            if (!texts[i]) {
                SysFreeString(element.bstrVal);
                element.bstrVal = nullptr;
            }
            SafeArrayPutElement(list.parray, &i, &element);
        }
    }
    return list;
}

long ThrownBy(const std::function<void()>& call) {
    try {
        call();
    } catch (long hr) {
        return hr;
    }
    return S_OK;
}

TEST(VariantLists, StringListsOfBstrsAndOfVariantsReadAlike) {
    const std::vector<const char16_t*> texts = {u"English to Japanese", nullptr, u"Japanese to English"};
    const Strings expected = {u"English to Japanese", u"", u"Japanese to English"};
    EXPECT_EQ(ReadStringList(StringArray(VT_BSTR, texts)), expected);
    EXPECT_EQ(ReadStringList(StringArray(VT_VARIANT, texts)), expected);
    EXPECT_EQ(ReadStringList(StringArray(VT_BSTR, {})), Strings{});
}

TEST(VariantLists, MalformedListsAreRefused) {
    Variant notAnArray(std::u16string_view(u"x"));
    EXPECT_EQ(ThrownBy([&] { ReadStringList(notAnArray); }), E_INVALIDARG);
    Variant nullArray;
    nullArray.vt = VT_ARRAY | VT_BSTR;
    EXPECT_EQ(ThrownBy([&] { ReadStringList(nullArray); }), E_INVALIDARG);

    Variant twoDimensions;
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    twoDimensions.vt = VT_ARRAY | VT_BSTR;
    twoDimensions.parray = SafeArrayCreate(VT_BSTR, 2, bounds);
    EXPECT_EQ(ThrownBy([&] { ReadStringList(twoDimensions); }), E_INVALIDARG);

    Variant numbers;
    numbers.vt = VT_ARRAY | VT_I4;
    numbers.parray = SafeArrayCreateVector(VT_I4, 0, 2);
    EXPECT_EQ(ThrownBy([&] { ReadStringList(numbers); }), DISP_E_BADVARTYPE);
    EXPECT_EQ(ThrownBy([&] { ReadObjectList(numbers); }), DISP_E_BADVARTYPE);
    EXPECT_EQ(ThrownBy([&] { ReadObjectList(StringArray(VT_BSTR, {u"a"})); }), DISP_E_BADVARTYPE);
}

TEST(EngineHolders, HoldersWithoutTheirInterfaceThrowNoInterface) {
    const EngineSpecificationRef empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(ThrownBy([&] { empty.GetFullNameA(); }), E_NOINTERFACE);
    EXPECT_EQ(ThrownBy([&] { empty.GetRemoteTranslationEngine(); }), E_NOINTERFACE);
    const EngineLocatorRef none(nullptr);
    EXPECT_EQ(ThrownBy([&] { none.GetAllLanguagePairsA(true); }), E_NOINTERFACE);
    EXPECT_EQ(ThrownBy([&] { none.GetLatestForVersionIndependentFullNameA("x"); }), E_NOINTERFACE);
}

class EngineHoldersOverTheLocator : public LocatorFixture {};

TEST_F(EngineHoldersOverTheLocator, TheLocatorsListsAndSpecificationsReadBack) {
    RegisterEngine("Pennaro V6 E to J Translation Engine 6.5", "English", "Japanese");
    RegisterEngine("Pennaro V6 E to J Translation Engine 5.1", "English", "Japanese");
    RegisterEngine("Pennaro V6 J to E Translation Engine 1.0", "Japanese", "English");
    const EngineLocatorRef locator = CreateEngineLocatorRef();
    EXPECT_EQ(locator.GetAllLanguagePairsA(true),
              (std::vector<std::string>{"English to Japanese", "English to Japanese", "Japanese to English"}));
    EXPECT_EQ(locator.GetAllVersionIndependentFullNamesForLanguagePairA("Japanese to English", true),
              (std::vector<std::string>{"Pennaro V6 J to E Translation Engine"}));
    EXPECT_TRUE(locator.GetAllVersionIndependentFullNamesForLanguagePairA("X to Y", true).empty());
    EXPECT_EQ(locator.GetAllTranslationEngines(true).size(), 3u);
    EXPECT_EQ(locator.GetAllTranslationEnginesForVersionIndependentFullNameA("Pennaro V6 E to J Translation Engine").size(), 1u);
    EXPECT_EQ(ThrownBy([&] { locator.GetLatestForVersionIndependentFullNameA("Nothing"); }),
              E_INVALIDARG);

    const EngineSpecificationRef latest = locator.GetLatestForVersionIndependentFullNameA("Pennaro V6 E to J Translation Engine");
    ASSERT_FALSE(latest.IsEmpty());
    EXPECT_NE(latest.Specification(), nullptr);
    EXPECT_EQ(latest.GetFullName(), u"Pennaro V6 E to J Translation Engine 6.5");
    EXPECT_EQ(latest.GetVersionIndependentFullName(), u"Pennaro V6 E to J Translation Engine");
    EXPECT_EQ(latest.GetMajorVersionNameA(), "6.5");
    EXPECT_EQ(latest.GetLanguagePairA(), "English to Japanese");
    EXPECT_EQ(latest.GetSourceLanguageA(), "English");
    EXPECT_EQ(latest.GetTargetLanguage(), u"Japanese");
    EXPECT_EQ(latest.GetPreferencesEditorProgIDA(), "");
    // Test.Engine.1 is registered nowhere: the engine cannot be made.
    EXPECT_LT(ThrownBy([&] { latest.GetRemoteTranslationEngine(); }), 0);

    // Copies share the objects.
    EngineSpecificationRef copy = latest;
    EXPECT_EQ(copy.Dispatch(), latest.Dispatch());
    copy = EngineSpecificationRef();
    EXPECT_EQ(latest.GetFullNameA(), "Pennaro V6 E to J Translation Engine 6.5");
}

}  // namespace
}  // namespace pennaro::testing
