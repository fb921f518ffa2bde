#pragma once
// Test support: the built translation library, loaded as the engine loads
// it, started over the bundled system data with empty user, control,
// temporary and technical folders of the test's own, and its context made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/je/vendor/tests/LoadedVendorLibrary.h"

namespace pennaro::je::testing {

class UserDataEntryPoints : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The code a failing call left for mt_get_last_error.
    int LastError() { return library_->lastError(VMT_CONTEXT); }

    struct Translated {
        std::string translation;
        std::vector<std::string> information;  // of each target word
        std::vector<std::pair<std::string, std::string>> tags;
    };
    // The text's one sentence, by mt_exc_trans.
    Translated Translate(const std::string& text);

    VendorFolderValues folders_;
    std::unique_ptr<LoadedVendorLibrary> library_;
};

}  // namespace pennaro::je::testing
