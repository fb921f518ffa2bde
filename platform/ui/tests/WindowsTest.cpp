/*
 * Checks the window layer's contract: class registration, creation and destruction order, parents
 * and owners, handles, threads, stored values and text. Typically a test makes windows of a
 * RecordingClass, whose procedure logs a message before passing it to a handler set with On or to
 * DefWindowProc, and then compares the log with the expected sequence. That procedure points back
 * at the RecordingClass object, so windows have to be gone before it is, and its destructor
 * unregisters the class. Calls expected to fail are often preceded by SetLastError(0), so that the
 * code read afterwards comes from that call.
 */
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/sync/Event.h"
#include "platform/sync/LastError.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timers.h"

namespace pennaro {
namespace {

using testing::Received;
using testing::RecordingClass;

// Follows one class name through its life in several spellings: taken, in use by a window, removed
// and free again. The order matters, since removal is refused while the window exists and succeeds
// after DestroyWindow.
TEST(WindowClasses, NamesAreComparedWithoutRegardToCase) {
    RecordingClass recording(u"Sample Class");
    WNDCLASSEX again;
    again.lpszClassName = u"SAMPLE class";
    again.lpfnWndProc = DefWindowProc;
    EXPECT_EQ(RegisterClassEx(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    HWND w = CreateWindowEx(0, u"sample CLASS", u"", 0, 0, 0, 10, 10, {}, {}, {}, nullptr);
    ASSERT_TRUE(w);
    char16_t name[32];
    EXPECT_EQ(GetClassName(w, name, 32), 12);
    EXPECT_EQ(std::u16string(name), u"Sample Class");  // as registered
    // The size counts the terminator, so a buffer of 4 takes three characters, and the result is
    // the number copied rather than the full length of 12.
    EXPECT_EQ(GetClassName(w, name, 4), 3);
    EXPECT_EQ(std::u16string(name), u"Sam");

    EXPECT_FALSE(UnregisterClass(u"sample class", {}));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_TRUE(UnregisterClass(u"SAMPLE CLASS", {}));
    EXPECT_FALSE(UnregisterClass(u"Sample Class", {}));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    EXPECT_FALSE(CreateWindowEx(0, u"Sample Class", u"", 0, 0, 0, 1, 1, {}, {}, {}, nullptr));
    // This registration uses DefWindowProc and no longer involves the recorder. It is removed on
    // the next line, so the recorder's destructor finds no class of that name, and it ignores the
    // answer.
    EXPECT_TRUE(RegisterClassEx(&again));  // the name is free again
    EXPECT_TRUE(UnregisterClass(u"sample class", {}));
}

TEST(WindowClasses, BadRegistrationsAreRefused) {
    WNDCLASSEX noName;
    noName.lpfnWndProc = DefWindowProc;
    WNDCLASSEX noProcedure;
    noProcedure.lpszClassName = u"NoProcedure";
    WNDCLASSEX negativeExtra;
    negativeExtra.lpszClassName = u"NegativeExtra";
    negativeExtra.lpfnWndProc = DefWindowProc;
    negativeExtra.cbWndExtra = -1;
    // The cast gives all elements of the braced list one pointer type; a bare nullptr would keep
    // the type from being deduced.
    for (const WNDCLASSEX* wc : {&noName, &noProcedure, &negativeExtra, static_cast<WNDCLASSEX*>(nullptr)}) {
        SetLastError(0);
        EXPECT_EQ(RegisterClassEx(wc), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(WindowClasses, ClassValuesAndExtraBytesAreKept) {
    WNDCLASSEX wc;
    wc.lpszClassName = u"Kept Values";
    wc.lpfnWndProc = DefWindowProc;
    wc.cbClsExtra = 8;
    wc.hCursor = HCURSOR{0x51};
    wc.hIcon = HICON{0x52};
    wc.hbrBackground = HBRUSH{0x53};
    ASSERT_TRUE(RegisterClassEx(&wc));
    HWND w = CreateWindowEx(0, u"Kept Values", u"", 0, 0, 0, 1, 1, {}, {}, {}, nullptr);
    EXPECT_EQ(GetClassLongPtr(w, GCLP_HCURSOR), 0x51u);
    EXPECT_EQ(GetClassLongPtr(w, GCLP_HICON), 0x52u);
    EXPECT_EQ(GetClassLongPtr(w, GCLP_HBRBACKGROUND), 0x53u);
    // The setter answers the previous value, which is 0 for extra bytes nobody has written yet.
    EXPECT_EQ(SetClassLongPtr(w, 0, 0x1122334455667788), 0u);
    EXPECT_EQ(GetClassLongPtr(w, 0), 0x1122334455667788u);
    SetLastError(0);
    EXPECT_EQ(GetClassLongPtr(w, 1), 0u);  // eight bytes from 1 do not fit in 8
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // A background brush makes the default erase answer "erased".
    EXPECT_EQ(SendMessage(w, WM_ERASEBKGND, 0, 0), 1);
    DestroyWindow(w);
    UnregisterClass(u"Kept Values", {});
}

TEST(Windows, CreationSendsNcCreateThenCreateWithTheCreationParameters) {
    RecordingClass recording(u"Creation");
    int param = 7;
    const CREATESTRUCT* seen = nullptr;
    void* seenParam = nullptr;
    std::u16string seenName;
    // The creation structure belongs to the message, so its fields are copied here while it is
    // valid. Later the pointer serves just as an address, to show that both messages carried the
    // same one.
    recording.On(WM_CREATE, [&](HWND, UINT, WPARAM, LPARAM lp) -> LRESULT {
        seen = reinterpret_cast<const CREATESTRUCT*>(lp);
        seenParam = seen->lpCreateParams;
        seenName = seen->lpszName;
        return 0;
    });
    HWND w = CreateWindowEx(WS_EX_TOOLWINDOW, u"Creation", u"Title", WS_POPUP, 5, 6, 70, 80, {},
                            {}, {}, &param);
    ASSERT_TRUE(w);
    // WM_NCCREATE has no handler here and goes to DefWindowProc, which stores the title. The
    // WM_CREATE handler above replaces the default for its message, so the title cannot come from
    // there.
    EXPECT_EQ(recording.Log({WM_NCCREATE, WM_CREATE}),
              (std::vector<Received>{{w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(seen)},
                                     {w, WM_CREATE, 0, reinterpret_cast<LPARAM>(seen)}}));
    EXPECT_EQ(seenParam, &param);
    EXPECT_EQ(seenName, u"Title");
    EXPECT_EQ(GetWindowString(w), u"Title");  // kept by the default WM_NCCREATE
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)), WS_POPUP);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_EXSTYLE)), WS_EX_TOOLWINDOW);
    DestroyWindow(w);
}

// Runs both refusals in turn. On replaces the handler of the same message, so each round installs
// both afresh: in the WM_CREATE round WM_NCCREATE takes its default course, otherwise creation
// would stop before WM_CREATE was reached.
TEST(Windows, CreationFailsWhenCreateAnswersMinusOneOrNcCreateFalse) {
    RecordingClass recording(u"Refusing");
    for (UINT refusing : {WM_CREATE, WM_NCCREATE}) {
        recording.Clear();
        recording.On(WM_CREATE, [&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
            return refusing == WM_CREATE ? -1 : 0;
        });
        recording.On(WM_NCCREATE, [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            return refusing == WM_NCCREATE ? FALSE : DefWindowProc(w, m, wp, lp);
        });
        EXPECT_FALSE(recording.Create());
        const auto log = recording.Log({WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY});
        ASSERT_FALSE(log.empty());
        // Create answers a null handle on failure, so the handle of the half-made window is taken
        // from the first message it received.
        const HWND made = log.front().window;
        EXPECT_FALSE(IsWindow(made));
        // A refused window still gets WM_NCDESTROY as its last message, so a procedure can release
        // there what it set up earlier.
        EXPECT_EQ(log.back().message, WM_NCDESTROY);
    }
    // The class has no window left.
    EXPECT_TRUE(UnregisterClass(u"Refusing", {}));
}

TEST(Windows, ChildrenNeedAParentAndTopLevelWindowsTakeItAsOwner) {
    RecordingClass recording(u"Relations");
    SetLastError(0);
    // Calls CreateWindowEx directly because RecordingClass::Create adds WS_CHILD only when it is
    // given a parent, and this case needs the style without one.
    EXPECT_FALSE(CreateWindowEx(0, u"Relations", u"", WS_CHILD, 0, 0, 1, 1, {}, {}, {}, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);

    HWND frame = recording.Create();
    HWND first = recording.Create(frame, WS_VISIBLE, 101);
    HWND second = recording.Create(frame, WS_VISIBLE, 102);
    HWND grandchild = recording.Create(first, WS_VISIBLE, 201);
    HWND popup = recording.Create();
    SetLastError(0);
    // Without WS_CHILD the parent argument names an owner. The grandchild is passed on purpose:
    // the owner recorded is frame, the top-level window above it.
    HWND owned = CreateWindowEx(0, u"Relations", u"", WS_POPUP, 0, 0, 1, 1, grandchild, {}, {}, nullptr);
    ASSERT_TRUE(owned);

    EXPECT_EQ(GetParent(first), frame);
    EXPECT_EQ(GetParent(grandchild), first);
    EXPECT_EQ(GetParent(owned), frame);  // the owner is the top-level window
    EXPECT_EQ(GetWindow(owned, GW_OWNER), frame);
    EXPECT_EQ(GetAncestor(grandchild, GA_PARENT), first);
    // A top-level window has the desktop as its GA_PARENT, whereas GA_ROOT stops below the desktop
    // and GA_ROOTOWNER also climbs from an owned window to its owner.
    EXPECT_EQ(GetAncestor(frame, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(grandchild, GA_ROOT), frame);
    EXPECT_EQ(GetAncestor(owned, GA_ROOTOWNER), frame);
    EXPECT_EQ(GetTopLevelParent(grandchild), frame);
    EXPECT_TRUE(IsChild(frame, grandchild));
    EXPECT_FALSE(IsChild(first, second));
    // Owning is not containing: owned belongs to frame but is not in its child tree.
    EXPECT_FALSE(IsChild(frame, owned));
    // Newest on top of the z order.
    EXPECT_EQ(GetWindow(frame, GW_CHILD), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDPREV), second);
    EXPECT_FALSE(GetWindow(first, GW_HWNDNEXT));
    EXPECT_EQ(GetWindow(first, GW_HWNDFIRST), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDLAST), first);
    EXPECT_EQ(GetDlgItem(frame, 102), second);
    EXPECT_EQ(GetDlgCtrlID(grandchild), 201);
    EXPECT_FALSE(GetDlgItem(frame, 201));  // only direct children

    EXPECT_EQ(SetParent(grandchild, second), first);
    EXPECT_EQ(GetParent(grandchild), second);
    // The grandchild now sits under second, which sits under frame, so accepting this would close
    // a loop.
    EXPECT_FALSE(SetParent(frame, grandchild));  // no window becomes its own ancestor

    DestroyWindow(popup);
    DestroyWindow(frame);
    EXPECT_FALSE(IsWindow(owned));  // owned windows go with their owner
}

TEST(Windows, DestructionSendsDestroyParentsFirstAndNcDestroyChildrenFirst) {
    RecordingClass recording(u"Destruction");
    HWND frame = recording.Create();
    HWND a = recording.Create(frame);
    HWND a1 = recording.Create(a);
    HWND b = recording.Create(frame);
    // Drops the creation messages, so the log starts with the destruction.
    recording.Clear();
    // Every window is still whole while it hears WM_DESTROY.
    std::vector<bool> childAliveAtDestroy;
    // Checks at the moment a hears WM_DESTROY that its child a1 still exists and is still
    // attached. The filter on a leaves one entry in the vector, though four windows get the
    // message.
    recording.On(WM_DESTROY, [&](HWND w, UINT, WPARAM, LPARAM) -> LRESULT {
        if (w == a) childAliveAtDestroy.push_back(IsWindow(a1) && GetParent(a1) == a);
        return 0;
    });
    ASSERT_TRUE(DestroyWindow(frame));
    // Children are visited in z order (the newest first).
    EXPECT_EQ(recording.Log({WM_DESTROY, WM_NCDESTROY}),
              (std::vector<Received>{{frame, WM_DESTROY, 0, 0},
                                     {b, WM_DESTROY, 0, 0},
                                     {a, WM_DESTROY, 0, 0},
                                     {a1, WM_DESTROY, 0, 0},
                                     {b, WM_NCDESTROY, 0, 0},
                                     {a1, WM_NCDESTROY, 0, 0},
                                     {a, WM_NCDESTROY, 0, 0},
                                     {frame, WM_NCDESTROY, 0, 0}}));
    EXPECT_EQ(childAliveAtDestroy, std::vector<bool>{true});
    // WM_DESTROY walks the tree from the top down: frame, b, a, a1. WM_NCDESTROY comes back from
    // the bottom up, so a1 precedes a, and frame is last of all.
    for (HWND w : {frame, a, a1, b}) EXPECT_FALSE(IsWindow(w));
}

TEST(Windows, StaleHandlesAreRefusedAndNeverReused) {
    RecordingClass recording(u"Stale");
    HWND w = recording.Create();
    ASSERT_TRUE(DestroyWindow(w));
    SetLastError(0);
    // 0 is also a legitimate answer to a message, so the last error is what tells a refused handle
    // from a handled message. The count further down confirms that the procedure was not reached.
    EXPECT_EQ(SendMessage(w, WM_USER, 1, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(GetParent(w));
    EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 0);
    EXPECT_EQ(recording.Count(WM_USER), 0);
    // Made again, the window gets a new handle; every handle fits in 32 bits.
    HWND next = recording.Create();
    EXPECT_NE(next, w);
    EXPECT_LE(next.Value(), 0xFFFFFFFFu);
    // A value wider than 32 bits cannot match a window, since handles stay within that range.
    EXPECT_FALSE(IsWindow(HWND{0x1234567890}));
    DestroyWindow(next);
}

TEST(Windows, OnlyTheWindowsThreadDestroysIt) {
    RecordingClass recording(u"OtherThread");
    HWND w = recording.Create();
    // Starts as TRUE, so the check below fails unless the thread really ran and was refused.
    BOOL destroyed = TRUE;
    DWORD error = 0;
    HANDLE other = CreateThread([&]() -> DWORD {
        destroyed = DestroyWindow(w);
        // Read inside the thread, because the last error is kept per thread and the main thread
        // would see its own.
        error = GetLastError();
        return 0;
    });
    WaitForSingleObject(other, testing::kGenerousMs);
    CloseHandle(other);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsWindow(w));
    DestroyWindow(w);
}

// A thread's end removes its windows silently, unlike DestroyWindow: no WM_DESTROY or WM_NCDESTROY
// is sent, not even to another thread's window nested inside. Two events hold the order: made
// tells the main thread that top and child are set, and end keeps the owning thread alive until
// the guests are in place.
TEST(Windows, TheWindowsOfAThreadThatEndsGoWithItWithoutTheirProcedures) {
    RecordingClass threadClass(u"EndedThreadsWindows");
    RecordingClass mainClass(u"StaysWithMain");
    HANDLE made = CreateEvent(TRUE, FALSE);
    HANDLE end = CreateEvent(TRUE, FALSE);
    HWND top;
    HWND child;
    HANDLE owner = CreateThread([&]() -> DWORD {
        top = threadClass.Create();
        child = threadClass.Create(top, WS_VISIBLE, 1);
        // The timer and the focus give the ending thread more state than its windows alone, so its
        // cleanup has to cope with both.
        SetTimer(top, 1, 100, nullptr);
        SetFocus(child);
        SetEvent(made);
        WaitForSingleObject(end, testing::kGenerousMs);
        return 0;
    });
    ASSERT_EQ(WaitForSingleObject(made, testing::kGenerousMs), WAIT_OBJECT_0);
    // This thread's windows: one inside the ending thread's window, one it owns.
    HWND guest = mainClass.Create(top, WS_VISIBLE, 2);
    HWND owned = CreateWindowEx(0, mainClass.Name(), u"", WS_VISIBLE, 0, 0, 10, 10, top, HMENU{},
                                HINSTANCE{}, nullptr);
    ASSERT_TRUE(guest && owned);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    // Leaves a paint pending for guest in this thread's queue. When guest disappears with top the
    // request must go too, or the queue would go on reporting QS_PAINT for a window that no longer
    // exists.
    InvalidateRect(guest, nullptr, FALSE);
    EXPECT_TRUE(GetQueueStatus(QS_PAINT) & QS_PAINT);
    // Both logs are emptied once setup is over, so the counts below cover the thread's end alone.
    threadClass.Clear();
    mainClass.Clear();
    SetEvent(end);
    ASSERT_EQ(WaitForSingleObject(owner, testing::kGenerousMs), WAIT_OBJECT_0);
    for (HANDLE h : {owner, made, end}) CloseHandle(h);

    for (HWND gone : {top, child, guest}) EXPECT_FALSE(IsWindow(gone));
    // An owned window of another thread outlives its owner here and merely loses the link. That
    // differs from destroying the owner with DestroyWindow, which takes owned windows along.
    EXPECT_TRUE(IsWindow(owned));
    EXPECT_FALSE(GetWindow(owned, GW_OWNER));
    EXPECT_FALSE(GetFocus());
    EXPECT_EQ(threadClass.Count(WM_DESTROY) + threadClass.Count(WM_NCDESTROY), 0);
    EXPECT_EQ(mainClass.Count(WM_DESTROY) + mainClass.Count(WM_NCDESTROY), 0);
    EXPECT_FALSE(GetQueueStatus(QS_PAINT) & QS_PAINT);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, HWND{}, WM_PAINT, WM_PAINT, PM_REMOVE));
    // No window of its class is left: the class can go.
    EXPECT_TRUE(UnregisterClass(threadClass.Name(), HINSTANCE{}));
    DestroyWindow(owned);
}

