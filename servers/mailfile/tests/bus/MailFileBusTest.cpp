// The mail file translator as a local server on a private bus: its class
// serves one client per process, a client that lets go without a command
// ends that process, and a command keeps it until its mail is written.
#include <dirent.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <vector>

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

constexpr int kBoundMs = 60000;

// The running MailFileTranslator processes of this test's PENNARO_HOME.
std::vector<pid_t> Programs() {
    std::vector<pid_t> found;
    char program[PATH_MAX];
    if (realpath(MAILFILE_TRANSLATOR, program) == nullptr) return found;
    const std::string home = "PENNARO_HOME=" + TestHome();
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
                found.push_back(static_cast<pid_t>(std::stoi(pid)));
                break;
            }
        }
    }
    closedir(proc);
    return found;
}

// Waits until one of the processes has ended (one already gone counts);
// the index of one that ended, or -1 at the bound.
int FirstToEnd(const std::vector<pid_t>& processes) {
    std::vector<pollfd> watches;
    for (const pid_t pid : processes) {
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0) {
            for (const pollfd& watch : watches) ::close(watch.fd);
            return static_cast<int>(watches.size());
        }
        watches.push_back({fd, POLLIN, 0});
    }
    int ended = -1;
    if (::poll(watches.data(), watches.size(), static_cast<int>(kBoundMs)) > 0) {
        for (std::size_t i = 0; i < watches.size() && ended < 0; ++i) {
            if (watches[i].revents & POLLIN) ended = static_cast<int>(i);
        }
    }
    for (const pollfd& watch : watches) ::close(watch.fd);
    return ended;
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
        EXPECT_EQ(
            CoCreateInstance(SorelOEEmlTransLib::CLSID_CSorelOEEmlTrans, nullptr,
                             CLSCTX_LOCAL_SERVER, IID_IPennaroAppletInterface2, applet.AsOutVoid()),
            S_OK);
        return applet;
    }
};

TEST_F(MailFileServer, EachCreationStartsItsOwnProcessWhichEndsWhenLetGoWithoutACommand) {
    ComPtr<IPennaroAppletInterface2> first = Create();
    ComPtr<IPennaroAppletInterface2> second = Create();
    ASSERT_TRUE(first && second);
    // Each creation found its own process's class object.
    std::vector<pid_t> processes = Programs();
    ASSERT_EQ(processes.size(), 2u);
    LONG hwnd = -1;
    EXPECT_EQ(first->GetHwnd(&hwnd), S_OK);
    EXPECT_EQ(hwnd, 0);
    first.Reset();
    const int ended = FirstToEnd(processes);
    ASSERT_GE(ended, 0);
    processes.erase(processes.begin() + ended);
    // The other one still serves its client.
    EXPECT_EQ(second->GetHwnd(&hwnd), S_OK);
    second.Reset();
    EXPECT_EQ(FirstToEnd(processes), 0);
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
    const std::vector<pid_t> processes = Programs();
    ASSERT_EQ(processes.size(), 1u);
    ASSERT_EQ(applet->CommandEx(0, nullptr, Bstr(u"English to Japanese").Get(), nullptr), S_OK);
    applet.Reset();
    // The program is the user's now: it ends once its mail is done.
    ASSERT_EQ(FirstToEnd(processes), 0);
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
