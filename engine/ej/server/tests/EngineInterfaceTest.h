#pragma once
// A fixture for tests of one interface of an engine made over the bracket
// chain: the apartment, the module and the engine's answer to one IID.
#include <gtest/gtest.h>

#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/server/tests/SeamChains.h"
#include "platform/com/Activation.h"
#include "platform/com/ServerModule.h"

namespace pennaro::testing {
// Each test file has its own copy, as its fixtures had.
namespace {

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
