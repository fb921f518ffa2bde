// Property sheets, answered by the test script as modal loops.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Icons.h"
#include "platform/ui/Input.h"
#include "platform/ui/ModalLoops.h"
#include "platform/ui/PropertySheets.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/tests/WindowTestSupport.h"

namespace pennaro {
namespace {

using testing::RecordingClass;
using ui_testing::UiDriver;

using Event = std::pair<int, UINT>;  // page index, WM_INITDIALOG or the PSN_ code

// Drives a three-page sheet whose page procedures log the page index with WM_INITDIALOG or the
// PSN_ code in events_, then reply with what answer_ says. PropertySheet blocks until the sheet
// closes, so tests queue WhenIdle steps first; a step that leaves the sheet open lets the next one
// run.
class PropertySheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner_ = ownerClass_.Create({}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
        ASSERT_TRUE(owner_);
        SetActiveWindow(owner_);
        const char16_t* templates[] = {u"950+0*10000", u"951+0*10000", u"952+0*10000"};
        for (int i = 0; i < 3; ++i) {
            PROPSHEETPAGE page;
            page.pszTemplate = ResourceName(templates[i]);
            page.lParam = i;
            page.pfnDlgProc = [this, i](HWND window, UINT message, WPARAM, LPARAM lParam) -> INT_PTR {
                if (message == WM_INITDIALOG) {
                    // With WM_INITDIALOG, lParam points to the page's PROPSHEETPAGE, so its own
                    // lParam shows that the right page is being made.
                    EXPECT_EQ(reinterpret_cast<const PROPSHEETPAGE*>(lParam)->lParam, i);
                    events_.emplace_back(i, WM_INITDIALOG);
                    return TRUE;
                }
                if (message != WM_NOTIFY) return FALSE;
                const auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
                events_.emplace_back(i, n->hdr.code);
                // A dialog procedure's return value says merely that the message was handled; the
                // reply to a notification goes through DWLP_MSGRESULT. 0, the default here,
                // accepts.
                SetWindowLongPtr(window, DWLP_MSGRESULT, answer_ ? answer_(i, n->hdr.code) : 0);
                return TRUE;
            };
            pages_.push_back(page);
        }
        header_.hwndParent = owner_;
        header_.pszCaption = u"Preferences";
        header_.nPages = 3;
        // Taken after the last push_back, as a growing vector would move the pages and leave this
        // pointer dangling.
        header_.ppsp = pages_.data();
    }
    void TearDown() override {
        // Tests assign lambdas that refer to their own locals, which are gone by now, so the
        // answer is dropped before the owner is destroyed.
        answer_ = nullptr;
        DestroyWindow(owner_);
    }
    // What the script does when the sheet's loop is idle.
    void WhenIdle(std::function<void(HWND)> action) { driver_.Script().OnDialog(u"", std::move(action)); }
    // Clicks the centre of the tab; the rectangle is in the coordinates of the tab control, the
    // window the click is sent to.
    void ClickTab(HWND sheet, int index) {
        const HWND tab{static_cast<std::uint64_t>(SendMessage(sheet, PSM_GETTABCONTROL, 0, 0))};
        RECT r;
        ASSERT_TRUE(SendMessage(tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)));
        driver_.Click(tab, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    std::vector<Event> Of(UINT code) const {
        std::vector<Event> picked;
        for (const Event& e : events_)
            if (e.second == code) picked.push_back(e);
        return picked;
    }

    UiDriver driver_;
    RecordingClass ownerClass_{u"SheetOwner"};
    HWND owner_;
    std::vector<PROPSHEETPAGE> pages_;
    PROPSHEETHEADER header_;
    std::vector<Event> events_;
    std::function<LRESULT(int page, UINT code)> answer_;
};

TEST_F(PropertySheetsTest, OnlyThePagesShownAreMadeAndAppliedInTabOrder) {
    HWND seen;
    WhenIdle([&](HWND sheet) {
        seen = sheet;
        EXPECT_EQ(driver_.Text(sheet), u"Preferences");
        EXPECT_FALSE(IsWindowEnabled(owner_));
        EXPECT_TRUE(GetDlgItem(sheet, kApplyButtonId));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, kApplyButtonId)));
        // Skips page 1, which is therefore not created and gets no PSN_APPLY on OK.
        ClickTab(sheet, 2);
    });
    WhenIdle([&](HWND sheet) {
        const HWND page{static_cast<std::uint64_t>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0))};
        EXPECT_TRUE(driver_.Visible(page));
        EXPECT_TRUE(IsChild(sheet, page));
        PressDialogButton(sheet, IDOK);
    });
    EXPECT_EQ(PropertySheet(&header_), 1);
    // Leaving a page sends PSN_KILLACTIVE before the next page is made. OK sends it to the current
    // page first, and then PSN_APPLY to the pages that exist, by tab order.
    EXPECT_EQ(events_, (std::vector<Event>{{0, WM_INITDIALOG}, {0, PSN_SETACTIVE}, {0, PSN_KILLACTIVE},
                                           {2, WM_INITDIALOG}, {2, PSN_SETACTIVE}, {2, PSN_KILLACTIVE},
                                           {0, PSN_APPLY}, {2, PSN_APPLY}}));
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_TRUE(IsWindowEnabled(owner_));
    driver_.Script().ExpectAllUsed();
}

