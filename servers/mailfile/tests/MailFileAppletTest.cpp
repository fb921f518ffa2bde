// The mail file translator's commands in-process: the mail client's format
// found by the browser version, the mail taken from the clipboard, and the
// applet object driving the applet over a fake engine suite.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/Bstr.h"
#include "platform/sync/MessageQueue.h"
#include "platform/testsupport/RegistryText.h"
#include "platform/ui/Clipboard.h"
#include "servers/mailfile/ClipboardMail.h"
#include "servers/mailfile/MailFileApplet.h"
#include "servers/mailfile/OEInfoKey.h"
#include "servers/mailfile/SorelOEEmlTransObject.h"
#include "servers/mailfile/tests/MailRunTestKit.h"

namespace pennaro::testing {
namespace {

// The mail client's format name for its generation's key.
void InstallMailClient(const char* keyName, const std::string& formatName) {
    WriteRegistryText(HKEY_LOCAL_MACHINE,
                      std::string("Software\\Quillon Corp.\\PennaroV6\\OEInfo\\") + keyName,
                      "OEInfo_ClipFormat", formatName);
}

// Leaves `bytes` on the clipboard under the registered format `name`.
void PutOnClipboard(const char16_t* name, const std::string& bytes) {
    const UINT format = RegisterClipboardFormat(name);
    ASSERT_NE(format, 0u);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    ASSERT_EQ(SetClipboardData(format, block), block);
    CloseClipboard();
}

TEST(OEInfoKey, TheBrowserVersionChoosesTheMailClientsKey) {
    const struct {
        const char* version;
        const char* key;
    } cases[] = {
        {"6.0.2900.5512", "to06"},
        {"7.0.5730.13", "to07"},
        {"8.0.6001.18702", "to08"},
        {"9.0.8112.16421", "to09"},
        {"10.0.9200.16384", "to10"},
        {"9.10.9200.16384", "to06"},
        {"11.0.9600.16428", "to06"},
        {"", "to06"},
        {"x.1", "to06"},
        {"99999999999.9", "to06"},
    };
    for (const auto& row : cases) {
        EXPECT_STREQ(OEInfoKeyName(MailClientVersionNumber(row.version)), row.key) << row.version;
    }
    EXPECT_EQ(MailClientVersionNumber("9.10.9200.16384"), 910);
    EXPECT_EQ(MailClientVersionNumber("6.0.2900.5512"), 60);
}

TEST(OEInfoKey, TheFormatNameIsReadFromTheChosenKey) {
    EXPECT_EQ(ReadMailClipboardFormatName(), "");  // nothing installed
    InstallMailClient("to06", "Client Six Mail");
    InstallMailClient("to08", "Client Eight Mail");
    EXPECT_EQ(ReadMailClipboardFormatName(), "Client Six Mail");  // no browser version
    WriteRegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer", "Version",
                      "8.0.6001.18702");
    EXPECT_EQ(ReadMailClipboardFormatName(), "Client Eight Mail");
    WriteRegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer", "Version",
                      "7.0.5730.13");
    EXPECT_EQ(ReadMailClipboardFormatName(), "");  // that generation's key is missing
}

TEST(ClipboardMail, TheClientsFormatIsFoundWithoutRegardToCaseAndEndsAtItsFirstNul) {
    PutOnClipboard(u"Client Mail Format",
                   kTwoParagraphMail + std::string("\0Subject: hidden\r\n", 18));
    EXPECT_EQ(ReadClipboardMail(HWND(), ""), nullptr);
    EXPECT_EQ(ReadClipboardMail(HWND(), "Another Format"), nullptr);
    const std::unique_ptr<EMail2> mail = ReadClipboardMail(HWND(), "CLIENT MAIL format");
    ASSERT_NE(mail, nullptr);
    std::vector<std::string> body;
    mail->GetBody(body);
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.back(), "Please bring the report.");
    std::vector<std::string> lines;
    mail->GetMail(lines);
    for (const std::string& line : lines) EXPECT_EQ(line.find("hidden"), std::string::npos) << line;
}

// An applet over a fake suite, with what it told and opened, and its object.
class Applet : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        InstallMailClient("to06", "Client Mail Format");
    }
    void TearDown() override {
        object.Reset();
        SetCurrentMailFileApplet(nullptr);
        applet.reset();
        CoUninitialize();
    }
    void Make(FakeEngineSuiteSwitches switches = {}) {
        MailFileAppletHooks hooks;
        hooks.notice = [this](const std::string& text) { notices.push_back(text); };
        hooks.launcher = [this](const std::string& path) { opened.push_back(path); };
        hooks.beep = [this] { ++beeps; };
        hooks.userControl = [this] { ++userControl; };
        hooks.closed = [this] { ++closed; };
        applet = std::make_unique<MailFileApplet>(
            [this, switches]() -> std::unique_ptr<EngineSuite> {
                auto made = std::make_unique<FakeEngineSuite>(switches);
                suite = made.get();
                return made;
            },
            std::move(hooks));
        SetCurrentMailFileApplet(applet.get());
        ASSERT_EQ(CSorelOEEmlTrans::CreateInstance(nullptr, IID_IPennaroAppletInterface2,
                                                   object.AsOutVoid()),
                  S_OK);
    }
    LONG Hwnd() {
        LONG hwnd = -1;
        EXPECT_EQ(object->GetHwnd(&hwnd), S_OK);
        return hwnd;
    }

    std::unique_ptr<MailFileApplet> applet;
    FakeEngineSuite* suite = nullptr;
    ComPtr<IPennaroAppletInterface2> object;
    std::vector<std::string> notices;
    std::vector<std::string> opened;
    int beeps = 0;
    int userControl = 0;
    int closed = 0;
};

