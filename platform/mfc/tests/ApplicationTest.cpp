// The application's command line and shell commands, help, frame prompts,
// and a form view made from a dialog template.
#include <gtest/gtest.h>

#include "TestApplication.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/Views.h"
#include "platform/ui/HelpRequests.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

using ui_testing::UiDriver;

TEST(CommandLineTest, SwitchesAndFileNamesGiveTheShellCommand) {
    const struct {
        std::vector<const char*> arguments;
        int command;
        bool embedded;
        bool automated;
        const char* file;
    } rows[] = {
        {{"prog"}, CCommandLineInfo::FileNew, false, false, ""},
        {{"prog", "a.tst"}, CCommandLineInfo::FileOpen, false, false, "a.tst"},
        {{"prog", "/p", "b.tst"}, CCommandLineInfo::FilePrint, false, false, "b.tst"},
        {{"prog", "-Embedding"}, CCommandLineInfo::FileNew, true, false, ""},
        {{"prog", "/automation"}, CCommandLineInfo::FileNew, false, true, ""},
        {{"prog", "-RegServer"}, CCommandLineInfo::AppRegister, false, false, ""},
        {{"prog", "/UNREGSERVER"}, CCommandLineInfo::AppUnregister, false, false, ""},
        {{"prog", "with space.tst", "ignored.tst"}, CCommandLineInfo::FileOpen, false, false, "with space.tst"},
    };
    for (const auto& row : rows) {
        CWinApp::SetCommandLineArguments(static_cast<int>(row.arguments.size()), row.arguments.data());
        CWinApp app("Command Line Test");
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        SCOPED_TRACE(row.arguments.back());
        EXPECT_EQ(info.m_nShellCommand, row.command);
        EXPECT_EQ(info.m_bRunEmbedded, row.embedded);
        EXPECT_EQ(info.m_bRunAutomated, row.automated);
        EXPECT_EQ(info.m_strFileName, CString(row.file));
    }
    const char* none[] = {"prog"};
    CWinApp::SetCommandLineArguments(1, none);
}

TEST(CommandLineTest, TheShellCommandMakesOrOpensADocumentAndNothingWhenEmbedded) {
    UiDriver driver;
    CTestApp app;
    app.AddDocTemplate(new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                              RUNTIME_CLASS(CTestView)));
    CCommandLineInfo embedded;
    embedded.m_bRunEmbedded = TRUE;
    EXPECT_TRUE(app.ProcessShellCommand(embedded));
    EXPECT_EQ(app.m_pMainWnd, nullptr);  // no window for an object server
    CCommandLineInfo missing;
    missing.m_nShellCommand = CCommandLineInfo::FileOpen;
    missing.m_strFileName = (std::string(std::getenv("PENNARO_HOME")) + "/missing.tst").c_str();
    driver.Script().AnswerMessageBox(u"Cannot find this file", IDOK);
    EXPECT_FALSE(app.ProcessShellCommand(missing));
    CCommandLineInfo fresh;
    EXPECT_TRUE(app.ProcessShellCommand(fresh));
    ASSERT_TRUE(app.m_pMainWnd);
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    app.m_pMainWnd->DestroyWindow();
    MSG msg;
    while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

TEST(FramePromptTest, TheFrameShowsCommandPromptsAndTheIdlePromptWhenTheMenuCloses) {
    UiDriver driver;
    OpenTestApplication test;
    ASSERT_TRUE(test.frame);
    CString prompt;
    test.frame->GetMessageString(ID_TEST_EVERYWHERE, prompt);
    EXPECT_EQ(prompt, CString("Handled everywhere"));  // up to the line feed
    test.frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_EVERYWHERE, MF_STRING), 1);
    EXPECT_EQ(test.frame->m_strPrompt, CString("Handled everywhere"));
    EXPECT_EQ(test.frame->m_nIDTracking, ID_TEST_EVERYWHERE);
    test.frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(test.frame->m_nIDTracking, AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(test.frame->m_strPrompt, CString("For Help, press F1"));
    test.frame->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>("own text"));
    EXPECT_EQ(test.frame->m_strPrompt, CString("own text"));
}

TEST(HelpTest, WinHelpIsRecordedWithTheHelpFile) {
    UiDriver driver;
    CWinApp app("Help Test");
    app.m_pszHelpFilePath = "/opt/pennaro/help/test.hlp";
    ClearHelpRequests();
    app.WinHelp(42, HELP_CONTEXT);
    app.OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);
    const auto requests = HelpRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].file, u"/opt/pennaro/help/test.hlp");
    EXPECT_EQ(requests[0].command, HELP_CONTEXT);
    EXPECT_EQ(requests[0].data, 42u);
    EXPECT_EQ(requests[1].command, HELP_INDEX);
}

constexpr int IDC_FORM_TEXT = 1001;

class CTestForm : public CFormView {
public:
    CTestForm() : CFormView("710+0*10000") {}
    void DoDataExchange(CDataExchange* exchange) override { DDX_Text(exchange, IDC_FORM_TEXT, text); }
    CString text = "in the form";
};

TEST(FormViewTest, AFormIsItsTemplatesDialogInsideTheFrameAndExchangesItsData) {
    UiDriver driver;
    CWinApp app("Form Test");
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, HWND{}, HMENU{}));
    auto* form = new CTestForm;  // a view deletes itself with its window
    ASSERT_TRUE(form->Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 300, 200), &frame, AFX_IDW_PANE_FIRST));
    EXPECT_EQ(CWnd::FromHandlePermanent(form->GetSafeHwnd()), form);
    EXPECT_TRUE(form->GetStyle() & WS_CHILD);
    form->OnInitialUpdate();
    const HWND edit = GetDlgItem(form->GetSafeHwnd(), IDC_FORM_TEXT);
    ASSERT_TRUE(edit);
    EXPECT_EQ(driver.Text(edit), u"in the form");
    SetWindowTextA(edit, "changed");
    EXPECT_TRUE(form->UpdateData(TRUE));
    EXPECT_EQ(form->text, CString("changed"));
    frame.DestroyWindow();
}

}  // namespace
}  // namespace pennaro::testing
