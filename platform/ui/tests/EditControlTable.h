#pragma once
// The edit control's table: what an edit window answers to typing, the
// clipboard, undo, the narrow text calls, the line calls, scrolling,
// read-only, words, the mouse and focus. The standard "Edit" control and
// the text kit's edit window both run it (INSTANTIATE_TEST_SUITE_P with
// their makers); a row that depends on the window's own behaviour says
// what each answers.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/tests/WindowTestSupport.h"

namespace pennaro {

// Makes an edit window with id 100 at (10, 10), 300 wide, as a child of
// `parent`.
struct EditMaker {
    const char* name;
    HWND (*make)(HWND parent, DWORD style, const char16_t* text, int height);
    bool kit;
};

inline std::ostream& operator<<(std::ostream& out, const EditMaker& maker) { return out << maker.name; }

}  // namespace pennaro

namespace pennaro {
namespace {

using testing::RecordingClass;
using ui_testing::kControl;
using ui_testing::kShift;
using ui_testing::UiDriver;

class EditsTest : public ::testing::TestWithParam<EditMaker> {
protected:
    // Rows whose answer is the control's own behaviour (marked "kit:"
    // where the text kit's edit window answers otherwise).
    bool Kit() const { return GetParam().kit; }

    void SetUp() override {
        parent_ = parentClass_.Create({}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
        ASSERT_TRUE(parent_);
        SetActiveWindow(parent_);
    }
    void TearDown() override { DestroyWindow(parent_); }

    HWND Make(DWORD style, const char16_t* text = u"", int height = 20) {
        const HWND edit = GetParam().make(parent_, WS_CHILD | WS_VISIBLE | WS_BORDER | style, text, height);
        EXPECT_TRUE(edit);
        SetFocus(edit);
        parentClass_.Clear();
        return edit;
    }

    std::vector<UINT> Notifications() const {
        std::vector<UINT> codes;
        for (const auto& r : parentClass_.Log({WM_COMMAND}))
            if ((r.wParam & 0xFFFF) == 100) codes.push_back(static_cast<UINT>(r.wParam >> 16));
        return codes;
    }
    int Count(UINT code) const {
        const auto codes = Notifications();
        return static_cast<int>(std::count(codes.begin(), codes.end(), code));
    }
    void Type(std::u16string_view text) {
        driver_.TypeText(text);
        driver_.RunUntilIdle();
    }
    void Key(UINT key, unsigned modifiers = 0) {
        driver_.Key(key, modifiers);
        driver_.RunUntilIdle();
    }
    static std::pair<DWORD, DWORD> Selection(HWND edit) {
        DWORD start = 0;
        DWORD end = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    UiDriver driver_;
    RecordingClass parentClass_{u"EditParent"};
    HWND parent_;
};

TEST_P(EditsTest, TypingPastTheLimitIsRefused) {
    const HWND edit = Make(ES_AUTOHSCROLL);
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), static_cast<LRESULT>(kEditDefaultLimit));
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 3);
    Type(u"abcd");
    EXPECT_EQ(GetWindowString(edit), u"abc");
    EXPECT_EQ(Count(EN_MAXTEXT), 1);
    EXPECT_EQ(Count(EN_CHANGE), 3);
    // EN_UPDATE comes before each EN_CHANGE.
    const auto codes = Notifications();
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], EN_UPDATE);
    EXPECT_EQ(codes[1], EN_CHANGE);
    EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    SendMessage(edit, EM_SETMODIFY, FALSE, 0);
    EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    SendMessage(edit, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), static_cast<LRESULT>(kEditMaximumLimit));
}