TEST(Windows, LongValuesAndExtraBytesHoldTheirWidths) {
    RecordingClass recording(u"Longs");  // 16 extra bytes per window
    HWND w = recording.Create();
    // The values exceed 32 bits or are negative, apart from the id, so a slot that dropped its
    // high half or its sign would show.
    struct Case {
        int index;
        LONG_PTR value;
    };
    for (const Case& c : {Case{GWLP_USERDATA, LONG_PTR{0x7FFFFFFF12345678}}, Case{GWLP_ID, 42},
                          Case{0, LONG_PTR{-5}}, Case{8, LONG_PTR{0x0102030405060708}}}) {
        SetWindowLongPtr(w, c.index, c.value);
        EXPECT_EQ(GetWindowLongPtr(w, c.index), c.value) << c.index;
    }
    // The 32-bit forms read the low half of a slot.
    EXPECT_EQ(GetWindowLong(w, 8), 0x05060708);
    // Offset 12 is the high half of the slot at 8, as the low half comes first in memory. The old
    // half 0x01020304 is returned and 9 takes its place, while the low half 0x05060708 stays.
    EXPECT_EQ(SetWindowLong(w, 12, 9), 0x01020304);
    EXPECT_EQ(GetWindowLongPtr(w, 8), 0x0000000905060708);
    // An eight-byte value must end within the 16 extra bytes: from 9 it would end at 17, and 16
    // and 100 start past the last byte. Offset 8 is the highest that fits.
    for (int outside : {9, 16, 100}) {
        SetLastError(0);
        EXPECT_EQ(GetWindowLongPtr(w, outside), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX) << outside;
    }
    SetWindowLong(w, GWL_STYLE, static_cast<LONG>(WS_VISIBLE | WS_BORDER));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)), WS_VISIBLE | WS_BORDER);
    DestroyWindow(w);
}

