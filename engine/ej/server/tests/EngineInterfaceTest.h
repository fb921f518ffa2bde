#pragma once
// A fixture for tests of one interface of an engine made over the bracket
// chain: the apartment, the module and the engine's answer to one IID.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/server/tests/SeamChains.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/ServerModule.h"
#include "platform/com/Variant.h"

namespace pennaro::testing {
// Each test file has its own copy, as its fixtures had.
namespace {

// The texts of a file listing (a VARIANT array from 0 of BSTRs), each
// element checked as it is read.
inline std::vector<std::u16string> StringsOfList(const Variant& list) {
    std::vector<std::u16string> names;
    EXPECT_EQ(list.vt, VT_ARRAY | VT_VARIANT);
    if (list.vt != (VT_ARRAY | VT_VARIANT)) return names;
    LONG lower = -1, upper = -1;
    SafeArrayGetLBound(list.parray, 1, &lower);
    SafeArrayGetUBound(list.parray, 1, &upper);
    EXPECT_EQ(lower, 0);
    for (LONG i = lower; i <= upper; ++i) {
        Variant element;
        EXPECT_EQ(SafeArrayGetElement(list.parray, &i, &element), S_OK);
        EXPECT_EQ(element.vt, VT_BSTR);
        names.emplace_back(BstrView(element.bstrVal));
    }
    return names;
}

template <class Interface>
class EngineInterfaceTest : public ::testing::Test {
  protected:
    explicit EngineInterfaceTest(const IID& iid) : iid_(iid) {}

    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        module_.Init({});
        ComPtr<ITranslationEngine3> engine;
        ASSERT_EQ(CreateTranslationEngine(BracketPlanner(log_), &engine), S_OK);
        ASSERT_EQ(engine->QueryInterface(iid_, object_.AsOutVoid()), S_OK);
    }
    void TearDown() override {
        object_.Reset();
        CoUninitialize();
    }

    CComModule module_;
    SeamLog log_;
    ComPtr<Interface> object_;

  private:
    const IID& iid_;
};

}  // namespace
}  // namespace pennaro::testing
