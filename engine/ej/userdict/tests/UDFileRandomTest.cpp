// Random changes checked against an in-memory model, then after reopening.
#include <gtest/gtest.h>

#include "engine/ej/userdict/tests/UDFileOracle.h"
#include "engine/ej/userdict/tests/UDFileTestSupport.h"

namespace pennaro {
namespace {

TEST(UDFileRandom, FiveHundredChangesAgreeWithTheModel) {
    for (unsigned seed : {1u, 29u, 4242u}) {
        SCOPED_TRACE(seed);
        test::ScratchFolder folder;
        const std::string path = folder.Path() + "/USER.MQUEJ";
        test::UDFileOracle oracle(seed);
        {
            UDFile_EX_50 store(path, true);
            for (int step = 1; step <= 500; ++step) {
                ASSERT_EQ(oracle.Step(store), "") << "step " << step;
                if (step % 50 == 0) {
                    ASSERT_EQ(oracle.Check(store), "") << "step " << step;
                }
            }
            ASSERT_EQ(oracle.Check(store), "");
            EXPECT_GT(oracle.Size(), 20u);  // the run reached a file of some size
        }
        UDFile_EX_50 reopened(path, false);
        EXPECT_EQ(oracle.Check(reopened), "");
        EXPECT_TRUE(reopened.SkippedEntries().empty());
    }
}

}  // namespace
}  // namespace pennaro
