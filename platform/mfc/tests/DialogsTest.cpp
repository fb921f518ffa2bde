// Dialogs with data exchange and validation, and property sheets whose
// pages hear OK, Apply and their activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

using ui_testing::UiDriver;

constexpr int IDC_TEXT = 1001;
constexpr int IDC_BOLD = 1002;
constexpr int IDC_SIZE = 1003;

class CExchangeDialog : public CDialog {
public:
    CExchangeDialog() : CDialog("700+0*10000") {}
    BOOL OnInitDialog() override {
        SendDlgItemMessage(IDC_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Small"));
        SendDlgItemMessage(IDC_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Large"));
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* exchange) override {
        DDX_Text(exchange, IDC_TEXT, text);
        DDV_MaxChars(exchange, text, 8);
        DDX_Check(exchange, IDC_BOLD, bold);
        DDX_CBIndex(exchange, IDC_SIZE, size);
        DDX_CBString(exchange, IDC_SIZE, sizeName);
    }
    CString text = "start";
    int bold = 0;
    int size = 0;
    CString sizeName;
};

// Types into the dialog as a user would and presses OK.
void FillIn(UiDriver& driver, HWND dialog, std::u16string_view text) {
    const HWND edit = GetDlgItem(dialog, IDC_TEXT);
    EXPECT_EQ(driver.Text(edit), u"start");  // the member went in first
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    driver.TypeText(text);
    SetFocus(GetDlgItem(dialog, IDC_BOLD));
    driver.Key(VK_SPACE);
    SetFocus(GetDlgItem(dialog, IDC_SIZE));
    driver.Key(VK_DOWN);
    driver.RunUntilIdle();
}

TEST(DialogTest, DataExchangeFillsTheMembersWhenOKIsPressed) {
    CWinApp app("Dialog Test");
    UiDriver driver;
    CExchangeDialog dialog;
    driver.Script().OnDialog(u"700+0*10000", [&](HWND window) {
        EXPECT_EQ(CWnd::FromHandlePermanent(window), &dialog);
        FillIn(driver, window, u"typed");
        PressDialogButton(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.text, CString("typed"));
    EXPECT_EQ(dialog.bold, 1);
    EXPECT_EQ(dialog.size, 1);
    EXPECT_EQ(dialog.sizeName, CString("Large"));
    EXPECT_FALSE(dialog.GetSafeHwnd());
    driver.Script().ExpectAllUsed();
}

TEST(DialogTest, ATextTooLongIsRefusedWithItsMessageAndTheDialogStaysOpen) {
    CWinApp app("Dialog Test");
    UiDriver driver;
    CExchangeDialog dialog;
    driver.Script().OnDialog(u"700+0*10000", [&](HWND window) {
        // Six characters fit the edit's limit of 8, but they are 12 bytes as the program keeps them.
        FillIn(driver, window, u"翻訳エディタ");
        driver.Script().AnswerMessageBox(u"Enter at most 8 characters.", IDOK);
        PressDialogButton(window, IDOK);
        driver.RunUntilIdle();
        // Still open, the edit focused again; then a shorter text goes.
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(GetFocus(), GetDlgItem(window, IDC_TEXT));
        SendMessage(GetFocus(), EM_SETSEL, 0, -1);
        driver.TypeText(u"short");
        driver.RunUntilIdle();
        EXPECT_EQ(driver.Text(GetDlgItem(window, IDC_TEXT)), u"short");
        PressDialogButton(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.text, CString("short"));
    driver.Script().ExpectAllUsed();
}

TEST(DialogTest, CancelLeavesTheMembersAndAMissingTemplateAnswersMinusOne) {
    CWinApp app("Dialog Test");
    UiDriver driver;
    CExchangeDialog dialog;
    driver.Script().OnDialog(u"700+0*10000", [&](HWND window) {
        FillIn(driver, window, u"dropped");
        PressDialogButton(window, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.text, CString("start"));
    CDialog missing("799+0*10000");
    EXPECT_EQ(missing.DoModal(), -1);
    driver.Script().ExpectAllUsed();
}

// A page that logs what it hears.
class CLoggingPage : public CPropertyPage {
public:
    CLoggingPage(UINT id, const char* name, std::vector<std::string>& log)
        : CPropertyPage((std::to_string(id) + "+0*10000").c_str()), name_(name), log_(log) {}
    BOOL OnSetActive() override {
        log_.push_back(name_ + " active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        log_.push_back(name_ + " kill");
        return refuseToLeave ? FALSE : CPropertyPage::OnKillActive();
    }
    void OnOK() override { log_.push_back(name_ + " ok"); }
    bool refuseToLeave = false;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST(PropertySheetTest, OKReachesOnlyThePagesShownInTabOrderAndTheActivePageIsRemembered) {
    CWinApp app("Sheet Test");
    UiDriver driver;
    std::vector<std::string> log;
    CLoggingPage first(710, "first", log), second(711, "second", log), third(712, "third", log);
    CPropertySheet sheet("Options");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    driver.Script().OnDialog(u"", [&](HWND window) {
        EXPECT_EQ(CWnd::FromHandlePermanent(window), &sheet);
        EXPECT_TRUE(sheet.SetActivePage(2));
        driver.RunUntilIdle();
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        PressDialogButton(window, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(log, (std::vector<std::string>{"first active", "first kill", "third active", "third kill", "first ok",
                                             "third ok"}));
    // The next time the sheet opens on the page it closed on.
    log.clear();
    driver.Script().OnDialog(u"", [&](HWND window) { PressDialogButton(window, IDCANCEL); });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(log, (std::vector<std::string>{"third active"}));
    driver.Script().ExpectAllUsed();
}

TEST(PropertySheetTest, APageWhoseOnKillActiveAnswersFalseKeepsTheSheetOpen) {
    CWinApp app("Sheet Test");
    UiDriver driver;
    std::vector<std::string> log;
    CLoggingPage first(710, "first", log), second(711, "second", log);
    first.refuseToLeave = true;
    CPropertySheet sheet("Options");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    driver.Script().OnDialog(u"", [&](HWND window) {
        PressDialogButton(window, IDOK);
        driver.RunUntilIdle();
        EXPECT_TRUE(IsWindowVisible(window));  // still open
        EXPECT_EQ(std::count(log.begin(), log.end(), "first ok"), 0);
        first.refuseToLeave = false;
        PressDialogButton(window, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(log.back(), "first ok");
    driver.Script().ExpectAllUsed();
}

}  // namespace
}  // namespace pennaro::testing
