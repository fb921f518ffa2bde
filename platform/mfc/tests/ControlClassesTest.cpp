// The control objects over the window manager's controls, the common
// dialogs as objects, and the scrolling view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "TestApplication.h"
#include "platform/mfc/CommonDialogClasses.h"
#include "platform/mfc/ControlClasses.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Views.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

using ui_testing::UiDriver;

// A parent window of the framework for controls made in code.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, u"Controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, HWND{},
                                    HMENU{}));
    }
    UiDriver driver;
    CWinApp app{"Controls Test"};
    CWnd parent;
};

TEST_F(ControlsTest, TheWrappersDriveTheirControls) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 200, 25), &parent, 100));
    edit.SetWindowText(CString(u"翻訳").GetString());
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString(u"翻訳"));
    edit.SetSel(0, -1);
    edit.ReplaceSel("new");
    edit.GetWindowText(text);
    EXPECT_EQ(text, CString("new"));
    edit.SetLimitText(5);
    EXPECT_EQ(edit.GetLimitText(), 5u);

    CListBox list;
    ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(5, 30, 200, 120), &parent, 101));
    EXPECT_EQ(list.AddString("b"), 0);
    EXPECT_EQ(list.AddString(CString(u"辞書")), 1);
    EXPECT_EQ(list.InsertString(0, "a"), 0);
    EXPECT_EQ(list.GetCount(), 3);
    list.SetItemData(2, 77);
    EXPECT_EQ(list.GetItemData(2), 77u);
    list.GetText(2, text);
    EXPECT_EQ(text, CString(u"辞書"));
    EXPECT_EQ(list.FindStringExact(-1, "b"), 1);
    list.SetCurSel(1);
    EXPECT_EQ(list.GetCurSel(), 1);

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(5, 130, 200, 230), &parent, 102));
    combo.AddString("one");
    combo.AddString("two");
    EXPECT_EQ(combo.SelectString(-1, "tw"), 1);
    combo.GetLBText(combo.GetCurSel(), text);
    EXPECT_EQ(text, CString("two"));

    CButton check;
    ASSERT_TRUE(check.Create("&Check", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(210, 5, 300, 25), &parent, 103));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_VISIBLE, CRect(210, 30, 390, 45), &parent, 104));
    progress.SetRange(0, 50);
    progress.SetPos(20);
    EXPECT_EQ(progress.GetPos(), 20);
    progress.SetStep(5);
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 25);

    CListCtrl items;
    ASSERT_TRUE(items.Create(WS_VISIBLE | LVS_REPORT, CRect(210, 50, 390, 200), &parent, 105));
    EXPECT_EQ(items.InsertColumn(0, "Word", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(items.InsertColumn(1, "Translation", LVCFMT_LEFT, 80), 1);
    EXPECT_EQ(items.InsertItem(0, "book"), 0);
    EXPECT_TRUE(items.SetItemText(0, 1, CString(u"本")));
    EXPECT_EQ(items.GetItemText(0, 1), CString(u"本"));
    EXPECT_TRUE(items.SetItemData(0, 9));
    EXPECT_EQ(items.GetItemData(0), 9u);

    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(5, 235, 200, 295), &parent, 106));
    const HTREEITEM root = tree.InsertItem("root");
    const HTREEITEM leaf = tree.InsertItem("leaf", root);
    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetChildItem(root), leaf);
    EXPECT_EQ(tree.GetParentItem(leaf), root);
    EXPECT_EQ(tree.GetItemText(leaf), CString("leaf"));
    EXPECT_EQ(tree.GetCount(), 2u);
}

// A button that says when its click came back to it (reflected).
class CReflectingButton : public CButton {
public:
    afx_msg void OnClicked() { ++clicks; }
    int clicks = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

TEST_F(ControlsTest, AControlHandlesItsOwnNotificationBeforeItsParent) {
    CReflectingButton button;
    ASSERT_TRUE(button.Create("Go", WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 80, 30), &parent, 110));
    driver.Click(button.GetSafeHwnd(), POINT{10, 10});
    driver.RunUntilIdle();
    EXPECT_EQ(button.clicks, 1);
}

TEST_F(ControlsTest, ABitmapButtonDrawsTheBitmapOfItsState) {
    CBitmapButton button;
    ASSERT_TRUE(button.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(5, 5, 40, 40), &parent, 111));
    ASSERT_TRUE(button.LoadBitmaps(201));
    EXPECT_FALSE(button.LoadBitmaps(201, 9999));  // a missing one is said
    ASSERT_TRUE(button.LoadBitmaps(201));
    button.SizeToContent();
    CRect size;
    button.GetWindowRect(&size);
    EXPECT_EQ(size.Width(), 8);  // the fixture bitmap 201 is 8 by 8
    EXPECT_EQ(size.Height(), 8);
    button.Invalidate();
    driver.RunUntilIdle();
    EXPECT_NE(driver.DisplayList(button.GetSafeHwnd()).find("blit"), std::string::npos)
        << driver.DisplayList(button.GetSafeHwnd());
}

class CTypedFileDialog : public CFileDialog {
public:
    CTypedFileDialog() : CFileDialog(TRUE, "tst", nullptr, OFN_HIDEREADONLY, "Tests (*.tst)|*.tst|Texts (*.txt)|*.txt||") {}
    void OnTypeChange() override { types.push_back(m_ofn.nFilterIndex); }
    std::vector<DWORD> types;
};

TEST_F(ControlsTest, TheFileDialogTellsTheTypeChangeAndGivesThePath) {
    const std::string path = std::string(std::getenv("PENNARO_HOME")) + "/chosen.txt";
    { std::ofstream(path) << "x"; }
    CTypedFileDialog dialog;
    driver.Script().AnswerFileDialog(CString(path.c_str()).Wide(), 2);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.types, (std::vector<DWORD>{2}));
    EXPECT_EQ(dialog.GetPathName(), CString(path.c_str()));
    EXPECT_EQ(dialog.GetFileName(), CString("chosen.txt"));
    EXPECT_EQ(dialog.GetFileExt(), CString("txt"));
    EXPECT_EQ(dialog.GetFileTitle(), CString("chosen"));
    driver.Script().CancelCommonDialog(ModalKind::OpenFile);
    CTypedFileDialog cancelled;
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

class CTestScrollView : public CScrollView {
public:
    void OnDraw(CDC*) override {}
};

TEST_F(ControlsTest, AScrollViewKeepsItsPositionInsideTheContent) {
    auto* made = new CTestScrollView;  // a view deletes itself with its window
    CTestScrollView& view = *made;
    ASSERT_TRUE(view.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 120));
    view.SetScrollSizes(MM_TEXT, SIZE{300, 500}, SIZE{50, 50}, SIZE{10, 10});
    view.ScrollToPosition(POINT{40, 60});
    EXPECT_EQ(view.GetScrollPosition(), CPoint(40, 60));
    view.ScrollToPosition(POINT{1000, 1000});
    CRect client;
    view.GetClientRect(&client);
    EXPECT_EQ(view.GetScrollPosition(), CPoint(300 - client.Width(), 500 - client.Height()));
    view.SendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(view.GetScrollPosition().y, 0);
    view.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(view.GetScrollPosition().y, 10);
    view.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(view.GetScrollPosition().y, 60);
    view.DestroyWindow();
}

}  // namespace
}  // namespace pennaro::testing