TEST_F(Applet, CommandsQueueTheClipboardMailAndTicksRunIt) {
    Make();
    EXPECT_EQ(Hwnd(), 0);
    PutOnClipboard(u"Client Mail Format", kTwoParagraphMail);
    // Whatever pair the client names, the mail goes from English to Japanese;
    // Command is CommandEx without a style.
    EXPECT_EQ(object->CommandEx(0, nullptr, Bstr(u"Japanese to English").Get(), nullptr), S_OK);
    EXPECT_EQ(object->Command(7, Bstr(u"anything").Get(), Bstr(u"Japanese to English").Get()),
              S_OK);
    EXPECT_EQ(userControl, 1);
    EXPECT_EQ(Hwnd(), 0);
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(applet->Run()->Queued(), 2u);

    applet->Tick();
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(applet->Written(), opened);
    for (const std::string& pair : suite->selectedPairs) EXPECT_EQ(pair, "English to Japanese");
    for (const std::string& style : suite->selectedStyles) EXPECT_EQ(style, "");
    EXPECT_EQ(closed, 0);
    // Nothing left: the next tick closes the frame.
    applet->Tick();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(applet->Closed());
    EXPECT_TRUE(notices.empty());
}

TEST_F(Applet, QuitDuringARunOnlyBeepsAndTheFrameClosesOnceTheQueueIsDone) {
    FakeEngineSuiteSwitches switches;
    switches.stops = true;  // the hook below runs during the first text
    Make(switches);
    PutOnClipboard(u"Client Mail Format", kTwoParagraphMail);
    object->CommandEx(0, nullptr, nullptr, nullptr);
    LONG ignored = 0;
    suite->onStop = [&] { EXPECT_EQ(object->Quit(&ignored), S_OK); };
    applet->Tick();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(opened.size(), 1u);
    applet->Tick();
    EXPECT_EQ(closed, 1);
}

TEST_F(Applet, QuitWhileIdleClosesAndWithoutAFrameDoesNothing) {
    Make();
    LONG ignored = 0;
    EXPECT_EQ(object->Quit(&ignored), S_OK);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(beeps, 0);
    object->CommandEx(0, nullptr, nullptr, nullptr);  // nothing on the clipboard
    EXPECT_EQ(object->Quit(&ignored), S_OK);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(Applet, AFailingEngineStartMakesNoFrameAndEachCommandTriesAgain) {
    FakeEngineSuiteSwitches switches;
    switches.startFails = true;
    Make(switches);
    PutOnClipboard(u"Client Mail Format", kTwoParagraphMail);
    object->CommandEx(0, nullptr, nullptr, nullptr);
    object->CommandEx(0, nullptr, nullptr, nullptr);
    EXPECT_FALSE(applet->HasFrame());
    EXPECT_EQ(userControl, 0);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0], "Initialize: fErrType[101] fHResult[80004005]");
    applet->Tick();
    EXPECT_TRUE(opened.empty());
}

TEST_F(Applet, EachCreationGivesANewObjectThatReportsErrorsForItsInterfaces) {
    Make();
    ComPtr<IPennaroAppletInterface> other;
    ASSERT_EQ(
        CSorelOEEmlTrans::CreateInstance(nullptr, IID_IPennaroAppletInterface, other.AsOutVoid()),
        S_OK);
    ComPtr<IUnknown> first;
    ComPtr<IUnknown> second;
    object->QueryInterface(IID_IUnknown, first.AsOutVoid());
    other->QueryInterface(IID_IUnknown, second.AsOutVoid());
    EXPECT_NE(first.Get(), second.Get());
    ComPtr<ISupportErrorInfo> errors;
    ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, errors.AsOutVoid()), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IPennaroAppletInterface), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IPennaroAppletInterface2), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST(AppletModule, AClientThatLetsGoWithoutACommandEndsTheProgram) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    {
        CExeModule module;
        const ObjectMapEntry map[] = {ObjectEntry<CSorelOEEmlTrans>()};
        module.Init(map);
        EnsureMessageQueue();
        ComPtr<IPennaroAppletInterface2> object;
        ASSERT_EQ(CSorelOEEmlTrans::CreateInstance(nullptr, IID_IPennaroAppletInterface2,
                                                   object.AsOutVoid()),
                  S_OK);
        EXPECT_EQ(module.GetLockCount(), 1);
        MSG msg;
        EXPECT_FALSE(PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_NOREMOVE));
        object.Reset();
        EXPECT_EQ(module.GetLockCount(), 0);
        EXPECT_TRUE(PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE));
        module.Term();
    }
    CoUninitialize();
}

}  // namespace
}  // namespace pennaro::testing
