// The dialog manager: dialogs from templates, modal loops answered by the
// script, keyboard navigation and the dialog-item calls.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sync/MessageQueue.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Painting.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/tests/WindowTestSupport.h"

namespace pennaro {
namespace {

using testing::RecordingClass;
using ui_testing::kAlt;
using ui_testing::kShift;
using ui_testing::UiDriver;

constexpr int IDC_NAME = 1001;
// The three radio buttons need consecutive ids, because CheckRadioButton clears the whole range
// from IDC_SMALL to IDC_LARGE before it checks one.
constexpr int IDC_SMALL = 1011;
constexpr int IDC_MEDIUM = 1012;
constexpr int IDC_LARGE = 1013;
constexpr int IDC_BOLD = 1020;
constexpr int IDC_NOTES = 1030;
constexpr int IDC_MORE = 1040;

// The low word of WM_COMMAND's wParam is the control id and the high word the notification code,
// which must be masked off: 0x000103E9 gives 1001, IDC_NAME.
int Command(WPARAM wParam) { return static_cast<int>(wParam & 0xFFFF); }

// A dialog procedure that ends the dialog with the button pressed.
DLGPROC Ending(std::function<void(HWND, int)> onCommand = {}) {
    // The callback is copied into the procedure, which therefore outlives this call. What the
    // callback itself captures by reference must still live as long as the dialog does.
    return [onCommand](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) return TRUE;  // the first tab stop takes the focus
        // FALSE leaves the message to the dialog manager. CloseSendsCancelUnlessCancelIsDisabled
        // depends on this for WM_CLOSE.
        if (message != WM_COMMAND) return FALSE;
        const int id = Command(wParam);
        // The callback runs before EndDialog, while the controls still exist and their text can be
        // read.
        if (onCommand) onCommand(dialog, id);
        if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
        return TRUE;
    };
}

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner_ = ownerClass_.Create({}, WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, u"Main");
        ASSERT_TRUE(owner_);
        SetActiveWindow(owner_);
    }
    void TearDown() override {
        // gtest runs TearDown even after the ASSERT in SetUp has failed, so owner_ may not name a
        // window here.
        if (IsWindow(owner_)) DestroyWindow(owner_);
    }

    UiDriver driver_;
    RecordingClass ownerClass_{u"DialogOwner"};
    HWND owner_;
};

TEST_F(DialogsTest, ADialogIsDrivenByInjectedKeystrokes) {
    struct Row {
        const char* name;
        UINT finalKey;
        INT_PTR expected;
    };
    const Row rows[] = {{"Enter presses OK", VK_RETURN, IDOK}, {"Esc cancels", VK_ESCAPE, IDCANCEL}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool ownerDisabledMeanwhile = false;
        // The handler runs inside the modal loop, the one time when the owner is disabled. The
        // text goes to IDC_NAME because Ending returns TRUE for WM_INITDIALOG and that edit is the
        // first tab stop.
        driver_.Script().OnDialog(u"900+0*10000", [&](HWND) {
            ownerDisabledMeanwhile = !IsWindowEnabled(owner_);
            driver_.TypeText(u"Ab日本");
            driver_.Key(row.finalKey);
        });
        std::u16string readAtOk;
        const INT_PTR answer = DialogBox(HINSTANCE{}, u"900+0*10000", owner_, Ending([&](HWND dialog, int id) {
                                             // The text is read for OK alone, so the Esc row
                                             // expects an empty string although the same text was
                                             // typed.
                                             if (id == IDOK) readAtOk = GetWindowString(GetDlgItem(dialog, IDC_NAME));
                                         }));
        EXPECT_EQ(answer, row.expected);
        EXPECT_EQ(readAtOk, row.expected == IDOK ? u"Ab日本" : u"");
        EXPECT_TRUE(ownerDisabledMeanwhile);
        EXPECT_TRUE(IsWindowEnabled(owner_));
        EXPECT_EQ(driver_.Script().Pending(), 0u);
    }
    // The owner heard that the loop went idle.
    const auto idle = ownerClass_.Log({WM_ENTERIDLE});
    ASSERT_FALSE(idle.empty());
    // wParam tells a dialog's idle loop from a menu's, which would send MSGF_MENU.
    EXPECT_EQ(idle.front().wParam, MSGF_DIALOGBOX);
}

