// The rich text control: streaming code page 932 text in and out,
// character formats on ranges, the event mask, and the view over it.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/mfc/led/RichEdit.h"
#include "platform/mfc/WinApp.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/tests/WindowTestSupport.h"

namespace pennaro {
namespace {

using ui_testing::UiDriver;

class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        parentWindow = CreateWindowEx(0, parentClass.Name(), u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                      HWND{}, HMENU{}, HINSTANCE{}, nullptr);
        ASSERT_TRUE(parentWindow);
        ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{0, 0, 300, 200},
                                   CWnd::FromHandle(parentWindow), 300));
        control.SetFocus();
        driver.RunUntilIdle();
        parentClass.On(WM_NOTIFY, [this](HWND, UINT, WPARAM, LPARAM lParam) -> LRESULT {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            notified.push_back(header->code);
            if (header->code == EN_SELCHANGE) lastChange = reinterpret_cast<const SELCHANGE*>(lParam)->chrg;
            return 0;
        });
        parentClass.Clear();
    }
    void TearDown() override {
        control.DestroyWindow();
        DestroyWindow(parentWindow);
    }
    std::vector<UINT> Notifications() const {
        std::vector<UINT> codes;
        for (const auto& r : parentClass.Log({WM_COMMAND, WM_NOTIFY})) {
            if (r.message == WM_COMMAND && (r.wParam & 0xFFFF) == 300) codes.push_back(static_cast<UINT>(r.wParam >> 16));
        }
        codes.insert(codes.end(), notified.begin(), notified.end());
        return codes;
    }

    UiDriver driver;
    CWinApp app{"Rich Test"};
    testing::RecordingClass parentClass{u"RichParent"};
    HWND parentWindow;
    CRichEditCtrl control;
    std::vector<UINT> notified;  // WM_NOTIFY codes, read when they came
    CHARRANGE lastChange;
};

// Hands out (or takes) a byte string three bytes at a time, so that
// double-byte characters are split between calls.
struct Bytes {
    std::string data;
    std::size_t at = 0;
    static DWORD Read(std::uintptr_t cookie, BYTE* buffer, LONG room, LONG* done) {
        auto* self = reinterpret_cast<Bytes*>(cookie);
        const std::size_t n = std::min<std::size_t>({3, static_cast<std::size_t>(room), self->data.size() - self->at});
        std::memcpy(buffer, self->data.data() + self->at, n);
        self->at += n;
        *done = static_cast<LONG>(n);
        return 0;
    }
    static DWORD Write(std::uintptr_t cookie, BYTE* buffer, LONG bytes, LONG* done) {
        auto* self = reinterpret_cast<Bytes*>(cookie);
        const LONG n = std::min<LONG>(bytes, 3);
        self->data.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
        *done = n;
        return 0;
    }
};

TEST_F(RichEditTest, StreamingRoundTripsCodePage932Text) {
    const std::u16string wide = u"日本語のテキスト、English too.\r\n二行目ｶﾅ";
    Bytes in{ConvertWideToNarrow(wide, 932)};
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<std::uintptr_t>(&in);
    stream.pfnCallback = &Bytes::Read;
    EXPECT_EQ(control.StreamIn(SF_TEXT, stream), static_cast<long>(wide.size()));
    EXPECT_EQ(GetWindowString(control.m_hWnd), wide);
    Bytes out;
    stream.dwCookie = reinterpret_cast<std::uintptr_t>(&out);
    stream.pfnCallback = &Bytes::Write;
    EXPECT_EQ(control.StreamOut(SF_TEXT, stream), static_cast<long>(in.data.size()));
    EXPECT_EQ(out.data, in.data);
    // The selection alone, out and in.
    control.SetSel(3, 8);
    Bytes part;
    stream.dwCookie = reinterpret_cast<std::uintptr_t>(&part);
    control.StreamOut(SF_TEXT | SFF_SELECTION, stream);
    EXPECT_EQ(ConvertNarrowToWide(part.data, 932), u"のテキスト");
    Bytes replacement{ConvertWideToNarrow(u"訳", 932)};
    stream.dwCookie = reinterpret_cast<std::uintptr_t>(&replacement);
    stream.pfnCallback = &Bytes::Read;
    control.StreamIn(SF_TEXT | SFF_SELECTION, stream);
    CStringW text;
    control.GetTextRange(0, 6, text);
    EXPECT_EQ(std::u16string(text.GetString()), u"日本語訳、E");
}

