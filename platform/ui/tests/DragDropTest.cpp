// Drag and drop between windows: the modal loop that follows the mouse,
// the target's calls in order with their key states and effects, Esc,
// drops from outside the process, and the clipboard as a data object,
// read in another process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DataTransfer.h"
#include "platform/com/SimpleComObject.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DataObjects.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Input.h"
#include "platform/ui/OleClipboard.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/Windows.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro {
namespace {

using pennaro::testing::ChildProcess;
using pennaro::testing::RecordingClass;
using ui_testing::UiDriver;

// DROPEFFECT_SCROLL is masked off first, so a scroll hint added to an effect doesn't change its
// name. A combination isn't a single case: copy and move together (1 | 2) come out as the number
// "3".
std::string Effect(DWORD effect) {
    switch (effect & ~DROPEFFECT_SCROLL) {
        case DROPEFFECT_NONE: return "none";
        case DROPEFFECT_COPY: return "copy";
        case DROPEFFECT_MOVE: return "move";
        case DROPEFFECT_LINK: return "link";
        default: return std::to_string(effect);
    }
}

// The text of a data object's CF_UNICODETEXT, or "(none)".
std::u16string TextOf(IDataObject* data) {
    // Only the format id is filled in here; the request relies on FORMATETC's own defaults for the
    // other members.
    FORMATETC format;
    format.cfFormat = CF_UNICODETEXT;
    STGMEDIUM medium;
    if (FAILED(data->GetData(&format, &medium))) return u"(none)";
    // The bytes are read before the medium is released but used after it, so the result mustn't
    // point into the medium.
    const auto bytes = ReadStgMediumBytes(medium);
    ReleaseStgMedium(&medium);
    std::u16string text;
    // Pairs are joined low byte first, so 0x77 0x00 gives 'w'. The bound i + 1 ignores an odd last
    // byte, and the first NUL ends the text. If no bytes could be read the loop doesn't run, and
    // the result is empty rather than "(none)".
    for (std::size_t i = 0; bytes && i + 1 < bytes->size(); i += 2) {
        const char16_t c = static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8));
        if (c == 0) break;
        text += c;
    }
    return text;
}

// Logs its calls; accepts what the key state asks for (a plain drag copies)
// unless told to refuse.
class LoggingTarget final : public SimpleComObject<IDropTarget> {
public:
    // The log is held by reference and must outlive the object, including the time a window's
    // registration keeps it alive.
    explicit LoggingTarget(std::vector<std::string>& log) : log_(log) {}
    // On entry *effect holds what the source allows; Decide replaces it with the answer, which is
    // what gets logged. A plain drag of "word" that enters at 305,50 logs "enter copy (305,50)
    // word".
    HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        *effect = Decide(keys, *effect);
        log_.push_back("enter " + Effect(*effect) + At(point) + " " + Utf8(TextOf(data)));
        return S_OK;
    }
    HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override {
        *effect = Decide(keys, *effect);
        log_.push_back("over " + Effect(*effect) + At(point));
        return S_OK;
    }
    HRESULT DragLeave() override {
        log_.push_back("leave");
        return S_OK;
    }
    // Ends the line with " held" if the left button is still in the key state. The expected drop
    // lines lack that suffix, so they also check that the button counts as released by the time of
    // the drop.
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        *effect = Decide(keys, *effect);
        log_.push_back("drop " + Effect(*effect) + At(point) + " " + Utf8(TextOf(data)) +
                       ((keys & MK_LBUTTON) ? " held" : ""));
        return S_OK;
    }
    // Read again at each call, so a test can switch it between two drops without registering a new
    // target.
    bool refuse = false;

private:
    // Copy is the preferred effect when no modifier is held, but it still has to be allowed: with
    // only move allowed a plain drag moves, and Shift with only copy allowed yields none.
    DWORD Decide(DWORD keys, DWORD allowed) const {
        return refuse ? DROPEFFECT_NONE : StandardDropEffect(keys, allowed, DROPEFFECT_COPY);
    }
    static std::string At(POINTL p) { return " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }
    static std::string Utf8(const std::u16string& text) { return ui_testing::Utf8(text); }
    std::vector<std::string>& log_;
};