TEST_P(EditsTest, APasteLongerThanTheLimitIsCutAtACharacterBoundary) {
    struct Row {
        const char* name;
        std::u16string clipboard;
        std::size_t limit;
        std::u16string expected;
        bool maxText;
    };
    const Row rows[] = {
        {"a surrogate pair is not split", u"abcd\U00020BB7e", 5, u"xabcd", true},
        {"it fits", u"ab", 5, u"xab", false},
        {"a single line takes the first line", u"one\r\ntwo", 20, u"xone", false},
        {"Japanese text", u"日本語です", 4, u"x日本語", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HWND edit = Make(ES_AUTOHSCROLL, u"x");
        SendMessage(edit, EM_LIMITTEXT, row.limit, 0);
        SendMessage(edit, EM_SETSEL, 1, 1);
        ASSERT_TRUE(WriteClipboardText(parent_, row.clipboard));
        Key('V', kControl);
        EXPECT_EQ(GetWindowString(edit), row.expected);
        EXPECT_EQ(Count(EN_MAXTEXT), row.maxText ? 1 : 0);
        DestroyWindow(edit);
    }
}

TEST_P(EditsTest, UndoAfterAPaste) {
    const HWND edit = Make(ES_AUTOHSCROLL, u"hello");
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    SendMessage(edit, EM_SETSEL, 5, 5);
    WriteClipboardText(parent_, u" world");
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowString(edit), u"hello world");
    EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessage(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(GetWindowString(edit), u"hello");
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{5, 5}));
    if (Kit()) {
        // kit: many levels; Ctrl+Z undoes further (nothing left), Ctrl+Y redoes.
        Key('Z', kControl);
        EXPECT_EQ(GetWindowString(edit), u"hello");
        Key('Y', kControl);
    } else {
        Key('Z', kControl);  // one level: undoing the undo redoes
    }
    EXPECT_EQ(GetWindowString(edit), u"hello world");
    SendMessage(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessage(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(GetWindowString(edit), u"hello world");
}

TEST_P(EditsTest, NarrowTextIsNeverCutInsideACharacter) {
    const HWND edit = Make(ES_AUTOHSCROLL, u"日本語");
    EXPECT_EQ(GetWindowTextLengthA(edit), 6);
    struct Row {
        int buffer;
        std::string expected;
    };
    const Row rows[] = {{7, "\x93\xfa\x96\x7b\x8c\xea"}, {6, "\x93\xfa\x96\x7b"}, {2, ""}, {3, "\x93\xfa"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.buffer);
        std::string buffer(static_cast<std::size_t>(row.buffer), '\x7f');
        const int copied = GetWindowTextA(edit, buffer.data(), row.buffer);
        EXPECT_EQ(copied, static_cast<int>(row.expected.size()));
        EXPECT_EQ(std::string(buffer.c_str()), row.expected);
    }
}

TEST_P(EditsTest, LinesOfAMultiLineText) {
    const HWND edit = Make(ES_MULTILINE | ES_AUTOVSCROLL, u"ab\r\ncde\r\n\r\nf", 60);
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 4);
    struct Row {
        int offset;
        LRESULT line;
        LRESULT length;
    };
    const Row rows[] = {{0, 0, 2}, {2, 0, 2}, {4, 1, 3}, {7, 1, 3}, {9, 2, 0}, {11, 3, 1}, {12, 3, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(row.offset), 0), row.line);
        EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, static_cast<WPARAM>(row.offset), 0), row.length);
    }
    const LRESULT starts[] = {0, 4, 9, 11};
    for (int line = 0; line < 4; ++line) EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, line, 0), starts[line]);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 4, 0), -1);
    SendMessage(edit, EM_SETSEL, 5, 5);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 4);
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
    char16_t line[8] = {};
    line[0] = 8;  // the buffer's size goes in its first unit
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 3);
    EXPECT_EQ(std::u16string(line, 3), u"cde");
    // The same text in a single-line edit is one line (up to the break).
    const HWND single = Make(ES_AUTOHSCROLL, u"ab\r\ncde");
    EXPECT_EQ(GetWindowString(single), u"ab");
    EXPECT_EQ(SendMessage(single, EM_GETLINECOUNT, 0, 0), 1);
    // Arrows move over CR LF as one step; Up and Down keep the column.
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 2, 2);
    Key(VK_RIGHT);
    EXPECT_EQ(Selection(edit).first, 4u);
    Key(VK_LEFT);
    EXPECT_EQ(Selection(edit).first, 2u);
    SendMessage(edit, EM_SETSEL, 5, 5);
    Key(VK_UP);
    EXPECT_EQ(Selection(edit).first, 1u);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(Selection(edit).first, 9u);
}

