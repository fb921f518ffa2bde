// What the programs cause on the desktop and the tests read back: sounds,
// input-method requests and compositions, and each thread's caret.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/GlobalMemory.h"
#include "platform/sync/Thread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputMethod.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/Sounds.h"
#include "platform/ui/testing/UiDriver.h"
#include "WindowTestSupport.h"

namespace pennaro {
namespace {

using pennaro::testing::Received;
using pennaro::testing::RecordingClass;
using ui_testing::UiDriver;

TEST(SoundsTest, ASoundPlaysUntilTheNextAndLoopsOnlyAsynchronously) {
    ClearPlayedSounds();
    struct Step {
        const char16_t* sound;
        DWORD flags;
        BOOL answer;
        const char16_t* playingAfter;  // null: none plays
    };
    const Step steps[] = {
        {u"MoveWeightSound", SND_RESOURCE | SND_ASYNC | SND_LOOP, TRUE, u"MoveWeightSound"},
        {u"moveweightsound", SND_RESOURCE | SND_ASYNC | SND_NOSTOP, FALSE, u"MoveWeightSound"},  // one plays
        {u"MOVEWEIGHTSOUND", SND_RESOURCE | SND_ASYNC, TRUE, u"MOVEWEIGHTSOUND"},               // replaces the loop
        {nullptr, 0, TRUE, nullptr},                                                           // stops it
        {u"MoveWeightSound", SND_RESOURCE | SND_LOOP, FALSE, nullptr},  // a loop must be asynchronous
        {u"MoveWeightDoneSound", SND_RESOURCE | SND_ASYNC | SND_NODEFAULT, FALSE, nullptr},  // not there
        {u"MoveWeightDoneSound", SND_RESOURCE | SND_ASYNC, TRUE, u""},  // the default sound stands in
        {u"MoveWeightSound", SND_RESOURCE | SND_SYNC, TRUE, nullptr},  // over when the call returns
        {u"MoveWeightSound", SND_RESOURCE | SND_ASYNC, TRUE, u"MoveWeightSound"},
        {u"MoveWeightSound", SND_PURGE, TRUE, nullptr},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        EXPECT_EQ(PlaySound(step.sound, HMODULE{}, step.flags), step.answer);
        SoundRecord playing;
        ASSERT_EQ(SoundPlaying(&playing), step.playingAfter != nullptr);
        if (step.playingAfter) {
            EXPECT_EQ(playing.name, step.playingAfter);
        }
    }
    const std::vector<SoundRecord> played = PlayedSounds();
    ASSERT_EQ(played.size(), 5u);
    EXPECT_TRUE(played[0].found);
    EXPECT_EQ(played[0].flags, SND_RESOURCE | SND_ASYNC | SND_LOOP);
    EXPECT_FALSE(played[2].found);
    EXPECT_EQ(played[2].name, u"");
    EXPECT_EQ(played[3].flags, SND_RESOURCE | SND_SYNC);
}

TEST(SoundsTest, BeepsAreRecordedBesideTheSounds) {
    const int before = MessageBeepCount();
    EXPECT_TRUE(MessageBeep(0x30));
    EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
    EXPECT_EQ(MessageBeepCount(), before + 2);
    EXPECT_EQ(LastMessageBeep(), 0xFFFFFFFFu);
}

// The request block the programs hand SendIMEMessageExA: 32 bytes, the
// function and its value in the first two 32-bit fields.
HGLOBAL RequestBlock(std::uint32_t function, std::uint32_t value) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_NOT_BANKED, 32);
    EXPECT_TRUE(block);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    std::memset(bytes, 0, 32);
    std::memcpy(bytes, &function, 4);
    std::memcpy(bytes + 4, &value, 4);
    GlobalUnlock(block);
    return block;
}

LRESULT SendRequest(HWND window, std::uint32_t function, std::uint32_t value) {
    const HGLOBAL block = RequestBlock(function, value);
    GlobalLock(block);
    const LRESULT answer = SendIMEMessageExA(window, static_cast<LPARAM>(block.Value()));
    GlobalUnlock(block);
    GlobalFree(block);
    return answer;
}

