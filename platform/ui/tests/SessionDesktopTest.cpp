// The top-level windows of the session: found, asked and driven from
// another process, and messages carried between processes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sync/LastError.h"
#include "platform/sync/SentMessages.h"
#include "platform/sync/Thread.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SessionDesktop.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/detail/ClipboardTables.h"
#include "platform/ui/detail/DesktopWire.h"
#include "platform/ui/detail/HotKeyTable.h"
#include "platform/ui/detail/SessionWindows.h"
#include "platform/ui/detail/WindowTable.h"
#include "WindowTestSupport.h"

namespace pennaro {
namespace {

using pennaro::testing::ChildProcess;
using pennaro::testing::RecordingClass;
using namespace ui_detail;

constexpr LONG_PTR kTag = 0x50364D57;
constexpr UINT kTellPosted = WM_USER + 7;
constexpr UINT kCallBack = WM_USER + 8;
constexpr UINT kCalledBack = WM_USER + 9;
constexpr UINT kWaitRelease = WM_USER + 10;

// A window of the child process: its handle as it reported it.
class OtherProcessWindow {
public:
    explicit OtherProcessWindow(std::vector<std::string> extra = {})
        : child_(UI_TEST_CHILD, Arguments(std::move(extra))) {
        // What the window heard while it was made and shown comes first.
        std::string line = child_.ReadLine();
        while (!line.empty() && line.rfind("window ", 0) != 0) line = child_.ReadLine();
        EXPECT_FALSE(line.empty()) << "the child made no window";
        if (line.size() > 7) window_ = HWND{std::stoull(line.substr(7))};
    }
    HWND Handle() const { return window_; }
    ChildProcess& Child() { return child_; }
    // Reads what the child tells until `line` comes; false when it never does.
    bool Tells(const std::string& line) {
        for (std::string said = child_.ReadLine(); !said.empty(); said = child_.ReadLine())
            if (said == line) return true;
        return false;
    }

private:
    static std::vector<std::string> Arguments(std::vector<std::string> extra) {
        std::vector<std::string> arguments = {"window", "P6MainFrame", "Dictionary 辞書", std::to_string(kTag)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }
    ChildProcess child_;
    HWND window_;
};

// The single-instance search of the suite's programs: every top-level
// window in z order, compared by its tag.
HWND FindByTag(LONG_PTR tag) {
    for (HWND w = GetTopWindow(HWND{}); w; w = GetWindow(w, GW_HWNDNEXT))
        if (GetWindowLongPtr(w, GWLP_USERDATA) == tag) return w;
    return {};
}

TEST(SessionDesktopTest, ASecondStartFindsTheFirstByItsTagAndBringsItForward) {
    RecordingClass ours(u"P6Second");
    const HWND mine = CreateWindowEx(0, ours.Name(), u"second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                     HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    ASSERT_TRUE(mine);
    SetActiveWindow(mine);
    OtherProcessWindow first({"iconic"});
    ASSERT_TRUE(first.Handle());
    EXPECT_GE(first.Handle().Value(), kSessionHandleBase);
    EXPECT_GE(mine.Value(), kSessionHandleBase);

    const HWND found = FindByTag(kTag);
    ASSERT_EQ(found, first.Handle());
    EXPECT_TRUE(IsWindow(found));
    DWORD process = 0;
    EXPECT_NE(GetWindowThreadProcessId(found, &process), 0u);
    EXPECT_NE(process, 0u);
    EXPECT_NE(process, static_cast<DWORD>(getpid()));
    char16_t text[64] = {};
    EXPECT_EQ(GetClassName(found, text, 64), 11);
    EXPECT_EQ(std::u16string(text), u"P6MainFrame");
    EXPECT_EQ(GetWindowText(found, text, 64), 13);
    EXPECT_EQ(std::u16string(text), u"Dictionary 辞書");
    EXPECT_EQ(GetWindowTextLength(found), 13);
    EXPECT_EQ(GetProp(found, u"p6tag").Value(), static_cast<std::uint64_t>(kTag));
    EXPECT_TRUE(IsWindowVisible(found));
    EXPECT_TRUE(IsIconic(found));
    EXPECT_EQ(FindWindow(u"p6mainframe", nullptr), found);
    EXPECT_EQ(FindWindow(nullptr, u"Dictionary 辞書"), found);
    EXPECT_EQ(FindWindow(u"P6MainFrame", u"Other"), HWND{});
    EXPECT_EQ(FindWindow(ours.Name(), nullptr), mine);
    std::vector<HWND> walked;
    EnumWindows([&](HWND w, LPARAM) { walked.push_back(w); return TRUE; }, 0);
    EXPECT_EQ(walked, (std::vector<HWND>{found, mine}));  // the newer on top

    // Restored and brought forward by its owner, which reports both.
    ShowWindow(found, SW_RESTORE);
    EXPECT_TRUE(first.Tells("size 0"));  // SIZE_RESTORED
    EXPECT_TRUE(SetForegroundWindow(found));
    EXPECT_TRUE(first.Tells("activate 1"));
    EXPECT_FALSE(IsIconic(found));
    EXPECT_EQ(GetForegroundWindow(), found);
    EXPECT_EQ(GetTopWindow(HWND{}), found);
    EXPECT_TRUE(BringWindowToTop(mine));
    EXPECT_EQ(GetTopWindow(HWND{}), mine);
    EXPECT_EQ(GetWindow(mine, GW_HWNDNEXT), found);
    EXPECT_EQ(GetWindow(found, GW_HWNDPREV), mine);
    EXPECT_EQ(first.Child().Finish(), 0);
    EXPECT_FALSE(IsWindow(found));
    EXPECT_EQ(GetForegroundWindow(), GetActiveWindow());
    DestroyWindow(mine);
}

TEST(SessionDesktopTest, MessagesCarryPlainValuesCopyDataAndRefusePointers) {
    OtherProcessWindow other;
    const HWND target = other.Handle();
    ASSERT_TRUE(target);
    EXPECT_EQ(SendMessage(target, WM_COMMAND, MAKEWPARAM(7, 0), 0), 71);
    EXPECT_TRUE(other.Tells("command 7"));
    EXPECT_TRUE(PostMessage(target, kTellPosted, 3, -4));
    EXPECT_TRUE(other.Tells("user 3 -4"));

    std::u16string japanese = u"日本語の訳";
    COPYDATASTRUCT data;
    data.dwData = 9;
    data.cbData = static_cast<DWORD>(japanese.size() * 2);
    data.lpData = japanese.data();
    EXPECT_EQ(SendMessage(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 10);
    EXPECT_TRUE(other.Tells("copydata 9 日本語の訳"));
    SetLastError(0);
    EXPECT_FALSE(PostMessage(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
    EXPECT_EQ(GetLastError(), ERROR_MESSAGE_SYNC_ONLY);

    // A pointer means nothing in the other process: refused before it goes.
    SetLastError(0);
    EXPECT_EQ(SendMessage(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"changed")), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(PostMessage(target, WM_GETTEXT, 10, reinterpret_cast<LPARAM>(u"xx")));
    EXPECT_EQ(GetWindowString(target), u"Dictionary 辞書");

    // The owner sends back while this thread waits: this thread serves it.
    RecordingClass ours(u"P6Caller");
    ours.On(kCalledBack, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 500; });
    const HWND mine = CreateWindowEx(0, ours.Name(), u"", WS_OVERLAPPED, 0, 0, 10, 10, HWND{}, HMENU{},
                                     HINSTANCE{}, nullptr);
    EXPECT_EQ(SendMessage(target, kCallBack, mine.Value(), 0), 501);

    // An owner that does not answer in time.
    ULONG_PTR result = 7;
    SetLastError(0);
    EXPECT_FALSE(SendMessageTimeout(target, kWaitRelease, 0, 0, SMTO_ABORTIFHUNG, 200, &result));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(result, 0u);
    other.Child().WriteLine("release");

    // A killed owner answers 0 and its windows leave the session.
    other.Child().Kill();
    SetLastError(0);
    EXPECT_EQ(SendMessage(target, WM_COMMAND, 1, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(IsWindow(target));
    EXPECT_FALSE(PostMessage(target, WM_CLOSE, 0, 0));
    EXPECT_EQ(FindWindow(u"P6MainFrame", nullptr), HWND{});
    EXPECT_EQ(GetTopWindow(HWND{}), mine);
    DestroyWindow(mine);
}

TEST(SessionDesktopTest, TheClipboardIsSharedBetweenProcesses) {
    OtherProcessWindow other;
    const HWND viewer = other.Handle();
    ASSERT_TRUE(viewer);
    ChildProcess& b = other.Child();
    b.WriteLine("viewer");
    EXPECT_TRUE(other.Tells("viewing"));
    EXPECT_EQ(GetClipboardViewer(), viewer);

    // Japanese text copied here pastes there, as code page 932 too; the
    // viewer there hears of the change.
    const DWORD before = GetClipboardSequenceNumber();
    ASSERT_TRUE(WriteClipboardText(HWND{}, u"日本語の訳"));
    const DWORD afterCopy = GetClipboardSequenceNumber();
    EXPECT_GT(afterCopy, before);
    EXPECT_TRUE(other.Tells("drawclipboard"));
    b.WriteLine("paste");
    EXPECT_TRUE(other.Tells("text 93fa967b8cea82cc96f3"));  // 日本語の訳 in code page 932
    EXPECT_TRUE(other.Tells("unicode 日本語の訳"));
    b.WriteLine("sequence");
    EXPECT_TRUE(other.Tells("sequence " + std::to_string(afterCopy)));

    // What is copied there pastes here; its window owns the clipboard.
    b.WriteLine("copy 訳文");
    EXPECT_TRUE(other.Tells("copied"));
    EXPECT_GT(GetClipboardSequenceNumber(), afterCopy);
    EXPECT_EQ(ReadClipboardText(HWND{}), u"訳文");
    EXPECT_EQ(GetClipboardOwner(), viewer);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));
    // Emptying it here tells the owner there.
    ASSERT_TRUE(OpenClipboard(HWND{}));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_TRUE(other.Tells("destroyclipboard"));
    EXPECT_EQ(GetOpenClipboardWindow(), HWND{});
    // While this process holds it open, the other cannot open it.
    b.WriteLine("open");
    EXPECT_TRUE(other.Tells("open 0"));
    // Null data (rendering on request) is refused.
    SetLastError(0);
    EXPECT_FALSE(SetClipboardData(CF_TEXT, HGLOBAL{}));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(CountClipboardFormats(), 0);

    // A process killed while holding it open lets go of it; its viewer is
    // passed over.
    b.WriteLine("open");
    EXPECT_TRUE(other.Tells("open 1"));
    SetLastError(0);
    EXPECT_FALSE(OpenClipboard(HWND{}));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    b.Kill();
    ASSERT_TRUE(OpenClipboard(HWND{}));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(WriteClipboardText(HWND{}, u"after"));
    EXPECT_EQ(GetClipboardViewer(), HWND{});
}

TEST(SessionDesktopTest, AHotKeyIsClaimedOnceInTheSessionAndFiresForItsOwner) {
    OtherProcessWindow other;
    ASSERT_TRUE(other.Handle());
    ChildProcess& a = other.Child();
    constexpr UINT kCtrlShift = MOD_CONTROL | MOD_SHIFT;
    a.WriteLine("hotkey " + std::to_string(kCtrlShift) + " 84 7");  // Ctrl+Shift+T
    ASSERT_TRUE(other.Tells("hotkey 1"));
    RecordingClass ours(u"P6HotKeyOwner");
    const HWND mine = CreateWindowEx(0, ours.Name(), u"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 10, 10, HWND{}, HMENU{},
                                     HINSTANCE{}, nullptr);
    SetLastError(0);
    EXPECT_FALSE(RegisterHotKey(mine, 1, kCtrlShift, 'T'));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);

    // Pressed here, by the driver or as typed keys: the owner there hears it.
    ui_testing::UiDriver driver;
    const std::string heard = "hotkeymsg 7 " + std::to_string(MAKELPARAM(kCtrlShift, 'T'));
    EXPECT_TRUE(driver.PressHotKey(kCtrlShift, 'T'));
    EXPECT_TRUE(other.Tells(heard));
    SetFocus(mine);
    EXPECT_TRUE(driver.Key('T', ui_testing::kControl | ui_testing::kShift));
    EXPECT_TRUE(other.Tells(heard));
    driver.RunUntilIdle();
    EXPECT_EQ(ours.Count(WM_KEYDOWN), 2);  // only Ctrl and Shift reached this window
    EXPECT_FALSE(driver.PressHotKey(MOD_ALT, 'T'));

    // Its process gone, the combination is free.
    a.Kill();
    EXPECT_TRUE(RegisterHotKey(mine, 1, kCtrlShift, 'T'));
    EXPECT_TRUE(driver.PressHotKey(kCtrlShift, 'T'));
    driver.RunUntilIdle();
    const auto hotKeys = ours.Log({WM_HOTKEY});
    ASSERT_EQ(hotKeys.size(), 1u);
    EXPECT_EQ(hotKeys[0].wParam, 1u);
    // Key 0 without modifiers registers but never fires.
    EXPECT_TRUE(RegisterHotKey(mine, 2, 0, 0));
    EXPECT_FALSE(driver.PressHotKey(0, 0));
    SetLastError(0);
    EXPECT_FALSE(UnregisterHotKey(mine, 9));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_NOT_REGISTERED);
    // A registration goes with its window.
    DestroyWindow(mine);
    EXPECT_FALSE(driver.PressHotKey(kCtrlShift, 'T'));
    EXPECT_TRUE(RegisterHotKey(HWND{}, 3, kCtrlShift, 'T'));
    EXPECT_TRUE(UnregisterHotKey(HWND{}, 3));
}

TEST(SessionDesktopTest, SyntheticKeysReachTheForegroundProcess) {
    OtherProcessWindow other;
    const HWND target = other.Handle();
    ASSERT_TRUE(target);
    ASSERT_TRUE(SetForegroundWindow(target));
    EXPECT_TRUE(other.Tells("activate 1"));
    keybd_event('Q', 0, 0, 0);
    keybd_event('Q', 0, KEYEVENTF_KEYUP, 0);
    EXPECT_TRUE(other.Tells("keydown 81"));
    INPUT keys[3];
    keys[0].ki.wVk = 'W';
    keys[1].ki.wVk = 'W';
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[2].ki.wScan = u'訳';
    keys[2].ki.dwFlags = KEYEVENTF_UNICODE;
    EXPECT_EQ(SendInput(3, keys, sizeof(INPUT)), 3u);
    EXPECT_TRUE(other.Tells("keydown 87"));
    EXPECT_TRUE(other.Tells("keydown " + std::to_string(VK_PACKET)));
    EXPECT_EQ(SendInput(1, keys, 3), 0u);
}

// The typing translator's hand-over: attach to the input of another
// program's thread, find its focus window and caret, give the focus back
// to it, and post to it.
TEST(SessionDesktopTest, AThreadAttachedToAnotherProcessesInputReadsAndSetsItsFocusAndCaret) {
    OtherProcessWindow other;
    ASSERT_TRUE(other.Handle());
    other.Child().WriteLine("pane 17 9");
    std::string said = other.Child().ReadLine();
    while (!said.empty() && said.rfind("pane ", 0) != 0) said = other.Child().ReadLine();
    ASSERT_FALSE(said.empty()) << "the child made no pane";
    const std::string paneNumber = said.substr(5);

    const DWORD self = GetCurrentThreadId();
    const DWORD thread = GetWindowThreadProcessId(other.Handle(), nullptr);
    ASSERT_NE(thread, 0u);
    EXPECT_NE(thread, self);  // the other process's first thread is not this one
    ASSERT_TRUE(AttachThreadInput(self, thread, TRUE));

    const HWND focus = GetFocus();
    ASSERT_TRUE(focus);
    char16_t name[32] = {};
    EXPECT_EQ(GetClassName(focus, name, 32), 6);
    EXPECT_EQ(std::u16string(name), u"P6Pane");
    EXPECT_EQ(GetParent(focus), other.Handle());
    EXPECT_TRUE(GetWindowLongPtr(focus, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(GetWindowThreadProcessId(focus, nullptr), thread);
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    EXPECT_EQ(caret.x, 17);
    EXPECT_EQ(caret.y, 9);
    POINT paneOrigin{0, 0}, frameOrigin{0, 0};
    ASSERT_TRUE(ClientToScreen(focus, &paneOrigin));
    ASSERT_TRUE(ClientToScreen(other.Handle(), &frameOrigin));
    EXPECT_EQ(paneOrigin.x - frameOrigin.x, 5);
    EXPECT_EQ(paneOrigin.y - frameOrigin.y, 6);

    // SetFocus(SetFocus(NULL)) gives the focus back to where it was.
    EXPECT_EQ(SetFocus(SetFocus(HWND{})), HWND{});
    EXPECT_TRUE(other.Tells("killfocus " + paneNumber));
    EXPECT_TRUE(other.Tells("setfocus " + paneNumber));
    EXPECT_EQ(GetFocus(), focus);
    EXPECT_TRUE(PostMessage(focus, WM_PASTE, 0, 0));
    EXPECT_TRUE(other.Tells("pasted " + paneNumber));

    EXPECT_TRUE(AttachThreadInput(self, thread, FALSE));
    EXPECT_NE(GetFocus(), focus);
    EXPECT_FALSE(GetCaretPos(&caret));  // this thread has no caret of its own
    EXPECT_EQ(other.Child().Finish(), 0);
    EXPECT_FALSE(AttachThreadInput(self, thread, TRUE));  // its process has ended
    EXPECT_FALSE(IsWindow(focus));
}

TEST(SessionDesktopTest, TheClipboardTablesKeepOnlyWellFormedEntries) {
    const ClipboardState state = ParseClipboardState(
        "sequence 12\nowner 1073741826\nopener 55 66 1073741828\nviewer 1073741830\nviewer 1073741830\n"
        "viewer 0\nsequence x\nopener 0 1 2\nowner 99999999999\nviewer 1073741832\n");
    EXPECT_EQ(state.sequence, 12u);
    EXPECT_EQ(state.owner, 1073741826u);
    EXPECT_EQ(state.openerProcess, 55);
    EXPECT_EQ(state.openerThread, 66u);
    EXPECT_EQ(state.openWindow, 1073741828u);
    EXPECT_EQ(state.viewers, (std::vector<std::uint32_t>{1073741830, 1073741832}));
    const ClipboardState again = ParseClipboardState(FormatClipboardState(state));
    EXPECT_EQ(again.viewers, state.viewers);
    EXPECT_EQ(again.openerProcess, 55);

    const std::vector<ClipboardBlock> blocks = {{CF_UNICODETEXT, std::string("a\0\0\0", 4)}, {0xC001, "{rich}"}};
    const std::string bytes = EncodeClipboardData(blocks);
    const auto back = DecodeClipboardData(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1].bytes, "{rich}");
    EXPECT_FALSE(DecodeClipboardData(bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(DecodeClipboardData(bytes + "x"));
    EXPECT_FALSE(DecodeClipboardData(EncodeClipboardData({{CF_TEXT, "a"}, {CF_TEXT, "b"}})));  // a format twice
    EXPECT_FALSE(DecodeClipboardData(EncodeClipboardData({{0, "a"}})));
    EXPECT_FALSE(DecodeClipboardData(std::string("\xff\xff\xff\x7f", 4)));  // more blocks than bytes
}

TEST(SessionDesktopTest, TheHotKeyTableKeepsOnlyWellFormedEntries) {
    const auto entries = ParseHotKeys(
        "hotkey 6 84 1073741826 55 66 7\nhotkey 6 84 1073741828 56 67 8\nhotkey 16 84 1 55 66 1\n"
        "hotkey 1 300 1 55 66 1\nhotkey 1 65 1 0 66 1\nhotkey 1 65 1 55 66\nhotkey 0 0 0 55 66 4294967295\n");
    ASSERT_EQ(entries.size(), 2u);  // a combination once; no unknown modifier, key past 255, process 0
    EXPECT_EQ(entries[0].window, 1073741826u);
    EXPECT_EQ(entries[1].id, -1);
    const auto again = ParseHotKeys(FormatHotKeys(entries));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].id, -1);
    EXPECT_EQ(again[0].process, 55);
}

TEST(SessionDesktopTest, TheWindowTableKeepsOnlyWellFormedEntries) {
    struct Row {
        const char* text;
        std::vector<std::uint32_t> handles;
        std::uint32_t next;
        std::uint32_t foreground;
    };
    const Row rows[] = {
        {"next 1073741830\nforeground 1073741826\nwindow 1073741826 12 13\nwindow 1073741824 12 14\n",
         {0x40000002, 0x40000000}, 0x40000006, 0x40000002},
        // The counter stays above every handle, whatever the file says.
        {"next 1073741824\nwindow 1073741900 5 6\n", {1073741900}, 1073741902, 0},
        // Local handles, no process, a handle twice, stray fields, a foreground that is no window.
        {"window 65568 5 6\nwindow 1073741826 0 6\nwindow 1073741826 5 6\nwindow 1073741826 7 8\n"
         "window 1073741828 5 6 9\nwindow 1073741830 5\nforeground 1073741900\nnext x\n",
         {0x40000002}, 0x40000004, 0},
        {"", {}, kSessionHandleBase, 0},
    };
    for (const Row& row : rows) {
        const SessionTable table = ParseSessionTable(row.text);
        std::vector<std::uint32_t> handles;
        for (const SessionWindow& w : table.windows) handles.push_back(w.handle);
        EXPECT_EQ(handles, row.handles) << row.text;
        EXPECT_EQ(table.next, row.next) << row.text;
        EXPECT_EQ(table.foreground, row.foreground) << row.text;
        const SessionTable again = ParseSessionTable(FormatSessionTable(table));
        EXPECT_EQ(again.windows.size(), table.windows.size());
        EXPECT_EQ(again.next, table.next);
    }
}

TEST(SessionDesktopTest, FramesReadBackAndMalformedOnesAreRefused) {
    DesktopRequest request;
    request.kind = DesktopRequestKind::Send;
    request.window = 0x40000004;
    request.message = WM_COPYDATA;
    request.wParam = 0xFFFFFFFFFFull;
    request.lParam = -5;
    request.timeout = 200;
    request.dataTag = 3;
    request.data = std::string("\0\x01\xff", 3);
    request.text = u"名前";
    const std::string body = EncodeDesktopRequest(request);
    const auto back = DecodeDesktopRequest(body);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->wParam, request.wParam);
    EXPECT_EQ(back->lParam, -5);
    EXPECT_EQ(back->data, request.data);
    EXPECT_EQ(back->text, u"名前");
    // Cut short, a byte too many, an unknown kind, a length past the end.
    EXPECT_FALSE(DecodeDesktopRequest(body.substr(0, body.size() - 1)));
    EXPECT_FALSE(DecodeDesktopRequest(body + "x"));
    std::string unknown = body;
    unknown[0] = 11;
    EXPECT_FALSE(DecodeDesktopRequest(unknown));
    std::string overlong = body;
    overlong[1 + 4 + 4 + 8 + 8 + 4 + 4 + 8 + 3] = '\x7f';  // the data length's high byte
    EXPECT_FALSE(DecodeDesktopRequest(overlong));

    DesktopReply reply;
    reply.done = true;
    reply.result = -1;
    reply.visible = true;
    reply.className = u"P6MainFrame";
    reply.title = u"辞書";
    reply.parent = 0x10024;
    reply.originX = -3;
    reply.hasCaret = true;
    reply.caretY = 16;
    const auto replyBack = DecodeDesktopReply(EncodeDesktopReply(reply));
    ASSERT_TRUE(replyBack);
    EXPECT_EQ(replyBack->result, -1);
    EXPECT_TRUE(replyBack->visible);
    EXPECT_EQ(replyBack->title, u"辞書");
    EXPECT_EQ(replyBack->parent, 0x10024u);
    EXPECT_EQ(replyBack->originX, -3);
    EXPECT_TRUE(replyBack->hasCaret);
    EXPECT_EQ(replyBack->caretY, 16);
    std::string badFlag = EncodeDesktopReply(reply);
    badFlag[0] = 2;
    EXPECT_FALSE(DecodeDesktopReply(badFlag));
    std::string badCaretFlag = EncodeDesktopReply(reply);
    badCaretFlag[badCaretFlag.size() - 9] = 2;
    EXPECT_FALSE(DecodeDesktopReply(badCaretFlag));
    // The seeds of the fuzz target read as frames of today's layout.
    for (const char* seed : {"describe-reply.bin", "thread-input-reply.bin"}) {
        std::ifstream in(std::string(UI_DESKTOP_CORPUS) + "/" + seed, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(DecodeDesktopReply(bytes)) << seed;
    }
    std::ifstream in(std::string(UI_DESKTOP_CORPUS) + "/thread-input-request.bin", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto threadInput = DecodeDesktopRequest(bytes);
    ASSERT_TRUE(threadInput);
    EXPECT_EQ(threadInput->kind, DesktopRequestKind::ThreadInput);
}

TEST(SessionDesktopTest, OnlyPlainValuesCrossProcesses) {
    const struct {
        UINT message;
        LPARAM lParam;
        bool carried;
    } rows[] = {
        {WM_COMMAND, 0, true},        {WM_CLOSE, 0, true},          {WM_CHAR, 0, true},
        {WM_IME_CHAR, 0, true},       {WM_COPY, 0, true},           {WM_PASTE, 0, true},
        {WM_HOTKEY, 0, true},         {WM_USER + 1, 1234, true},    {0xC123, 99, true},
        {WM_MDIGETACTIVE, 0, true},   {WM_MDIGETACTIVE, 8, false},  {WM_SETTEXT, 0, false},
        {WM_GETTEXT, 0, false},       {WM_CREATE, 0, false},        {WM_TIMER, 0, false},
        {WM_WINDOWPOSCHANGED, 0, false}, {0x00B0 /* EM_GETSEL */, 0, false}, {0x10000, 0, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CarriesPlainValues(row.message, row.lParam), row.carried) << std::hex << row.message;
    EXPECT_TRUE(ClassTakesStructures(u"SYSLISTVIEW32"));
    EXPECT_FALSE(ClassTakesStructures(u"msctls_hotkey32"));
}

}  // namespace
}  // namespace pennaro