// The standard source: Esc cancels, the release of the button drops.
class StandardSource final : public SimpleComObject<IDropSource> {
public:
    // Esc is tested before the buttons, so it cancels even if the button was released at the same
    // moment. Either button keeps the drag going; the drop comes once neither is down.
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        if (!(keys & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
        return S_OK;
    }
    // Keeps the effects in the order they were reported. The return value leaves the cursor to the
    // drag loop, which is why the tests can check it with GetCursor.
    HRESULT GiveFeedback(DWORD effect) override {
        feedback.push_back(Effect(effect));
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    std::vector<std::string> feedback;
};

// Two popups of 200 x 100 stand at 0,0 and 300,0 with a gap of 100 between them; just the second
// is registered as a drop target. DoDragDrop runs inside the source's button handler, so its modal
// loop lives within the driver's Drag call, and result_ and effect_ can be read once that returns.
class DragDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        source_ = Popup(0, 0);
        target_ = Popup(300, 0);
        ASSERT_TRUE(source_ && target_);
        // The child has no registration of its own, so a drop on it shows whether the parent's
        // target is found.
        child_ = CreateWindowEx(0, windows_.Name(), u"child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, target_,
                                HMENU{5}, HINSTANCE{}, nullptr);
        // With the focus here, any key that slips past the drag loop would arrive at the source
        // window, where the Esc test counts WM_KEYDOWN.
        SetActiveWindow(source_);
        SetFocus(source_);
        // A press in the source window drags "word".
        windows_.On(WM_LBUTTONDOWN, [this](HWND w, UINT, WPARAM, LPARAM) -> LRESULT {
            // A press in the target or its child starts no drag, which the test of a press without
            // a drag depends on.
            if (w != source_) return 0;
            ComPtr<IDataObject> data;
            data.Attach(CreateDataObject(TextFormats(u"word")));
            result_ = DoDragDrop(data.Get(), &dragSource_, allowed_, &effect_);
            return 0;
        });
        // The new object starts with one reference, the fixture's; RegisterDragDrop adds a second.
        targetObject_ = new LoggingTarget(log_);
        ASSERT_EQ(RegisterDragDrop(target_, targetObject_), S_OK);
        driver_.RunUntilIdle();
    }
    // A window of 200 x 100 at a screen point.
    HWND Popup(int x, int y) {
        return CreateWindowEx(0, windows_.Name(), u"", WS_POPUP | WS_VISIBLE, x, y, 200, 100, HWND{}, HMENU{},
                              HINSTANCE{}, nullptr);
    }
    void TearDown() override {
        // Revoking gives back the registration's reference, so the Release below is the fixture's
        // own and the last one. targetObject_ must not be used after it.
        RevokeDragDrop(target_);
        targetObject_->Release();
        DestroyWindow(source_);
        DestroyWindow(target_);
    }

    UiDriver driver_;
    RecordingClass windows_{u"DragWindow"};
    HWND source_, target_, child_;
    LoggingTarget* targetObject_ = nullptr;
    StandardSource dragSource_;
    std::vector<std::string> log_;
    // Read when the press arrives, so a test has to change it before calling Drag.
    DWORD allowed_ = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Neither this nor the E_FAIL below is a value the tests expect, so a drag that never reached
    // DoDragDrop can't pass for a finished one.
    DWORD effect_ = 12345;
    HRESULT result_ = E_FAIL;
};

TEST_F(DragDropTest, ADriverDragEntersGoesOverAndDropsOnTheTargetInOrder) {
    // Points are relative to their window, so 100,60 in the target is 400,60 on the screen. The
    // way from 20,20 is taken in quarters of 95,10: 115,30 is over the source, 210,40 in the gap,
    // 305,50 the first point over the target and 400,60 the end.
    ASSERT_TRUE(driver_.Drag(source_, {20, 20}, target_, {100, 60}));
    EXPECT_EQ(result_, DRAGDROP_S_DROP);
    EXPECT_EQ(effect_, DROPEFFECT_COPY);
    // The path crosses the source and the gap between the windows, then
    // comes over the target and stops there.
    EXPECT_EQ(log_, (std::vector<std::string>{"enter copy (305,50) word", "over copy (400,60)",
                                              "over copy (400,60)", "drop copy (400,60) word"}));
    // The three "none" come before the target is entered; the three "copy" match the enter and the
    // two overs. The drop itself adds no feedback.
    EXPECT_EQ(dragSource_.feedback, (std::vector<std::string>{"none", "none", "none", "copy", "copy", "copy"}));
    EXPECT_EQ(GetCapture(), HWND{});  // the loop let the capture go
    EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE{}, IDC_ARROW));
}

