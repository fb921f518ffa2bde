#pragma once
// The base of the test suites over the bundled grammar and dictionary: the
// data are loaded once for each suite. The test target defines
// PENNARO_EJ_DATA_DIR and depends on the data's targets.
#include <gtest/gtest.h>

#include "engine/ej/entry/CoreData.h"

namespace pennaro::testing {

class BundledCoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new CoreData(CoreData::Load(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR)));
    }
    static void TearDownTestSuite() {
        delete data_;
        data_ = nullptr;
    }
    static CoreTables Tables() { return {data_->morphology, data_->grammar, data_->rules}; }

    static inline CoreData* data_ = nullptr;
};

}  // namespace pennaro::testing
