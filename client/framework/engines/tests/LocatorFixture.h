#pragma once
// The engine locator served in the test's own process under its ProgID (as
// activation without a server finds it), over engine keys and engine
// configurations written in the test's PENNARO_HOME.
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pennaro::testing {

class LocatorFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Registers the locator's class for its ProgID (SetUp does).
    void RegisterLocator();
    void RevokeLocator();

    // An engine registered under its full name ("Name 1.0").
    static void RegisterEngine(const std::string& fullName, const std::string& source,
                               const std::string& target);
    // EngineConfig_<index> = text, in the shared engine settings key.
    static void WriteConfiguration(unsigned index, const std::string& text);

  private:
    unsigned long cookie_ = 0;
};

}  // namespace pennaro::testing