TEST_F(RichEditTest, ACharacterFormatSetOnARangeShowsInTheDisplayList) {
    control.SetWindowText(u"plain BOLD plain");
    CHARFORMAT format;
    format.dwMask = CFM_BOLD | CFM_COLOR | CFM_FACE | CFM_SIZE;
    format.dwEffects = CFE_BOLD;
    format.crTextColor = RGB(255, 0, 0);
    format.yHeight = 240;  // 12 points: 16 pixels
    std::u16string(u"Test Face").copy(format.szFaceName, 9);
    control.SetSel(6, 10);
    ASSERT_TRUE(control.SetSelectionCharFormat(format));
    CHARFORMAT read;
    EXPECT_TRUE(control.GetSelectionCharFormat(read) & CFM_BOLD);
    EXPECT_EQ(read.dwEffects & CFE_BOLD, CFE_BOLD);
    EXPECT_EQ(read.crTextColor, RGB(255, 0, 0));
    EXPECT_EQ(read.yHeight, 240);
    control.SetSel(0, 0);
    control.GetSelectionCharFormat(read);
    EXPECT_EQ(read.dwEffects & CFE_BOLD, 0u);
    control.Invalidate();
    control.UpdateWindow();
    std::vector<DrawCommand> texts;
    for (const DrawCommand& c : RecordedDisplayList(control.m_hWnd))
        if (c.kind == DrawCommand::Text) texts.push_back(c);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, u"plain ");
    EXPECT_EQ(texts[1].text, u"BOLD");
    EXPECT_EQ(texts[1].face, u"Test Face");
    EXPECT_EQ(texts[1].height, -16);
    EXPECT_EQ(texts[1].weight, FW_BOLD);
    EXPECT_EQ(texts[1].color, RGB(255, 0, 0));
    EXPECT_NE(texts[0].weight, FW_BOLD);
    EXPECT_EQ(texts[2].text, u" plain");
    EXPECT_EQ(texts[2].color, texts[0].color);
    // Everything: the whole text takes the colour, the bold run stays bold.
    CHARFORMAT blue;
    blue.dwMask = CFM_COLOR;
    blue.crTextColor = RGB(0, 0, 255);
    SendMessage(control.m_hWnd, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&blue));
    control.Invalidate();
    control.UpdateWindow();
    texts.clear();
    for (const DrawCommand& c : RecordedDisplayList(control.m_hWnd))
        if (c.kind == DrawCommand::Text) texts.push_back(c);
    ASSERT_EQ(texts.size(), 3u);
    for (const DrawCommand& c : texts) EXPECT_EQ(c.color, RGB(0, 0, 255)) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(texts[1].weight, FW_BOLD);
}

TEST_F(RichEditTest, SelectionAndChangeNotificationsFollowTheEventMask) {
    control.SetWindowText(u"some text");
    parentClass.Clear();
    control.SetSel(1, 3);
    driver.TypeText(u"x");
    driver.RunUntilIdle();
    EXPECT_EQ(Notifications(), std::vector<UINT>{});
    EXPECT_EQ(control.SetEventMask(ENM_SELCHANGE), ENM_NONE);
    control.SetSel(2, 4);
    ASSERT_EQ(Notifications(), std::vector<UINT>{EN_SELCHANGE});
    EXPECT_EQ(lastChange.cpMin, 2);
    EXPECT_EQ(lastChange.cpMax, 4);
    parentClass.Clear();
    notified.clear();
    control.SetSel(2, 4);  // the same selection: no news
    EXPECT_EQ(Notifications(), std::vector<UINT>{});
    control.SetEventMask(ENM_SELCHANGE | ENM_CHANGE);
    driver.TypeText(u"y");
    driver.RunUntilIdle();
    const std::vector<UINT> codes = Notifications();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_SELCHANGE), 1);
    EXPECT_EQ(GetWindowString(control.m_hWnd), u"sxytext");
    EXPECT_EQ(control.GetEventMask(), ENM_SELCHANGE | ENM_CHANGE);
}

TEST_F(RichEditTest, LimitsReadOnlyUndoAndPasteAnswerAsAnEditDoes) {
    control.LimitText(5);
    driver.TypeText(u"abcdefg");
    driver.RunUntilIdle();
    EXPECT_EQ(GetWindowString(control.m_hWnd), u"abcde");
    EXPECT_TRUE(control.CanUndo());
    EXPECT_TRUE(control.Undo());
    EXPECT_EQ(GetWindowString(control.m_hWnd), u"");
    EXPECT_TRUE(control.CanRedo());
    control.SetReadOnly(TRUE);
    EXPECT_TRUE(GetWindowLong(control.m_hWnd, GWL_STYLE) & ES_READONLY);
    driver.TypeText(u"z");
    driver.RunUntilIdle();
    EXPECT_EQ(GetWindowString(control.m_hWnd), u"");
    EXPECT_FALSE(control.CanPaste());
    control.SetReadOnly(FALSE);
    WriteClipboardText(parentWindow, u"clip");
    EXPECT_TRUE(control.CanPaste());
    control.Paste();
    EXPECT_EQ(GetWindowString(control.m_hWnd), u"clip");
    EXPECT_EQ(control.SetBackgroundColor(FALSE, RGB(1, 2, 3)), GetSysColor(COLOR_WINDOW));
    control.Invalidate();
    control.UpdateWindow();
    const auto list = RecordedDisplayList(control.m_hWnd);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().kind, DrawCommand::Fill);
    EXPECT_EQ(list.front().color, RGB(1, 2, 3));
}

TEST_F(RichEditTest, TheRichEditViewsWindowIsTheControl) {
    auto* view = new CRichEditView;
    ASSERT_TRUE(view->Create(nullptr, u"", WS_VISIBLE, RECT{0, 0, 200, 100}, CWnd::FromHandle(parentWindow), 301));
    char16_t className[32] = {};
    GetClassName(view->m_hWnd, className, 32);
    EXPECT_EQ(std::u16string(className), RICHEDIT_CLASSW);
    view->GetRichEditCtrl().ReplaceSel(u"composed");
    EXPECT_EQ(GetWindowString(view->m_hWnd), u"composed");
    view->DestroyWindow();  // the view deletes itself
}

}  // namespace
}  // namespace pennaro