TEST(Windows, SubclassingReplacesTheProcedureAndChainsToThePrevious) {
    RecordingClass recording(u"Subclassed");
    HWND w = recording.Create();
    // Declared apart from its assignment because the lambda captures it by reference and needs the
    // procedure that SetWindowProc returns. It has to stay in scope while the subclass is
    // installed.
    WNDPROC previous;
    previous = SetWindowProc(w, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) return 100 + CallWindowProc(previous, h, m, wp, lp);
        return CallWindowProc(previous, h, m, wp, lp);
    });
    ASSERT_TRUE(previous);
    recording.On(WM_USER, [](HWND, UINT, WPARAM wp, LPARAM) -> LRESULT { return static_cast<LRESULT>(wp); });
    // The recorder's handler returns wParam, 5, and the subclass adds 100. The count of 1 shows
    // that the chain reached the old procedure exactly once.
    EXPECT_EQ(SendMessage(w, WM_USER, 5, 0), 105);
    EXPECT_EQ(recording.Count(WM_USER), 1);
    // With the old procedure back, the same message answers plain 5, and the destruction below no
    // longer runs through the lambda.
    SetWindowProc(w, previous);
    EXPECT_EQ(SendMessage(w, WM_USER, 5, 0), 5);
    DestroyWindow(w);
}

