// A kit view in a frame of the class framework, driven as a user would:
// typing and navigation, the Edit commands with their update handlers and
// undo names, the shared clipboard, a pasted file list, a vetoing marker
// owner, and printing page by page.
#include <gtest/gtest.h>

#include <cstring>

#include "KitWindows.h"
#include "platform/led/FlavorPackage.h"
#include "platform/mfc/WinApp.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/Printer.h"
#include "platform/ui/Sounds.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

using ui_testing::kControl;
using ui_testing::kShift;
using ui_testing::UiDriver;

// Records what an update handler said.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override {
        enabled = on;
        m_bEnableChanged = TRUE;
    }
    BOOL enabled = FALSE;
};

class ViewBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Kit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 420, 320}));
        view = new KitView;
        ASSERT_TRUE(view->Create(nullptr, u"", WS_VISIBLE, RECT{0, 0, 300, 200}, frame, AFX_IDW_PANE_FIRST));
        LOGFONTW font;
        font.lfHeight = -12;
        const Led::FontSpecification spec(font);
        view->SetDefaultFont(Led::IncrementalFontSpecification(spec));
        frame->SetActiveView(view);
        view->SetFocus();
        driver.RunUntilIdle();
    }
    void TearDown() override {
        frame->DestroyWindow();
        MSG msg;
        while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    std::u16string Text() const { return view->fStore.GetAllText(); }
    std::pair<std::size_t, std::size_t> Selection() const {
        return {view->GetSelectionStart(), view->GetSelectionEnd()};
    }
    void Key(UINT key, unsigned modifiers = 0) {
        driver.Key(key, modifiers);
        driver.RunUntilIdle();
    }
    void Type(std::u16string_view text) {
        driver.TypeText(text);
        driver.RunUntilIdle();
    }
    void Command(UINT id) {
        frame->SendMessage(WM_COMMAND, id, 0);
        driver.RunUntilIdle();
    }
    bool Enabled(UINT id) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, TRUE);
        return ui.enabled != FALSE;
    }
    std::u16string UndoName() const { return view->fHandler.GetUndoCmdName(); }

    UiDriver driver;
    CWinApp app{"Kit Test"};
    CFrameWnd* frame = nullptr;
    KitView* view = nullptr;
};

TEST_F(ViewBridgeTest, TypingAndShiftAndControlNavigationInEnglishAndJapanese) {
    Type(u"Hello 日本語のテキスト");
    EXPECT_EQ(Text(), u"Hello 日本語のテキスト");
    EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{14, 14}));
    // Control+Left stops where the character class changes.
    std::vector<std::size_t> stops;
    for (int i = 0; i < 4; ++i) {
        Key(VK_LEFT, kControl);
        stops.push_back(view->GetSelectionStart());
    }
    EXPECT_EQ(stops, (std::vector<std::size_t>{10, 9, 6, 0}));
    Key(VK_RIGHT, kControl | kShift);
    EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{0, 6}));
    Key(VK_RIGHT, kShift);
    Key(VK_RIGHT, kShift);
    EXPECT_EQ(view->GetSelectedText(), u"Hello 日本");
    Key(VK_END);
    EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{14, 14}));
    Key(VK_HOME, kShift);
    EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{0, 14}));
    Key(VK_RIGHT);  // collapses to the end
    Key(VK_BACK);
    Key(VK_LEFT);
    Key(VK_DELETE);
    EXPECT_EQ(Text(), u"Hello 日本語のテキ");
    Key(VK_RETURN);
    Type(u"次");
    EXPECT_EQ(Text(), u"Hello 日本語のテキ\n次");
    // Up and Down keep the column: after "次", 12 pixels in, is after "He"
    // on the row above.
    Key(VK_UP);
    EXPECT_EQ(view->GetSelectionStart(), 2u);
    Key(VK_DOWN);
    EXPECT_EQ(view->GetSelectionStart(), 14u);
    // The caret follows the selection's active end.
    POINT caret;
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, 12);
    EXPECT_EQ(CaretWindow(), view->m_hWnd);
}