TEST_F(DragDropTest, ShiftMovesControlCopiesAndAnEffectTheSourceDoesNotAllowIsNone) {
    const struct {
        unsigned modifiers;
        DWORD allowed;
        DWORD expected;
    } cases[] = {
        {ui_testing::kShift, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {ui_testing::kControl, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
        {ui_testing::kNoModifiers, DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {ui_testing::kShift, DROPEFFECT_COPY, DROPEFFECT_NONE},
    };
    // The fixture is shared by the cases, so each one starts with an empty log and its own allowed
    // effects. The third has no modifier and falls back to move because copy isn't allowed.
    for (const auto& c : cases) {
        log_.clear();
        allowed_ = c.allowed;
        ASSERT_TRUE(driver_.Drag(source_, {20, 20}, target_, {100, 60}, c.modifiers));
        // The result is a drop even where the effect is none: it tells that the button was
        // released, while effect_ tells what came of it.
        EXPECT_EQ(result_, DRAGDROP_S_DROP);
        EXPECT_EQ(effect_, c.expected) << c.modifiers;
        ASSERT_FALSE(log_.empty());
        // A target that offered nothing hears DragLeave instead of Drop.
        EXPECT_EQ(log_.back(), c.expected == DROPEFFECT_NONE ? "leave" : "drop " + Effect(c.expected) + " (400,60) word");
    }
    // A negative state means the key is down, so this checks that Shift doesn't stay pressed after
    // the drags.
    EXPECT_EQ(GetKeyState(VK_SHIFT) < 0, false);
}

TEST_F(DragDropTest, EscDuringTheDragCancelsItAndTheTargetHearsDragLeave) {
    ASSERT_TRUE(driver_.Drag(source_, {20, 20}, target_, {100, 60}, ui_testing::kNoModifiers,
                             UiDriver::DragEnd::Escape));
    EXPECT_EQ(result_, DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect_, DROPEFFECT_NONE);
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.back(), "leave");
    // The target must hear of the end once, not a second time when the loop cleans up.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "leave"), 1);
    // The source window never saw the keys.
    EXPECT_EQ(windows_.Count(WM_KEYDOWN), 0);
}

TEST_F(DragDropTest, ADropOutsideAnyTargetIsNoneAndAPressWithoutADragRunsNoLoop) {
    // The end point 150,80 still lies in the source window, which has no registration, so no
    // target is ever called.
    ASSERT_TRUE(driver_.Drag(source_, {20, 20}, source_, {150, 80}));
    EXPECT_EQ(result_, DRAGDROP_S_DROP);
    EXPECT_EQ(effect_, DROPEFFECT_NONE);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE{}, IDC_NO));
    // In the target no drag starts: the moves and the release reach it.
    windows_.Clear();
    // No loop takes the mouse here, so the window gets the four quarter steps as WM_MOUSEMOVE, and
    // then the release. The Clear above keeps the first drag out of these counts.
    ASSERT_TRUE(driver_.Drag(target_, {150, 20}, target_, {180, 80}));
    driver_.RunUntilIdle();
    EXPECT_EQ(windows_.Count(WM_MOUSEMOVE), 4);
    EXPECT_EQ(windows_.Count(WM_LBUTTONUP), 1);
}

TEST_F(DragDropTest, RegistrationsAreOnePerWindowAndGoWithIt) {
    EXPECT_EQ(RegisterDragDrop(target_, targetObject_), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RegisterDragDrop(HWND{424242}, targetObject_), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RevokeDragDrop(source_), DRAGDROP_E_NOTREGISTERED);
    const HWND other = Popup(0, 200);
    std::vector<std::string> otherLog;
    auto* otherTarget = new LoggingTarget(otherLog);
    ASSERT_EQ(RegisterDragDrop(other, otherTarget), S_OK);
    EXPECT_EQ(otherTarget->AddRef(), 3u);  // the test's, the registration's and this one
    // Undoes the AddRef that was made just to read the count: 3 becomes 2, DestroyWindow takes the
    // registration's reference, and the last Release reaches 0.
    otherTarget->Release();
    DestroyWindow(other);
    EXPECT_EQ(otherTarget->Release(), 0u);  // the window's end dropped the registration
}

