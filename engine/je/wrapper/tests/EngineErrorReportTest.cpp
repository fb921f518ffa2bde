// The engine's failures as reports and results.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/EngineErrorReport.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "platform/com/ErrorInfo.h"

namespace pennaro::je::testing {

using pennaro::testing::LoggedError;
using pennaro::testing::MakeObject;
using pennaro::testing::RecordingErrorSink;
namespace {

using Wrapper = DivedezEngineWrapper;

std::exception_ptr Failure(const std::function<void()>& thrower) {
    try {
        thrower();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

struct ReportCase {
    const char* name;
    std::function<void()> thrower;
    LONG severity, code;
    VARTYPE firstType;
    std::u16string summary;
    HRESULT general, translate;
};

TEST(EngineErrorReportTest, EachFailureGivesItsReportAndResult) {
    const ReportCase cases[] = {
        {"the wrapper's cancel", [] { throw Wrapper::UserCanceledException(); }, 2, 7, VT_EMPTY,
         u"Translation canceled (by user).", E_FAIL, E_INVALIDARG},
        {"a thrown HRESULT", [] { throw static_cast<long>(E_NOINTERFACE); }, 3, 13, VT_ERROR,
         u"Unknown error message (HRESULT = E_NOINTERFACE).", E_NOINTERFACE, E_NOINTERFACE},
        {"a vendor error", [] { throw Wrapper::DivedezError(1034); }, 3, 23, VT_I4,
         u"Internal Translation Engine error - [0x40a].", E_FAIL, E_INVALIDARG},
        {"configuration", [] { throw Wrapper::DivedezConfigurationError(); }, 3, 35, VT_EMPTY,
         u"Initialization of internal translation engine is failed. Try re-installing it.", E_FAIL,
         E_INVALIDARG},
        {"no library", [] { throw Wrapper::DivedezDLLsNotFound(); }, 3, 22, VT_EMPTY,
         u"Cannot find a required DLL.", E_FAIL, E_INVALIDARG},
        {"a dead engine", [] { throw Wrapper::EngineDeadException(); }, 3, 23, VT_I4,
         u"Internal Translation Engine error - [0x3e7].", E_FAIL, E_INVALIDARG},
        {"out of memory", [] { throw std::bad_alloc(); }, 3, 15, VT_EMPTY,
         u"Out of memory (or some similar non-specific error).", E_OUTOFMEMORY, E_INVALIDARG},
        {"anything else", [] { throw std::runtime_error("other"); }, 3, 9999, VT_EMPTY, u"Unknown translation engine error.", E_FAIL,
         E_INVALIDARG},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::exception_ptr failure = Failure(c.thrower);
        ComPtr<RecordingErrorSink> recorder = MakeObject<RecordingErrorSink>();
        EXPECT_EQ(HandleEngineFailure(recorder.Get(), failure, EngineMethod::General), c.general);
        ASSERT_EQ(recorder->logged.size(), 1u);
        const LoggedError& report = recorder->logged.front();
        EXPECT_EQ(report.severity, c.severity);
        EXPECT_EQ(report.code, c.code);
        EXPECT_EQ(report.args[0].vt, c.firstType);
        EXPECT_EQ(report.summary, c.summary);
        EXPECT_EQ(EngineResultOf(failure, EngineMethod::Translate), c.translate);
        EXPECT_EQ(EngineResultOf(failure, EngineMethod::FindNextEnd), E_FAIL);
        EXPECT_EQ(EngineResultOf(failure, EngineMethod::FindNextEndsTimed), c.general);
        // Without an error interface: no report, the same result.
        EXPECT_EQ(HandleEngineFailure(nullptr, failure, EngineMethod::General), c.general);
    }
}

TEST(EngineErrorReportTest, TheSummaryBecomesTheThreadsErrorInfo) {
    ComPtr<RecordingErrorSink> recorder = MakeObject<RecordingErrorSink>();
    HandleEngineFailure(recorder.Get(), Failure([] { throw Wrapper::EngineDeadException(); }),
                        EngineMethod::FindNextEnd);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    Bstr description;
    info->GetDescription(&description);
    EXPECT_EQ(description.View(), u"Internal Translation Engine error - [0x3e7].");
}

TEST(EngineErrorReportTest, AFailingReportReplacesTheFailure) {
    ComPtr<RecordingErrorSink> recorder = MakeObject<RecordingErrorSink>();
    recorder->result = E_ACCESSDENIED;
    EXPECT_EQ(HandleEngineFailure(recorder.Get(), Failure([] { throw Wrapper::DivedezDLLsNotFound(); }),
                                  EngineMethod::General),
              E_ACCESSDENIED);
}

}  // namespace
}  // namespace pennaro::je::testing