TEST_F(ViewBridgeTest, EditCommandsGoThroughTheSharedClipboardWithTheirUndoNames) {
    Type(u"one two");
    EXPECT_EQ(UndoName(), u"Typing");
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    EXPECT_TRUE(Enabled(ID_EDIT_SELECT_ALL));
    view->SetSelection(0, 3);
    EXPECT_TRUE(Enabled(ID_EDIT_CUT));
    Command(ID_EDIT_CUT);
    EXPECT_EQ(Text(), u"two");  // smart cut: the blank after the word goes too
    EXPECT_EQ(UndoName(), u"Cut");
    EXPECT_EQ(ReadClipboardText(frame->m_hWnd), u"one");
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    view->SetSelection(3, 3);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(Text(), u"two one");  // smart paste: a blank between two words
    EXPECT_EQ(UndoName(), u"Paste");
    Command(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{0, 7}));
    Command(ID_EDIT_CLEAR);
    EXPECT_EQ(Text(), u"");
    EXPECT_EQ(UndoName(), u"Clear");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), u"two one");
    EXPECT_EQ(UndoName(), u"Paste");
    EXPECT_EQ(view->fHandler.GetRedoCmdName(), u"Clear");
    Command(ID_EDIT_REDO);
    EXPECT_EQ(Text(), u"");

    // Both text flavours on the clipboard: the Unicode one is taken.
    ASSERT_TRUE(OpenClipboard(frame->m_hWnd));
    EmptyClipboard();
    const std::u16string wide = u"ワイド";
    HGLOBAL unicode = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * 2);
    std::memcpy(GlobalLock(unicode), wide.c_str(), (wide.size() + 1) * 2);
    GlobalUnlock(unicode);
    SetClipboardData(CF_UNICODETEXT, unicode);
    const char narrow[] = "narrow";
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, sizeof narrow);
    std::memcpy(GlobalLock(text), narrow, sizeof narrow);
    GlobalUnlock(text);
    SetClipboardData(CF_TEXT, text);
    CloseClipboard();
    Key('V', kControl);
    EXPECT_EQ(Text(), u"ワイド");
    // Nothing on the clipboard: Paste is disabled.
    OpenClipboard(frame->m_hWnd);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
}

TEST_F(ViewBridgeTest, ClicksSelectWordsAndRowsAndADragBelowTheWindowScrollsOnTheTimer) {
    std::u16string text = u"first 日本語 row";
    for (int i = 1; i < 40; ++i) text += u"\nrow " + ConvertNarrowToWide(std::to_string(i), 932);
    view->fStore.Replace(0, 0, text);
    driver.RunUntilIdle();
    // 6-pixel halves: x 40 is inside "日本語" (from 36 to 72).
    driver.Click(view->m_hWnd, POINT{40, 5});
    driver.RunUntilIdle();
    EXPECT_EQ(view->GetClickCount(), 1);
    EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{6, 6}));
    driver.Click(view->m_hWnd, POINT{40, 5});
    driver.RunUntilIdle();
    EXPECT_EQ(view->GetSelectedText(), u"日本語");
    driver.Click(view->m_hWnd, POINT{40, 5});
    driver.RunUntilIdle();
    EXPECT_EQ(view->GetClickCount(), 3);
    EXPECT_EQ(view->GetSelectedText(), u"first 日本語 row\n");
    // Past the double-click time a click counts as a first one again.
    driver.AdvanceClock(Led::kDoubleClickTimeMs + 1);
    driver.Click(view->m_hWnd, POINT{40, 5});
    driver.RunUntilIdle();
    EXPECT_EQ(view->GetClickCount(), 1);

    // A press, then the mouse held below the window: each timer tick
    // scrolls a row and the selection follows; the release stops it.
    RECT client;
    GetClientRect(view->m_hWnd, &client);
    const std::size_t rowsShown = static_cast<std::size_t>(client.bottom / 15);
    ASSERT_LT(rowsShown + 5, 40u);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 5));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, static_cast<WORD>(client.bottom + 10)));
    EXPECT_TRUE(view->IsDragSelecting());
    EXPECT_EQ(view->GetTopRowInWindow(), 0u);
    driver.AdvanceClock(3 * Led::TextInteractor::kAutoScrollIntervalMs);
    EXPECT_EQ(view->GetTopRowInWindow(), 3u);
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(0, static_cast<WORD>(client.bottom + 10)));
    driver.RunUntilIdle();
    EXPECT_FALSE(view->IsDragSelecting());
    // The selection runs from the press to the bottom of the scrolled window.
    EXPECT_EQ(view->GetSelectionStart(), 0u);
    EXPECT_GE(view->GetImager().GetRowContainingPosition(view->GetSelectionEnd()), 3 + rowsShown - 1);
    driver.AdvanceClock(10 * Led::TextInteractor::kAutoScrollIntervalMs);
    EXPECT_EQ(view->GetTopRowInWindow(), 3u);
}

TEST_F(ViewBridgeTest, AReplaceInTheViewIsUndoneByOneUndoCommand) {
    Type(u"a cat, a Cat, a cattle");
    Led::SearchParameters cat{u"cat", true, true, false};
    EXPECT_EQ(view->InteractiveReplace(cat, u"dog", true), 2u);
    EXPECT_EQ(Text(), u"a dog, a dog, a cattle");
    EXPECT_EQ(UndoName(), u"Replace");
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), u"a cat, a Cat, a cattle");
    EXPECT_EQ(UndoName(), u"Typing");
    Command(ID_EDIT_REDO);
    EXPECT_EQ(Text(), u"a dog, a dog, a cattle");
}

// Reads files through the hook, and records which.
class RecordingInternalizer : public Led::FlavorPackageInternalizer {
public:
    using FlavorPackageInternalizer::FlavorPackageInternalizer;
    bool InternalizeFlavor_FILEData(const std::filesystem::path& file, std::size_t from, std::size_t to) override {
        files.push_back(file.filename().string());
        return FlavorPackageInternalizer::InternalizeFlavor_FILEData(file, from, to);
    }
    std::vector<std::string> files;
};