TEST(Windows, TextTravelsThroughTheTextMessagesInWideAndCodePage932Forms) {
    RecordingClass recording(u"Text");
    HWND w = recording.Create();
    ASSERT_TRUE(SetWindowText(w, u"A\u65E5\u672CB"));  // "A日本B"
    EXPECT_EQ(recording.Count(WM_SETTEXT), 1);
    // Four UTF-16 units, but six bytes in code page 932, where each of the two kanji takes two
    // bytes.
    EXPECT_EQ(GetWindowTextLength(w), 4);
    char16_t wide[8];
    EXPECT_EQ(GetWindowText(w, wide, 3), 2);
    EXPECT_EQ(std::u16string(wide), u"A\u65E5");
    EXPECT_EQ(GetWindowTextLengthA(w), 6);
    // One byte of each size goes to the terminator. Size 5 leaves 4: "A" and one kanji use 3, and
    // the last byte stays unused rather than holding half a character. Size 3 leaves 2, enough for
    // "A" alone, and size 1 gives an empty string. The literal before "B" is split because a hex
    // escape would otherwise swallow the B as another digit.
    struct Case {
        int bufferBytes;
        std::string expected;
    };
    // A double-byte character is never split to fit.
    for (const Case& c : {Case{7, "A\x93\xFA\x96\x7B" "B"}, Case{6, "A\x93\xFA\x96\x7B"},
                          Case{5, "A\x93\xFA"}, Case{3, "A"}, Case{2, "A"}, Case{1, ""}}) {
        char narrow[16];
        // Filled with a visible character so that a missing terminator or a stray byte would show
        // up in the string comparison.
        std::fill(std::begin(narrow), std::end(narrow), '#');
        EXPECT_EQ(GetWindowTextA(w, narrow, c.bufferBytes), static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::string(narrow), c.expected) << c.bufferBytes;
    }
    ASSERT_TRUE(SetWindowTextA(w, "\x83\x65\x83\x58\x83\x67"));  // "テスト"
    // Six bytes become three wide characters, so the narrow setter converts before the text is
    // stored.
    EXPECT_EQ(GetWindowString(w), u"\u30C6\u30B9\u30C8");
    DestroyWindow(w);
}

