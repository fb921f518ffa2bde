// The kit's drag and drop between two views of a frame and inside one: the
// target's calls in order, Shift moving the text out of its source, the
// undo names and one undo in each view, Esc, a move inside one view as one
// command, a drop onto the selection itself, a click inside the
// selection, and dropped files and text from outside.
#include <gtest/gtest.h>

#include <fstream>

#include "KitWindows.h"
#include "platform/mfc/WinApp.h"
#include "platform/testsupport/TestHome.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DataObjects.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

using ui_testing::kControl;
using ui_testing::kShift;
using ui_testing::UiDriver;

// A kit view that logs the drop handlers it is called with.
class LoggingKitView : public KitView {
public:
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override {
        log.push_back("enter");
        return KitView::OnDragEnter(data, keyState, point);
    }
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override {
        if (log.empty() || log.back() != "over") log.push_back("over");
        return KitView::OnDragOver(data, keyState, point);
    }
    void OnDragLeave() override {
        log.push_back("leave");
        KitView::OnDragLeave();
    }
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override {
        log.push_back("drop");
        return KitView::OnDrop(data, effect, point);
    }
    std::vector<std::string> log;
};

class KitDragDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Kit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 460, 320}));
        // Side by side (not panes the frame would lay out).
        source = MakeView(RECT{0, 0, 200, 150}, 101);
        target = MakeView(RECT{220, 0, 420, 150}, 102);
        frame->SetActiveView(source);
        source->SetFocus();
        source->fStore.Replace(0, 0, u"move this word");
        target->fStore.Replace(0, 0, u"into  here");
        source->SetSelection(5, 9);  // "this", from x 30 to 54
        driver.RunUntilIdle();
    }
    LoggingKitView* MakeView(RECT rect, UINT id) {
        auto* view = new LoggingKitView;
        EXPECT_TRUE(view->Create(nullptr, u"", WS_VISIBLE, rect, frame, id));
        LOGFONTW font;
        font.lfHeight = -12;
        view->SetDefaultFont(Led::IncrementalFontSpecification(Led::FontSpecification(font)));
        return view;
    }
    void TearDown() override {
        frame->DestroyWindow();
        MSG msg;
        while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    std::u16string Text(LoggingKitView* view) const { return view->fStore.GetAllText(); }
    bool DragWord(LoggingKitView* to, POINT at, unsigned modifiers = 0,
                  UiDriver::DragEnd end = UiDriver::DragEnd::Release) {
        const bool dragged = driver.Drag(source->m_hWnd, POINT{36, 5}, to->m_hWnd, at, modifiers, end);
        driver.RunUntilIdle();
        return dragged;
    }

    UiDriver driver;
    CWinApp app{"Kit"};
    CFrameWnd* frame = nullptr;
    LoggingKitView* source = nullptr;
    LoggingKitView* target = nullptr;
};

TEST_F(KitDragDropTest, AWordDraggedWithShiftMovesToTheOtherViewAndOneUndoInEachRestoresIt) {
    ASSERT_TRUE(DragWord(target, POINT{30, 5}, kShift));  // between the two blanks
    EXPECT_EQ(target->log, (std::vector<std::string>{"enter", "over", "drop"}));
    EXPECT_EQ(Text(target), u"into this here");
    EXPECT_EQ(Text(source), u"move  word");
    EXPECT_EQ(target->GetSelectedText(), u"this");  // the dropped text is selected
    EXPECT_EQ(target->fHandler.GetUndoCmdName(), u"Drop");
    EXPECT_EQ(source->fHandler.GetUndoCmdName(), u"Drag");
    EXPECT_TRUE(target->OnUndoCommand());
    EXPECT_EQ(Text(target), u"into  here");
    EXPECT_TRUE(source->OnUndoCommand());
    EXPECT_EQ(Text(source), u"move this word");
    EXPECT_FALSE(source->fHandler.CanUndo());
    EXPECT_FALSE(target->fHandler.CanUndo());
}

