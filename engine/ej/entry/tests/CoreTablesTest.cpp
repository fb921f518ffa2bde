// The core's tables apart from the dictionaries: read once per set of files
// and shared.
#include <gtest/gtest.h>

#include "engine/ej/entry/CoreData.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

TEST(CoreTablesTest, ReadOncePerSetOfFilesAndShared) {
    const CoreDataPaths bundled = CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR);
    const auto tables = SharedCoreTables(bundled);
    ASSERT_TRUE(tables->grammar && tables->rules && tables->morphology.morphology);
    EXPECT_EQ(SharedCoreTables(bundled), tables);

    // Other files are other tables; a file that cannot be read fails by name
    // and is not remembered as read.
    CoreDataPaths broken = bundled;
    broken.rules = testing::MakeTestFolder("tables") + "/EJTransfer.dat";
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            SharedCoreTables(broken);
            ADD_FAILURE() << "a missing rule table was read";
        } catch (const CoreDataError& e) {
            EXPECT_NE(std::string(e.what()).find(broken.rules), std::string::npos) << e.what();
        }
    }
    testing::WriteTestFile(broken.rules, "not a table");
    EXPECT_THROW(SharedCoreTables(broken), CoreDataError);

    // The dictionaries come from the caller; the tables are the shared ones.
    const CoreData data(*tables, {MakeTemporaryDictionary()});
    EXPECT_EQ(data.dictionaries.size(), 1u);
    EXPECT_EQ(data.grammar, tables->grammar);
    EXPECT_EQ(data.rules, tables->rules);
    EXPECT_EQ(data.morphology.features, tables->morphology.features);
}

}  // namespace
}  // namespace pennaro