TEST(Windows, PropertiesAreKeptByNameWithoutRegardToCase) {
    RecordingClass recording(u"Props");
    HWND w = recording.Create();
    // The handle is just a value to store and compare; nothing here opens or closes it.
    EXPECT_TRUE(SetProp(w, u"Owner", HANDLE{9}));
    EXPECT_EQ(GetProp(w, u"OWNER"), HANDLE{9});
    EXPECT_EQ(RemoveProp(w, u"owner"), HANDLE{9});
    EXPECT_FALSE(GetProp(w, u"Owner"));
    EXPECT_TRUE(IsWindowUnicode(w));
    DestroyWindow(w);
    // A destroyed window takes no new properties.
    EXPECT_FALSE(SetProp(w, u"Owner", HANDLE{9}));
}

TEST(Windows, RegisteredMessagesStartAtC000AndIgnoreCase) {
    const UINT first = RegisterWindowMessage(u"Pennaro Step Message");
    EXPECT_GE(first, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage(u"PENNARO STEP MESSAGE"), first);
    EXPECT_NE(RegisterWindowMessage(u"Pennaro Other Message"), first);
    // An empty name is refused with 0, a value outside the registered range that callers can test
    // for.
    EXPECT_EQ(RegisterWindowMessage(u""), 0u);
}

}  // namespace
}  // namespace pennaro
