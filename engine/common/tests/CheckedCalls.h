#pragma once
// Short calls of automation objects for tests: an interface of an object,
// and the text or list a getter leaves; each fails the test when the call
// fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/StringListFromVariant.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

namespace pennaro::testing {

template <typename I>
ComPtr<I> Face(IUnknown* object) {
    ComPtr<I> face;
    EXPECT_EQ(object->QueryInterface(IidOf<I>(), face.AsOutVoid()), S_OK);
    return face;
}

// The text `get(BSTR*)` leaves.
template <typename Get>
std::u16string TextOf(Get get) {
    Bstr text;
    EXPECT_EQ(get(&text), S_OK);
    return std::u16string(text.View());
}

// The strings of the list `get(VARIANT*)` leaves.
template <typename Get>
std::vector<std::u16string> ListOf(Get get) {
    Variant list;
    EXPECT_EQ(get(&list), S_OK);
    return StringListFromVariant(list);
}

}  // namespace pennaro::testing