TEST_P(EditsTest, ScrollingFollowsTheCaret) {
    std::u16string text;
    for (int i = 0; i < 20; ++i) text += u"line\r\n";
    const HWND edit = Make(ES_MULTILINE | ES_AUTOVSCROLL, text.c_str(), 40);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_TRUE(SendMessage(edit, EM_LINESCROLL, 0, 5));
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
    SendMessage(edit, EM_SETSEL, 0, 0);
    SendMessage(edit, EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    Key(0x23 /* End */, kControl);
    EXPECT_GT(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 15);
}

TEST_P(EditsTest, AReadOnlyEditRefusesTypingButCopies) {
    const HWND edit = Make(ES_AUTOHSCROLL | ES_READONLY, u"abc");
    Type(u"x");
    Key(VK_DELETE);
    Key(VK_BACK);
    EXPECT_EQ(GetWindowString(edit), u"abc");
    EXPECT_EQ(Count(EN_CHANGE), 0);
    SendMessage(edit, EM_SETSEL, 0, 2);
    Key('C', kControl);
    EXPECT_EQ(ReadClipboardText(parent_), u"ab");
    SendMessage(edit, WM_CUT, 0, 0);
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(GetWindowString(edit), u"abc");
    SendMessage(edit, EM_SETREADONLY, FALSE, 0);
    EXPECT_FALSE(GetWindowLong(edit, GWL_STYLE) & ES_READONLY);
    SendMessage(edit, EM_SETSEL, 3, 3);
    Type(u"d");
    EXPECT_EQ(GetWindowString(edit), u"abcd");
}

TEST_P(EditsTest, WordsEndWhereTheCharacterClassChanges) {
    const HWND edit = Make(ES_AUTOHSCROLL, u"日本語のテキスト abc");
    SendMessage(edit, EM_SETSEL, 0, 0);
    std::vector<DWORD> stops;
    for (int i = 0; i < 4; ++i) {
        Key(VK_RIGHT, kControl);
        stops.push_back(Selection(edit).second);
    }
    EXPECT_EQ(stops, (std::vector<DWORD>{3, 4, 9, 12}));
    Key(VK_LEFT, kControl | kShift);
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{9, 12}));
    Key(VK_LEFT, kControl | kShift);
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{4, 12}));
    Key(VK_BACK);
    EXPECT_EQ(GetWindowString(edit), u"日本語の");
    Key(0x24 /* Home */, kShift);
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 4}));
    Key('X', kControl);
    EXPECT_EQ(GetWindowString(edit), u"");
    EXPECT_EQ(ReadClipboardText(parent_), u"日本語の");
}

TEST_P(EditsTest, MouseSelectionAndTheCaret) {
    const HWND edit = Make(ES_AUTOHSCROLL, u"abc def");
    EXPECT_EQ(CaretWindow(), edit);
    EXPECT_TRUE(CaretVisible());
    driver_.DoubleClick(edit, POINT{3, 5});
    driver_.RunUntilIdle();
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 3}));
    driver_.Drag(edit, POINT{1, 5}, POINT{290, 5});
    driver_.RunUntilIdle();
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 7}));
    POINT end;
    ASSERT_TRUE(GetCaretPos(&end));
    SendMessage(edit, EM_SETSEL, 0, 0);
    POINT start;
    GetCaretPos(&start);
    EXPECT_LT(start.x, end.x);
    // Focus moves away: the caret goes and the parent hears of it.
    const HWND other = Make(0, u"");
    EXPECT_EQ(CaretWindow(), other);
    (void)edit;
}

TEST_P(EditsTest, FocusNotificationsAndTheMultiLineStyleSwitchedAtRunTime) {
    const HWND edit = Make(ES_AUTOHSCROLL, u"a");
    SetFocus(parent_);
    SetFocus(edit);
    EXPECT_EQ(Notifications(), (std::vector<UINT>{EN_KILLFOCUS, EN_SETFOCUS}));
    SendMessage(edit, EM_SETSEL, 1, 1);
    Key(VK_RETURN);
    EXPECT_EQ(GetWindowString(edit), u"a");
    SetWindowLong(edit, GWL_STYLE, GetWindowLong(edit, GWL_STYLE) | static_cast<LONG>(ES_MULTILINE));
    Type(u"\rb");
    EXPECT_EQ(GetWindowString(edit), u"a\r\nb");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL, DLGC_HASSETSEL);
}

}  // namespace
}  // namespace pennaro
