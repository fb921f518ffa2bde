#include "servers/mailfile/MailFileProgram.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "platform/com/LocalServerProgram.h"
#include "platform/sync/Mutex.h"
#include "platform/ui/Controls.h"
#include "servers/mailfile/SorelOEEmlTrans.h"

namespace pennaro {

namespace {

constexpr const char* kProgramName = "MailFileTranslator";

bool IsActivationSwitch(std::string_view argument) {
    if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/')) return false;
    const std::string_view name = argument.substr(1);
    return name == "Embedding" || name == "Automation";
}

void Notice(const std::string& text) {
    std::cerr << kProgramName << ": " << text << '\n';
}

// The mail of `path` ("-": standard input); false when it cannot be read.
bool ReadMailBytes(const std::string& path, std::string& bytes) {
    if (path == "-") {
        std::ostringstream all;
        all << std::cin.rdbuf();
        bytes = all.str();
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Serves the thread's messages and the applet's ticks until the frame
// closes or a quit arrives.
void Serve(MailFileApplet& applet) {
    for (;;) {
        DWORD wait = INFINITE;
        if (applet.HasFrame()) {
            wait = applet.TickDue()
                       ? 0
                       : static_cast<DWORD>(SuiteMailTranslator::kTickInterval.count());
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
        MSG msg;
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return;
            DispatchObjectCall(msg);
        }
        if (applet.Closed()) return;
        if (applet.TickDue()) applet.Tick();
        if (applet.Closed()) return;
    }
}

int ServeApplet(CExeModule& module, const MailFileProgramSetup& setup, int argc, char** argv) {
    bool byActivation = false;
    std::string file;
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        if (IsActivationSwitch(argv[i])) {
            byActivation = true;
        } else if (!haveFile) {
            file = argv[i];
            haveFile = true;
        }
    }

    MailFileAppletHooks hooks;
    hooks.notice = Notice;
    hooks.launcher = setup.launcher;
    hooks.beep = [] { MessageBeep(0xFFFFFFFF); };
    // The user's program now: a client letting go no longer ends it.
    hooks.userControl = [&module] { module.Lock(); };
    MailFileApplet applet(setup.makeSuite, std::move(hooks));
    SetCurrentMailFileApplet(&applet);

    EnsureMessageQueue();
    // One client per process: each creation by a client starts a program.
    const HRESULT registered = module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE);
    int status = 0;
    if (byActivation) {
        if (FAILED(registered)) {
            Notice("its class object could not be registered");
            status = kServerNotRegisteredStatus;
        } else {
            Serve(applet);
        }
    } else if (!applet.CreateFrame()) {
        status = 1;
    } else {
        bool taken = true;
        if (haveFile) {
            std::string bytes;
            std::unique_ptr<EMail2> mail;
            if (!ReadMailBytes(file, bytes)) {
                Notice("cannot read " + file);
                taken = false;
            } else if (!(mail = ParseMailText(bytes))) {
                Notice(file + " is not a mail");
                taken = false;
            } else {
                applet.QueueMail(std::move(mail), MailFileApplet::kPair, "");
            }
        } else {
            applet.AcceptMail(MailFileApplet::kPair, "");
        }
        if (taken) Serve(applet);
        status = taken && !applet.Written().empty() ? 0 : 1;
    }
    SetCurrentMailFileApplet(nullptr);
    module.RevokeClassObjects();
    return status;
}

}  // namespace

int RunMailFileTranslator(CExeModule& module, std::span<const ObjectMapEntry> map,
                          const MailFileProgramSetup& setup, int argc, char** argv) {
    const HANDLE running = CreateMutex(TRUE, kProgramName);
    const bool joined = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    module.Init(map, &LIBID_SorelOEEmlTransLib);
    LocalServerProgram program;
    program.name = kProgramName;
    program.typeLibrary = &TypeLibrary_SorelOEEmlTransLib();
    int status = 0;
    switch (ScanServerSwitch(argc, argv)) {
        case ServerSwitch::RegServer:
            status = RegisterLocalServer(module, program);
            break;
        case ServerSwitch::UnregServer:
            status = UnregisterLocalServer(module, program);
            break;
        case ServerSwitch::Serve:
            RegisterTypeLibrariesAtStart(program);
            status = ServeApplet(module, setup, argc, argv);
            break;
    }
    module.Term();
    if (joined) CoUninitialize();
    if (running != nullptr) CloseHandle(running);
    return status;
}

}  // namespace pennaro