TEST(InputMethodTest, OpenAndCloseRequestsAreRecordedPerWindow) {
    RecordingClass panes(u"P6ImePane");
    const HWND first = panes.Create();
    const HWND second = panes.Create();
    ClearInputMethodRequests();

    const HIMC context = ImmGetContext(first);
    ASSERT_TRUE(context);
    EXPECT_TRUE(ImmSetOpenStatus(context, TRUE));
    EXPECT_TRUE(ImmGetOpenStatus(context));
    EXPECT_TRUE(ImmReleaseContext(first, context));
    EXPECT_FALSE(InputMethodOpen(second));

    EXPECT_EQ(SendRequest(second, IME_SETOPEN, 1), 0);  // it was closed
    EXPECT_EQ(SendRequest(second, IME_GETOPEN, 0), 1);
    EXPECT_EQ(SendRequest(second, IME_SETOPEN, 0), 1);
    EXPECT_EQ(SendRequest(second, 0x99, 1), 0);  // an unknown function does nothing
    EXPECT_EQ(SendIMEMessageExA(second, 0), 0);  // no block
    EXPECT_TRUE(WINNLSEnableIME(HWND{}, TRUE));  // enabled until disabled
    EXPECT_TRUE(WINNLSEnableIME(first, FALSE));
    EXPECT_FALSE(WINNLSEnableIME(first, TRUE));

    EXPECT_TRUE(InputMethodOpen(first));
    EXPECT_FALSE(InputMethodOpen(second));
    const std::vector<InputMethodRequest> requests = InputMethodRequests();
    struct Expected {
        InputMethodCall call;
        HWND window;
        bool on;
    };
    const Expected expected[] = {
        {InputMethodCall::SetOpenStatus, first, true},   {InputMethodCall::SendIMEMessage, second, true},
        {InputMethodCall::SendIMEMessage, second, false}, {InputMethodCall::EnableIME, HWND{}, true},
        {InputMethodCall::EnableIME, first, false},       {InputMethodCall::EnableIME, first, true},
    };
    ASSERT_EQ(requests.size(), std::size(expected));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].call, expected[i].call);
        EXPECT_EQ(requests[i].window, expected[i].window);
        EXPECT_EQ(requests[i].on, expected[i].on);
    }
    EXPECT_FALSE(ImmGetContext(HWND{0x7FFF0}));
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST(InputMethodTest, ACommittedCompositionGivesItsResultStringThenItsCharacters) {
    UiDriver driver;
    RecordingClass panes(u"P6ComposingPane");
    std::u16string resultSeen;
    std::string narrowSeen;
    panes.On(WM_IME_COMPOSITION, [&](HWND w, UINT, WPARAM, LPARAM lParam) -> LRESULT {
        if (!(lParam & GCS_RESULTSTR)) return 0;
        const HIMC context = ImmGetContext(w);
        const LONG bytes = ImmGetCompositionString(context, GCS_RESULTSTR, nullptr, 0);
        std::u16string text(static_cast<std::size_t>(bytes) / 2, u'\0');
        ImmGetCompositionString(context, GCS_RESULTSTR, text.data(), static_cast<DWORD>(bytes));
        resultSeen = text;
        char narrow[16] = {};
        narrowSeen.assign(narrow, static_cast<std::size_t>(ImmGetCompositionStringA(context, GCS_RESULTSTR, narrow, 16)));
        ImmReleaseContext(w, context);
        return 0;
    });
    const HWND pane = panes.Create(HWND{}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    SetFocus(pane);
    driver.RunUntilIdle();
    panes.Clear();

    ASSERT_TRUE(driver.CommitComposition(u"日本"));
    driver.RunUntilIdle();
    EXPECT_EQ(resultSeen, u"日本");
    EXPECT_EQ(narrowSeen, "\x93\xfa\x96\x7b");  // the same in code page 932
    const std::vector<Received> log = panes.Log(
        {WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_CHAR, WM_CHAR});
    const std::vector<Received> expected = {
        {pane, WM_IME_STARTCOMPOSITION, 0, 0},
        {pane, WM_IME_COMPOSITION, u'本', static_cast<LPARAM>(GCS_RESULTSTR)},
        {pane, WM_IME_ENDCOMPOSITION, 0, 0},
        {pane, WM_IME_CHAR, u'日', 1},
        {pane, WM_CHAR, u'日', 1},  // DefWindowProc types what the input method committed
        {pane, WM_IME_CHAR, u'本', 1},
        {pane, WM_CHAR, u'本', 1},
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(ImmGetCompositionString(ImmGetContext(pane), GCS_COMPSTR, nullptr, 0), 0);
    EXPECT_EQ(ImmGetCompositionString(ImmGetContext(pane), 0x1234, nullptr, 0), IMM_ERROR_GENERAL);
    DestroyWindow(pane);
    EXPECT_FALSE(driver.CommitComposition(u"x"));  // no focus, no active window
}

TEST(InputMethodTest, AnEditControlTakesTheCommittedText) {
    UiDriver driver;
    RecordingClass frames(u"P6ComposingFrame");
    const HWND frame = frames.Create(HWND{}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    const HWND edit = CreateWindowEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, frame, HMENU{1},
                                     HINSTANCE{}, nullptr);
    SetFocus(edit);
    ASSERT_TRUE(driver.CommitComposition(u"翻訳"));
    driver.RunUntilIdle();
    EXPECT_EQ(driver.Text(edit), u"翻訳");
    DestroyWindow(frame);
}

// A thread of its own with a window and a caret, until the test lets it go.
class CaretThread {
public:
    explicit CaretThread(POINT caret) {
        thread_ = std::thread([this, caret] {
            RecordingClass owned(u"P6CaretThreadPane");
            const HWND window = owned.Create(HWND{}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
            CreateCaret(window, HBITMAP{}, 2, 16);
            SetCaretPos(caret.x, caret.y);
            std::unique_lock guard(lock_);
            id_ = GetCurrentThreadId();
            changed_.notify_all();
            changed_.wait(guard, [this] { return done_; });
            DestroyCaret();
            DestroyWindow(window);
        });
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return id_ != 0; });
    }
    ~CaretThread() {
        {
            std::lock_guard guard(lock_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    DWORD Id() const { return id_; }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    DWORD id_ = 0;
    bool done_ = false;
    std::thread thread_;
};

TEST(CaretTest, EachThreadHasItsOwnCaretAndAnAttachedThreadReadsTheOthers) {
    RecordingClass panes(u"P6CaretPane");
    const HWND pane = panes.Create();
    ASSERT_TRUE(CreateCaret(pane, HBITMAP{}, 1, 12));
    ASSERT_TRUE(SetCaretPos(3, 4));
    const CaretThread other(POINT{70, 80});

    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, 3);  // the other thread's caret is its own
    EXPECT_EQ(CaretWindow(), pane);

    const DWORD self = GetCurrentThreadId();
    ASSERT_TRUE(AttachThreadInput(self, other.Id(), TRUE));
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, 70);
    EXPECT_EQ(caret.y, 80);
    EXPECT_TRUE(SetCaretPos(5, 6));  // still moves this thread's own caret
    EXPECT_TRUE(AttachThreadInput(self, other.Id(), FALSE));
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, 5);
    EXPECT_EQ(caret.y, 6);

    EXPECT_FALSE(AttachThreadInput(self, other.Id(), FALSE));  // no longer attached
    EXPECT_FALSE(AttachThreadInput(self, self, TRUE));
    EXPECT_FALSE(AttachThreadInput(self, 0x7FFFFFF0, TRUE));  // no such thread
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(GetCaretPos(&caret));
    DestroyWindow(pane);
}

}  // namespace
}  // namespace pennaro
