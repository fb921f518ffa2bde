#include <gtest/gtest.h>

#include <thread>

#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"

namespace pennaro {
namespace {

constexpr GUID kSomeInterface = MakeGuid("{11111111-2222-3333-4444-555555555555}");

TEST(ErrorInfoTest, EveryFieldIsKept) {
    ComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetGUID(kSomeInterface);
    create->SetSource(const_cast<LPOLESTR>(u"Source.Prog"));
    create->SetDescription(const_cast<LPOLESTR>(u"went wrong"));
    create->SetHelpFile(const_cast<LPOLESTR>(u"help.chm"));
    create->SetHelpContext(42);
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(create.As(&info), S_OK);
    GUID guid;
    info->GetGUID(&guid);
    EXPECT_EQ(guid, kSomeInterface);
    Bstr text;
    info->GetSource(&text);
    EXPECT_EQ(text.View(), u"Source.Prog");
    info->GetDescription(&text);
    EXPECT_EQ(text.View(), u"went wrong");
    info->GetHelpFile(&text);
    EXPECT_EQ(text.View(), u"help.chm");
    DWORD context = 0;
    info->GetHelpContext(&context);
    EXPECT_EQ(context, 42u);
}

TEST(ErrorInfoTest, GetTakesTheThreadsErrorInfoOnce) {
    ReportErrorInfo(E_FAIL, u"first", nullptr, GUID_NULL);
    ReportErrorInfo(E_FAIL, u"second", nullptr, GUID_NULL);  // replaces the first
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    Bstr description;
    info->GetDescription(&description);
    EXPECT_EQ(description.View(), u"second");
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
    EXPECT_FALSE(info);
}

TEST(ErrorInfoTest, EachThreadHasItsOwn) {
    ReportErrorInfo(E_FAIL, u"main thread", nullptr, GUID_NULL);
    HRESULT seen = E_UNEXPECTED;
    std::thread other([&] {
        ComPtr<IErrorInfo> info;
        seen = GetErrorInfo(0, &info);
    });
    other.join();
    EXPECT_EQ(seen, S_FALSE);
    ComPtr<IErrorInfo> info;
    EXPECT_EQ(GetErrorInfo(0, &info), S_OK);
}

TEST(ErrorInfoTest, SettingNullClears) {
    ReportErrorInfo(E_FAIL, u"gone", nullptr, GUID_NULL);
    ASSERT_EQ(SetErrorInfo(0, nullptr), S_OK);
    ComPtr<IErrorInfo> info;
    EXPECT_EQ(GetErrorInfo(0, &info), S_FALSE);
}

}  // namespace
}  // namespace pennaro
