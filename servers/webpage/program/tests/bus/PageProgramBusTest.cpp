// WebPageTranslator as a separate process on a private session bus: its
// counted Running, a stop and start that binds again at once, and late-bound
// calls that still work after the other web program was unregistered.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/com/Activation.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/WebPageServer.h"
#include "platform/net/testing/RawClient.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/ServerRegistration.h"
#include "servers/webpage/WebPagePrefFiles.h"

namespace pennaro::testing {
namespace {

constexpr auto kBound = std::chrono::seconds(30);

// Running through IDispatch by its name, as a script would call it.
LONG LateBoundRunning(IDispatch* app, std::optional<LONG> put = std::nullopt) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Running")};
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(app->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    if (put) {
        Variant value(*put);
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params;
        params.rgvarg = &value;
        params.cArgs = 1;
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
        EXPECT_EQ(app->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);
    }
    DISPPARAMS none;
    Variant result;
    EXPECT_EQ(app->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    return result.vt == VT_I4 ? result.lVal : -1;
}

INT PortOf(IWebPageTranslationApp2& app, bool listening) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    INT port = -1;
    while (std::chrono::steady_clock::now() < deadline) {
        app.get_ServerPort(&port);
        if ((port > 0) == listening) return port;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return port;
}

bool Answers(INT port) {
    RawClient client(static_cast<std::uint16_t>(port));
    client.Send("GET /prxy|kOptions.gif HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
    return client.ReadUntilClose(Milliseconds(20'000)).find("image/gif") != std::string::npos;
}

class PageProgramOnTheBus : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        RegisterBuiltServer(WEB_PAGE_TRANSLATOR);
        WebPageMainPrefFile().WriteDWORD("ServerStartPort", 0);
    }
    void TearDown() override { CoUninitialize(); }

    ComPtr<IWebPageTranslationApp2> Activate() {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(u"WebPageTranslator.Application", &clsid), S_OK);
        ComPtr<IWebPageTranslationApp2> app;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IWebPageTranslationApp2, app.AsOutVoid()),
                  S_OK);
        return app;
    }
};

TEST_F(PageProgramOnTheBus, RunningIsCountedAndAStopAndStartBindsAgain) {
    ComPtr<IWebPageTranslationApp2> app = Activate();
    ASSERT_TRUE(app);
    LONG running = -1;
    app->put_Running(1);
    app->put_Running(1);
    app->put_Running(0);
    app->get_Running(&running);
    EXPECT_EQ(running, 1);
    const INT first = PortOf(*app, true);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(Answers(first));
    app->put_Running(0);
    app->get_Running(&running);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(PortOf(*app, false), -1);
    // 0 at count 0, then 1, then 0: stopped (the count does not go below 0).
    app->put_Running(0);
    app->put_Running(1);
    EXPECT_GT(PortOf(*app, true), 0);
    app->put_Running(0);
    app->get_Running(&running);
    EXPECT_EQ(running, 0);
    // Started again at once: it listens and answers.
    app->put_Running(1);
    const INT again = PortOf(*app, true);
    ASSERT_GT(again, 0);
    EXPECT_TRUE(Answers(again));
    app->put_Running(0);
}

TEST_F(PageProgramOnTheBus, TheOtherProgramsRemovalLeavesLateBoundCallsWorking) {
    RegisterBuiltServer(WEB_PROXY_TRANSLATOR);
    ASSERT_EQ(RunProgram(WEB_PROXY_TRANSLATOR, {"/UnregServer"}).status, 0);
    ComPtr<IWebPageTranslationApp2> app = Activate();
    ASSERT_TRUE(app);
    EXPECT_EQ(LateBoundRunning(app.Get()), 0);
    EXPECT_EQ(LateBoundRunning(app.Get(), 1), 1);
    EXPECT_GT(PortOf(*app, true), 0);
    EXPECT_EQ(LateBoundRunning(app.Get(), 0), 0);
}

}  // namespace
}  // namespace pennaro::testing
