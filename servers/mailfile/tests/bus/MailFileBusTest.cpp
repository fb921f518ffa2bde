// The mail file translator as a local server on a private bus: its class
// serves one client per process, a client that lets go without a command
// ends that process, and a command keeps it until its mail is written.
#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/registry/Registry.h"
#include "platform/testsupport/RegistryText.h"
#include "platform/testsupport/ServerRegistration.h"
#include "platform/testsupport/TestHome.h"
#include "platform/ui/Clipboard.h"
#include "servers/mailfile/SorelOEEmlTrans.h"
#include "servers/mailmodel/tests/DecodedMail.h"

namespace pennaro::testing {
namespace {

constexpr auto kBound = std::chrono::seconds(60);

// The running MailFileTranslator processes of this test's PENNARO_HOME.
int ProgramsRunning() {
    char program[PATH_MAX];
    if (realpath(MAILFILE_TRANSLATOR, program) == nullptr) return -1;
    const std::string home = "PENNARO_HOME=" + TestHome();
    int count = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        char exe[PATH_MAX] = {};
        const ssize_t length = readlink(("/proc/" + pid + "/exe").c_str(), exe, sizeof exe - 1);
        if (length <= 0 || std::strcmp(exe, program) != 0) continue;
        const std::string environment = ReadTestFile("/proc/" + pid + "/environ");
        std::size_t at = 0;
        for (std::size_t end; (end = environment.find('\0', at)) != std::string::npos;
             at = end + 1) {
            if (environment.compare(at, end - at, home) == 0) {
                ++count;
                break;
            }
        }
    }
    closedir(proc);
    return count;
}

// Waits until `count` programs run; false at the bound.
bool ProgramsComeTo(int count) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (ProgramsRunning() != count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class MailFileServer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        RegisterBuiltServer(MAILFILE_TRANSLATOR);
    }
    void TearDown() override { CoUninitialize(); }
    ComPtr<IPennaroAppletInterface2> Create() {
        ComPtr<IPennaroAppletInterface2> applet;
        EXPECT_EQ(CoCreateInstance(SorelOEEmlTransLib::CLSID_CSorelOEEmlTrans, nullptr, CLSCTX_LOCAL_SERVER,
                                   IID_IPennaroAppletInterface2, applet.AsOutVoid()),
                  S_OK);
        return applet;
    }
};

TEST_F(MailFileServer, EachCreationStartsItsOwnProcessWhichEndsWhenLetGoWithoutACommand) {
    ComPtr<IPennaroAppletInterface2> first = Create();
    ComPtr<IPennaroAppletInterface2> second = Create();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(ProgramsComeTo(2));
    LONG hwnd = -1;
    EXPECT_EQ(first->GetHwnd(&hwnd), S_OK);
    EXPECT_EQ(hwnd, 0);
    first.Reset();
    EXPECT_TRUE(ProgramsComeTo(1));
    EXPECT_EQ(second->GetHwnd(&hwnd), S_OK);
    second.Reset();
    EXPECT_TRUE(ProgramsComeTo(0));
}

TEST_F(MailFileServer, ACommandKeepsTheProgramUntilTheClipboardMailIsWritten) {
    RegisterBuiltServer(EJ_ENGINE_SERVER);
    RegisterBuiltServer(ENGINE_LOCATOR_SERVER);
    WriteRegistryText(HKEY_LOCAL_MACHINE, "Software\\Quillon Corp.\\PennaroV6\\OEInfo\\to06",
                      "OEInfo_ClipFormat", "Client Mail Format");
    const std::string mail =
        "From: a@example.com\r\nSubject: Books\r\nContent-Type: text/plain\r\n\r\nI read a "
        "book.\r\n";
    const UINT format = RegisterClipboardFormat(u"Client Mail Format");
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, mail.size());
    std::memcpy(GlobalLock(block), mail.data(), mail.size());
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    ASSERT_EQ(SetClipboardData(format, block), block);
    CloseClipboard();

    ComPtr<IPennaroAppletInterface2> applet = Create();
    ASSERT_TRUE(applet);
    ASSERT_EQ(applet->CommandEx(0, nullptr, Bstr(u"English to Japanese").Get(), nullptr), S_OK);
    applet.Reset();
    // The program is the user's now: it ends once its mail is done.
    ASSERT_TRUE(ProgramsComeTo(0));
    const std::string written = ReadTestFile(TestHome() + "/data/OEMailTrans/OE000000.eml");
    EXPECT_NE(written.find("Subject: TR: Books\r\n"), std::string::npos) << written;
    const std::vector<std::string> body = DecodedBodyLines(written);
    ASSERT_EQ(body.size(), 2u) << written;
    EXPECT_EQ(body[0], "I read a book.");
    // "|", the paragraph's leading blank, then Japanese.
    EXPECT_EQ(body[1].substr(0, 2), "| ");
    EXPECT_TRUE(HasJapanese(body[1])) << body[1];
}

}  // namespace
}  // namespace pennaro::testing
