#pragma once
// Short calls of the entry interfaces for test tables: each asks the object
// for the interface, calls one getter and answers the text or list (failing
// the test when the call fails).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/StringListFromVariant.h"
#include "engine/common/tests/CheckedCalls.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro::browse::testing {

using ::pennaro::testing::Face;

template <typename I, typename Getter>
std::u16string TextOf(IUnknown* object, Getter getter) {
    Bstr text;
    auto face = Face<I>(object);
    if (!face) return u"<no interface>";
    EXPECT_EQ(((*face).*getter)(&text), S_OK);
    return std::u16string(text.View());
}

template <typename I, typename Getter>
std::u16string NamedTextOf(IUnknown* object, Getter getter, std::u16string_view name) {
    Bstr text;
    auto face = Face<I>(object);
    if (!face) return u"<no interface>";
    EXPECT_EQ(((*face).*getter)(Bstr(name).Get(), &text), S_OK) << std::string(name.begin(), name.end());
    return std::u16string(text.View());
}

template <typename I, typename Getter>
std::vector<std::u16string> ListOf(IUnknown* object, Getter getter, std::u16string_view name) {
    Variant list;
    auto face = Face<I>(object);
    if (!face) return {u"<no interface>"};
    EXPECT_EQ(((*face).*getter)(Bstr(name).Get(), &list), S_OK);
    return StringListFromVariant(list);
}

inline float CountOf(IUnknown* object, std::u16string_view name, bool byDefault = false) {
    auto face = Face<IDictionaryLookupResultEntry_LearningData>(object);
    FLOAT count = -9.0f;
    if (!face) return count;
    const Bstr n(name);
    EXPECT_EQ(byDefault ? face->get_DefaultLearningCount(n.Get(), &count) : face->get_LearningCount(n.Get(), &count),
              S_OK);
    return count;
}

inline HRESULT PutCount(IUnknown* object, std::u16string_view name, float count) {
    auto face = Face<IDictionaryLookupResultEntry_LearningData>(object);
    return face ? face->put_LearningCount(Bstr(name).Get(), count) : E_NOINTERFACE;
}

inline HRESULT ResetCount(IUnknown* object, std::u16string_view name) {
    auto face = Face<IDictionaryLookupResultEntry_LearningData>(object);
    return face ? face->ResetLearningCount(Bstr(name).Get()) : E_NOINTERFACE;
}

using Words = std::vector<std::u16string>;

}  // namespace pennaro::browse::testing