TEST_F(DragDropTest, DataFromOutsideIsDroppedWithItsFormats) {
    const UINT entries = RegisterClipboardFormat(u"P6DragTest_Entries");
    std::vector<DataFormat> formats = TextFormats(u"dropped");
    // Offered as a stream and nothing else, which the media checks further down rely on.
    formats.push_back(DataFormat{entries, {1, 2, 3}, TYMED_ISTREAM});
    formats.push_back(FileListFormat({u"/tmp/a.txt", u"/tmp/b.txt"}));
    // 5,5 in the child, itself at 10,10 in the target at 300,0, is 315,15 on the screen. The
    // unregistered child passes the drop on to its parent's target.
    EXPECT_EQ(driver_.DropData(child_, {5, 5}, formats, ui_testing::kShift), DROPEFFECT_MOVE);
    EXPECT_EQ(log_, (std::vector<std::string>{"enter move (315,15) dropped", "over move (315,15)",
                                              "drop move (315,15) dropped"}));
    targetObject_->refuse = true;
    log_.clear();
    EXPECT_EQ(driver_.DropData(target_, {100, 60}, formats), DROPEFFECT_NONE);
    EXPECT_EQ(log_, (std::vector<std::string>{"enter none (400,60) dropped", "over none (400,60)", "leave"}));
    EXPECT_EQ(driver_.DropData(source_, {10, 10}, formats), DROPEFFECT_NONE);  // no target there

    // The data object gives each format in the media it offers.
    ComPtr<IDataObject> data;
    data.Attach(CreateDataObject(formats));
    FORMATETC ask;
    ask.cfFormat = static_cast<CLIPFORMAT>(entries);
    EXPECT_EQ(data->QueryGetData(&ask), DV_E_TYMED);  // a stream only
    // Several media may be asked for at once; the object picks the one it offers, and medium.tymed
    // tells which that was.
    ask.tymed = TYMED_ISTREAM | TYMED_HGLOBAL;
    STGMEDIUM medium;
    ASSERT_EQ(data->GetData(&ask, &medium), S_OK);
    EXPECT_EQ(medium.tymed, TYMED_ISTREAM);
    EXPECT_EQ(ReadStgMediumBytes(medium), (std::vector<std::uint8_t>{1, 2, 3}));
    ReleaseStgMedium(&medium);
    ask.cfFormat = CF_HDROP;
    ask.tymed = TYMED_HGLOBAL;
    ASSERT_EQ(data->GetData(&ask, &medium), S_OK);
    EXPECT_EQ(ReadDropFiles(*ReadStgMediumBytes(medium)),
              (std::vector<std::filesystem::path>{"/tmp/a.txt", "/tmp/b.txt"}));
    ReleaseStgMedium(&medium);
    ask.cfFormat = CF_BITMAP;
    // A format the object lacks altogether gives another error than a known format asked for in
    // the wrong medium.
    EXPECT_EQ(data->QueryGetData(&ask), DV_E_FORMATETC);
}

TEST(OleClipboardTest, TheObjectSetIsTheClipboardUntilItChangesAndItsDataReachesAnotherProcess) {
    const UINT entries = RegisterClipboardFormat(u"P6DragTest_Entries");
    std::vector<DataFormat> formats = TextFormats(u"訳文");
    // The zero in the middle shows that the length is carried along, and that the data isn't cut
    // at a NUL.
    formats.push_back(DataFormat{entries, {0x41, 0, 0x42}, TYMED_ISTREAM});
    ComPtr<IDataObject> data;
    data.Attach(CreateDataObject(formats));
    ASSERT_EQ(OleSetClipboard(data.Get()), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(data.Get()), S_OK);
    ComPtr<IDataObject> got;
    ASSERT_EQ(OleGetClipboard(&got), S_OK);
    EXPECT_EQ(got.Get(), data.Get());
    // Every format is on the shared clipboard, the stream's as global memory.
    EXPECT_EQ(ReadClipboardText(HWND{}), u"訳文");
    ASSERT_TRUE(IsClipboardFormatAvailable(entries));
    EXPECT_EQ(GlobalSize(GetClipboardData(entries)), 3u);

    // The ids are passed as decimal numbers, so the registered one has to mean the same format in
    // the child process.
    ChildProcess child(UI_TEST_CHILD, {"bytes", std::to_string(entries), std::to_string(CF_UNICODETEXT)});
    EXPECT_EQ(child.ReadLine(), "bytes 410042");
    // Low byte first: U+8A33 gives 33 8a and U+6587 gives 87 65.
    EXPECT_EQ(child.ReadLine(), "bytes 338a87650000");  // 訳文 in UTF-16, then its NUL
    EXPECT_EQ(child.Finish(), 0);

    // Flushed, the data stays and the object goes.
    ASSERT_EQ(OleFlushClipboard(), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(data.Get()), S_FALSE);
    EXPECT_EQ(ReadClipboardText(HWND{}), u"訳文");
    // Another change: the clipboard is read as it is now.
    ASSERT_TRUE(WriteClipboardText(HWND{}, u"later"));
    // Lets go of the first object before the same pointer is filled again.
    got = nullptr;
    ASSERT_EQ(OleGetClipboard(&got), S_OK);
    EXPECT_NE(got.Get(), data.Get());
    EXPECT_EQ(TextOf(got.Get()), u"later");
    FORMATETC ask;
    ask.cfFormat = static_cast<CLIPFORMAT>(entries);
    // The new text replaced the whole contents, so the private format went with the old data.
    EXPECT_EQ(got->QueryGetData(&ask), DV_E_FORMATETC);
    // Null empties it.
    ASSERT_EQ(OleSetClipboard(nullptr), S_OK);
    EXPECT_EQ(CountClipboardFormats(), 0);
}

}  // namespace
}  // namespace pennaro