TEST_F(DialogsTest, AMissingTemplateAnswersMinusOne) {
    struct Row {
        const char16_t* name;
        INT_PTR expected;
    };
    const Row rows[] = {{u"900+0*10000", IDCANCEL}, {u"900+1*10000", IDCANCEL}, {u"900+2*10000", -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(ui_testing::Utf8(row.name));
        // A missing template never shows a dialog, so an answer queued for it would be left unused
        // and fail the test.
        if (row.expected != -1) driver_.Script().PressOnDialog(row.name, IDCANCEL);
        EXPECT_EQ(DialogBox(HINSTANCE{}, row.name, owner_, Ending()), row.expected);
        // A modeless dialog runs no loop of its own and takes no answer from the script. It stays
        // until it is destroyed.
        const HWND modeless = CreateDialog(HINSTANCE{}, row.name, owner_, Ending());
        EXPECT_EQ(static_cast<bool>(modeless), row.expected != -1);
        if (modeless) DestroyWindow(modeless);
        EXPECT_TRUE(IsWindowEnabled(owner_));
    }
}

TEST_F(DialogsTest, AMessageBoxIsAnsweredByTheScript) {
    // The beep count carries over from earlier message boxes, so the test compares the difference
    // and not the total.
    const int beepsBefore = MessageBeepCount();
    // The script matches part of the text: "Save changes" answers the longer question below.
    driver_.Script().AnswerMessageBox(u"Save changes", IDNO);
    EXPECT_EQ(MessageBox(owner_, u"Save changes to the glossary?", u"Pennaro",
                         MB_YESNOCANCEL | MB_ICONQUESTION | MB_TOPMOST | MB_DEFBUTTON2),
              IDNO);
    const MessageBoxRecord shown = ShownMessageBoxes().back();
    EXPECT_EQ(shown.text, u"Save changes to the glossary?");
    EXPECT_EQ(shown.caption, u"Pennaro");
    EXPECT_EQ(shown.answer, IDNO);
    EXPECT_TRUE(shown.topmost);
    EXPECT_EQ(MessageBeepCount(), beepsBefore + 1);
    // The icon flag also selects the sound, so the beep carries MB_ICONQUESTION without the button
    // and default flags of the call.
    EXPECT_EQ(LastMessageBeep(), MB_ICONQUESTION);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(DialogsTest, AMessageBoxTakesKeysLikeAnyDialog) {
    struct Row {
        const char* name;
        UINT type;
        UINT key;
        unsigned modifiers;
        int expected;
    };
    const Row rows[] = {
        {"Enter presses the second button when it is the default", MB_YESNO | MB_DEFBUTTON2, VK_RETURN, 0, IDNO},
        {"Enter presses the first by default", MB_YESNO, VK_RETURN, 0, IDYES},
        {"Esc cancels where Cancel exists", MB_OKCANCEL, VK_ESCAPE, 0, IDCANCEL},
        {"Esc answers OK for a box with OK alone", MB_OK, VK_ESCAPE, 0, IDOK},
        {"Alt+N presses No", MB_YESNOCANCEL, 'N', kAlt, IDNO},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The handler sends a key instead of naming an answer, so the result comes from the box's
        // own choice of default button, Esc rule and mnemonics.
        driver_.Script().OnMessageBox(u"Replace", [&](HWND) { driver_.Key(row.key, row.modifiers); });
        EXPECT_EQ(MessageBox(owner_, u"Replace the entry?", u"Dictionary", row.type), row.expected);
    }
    // With Yes and No alone, Esc does nothing: the next answer is needed.
    driver_.Script().OnMessageBox(u"Replace", [&](HWND) { driver_.Key(VK_ESCAPE); });
    // This answer is reached because the box is still up after Esc. Had Esc closed it, the result
    // would not be IDYES and this answer would be left over.
    driver_.Script().AnswerMessageBox(u"Replace", IDYES);
    EXPECT_EQ(MessageBox(owner_, u"Replace the entry?", u"Dictionary", MB_YESNO), IDYES);
}

TEST_F(DialogsTest, AnUnscriptedMessageBoxFailsTheTestAndReturns) {
    int answer = 0;
    // The driver answers with Cancel after reporting the failure, so that the calling code does
    // not hang in a modal loop. answer starts at 0, which shows that IDCANCEL really came from the
    // call.
    EXPECT_NONFATAL_FAILURE(answer = MessageBox(owner_, u"The disk is full.", u"Pennaro", MB_OKCANCEL),
                            "unscripted message box: \"The disk is full.\"");
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    INT_PTR dialogAnswer = 0;
    EXPECT_NONFATAL_FAILURE(dialogAnswer = DialogBox(HINSTANCE{}, u"910+0*10000", owner_, Ending()),
                            "unscripted dialog '910+0*10000': \"Options\"");
    EXPECT_EQ(dialogAnswer, IDCANCEL);
}

TEST_F(DialogsTest, AnUnusedAnswerFailsTheTest) {
    // The script reports its unused answers when it goes out of scope. The inner braces make that
    // happen inside the macro, where the failure is expected.
    EXPECT_NONFATAL_FAILURE(
        {
            ui_testing::ModalScript script;
            script.AnswerMessageBox(u"never shown", IDOK);
        },
        "unused modal answer: answer 1 to a message box with \"never shown\"");
    // The driver's own script is back in place.
    driver_.Script().AnswerMessageBox(u"", IDOK);
    EXPECT_EQ(MessageBox(owner_, u"Done.", u"Pennaro", MB_OK), IDOK);
}

TEST_F(DialogsTest, ADialogOpenedInsideAModalDialogGetsItsOwnAnswer) {
    // The answers are used in the order in which the loops ask for them. The first presses the
    // button that opens the inner dialog, the second belongs to that inner dialog, and the third
    // is taken once the outer loop runs again.
    driver_.Script()
        .PressOnDialog(u"900+0*10000", IDC_MORE)
        .OnDialog(u"910+0*10000", [&](HWND inner) {
            driver_.TypeText(u"x");
            EXPECT_FALSE(IsWindowEnabled(GetParent(inner)));  // the outer dialog is its owner
            driver_.Key(VK_RETURN);
        })
        .PressOnDialog(u"900+0*10000", IDOK);
    INT_PTR innerAnswer = 0;
    std::u16string innerText;
    const INT_PTR outer = DialogBox(HINSTANCE{}, u"900+0*10000", owner_, Ending([&](HWND dialog, int id) {
                                        if (id != IDC_MORE) return;
                                        // This call blocks inside the outer dialog's WM_COMMAND
                                        // handler until the inner dialog ends, so the line after
                                        // it can check that the outer one has been enabled again.
                                        innerAnswer = DialogBox(HINSTANCE{}, u"910+0*10000", dialog,
                                                                Ending([&](HWND inner, int innerId) {
                                                                    if (innerId == IDOK)
                                                                        innerText = GetWindowString(GetDlgItem(inner, IDC_NAME));
                                                                }));
                                        EXPECT_TRUE(IsWindowEnabled(dialog));
                                    }));
    EXPECT_EQ(outer, IDOK);
    EXPECT_EQ(innerAnswer, IDOK);
    EXPECT_EQ(innerText, u"x");
}

TEST_F(DialogsTest, AQuitPostedDuringAModalDialogEndsItAndReachesTheOuterLoop) {
    driver_.Script().OnDialog(u"", [](HWND) { PostQuitMessage(7); });
    // The modal loop gives 0, which is neither IDOK nor IDCANCEL, so a caller can tell a quit from
    // a button.
    EXPECT_EQ(DialogBox(HINSTANCE{}, u"900+0*10000", owner_, Ending()), 0);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    MSG msg;
    // The modal loop has to post WM_QUIT again after taking it, or the program's main loop would
    // never end. The exit code 7 must survive in wParam. PM_REMOVE keeps the message from reaching
    // a later loop.
    ASSERT_TRUE(PeekMessage(&msg, HWND{}, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(DialogsTest, KeyboardNavigation) {
    using Step = std::function<void()>;
    struct Row {
        const char* name;
        std::vector<Step> steps;  // each step is a separate answer: the loop runs between them
        int focusedId;
        std::function<void(HWND)> check;
    };
    // The key and its modifiers are captured by value, because the step runs long after this
    // lambda has returned. The same holds for the text in the next line.
    auto key = [this](UINT vk, unsigned modifiers = 0) { return Step([=, this] { driver_.Key(vk, modifiers); }); };
    auto type = [this](std::u16string text) { return Step([=, this] { driver_.TypeText(text); }); };
    // Six Tabs come back to IDC_NAME, so template 910 has six stops in its cycle, and the number
    // of key steps in these rows depends on that. Within the radio group, Down twice goes from
    // Small over Medium to Large, and Up from Small wraps to Large.
    const std::vector<Row> rows = {
        {"the first tab stop has the focus", {}, IDC_NAME, {}},
        {"Tab goes to the first control of the next group", {key(VK_TAB)}, IDC_SMALL, {}},
        {"Tab goes over the groups in order", {key(VK_TAB), key(VK_TAB), key(VK_TAB)}, IDC_NOTES, {}},
        {"Tab wraps around",
         {key(VK_TAB), key(VK_TAB), key(VK_TAB), key(VK_TAB), key(VK_TAB), key(VK_TAB)},
         IDC_NAME,
         {}},
        {"Shift+Tab goes back and wraps", {key(VK_TAB, kShift)}, IDCANCEL, {}},
        {"arrows move within a radio group and choose",
         {key(VK_TAB), key(VK_DOWN), key(VK_DOWN)},
         IDC_LARGE,
         [](HWND d) {
             // Moving by arrow also has to clear the button left behind: Medium was checked on the
             // way and must not stay so.
             EXPECT_EQ(IsDlgButtonChecked(d, IDC_LARGE), BST_CHECKED);
             EXPECT_EQ(IsDlgButtonChecked(d, IDC_SMALL), BST_UNCHECKED);
             EXPECT_EQ(IsDlgButtonChecked(d, IDC_MEDIUM), BST_UNCHECKED);
         }},
        {"arrows wrap within the group", {key(VK_TAB), key(VK_UP)}, IDC_LARGE, {}},
        {"a mnemonic on a static moves to the control after it", {key(VK_TAB), key('N', kAlt)}, IDC_NAME, {}},
        {"a mnemonic on a check box clicks it",
         {key('B', kAlt)},
         IDC_NAME,
         [](HWND d) { EXPECT_EQ(IsDlgButtonChecked(d, IDC_BOLD), BST_CHECKED); }},
        {"Enter in an edit that wants it adds a line",
         {key(VK_TAB), key(VK_TAB), key(VK_TAB), type(u"a"), key(VK_RETURN), type(u"b")},
         IDC_NOTES,
         [](HWND d) { EXPECT_EQ(GetWindowString(GetDlgItem(d, IDC_NOTES)), u"a\r\nb"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each step is queued as an answer of its own so that the loop handles one key, and moves
        // the focus, before the next key is sent. The step is copied into the handler.
        for (const Step& step : row.steps) driver_.Script().OnDialog(u"910+0*10000", [step](HWND) { step(); });
        int focused = 0;
        // The last answer looks at the focus after the loop has worked off the steps. It ends the
        // dialog with 42, which no button here returns, so that result proves that the dialog
        // lasted until this check. An empty check function tests as false and is skipped.
        driver_.Script().OnDialog(u"910+0*10000", [&](HWND d) {
            focused = GetDlgCtrlID(GetFocus());
            EXPECT_EQ(GetParent(GetFocus()), d);
            if (row.check) row.check(d);
            EndDialog(d, 42);
        });
        EXPECT_EQ(DialogBox(HINSTANCE{}, u"910+0*10000", owner_, Ending()), 42);
        EXPECT_EQ(focused, row.focusedId);
    }
}

TEST_F(DialogsTest, TheDefaultButtonCanChange) {
    driver_.Script().OnDialog(u"900+0*10000", [&](HWND d) {
        // DM_GETDEFID packs two values: the high word says that there is a default button and the
        // low word is its id.
        EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), static_cast<LRESULT>((DC_HASDEFID << 16) | IDOK));
        SendMessage(d, DM_SETDEFID, IDCANCEL, 0);
        EXPECT_EQ(SendMessage(d, DM_GETDEFID, 0, 0), static_cast<LRESULT>((DC_HASDEFID << 16) | IDCANCEL));
        // The style has to move along with the id: the old default becomes a plain push button and
        // the new one a default push button. BS_TYPEMASK leaves out the other style bits.
        EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));
        EXPECT_EQ(GetWindowLong(GetDlgItem(d, IDCANCEL), GWL_STYLE) & BS_TYPEMASK,
                  static_cast<LONG>(BS_DEFPUSHBUTTON));
        driver_.Key(VK_RETURN);  // from the edit: to the new default
    });
    EXPECT_EQ(DialogBox(HINSTANCE{}, u"900+0*10000", owner_, Ending()), IDCANCEL);
}

TEST_F(DialogsTest, DialogUnitsFollowTheTemplateFont) {
    // The low word is the horizontal base unit and the high word the vertical one, both in pixels
    // of the system font.
    const LONG system = GetDialogBaseUnits();
    EXPECT_GT(system & 0xFFFF, 0);
    EXPECT_GT(system >> 16, 0);
    const HWND dialog = CreateDialog(HINSTANCE{}, u"900+0*10000", owner_, Ending());
    ASSERT_TRUE(dialog);
    // MapDialogRect scales x by the base width / 4 and y by the base height / 8. With a base of 6
    // by 16, left 50 would become 75 and top 7 would become 14.
    RECT expected{50, 7, 190, 19};  // the edit's template rectangle
    ASSERT_TRUE(MapDialogRect(dialog, &expected));
    RECT actual;
    GetWindowRect(GetDlgItem(dialog, IDC_NAME), &actual);
    POINT topLeft{actual.left, actual.top};
    // GetWindowRect answers in screen coordinates, whereas the mapped template rectangle is
    // relative to the dialog's client area.
    ScreenToClient(dialog, &topLeft);
    EXPECT_EQ(topLeft.x, expected.left);
    EXPECT_EQ(topLeft.y, expected.top);
    EXPECT_EQ(actual.right - actual.left, expected.right - expected.left);
    // The 9-point font is smaller than the system font: fewer pixels a unit.
    RECT one{0, 0, 4, 8};
    // Four horizontal units make exactly one base width, so after mapping, one.right is the dialog
    // font's own base unit and can be compared with the system's low word.
    MapDialogRect(dialog, &one);
    EXPECT_LT(one.right, system & 0xFFFF);
    // The client area is the template's size.
    RECT client;
    GetClientRect(dialog, &client);
    // 200 by 70 is the size given in template 900. It describes the client area, so the caption
    // and the border come on top of it.
    RECT size{0, 0, 200, 70};
    MapDialogRect(dialog, &size);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    // Every control got the dialog's font.
    const LRESULT font = SendMessage(dialog, WM_GETFONT, 0, 0);
    EXPECT_NE(font, 0);
    EXPECT_EQ(SendDlgItemMessage(dialog, IDC_NAME, WM_GETFONT, 0, 0), font);
    EXPECT_EQ(SendDlgItemMessage(dialog, IDOK, WM_GETFONT, 0, 0), font);
    DestroyWindow(dialog);
}

TEST_F(DialogsTest, AChildTemplateMakesAModelessChild) {
    const HWND page = CreateDialog(HINSTANCE{}, u"920+0*10000", owner_, Ending());
    ASSERT_TRUE(page);
    // The same owner argument has two meanings. For a child template it is the parent, and for a
    // popup it is the owner, which GW_OWNER finds and IsChild does not.
    EXPECT_EQ(GetParent(page), owner_);
    EXPECT_TRUE(IsChild(owner_, page));
    EXPECT_TRUE(IsWindowVisible(page));
    // A modeless dialog sets the focus too, since Ending returns TRUE for WM_INITDIALOG.
    EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_NAME));
    const HWND popup = CreateDialog(HINSTANCE{}, u"900+0*10000", owner_, Ending());
    ASSERT_TRUE(popup);
    EXPECT_FALSE(IsChild(owner_, popup));
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner_);
    EXPECT_FALSE(IsWindowVisible(popup));  // its template is not WS_VISIBLE
    DestroyWindow(popup);
    DestroyWindow(page);
}

TEST_F(DialogsTest, InitialisationGetsTheParameterAndTheFocusRule) {
    struct Row {
        const char* name;
        INT_PTR answer;
        bool moveFocusItself;
        int focused;
    };
    const Row rows[] = {{"TRUE: the first tab stop", TRUE, false, IDC_NAME},
                        {"FALSE after moving the focus itself", FALSE, true, IDOK}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LPARAM seen = 0;
        int proposed = 0;
        int focused = 0;
        // The handler ends the dialog itself, because the procedure below handles nothing but
        // WM_INITDIALOG and would ignore a pressed button.
        driver_.Script().OnDialog(u"900+0*10000", [&](HWND d) {
            focused = GetDlgCtrlID(GetFocus());
            EndDialog(d, IDOK);
        });
        DialogBoxParam(HINSTANCE{}, u"900+0*10000", owner_,
                       [&](HWND d, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
                           if (message != WM_INITDIALOG) return FALSE;
                           seen = lParam;
                           // wParam is the control that the manager means to focus. It is IDC_NAME
                           // in both rows, whatever the procedure answers afterwards.
                           proposed = GetDlgCtrlID(HWND{static_cast<std::uint64_t>(wParam)});
                           // TRUE in lParam says that wParam is a window handle and not a
                           // direction. The procedure must then return FALSE, or the manager would
                           // move the focus back to the proposed control.
                           if (row.moveFocusItself) SendMessage(d, WM_NEXTDLGCTL, GetDlgItem(d, IDOK).Value(), TRUE);
                           return row.answer;
                       },
                       1234);
        EXPECT_EQ(seen, 1234);
        EXPECT_EQ(proposed, IDC_NAME);
        EXPECT_EQ(focused, row.focused);
    }
}

TEST_F(DialogsTest, DialogItemCalls) {
    const HWND dialog = CreateDialog(HINSTANCE{}, u"910+0*10000", owner_, Ending());
    ASSERT_TRUE(dialog);
    struct IntRow {
        const char16_t* text;
        BOOL isSigned;
        bool translated;
        UINT value;
    };
    // The rows test the edges of both ranges. 4294967295 is the largest unsigned value and one
    // more fails. 2147483648 is one too many for a signed number. Spaces around the digits are
    // accepted, but trailing letters and an empty text are not.
    const IntRow ints[] = {
        {u"42", FALSE, true, 42},         {u" 7 ", FALSE, true, 7},    {u"-5", TRUE, true, static_cast<UINT>(-5)},
        {u"-5", FALSE, false, 0},         {u"12a", TRUE, false, 0},    {u"", TRUE, false, 0},
        {u"4294967295", FALSE, true, 4294967295u}, {u"4294967296", FALSE, false, 0}, {u"2147483648", TRUE, false, 0},
    };
    for (const IntRow& row : ints) {
        SCOPED_TRACE(ui_testing::Utf8(row.text));
        SetDlgItemText(dialog, IDC_NAME, row.text);
        // The flag starts as the opposite of what is expected, so the check fails if the call does
        // not write it.
        BOOL translated = !row.translated;
        EXPECT_EQ(GetDlgItemInt(dialog, IDC_NAME, &translated, row.isSigned), row.value);
        EXPECT_EQ(translated != FALSE, row.translated);
    }
    SetDlgItemInt(dialog, IDC_NAME, static_cast<UINT>(-12), TRUE);
    EXPECT_EQ(GetWindowString(GetDlgItem(dialog, IDC_NAME)), u"-12");
    // The value is above 2147483647. Read as signed it would come out as -294967296, so this shows
    // that the last argument decides.
    SetDlgItemInt(dialog, IDC_NAME, 4000000000u, FALSE);
    EXPECT_EQ(GetWindowString(GetDlgItem(dialog, IDC_NAME)), u"4000000000");

    char16_t buffer[4];
    SetDlgItemText(dialog, IDC_NAME, u"abcdef");
    // A buffer of 4 holds three letters and the terminator. The count returned leaves the
    // terminator out.
    EXPECT_EQ(GetDlgItemText(dialog, IDC_NAME, buffer, 4), 3u);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    // There is no control 999. The buffer still held "abc", so the null in its first place shows
    // that the call clears it even when it fails.
    EXPECT_EQ(GetDlgItemText(dialog, 999, buffer, 4), 0u);
    EXPECT_EQ(buffer[0], u'\0');

    EXPECT_TRUE(CheckRadioButton(dialog, IDC_SMALL, IDC_LARGE, IDC_MEDIUM));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MEDIUM), BST_CHECKED);
    EXPECT_TRUE(CheckRadioButton(dialog, IDC_SMALL, IDC_LARGE, IDC_SMALL));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SMALL), BST_CHECKED);
    // Choosing Small has to clear Medium, which the call before had checked.
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MEDIUM), BST_UNCHECKED);
    EXPECT_TRUE(CheckDlgButton(dialog, IDC_BOLD, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_BOLD), BST_CHECKED);
    EXPECT_FALSE(CheckDlgButton(dialog, 999, BST_CHECKED));
    EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, IDC_BOLD)), IDC_BOLD);
    EXPECT_EQ(SendDlgItemMessage(dialog, IDC_BOLD, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
    DestroyWindow(dialog);
}

TEST_F(DialogsTest, CloseSendsCancelUnlessCancelIsDisabled) {
    std::vector<int> commands;
    // While Cancel is disabled, WM_CLOSE must do nothing, so the dialog stays and the loop asks
    // for the second answer. That one enables the button and closes again.
    driver_.Script().OnDialog(u"900+0*10000", [&](HWND d) {
        EnableWindow(GetDlgItem(d, IDCANCEL), FALSE);
        SendMessage(d, WM_CLOSE, 0, 0);
    });
    driver_.Script().OnDialog(u"900+0*10000", [&](HWND d) {
        // This is the proof that the first WM_CLOSE sent no command. It has to be checked before
        // the second close adds one.
        EXPECT_TRUE(commands.empty());
        EnableWindow(GetDlgItem(d, IDCANCEL), TRUE);
        SendMessage(d, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(DialogBox(HINSTANCE{}, u"900+0*10000", owner_, Ending([&](HWND, int id) {
                            // The edit and other controls may send WM_COMMAND as well, so the list
                            // keeps just the two ids that end the dialog.
                            if (id == IDOK || id == IDCANCEL) commands.push_back(id);
                        })),
              IDCANCEL);
    EXPECT_EQ(commands, std::vector<int>{IDCANCEL});
}

TEST_F(DialogsTest, ControlsOfTheProgramsOwnClassesAreMadeByName) {
    // The class must be registered before the dialog is created, because the template names it and
    // the manager looks it up while making the controls.
    RecordingClass gauge{u"PennaroGauge"};
    const HWND dialog = CreateDialog(HINSTANCE{}, u"931+0*10000", owner_, Ending());
    ASSERT_TRUE(dialog);
    const HWND control = GetDlgItem(dialog, 1050);
    ASSERT_TRUE(control);
    EXPECT_EQ(GetWindowString(control), u"gauge");
    const auto fonts = gauge.Log({WM_SETFONT});
    // The control hears of the font exactly once, and it is the same handle that the dialog itself
    // reports.
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(static_cast<LRESULT>(fonts[0].wParam), SendMessage(dialog, WM_GETFONT, 0, 0));
    // A null starting control asks for the first tab stop, so a control of the program's own class
    // takes part in Tab navigation like the built-in ones.
    EXPECT_EQ(GetNextDlgTabItem(dialog, HWND{}, FALSE), control);
    DestroyWindow(dialog);
    // A control whose class does not exist fails the whole dialog.
    EXPECT_FALSE(CreateDialog(HINSTANCE{}, u"930+0*10000", owner_, Ending()));
    // The failure comes before a modal loop starts, so no answer is queued. The owner must not be
    // left disabled by it.
    EXPECT_EQ(DialogBox(HINSTANCE{}, u"930+0*10000", owner_, Ending()), -1);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

}  // namespace
}  // namespace pennaro