TEST_F(PropertySheetsTest, APageRefusingToBeLeftKeepsTheSheetOnIt) {
    bool refuse = true;
    // A nonzero answer to PSN_KILLACTIVE refuses. Apply, OK and a tab click each ask page 0 first,
    // which gives the three refusals counted below, no PSN_APPLY and no second page.
    answer_ = [&](int page, UINT code) -> LRESULT { return page == 0 && code == PSN_KILLACTIVE && refuse; };
    WhenIdle([&](HWND sheet) {
        const HWND page{static_cast<std::uint64_t>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0))};
        SendMessage(sheet, PSM_CHANGED, page.Value(), 0);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, kApplyButtonId)));
        EXPECT_TRUE(PressDialogButton(sheet, kApplyButtonId));
        EXPECT_TRUE(PressDialogButton(sheet, IDOK));
        ClickTab(sheet, 1);
    });
    WhenIdle([&](HWND sheet) {
        EXPECT_TRUE(driver_.Visible(sheet));
        const HWND tab{static_cast<std::uint64_t>(SendMessage(sheet, PSM_GETTABCONTROL, 0, 0))};
        EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL, 0, 0), 0);
        EXPECT_TRUE(Of(PSN_APPLY).empty());
        EXPECT_EQ(Of(PSN_KILLACTIVE).size(), 3u);
        EXPECT_EQ(Of(WM_INITDIALOG).size(), 1u);
        refuse = false;
        SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
    });
    WhenIdle([&](HWND sheet) {
        EXPECT_EQ(Of(PSN_APPLY), (std::vector<Event>{{0, PSN_APPLY}}));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, kApplyButtonId)));
        // Now that page 0 lets go, page 1 is created, so OK applies to both: with the earlier
        // Apply, page 0 is applied twice and page 1 once.
        EXPECT_TRUE(SendMessage(sheet, PSM_SETCURSEL, 1, 0));
        PressDialogButton(sheet, IDOK);
    });
    EXPECT_EQ(PropertySheet(&header_), 1);
    EXPECT_EQ(Of(PSN_APPLY), (std::vector<Event>{{0, PSN_APPLY}, {0, PSN_APPLY}, {1, PSN_APPLY}}));
    driver_.Script().ExpectAllUsed();
}

TEST_F(PropertySheetsTest, CancellingResetsThePagesAndFlagsShapeTheSheet) {
    const HICON icon = LoadIcon(HINSTANCE{}, ResourceName(static_cast<std::uint64_t>(IDI_QUESTION)));
    header_.dwFlags |= PSH_NOAPPLYNOW | PSH_USEHICON;
    header_.hIcon = icon;
    header_.nStartPage = 1;
    bool keepOpen = true;
    // A nonzero answer to PSN_QUERYCANCEL keeps the sheet open, so the first Cancel has no effect
    // and a later step can let it go.
    answer_ = [&](int, UINT code) -> LRESULT { return code == PSN_QUERYCANCEL && keepOpen; };
    WhenIdle([&](HWND sheet) {
        EXPECT_FALSE(GetDlgItem(sheet, kApplyButtonId));
        EXPECT_EQ(SendMessage(sheet, WM_GETICON, 0, 0), static_cast<LRESULT>(icon.Value()));
        SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    });
    WhenIdle([&](HWND sheet) {
        EXPECT_TRUE(driver_.Visible(sheet));  // the page kept it open
        keepOpen = false;
        // Visiting page 0 creates it, so that Esc has two pages to reset; they are reset by tab
        // order although page 1 was made first.
        ClickTab(sheet, 0);
    });
    WhenIdle([&](HWND) { driver_.Key(VK_ESCAPE); });
    EXPECT_EQ(PropertySheet(&header_), 0);
    EXPECT_EQ(Of(PSN_RESET), (std::vector<Event>{{0, PSN_RESET}, {1, PSN_RESET}}));
    EXPECT_EQ(Of(WM_INITDIALOG).front().first, 1);  // the start page first
    driver_.Script().ExpectAllUsed();
    // A missing page template fails the sheet.
    pages_[2].pszTemplate = ResourceName(u"959+0*10000");
    // Page 2 is not the start page, yet its missing template is noticed without anyone visiting
    // it: the call fails with no script step queued.
    EXPECT_EQ(PropertySheet(&header_), -1);
}

TEST_F(PropertySheetsTest, AWizardGoesPageByPageToFinish) {
    header_.dwFlags |= PSH_WIZARD;
    // Leaves the third entry of pages_ out of the wizard.
    header_.nPages = 2;
    answer_ = [&](int page, UINT code) -> LRESULT {
        if (code == PSN_SETACTIVE && page == 1) {
            // The text is in a control of the page, so its parent is the page and the page's
            // parent is the sheet. Setting Back and Finish leaves Next disabled on the last page.
            const HWND pageWindow = GetParent(driver_.FindByText(u"Page two"));
            SendMessage(GetParent(pageWindow), PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
        }
        return 0;
    };
    WhenIdle([&](HWND sheet) {
        EXPECT_FALSE(driver_.Visible(GetDlgItem(sheet, kTabControlId)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, kWizardFinishId)));
        PressDialogButton(sheet, kWizardNextId);
    });
    WhenIdle([&](HWND sheet) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, kWizardFinishId)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, kWizardNextId)));
        PressDialogButton(sheet, kWizardFinishId);
    });
    EXPECT_EQ(PropertySheet(&header_), 1);
    // Next sends PSN_WIZNEXT before PSN_KILLACTIVE; Finish sends PSN_WIZFINISH and neither
    // PSN_KILLACTIVE nor PSN_APPLY.
    EXPECT_EQ(events_, (std::vector<Event>{{0, WM_INITDIALOG}, {0, PSN_SETACTIVE}, {0, PSN_WIZNEXT}, {0, PSN_KILLACTIVE},
                                           {1, WM_INITDIALOG}, {1, PSN_SETACTIVE}, {1, PSN_WIZFINISH}}));
    driver_.Script().ExpectAllUsed();
}

}  // namespace
}  // namespace pennaro