TEST_F(ViewBridgeTest, APastedFileListIsReadThroughTheFileHook) {
    const std::filesystem::path folder = MakeTestFolder("drop");
    WriteTestFile((folder / "a.txt").string(), ConvertWideToNarrow(u"日本語\r\n", 932));
    WriteTestFile((folder / "b.txt").string(), "second");
    const std::vector<std::uint8_t> block = Led::MakeDropFiles({folder / "a.txt", folder / "b.txt"});
    ASSERT_TRUE(OpenClipboard(frame->m_hWnd));
    EmptyClipboard();
    HGLOBAL files = GlobalAlloc(GMEM_MOVEABLE, block.size());
    std::memcpy(GlobalLock(files), block.data(), block.size());
    GlobalUnlock(files);
    SetClipboardData(CF_HDROP, files);
    CloseClipboard();
    auto internalizer = std::make_shared<RecordingInternalizer>(view->Editor());
    view->SetInternalizer(internalizer);
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(internalizer->files, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(Text(), u"日本語\nsecond");
    EXPECT_EQ(Selection(), (std::pair<std::size_t, std::size_t>{10, 10}));
}

// Refuses every typed "x".
class NoX : public Led::MarkerOwner {
public:
    explicit NoX(Led::TextStore& store) : fStore(store) { store.AddMarkerOwner(this); }
    ~NoX() override { fStore.RemoveMarkerOwner(this); }
    Led::TextStore* PeekAtTextStore() const override { return &fStore; }
    void AboutToUpdateText(const Led::UpdateInfo& update) override {
        if (update.fTextInserted == u"x") throw std::runtime_error("no x");
    }

private:
    Led::TextStore& fStore;
};

TEST_F(ViewBridgeTest, AVetoedCharacterBeepsAndLeavesTheTextUnchanged) {
    Type(u"ab");
    NoX veto(view->fStore);
    const int beeps = MessageBeepCount();
    Type(u"x");
    EXPECT_EQ(Text(), u"ab");
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
    Type(u"c");
    EXPECT_EQ(Text(), u"abc");
}

TEST_F(ViewBridgeTest, PrintingALongTextBreaksPagesBetweenRows) {
    std::u16string text;
    for (int i = 0; i < 1000; ++i) text += (i ? u"\nline " : u"line ") + ConvertNarrowToWide(std::to_string(i), 932);
    view->fStore.Replace(0, 0, text);
    ForgetPrintedDocuments();
    HDC printer = CreateDC(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(printer);
    CDC dc;
    dc.Attach(printer);
    // By hand: the page is VERTRES high less half an inch above and below;
    // every row is 15 pixels (em 12 plus 3), so a page holds that over 15.
    const int pageHeight = GetDeviceCaps(printer, VERTRES) - GetDeviceCaps(printer, LOGPIXELSY);
    const std::size_t perPage = static_cast<std::size_t>(pageHeight / 15);
    ASSERT_GT(perPage, 300u);
    ASSERT_LT(perPage, 500u);
    DOCINFO info;
    info.lpszDocName = u"kit";
    ASSERT_GT(StartDoc(printer, &info), 0);
    CPrintInfo print;
    view->OnBeginPrinting(&dc, &print);
    for (print.m_nCurPage = 1;; ++print.m_nCurPage) {
        view->OnPrepareDC(&dc, &print);
        if (!print.m_bContinuePrinting) break;
        StartPage(printer);
        view->OnPrint(&dc, &print);
        EndPage(printer);
        ASSERT_LT(print.m_nCurPage, 10u);
    }
    const std::vector<std::size_t> starts = view->GetPageStarts();
    view->OnEndPrinting(&dc, &print);
    EndDoc(printer);
    dc.Detach();
    DeleteDC(printer);
    const std::size_t pages = (1000 + perPage - 1) / perPage;
    ASSERT_EQ(starts.size(), pages);
    const std::vector<PrintedDocument> documents = PrintedDocuments();
    ASSERT_EQ(documents.size(), 1u);
    ASSERT_EQ(documents.front().pages.size(), pages);
    for (std::size_t page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        std::vector<std::u16string> lines;
        for (const DrawCommand& c : documents.front().pages[page])
            if (c.kind == DrawCommand::Text) lines.push_back(c.text);
        const std::size_t first = page * perPage;
        const std::size_t count = std::min(perPage, 1000 - first);
        ASSERT_EQ(lines.size(), count);
        EXPECT_EQ(lines.front(), u"line " + ConvertNarrowToWide(std::to_string(first), 932));
        EXPECT_EQ(lines.back(), u"line " + ConvertNarrowToWide(std::to_string(first + count - 1), 932));
    }
    EXPECT_FALSE(view->IsPrinting());
    EXPECT_EQ(view->GetTopRowInWindow(), 0u);
}

}  // namespace
}  // namespace pennaro::testing