TEST_F(KitDragDropTest, WithoutShiftADragToAnotherViewCopiesAndControlCopiesToo) {
    for (unsigned modifiers : {0u, static_cast<unsigned>(kControl)}) {
        target->fStore.Replace(0, target->fStore.GetLength(), u"into  here");
        source->SetSelection(5, 9);
        ASSERT_TRUE(DragWord(target, POINT{30, 5}, modifiers));
        EXPECT_EQ(Text(target), u"into this here") << modifiers;
        EXPECT_EQ(Text(source), u"move this word") << modifiers;
        EXPECT_FALSE(source->fHandler.CanUndo());
    }
}

TEST_F(KitDragDropTest, EscDuringTheDragCancelsItAndTheTargetHearsDragLeave) {
    ASSERT_TRUE(DragWord(target, POINT{30, 5}, kShift, UiDriver::DragEnd::Escape));
    ASSERT_FALSE(target->log.empty());
    EXPECT_EQ(target->log.front(), "enter");
    EXPECT_EQ(target->log.back(), "leave");
    EXPECT_EQ(std::count(target->log.begin(), target->log.end(), "drop"), 0);
    EXPECT_EQ(Text(target), u"into  here");
    EXPECT_EQ(Text(source), u"move this word");
    EXPECT_FALSE(target->fHandler.CanUndo());
}

TEST_F(KitDragDropTest, AMoveInsideOneViewIsOneDragAndDropCommand) {
    // To the end of the text, after "word".
    ASSERT_TRUE(DragWord(source, POINT{150, 5}));
    EXPECT_EQ(Text(source), u"move  wordthis");
    EXPECT_EQ(source->GetSelectedText(), u"this");
    EXPECT_EQ(source->fHandler.GetUndoCmdName(), u"Drag and Drop");
    EXPECT_TRUE(source->OnUndoCommand());
    EXPECT_EQ(Text(source), u"move this word");
    EXPECT_FALSE(source->fHandler.CanUndo());
    // To the start, with Ctrl a copy.
    source->SetSelection(5, 9);
    ASSERT_TRUE(DragWord(source, POINT{0, 5}, kControl));
    EXPECT_EQ(Text(source), u"thismove this word");
    EXPECT_EQ(source->fHandler.GetUndoCmdName(), u"Drop");
}

TEST_F(KitDragDropTest, ADropOntoTheSelectionItselfDoesNothingAndAClickInsideItPlacesTheCaret) {
    ASSERT_TRUE(DragWord(source, POINT{50, 5}));  // still over "this"
    EXPECT_EQ(Text(source), u"move this word");
    EXPECT_EQ(source->GetSelectedText(), u"this");
    EXPECT_FALSE(source->fHandler.CanUndo());
    // A press and release without moving is a click.
    driver.Click(source->m_hWnd, POINT{44, 5});
    driver.RunUntilIdle();
    EXPECT_EQ(source->GetSelectionStart(), source->GetSelectionEnd());
    EXPECT_EQ(source->GetSelectionStart(), 7u);
}

TEST_F(KitDragDropTest, FilesAndTextFromOutsideAreReadThroughTheInternalizerAndAReadOnlyViewRefuses) {
    const std::string path = TestHome() + "/dropped.txt";
    std::ofstream(path) << "file text";
    const std::u16string widePath(path.begin(), path.end());
    // The file list comes first: its file's text, not the text flavour.
    std::vector<DataFormat> formats = TextFormats(u"plain");
    formats.push_back(FileListFormat({widePath}));
    EXPECT_EQ(driver.DropData(target->m_hWnd, POINT{30, 5}, formats), DROPEFFECT_COPY);
    EXPECT_EQ(Text(target), u"into file text here");
    EXPECT_EQ(target->fHandler.GetUndoCmdName(), u"Drop");
    EXPECT_EQ(driver.DropData(target->m_hWnd, POINT{0, 5}, TextFormats(u"plain ")), DROPEFFECT_COPY);
    EXPECT_EQ(Text(target), u"plain into file text here");
    target->SetReadOnly(true);
    EXPECT_EQ(driver.DropData(target->m_hWnd, POINT{0, 5}, TextFormats(u"refused")), DROPEFFECT_NONE);
    EXPECT_EQ(driver.DropData(target->m_hWnd, POINT{0, 5}, {DataFormat{CF_BITMAP, {1}}}), DROPEFFECT_NONE);
    EXPECT_EQ(Text(target), u"plain into file text here");
}

}  // namespace
}  // namespace pennaro::testing
