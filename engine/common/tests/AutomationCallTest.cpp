#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <new>
#include <stdexcept>

#include "engine/common/AutomationCall.h"

namespace pennaro {
namespace {

struct FailureCase {
    const char* name;
    std::function<void()> fail;
    HRESULT expected;
};

// What the work throws decides the answer; the same answer whether the
// method runs the work itself or hands on the caught failure.
TEST(AutomationCallTest, FailuresAnswerTheirResult) {
    const FailureCase cases[] = {
        {"thrown HRESULT", [] { throw static_cast<long>(E_ACCESSDENIED); }, E_ACCESSDENIED},
        {"thrown success code", [] { throw static_cast<long>(S_FALSE); }, S_FALSE},
        {"allocation", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY},
        {"other exception", [] { throw std::runtime_error("broken"); }, E_FAIL},
        {"int, not a long", [] { throw 5; }, E_FAIL},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunAutomationCall(c.fail), c.expected);
        try {
            c.fail();
            ADD_FAILURE() << "the work did not throw";
        } catch (...) {
            EXPECT_EQ(AutomationCallResult(std::current_exception()), c.expected);
        }
    }
}

TEST(AutomationCallTest, WorkThatReturnsIsSuccess) {
    int runs = 0;
    EXPECT_EQ(RunAutomationCall([&] { ++runs; }), S_OK);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace pennaro
