#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TranslationErrorHelper.h"
#include "engine/ej/compiled/CorruptDictionary.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/service/EngineExceptions.h"
#include "engine/ej/service/FailureReport.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "platform/sync/SimpleFileLock.h"

namespace pennaro::testing {
namespace {

template <typename E>
std::exception_ptr Thrown(E e) {
    return std::make_exception_ptr(std::move(e));
}

TEST(FailureReportTest, EachKindItsSeverityCodeAndFirstArgument) {
    struct Case {
        const char* kind;
        std::exception_ptr failure;
        LONG severity;
        LONG code;
        VARTYPE firstType;
        std::u16string name;  // for VT_BSTR
        HRESULT result;       // for VT_ERROR
    } cases[] = {
        {"cancel", Thrown(UserCanceledException()), 2, 7, VT_EMPTY, u"", 0},
        {"hresult", Thrown(static_cast<long>(E_ACCESSDENIED)), 3, 13, VT_ERROR, u"",
         E_ACCESSDENIED},
        {"plain hresult", Thrown(HRESULT{STG_E_FILENOTFOUND}), 3, 13, VT_ERROR, u"",
         STG_E_FILENOTFOUND},
        {"corrupt", Thrown(CorruptDictionary("bad header", false, "a.sdej")), 3, 6, VT_BSTR,
         u"a.sdej", 0},
        {"old format", Thrown(OldUnsupportedFormatDictionary("old.sdej")), 3, 4, VT_BSTR,
         u"old.sdej", 0},
        {"not found", Thrown(DictionaryFileNotFound("gone.mquej")), 3, 1, VT_BSTR, u"gone.mquej",
         0},
        {"file", Thrown(FileException("/x/f.td", 5)), 3, 2, VT_BSTR, u"/x/f.td", 0},
        {"file family", Thrown(FileAccessDenied("/x/locked")), 3, 2, VT_BSTR, u"/x/locked", 0},
        {"empty name", Thrown(FileException("")), 3, 2, VT_BSTR, u"", 0},
        {"link loop", Thrown(SymlinkException(E_FAIL, "/x/loop")), 3, 2, VT_BSTR, u"/x/loop", 0},
        {"no system", Thrown(NoSystemDictionarySpecified()), 3, 11, VT_EMPTY, u"", 0},
        {"two systems", Thrown(TooManySystemDictionariesSpecified()), 3, 12, VT_EMPTY, u"", 0},
        {"two fields", Thrown(MoreThanOneTDWithSameIDSpecified()), 3, 18, VT_EMPTY, u"", 0},
        {"no learning folder", Thrown(UseLearningButNoLearningDirectorySpecified()), 3, 17,
         VT_EMPTY, u"", 0},
        {"relative learning", Thrown(LearningDirectoryNotFullPath("rel\\dir")), 3, 26, VT_BSTR,
         u"rel\\dir", 0},
        {"lock", Thrown(LockAttemptFailed(nullptr)), 3, 9, VT_EMPTY, u"", 0},
        {"serials", Thrown(TokenSerialsExhausted()), 3, 23, VT_BSTR,
         u"the translation has more tokens than one job can number (16,777,215)", 0},
        {"core data", Thrown(CoreDataError("EJGrammar.dat")), 3, 35, VT_EMPTY, u"", 0},
        {"memory", Thrown(std::bad_alloc()), 3, 15, VT_EMPTY, u"", 0},
        {"other", Thrown(std::runtime_error("x")), 3, 9999, VT_EMPTY, u"", 0},
        {"not an exception", Thrown(std::string("x")), 3, 9999, VT_EMPTY, u"", 0},
    };
    ComPtr<RecordingErrorSink> sink = MakeObject<RecordingErrorSink>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        sink->logged.clear();
        ReportFailure(sink.Get(), c.failure);
        ASSERT_EQ(sink->logged.size(), 1u);
        const LoggedError& e = sink->logged[0];
        EXPECT_EQ(e.severity, c.severity);
        EXPECT_EQ(e.code, c.code);
        ASSERT_EQ(e.args[0].vt, c.firstType);
        if (c.firstType == VT_BSTR) {
            ASSERT_NE(e.args[0].bstrVal, nullptr);  // an empty name is an empty text
            EXPECT_EQ(BstrView(e.args[0].bstrVal), c.name);
        }
        if (c.firstType == VT_ERROR) {
            EXPECT_EQ(e.args[0].scode, c.result);
        }
        for (int i = 1; i < 4; ++i) EXPECT_EQ(e.args[i].vt, VT_EMPTY);
        EXPECT_FALSE(e.summary.empty());
    }
}

TEST(FailureReportTest, AlreadyReportedIsNotReportedAgain) {
    ComPtr<RecordingErrorSink> sink = MakeObject<RecordingErrorSink>();
    const std::exception_ptr failure = Thrown(static_cast<long>(E_ALREADY_REPORTED));
    EXPECT_FALSE(DescribeFailure(failure).reported);
    ReportFailure(sink.Get(), failure);
    EXPECT_TRUE(sink->logged.empty());
    EXPECT_EQ(AutomationResultOf(failure), E_FAIL);
}

TEST(FailureReportTest, AFailingReportIsIgnored) {
    ComPtr<RecordingErrorSink> sink = MakeObject<RecordingErrorSink>();
    sink->result = E_FAIL;
    EXPECT_NO_THROW(ReportFailure(sink.Get(), Thrown(NoSystemDictionarySpecified())));
    EXPECT_EQ(sink->logged.size(), 1u);
    EXPECT_NO_THROW(ReportFailure(nullptr, Thrown(NoSystemDictionarySpecified())));
}

TEST(FailureReportTest, AutomationResults) {
    struct Case {
        std::exception_ptr failure;
        HRESULT result;
    } cases[] = {
        {Thrown(UserCanceledException()), E_ABORT},
        {Thrown(std::bad_alloc()), E_OUTOFMEMORY},
        {Thrown(static_cast<long>(E_ALREADY_REPORTED)), E_FAIL},
        {Thrown(HRESULT{E_ALREADY_REPORTED}), E_FAIL},
        {Thrown(static_cast<long>(RPC_E_SERVER_DIED)), RPC_E_SERVER_DIED},
        {Thrown(HRESULT{E_INVALIDARG}), E_INVALIDARG},
        {Thrown(NoSystemDictionarySpecified()), E_FAIL},
        {Thrown(std::runtime_error("x")), E_FAIL},
    };
    for (const Case& c : cases) EXPECT_EQ(AutomationResultOf(c.failure), c.result);
}

// A work step that throws E_ALREADY_REPORTED inside a method with the
// standard conversion: one report (the step's own), and E_FAIL.
TEST(FailureReportTest, MethodAroundAStepThatReportedAlready) {
    ComPtr<RecordingErrorSink> sink = MakeObject<RecordingErrorSink>();
    const auto method = [&](const std::function<void()>& step) -> HRESULT {
        try {
            step();
            return S_OK;
        } catch (...) {
            ReportFailure(sink.Get(), std::current_exception());
            return AutomationResultOf(std::current_exception());
        }
    };
    const HRESULT hr = method([&] {
        ITranslationErrorHelper(sink.Get()).LogError(3, 11);
        throw static_cast<long>(E_ALREADY_REPORTED);
    });
    EXPECT_EQ(hr, E_FAIL);
    ASSERT_EQ(sink->logged.size(), 1u);
    EXPECT_EQ(sink->logged[0].code, 11);
}

}  // namespace
}  // namespace pennaro::testing
