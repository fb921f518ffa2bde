// The collections, and the framework's object support: the message filter
// and the lock count that ends a program serving objects.
#include <gtest/gtest.h>

#include "TestApplication.h"
#include "platform/com/Activation.h"
#include "platform/mfc/Collections.h"
#include "platform/mfc/Ole.h"
#include "platform/sync/MessageQueue.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

TEST(CollectionsTest, ArraysGrowAndRefuseIndexesOutside) {
    CStringArray words;
    EXPECT_EQ(words.Add("a"), 0);
    EXPECT_EQ(words.Add("c"), 1);
    words.InsertAt(1, "b");
    words.SetAtGrow(4, "e");
    ASSERT_EQ(words.GetSize(), 5);
    EXPECT_EQ(words[1], CString("b"));
    EXPECT_TRUE(words[3].IsEmpty());
    words.RemoveAt(3);
    EXPECT_EQ(words.GetUpperBound(), 3);
    for (INT_PTR bad : {INT_PTR{-1}, INT_PTR{4}}) {
        try {
            words.GetAt(bad);
            ADD_FAILURE() << "index " << bad << " was read";
        } catch (CNotSupportedException* e) {
            e->Delete();
        }
    }
}

TEST(CollectionsTest, ListsWalkByPositionAndMapsKeepTheOrderOfAdding) {
    CStringList list;
    list.AddTail("two");
    list.AddHead("one");
    const POSITION three = list.AddTail("three");
    list.InsertBefore(three, "two and a half");
    std::vector<std::string> walked;
    for (POSITION p = list.GetHeadPosition(); p;) walked.push_back(list.GetNext(p).GetString());
    EXPECT_EQ(walked, (std::vector<std::string>{"one", "two", "two and a half", "three"}));
    list.RemoveAt(list.Find("two"));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.RemoveHead(), CString("one"));
    EXPECT_EQ(list.GetTail(), CString("three"));

    CMapStringToString map;
    map.SetAt("zeta", "last letter");
    map["alpha"] = "first letter";
    map.SetAt("zeta", "omega's neighbour");
    CString value;
    EXPECT_TRUE(map.Lookup("alpha", value));
    EXPECT_EQ(value, CString("first letter"));
    EXPECT_FALSE(map.Lookup("beta", value));
    std::vector<std::string> keys;
    for (POSITION p = map.GetStartPosition(); p;) {
        CString key;
        map.GetNextAssoc(p, key, value);
        keys.push_back(key.GetString());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha"}));
    EXPECT_TRUE(map.RemoveKey("zeta"));
    EXPECT_EQ(map.GetCount(), 1);
}

// A filter that notes what the framework asked of it.
class CNotingFilter : public COleMessageFilter {
public:
    int OnNotRespondingDialog(HTASK) override {
        ++notResponding;
        return giveUp ? -1 : 0;
    }
    int notResponding = 0;
    bool giveUp = false;
};

TEST(OleTest, TheMessageFilterAnswersAsItsSettingsSay) {
    ui_testing::UiDriver driver;
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        CNotingFilter filter;
        filter.SetRetryReply(60000);
        filter.SetMessagePendingDelay(60000);
        ASSERT_TRUE(filter.Register());
        EXPECT_EQ(CurrentMessageFilter(), filter.Filter());
        IMessageFilter* seen = filter.Filter();
        // Incoming calls: turned away only while busy, and only top-level ones.
        EXPECT_EQ(seen->HandleInComingCall(CALLTYPE_TOPLEVEL, 1, 0, nullptr), SERVERCALL_ISHANDLED);
        filter.BeginBusyState();
        EXPECT_EQ(seen->HandleInComingCall(CALLTYPE_TOPLEVEL, 1, 0, nullptr), SERVERCALL_RETRYLATER);
        EXPECT_EQ(seen->HandleInComingCall(CALLTYPE_NESTED, 1, 0, nullptr), SERVERCALL_ISHANDLED);
        filter.EndBusyState();
        // Outgoing calls turned away: retried after the reply time, never when rejected.
        EXPECT_EQ(seen->RetryRejectedCall(2, 10, SERVERCALL_RETRYLATER), 60000u);
        EXPECT_EQ(seen->RetryRejectedCall(2, 10, SERVERCALL_REJECTED), static_cast<DWORD>(-1));
        // Waiting: the not-responding question only after the delay.
        EXPECT_EQ(seen->MessagePending(2, 59999, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITNOPROCESS);
        EXPECT_EQ(filter.notResponding, 0);
        EXPECT_EQ(seen->MessagePending(2, 60000, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITNOPROCESS);
        EXPECT_EQ(filter.notResponding, 1);
        filter.giveUp = true;
        EXPECT_EQ(seen->MessagePending(2, 70000, PENDINGTYPE_TOPLEVEL), PENDINGMSG_CANCELCALL);
    }
    EXPECT_EQ(CurrentMessageFilter(), nullptr);  // the filter's end revoked it
    CoUninitialize();
}

TEST(OleTest, TheLastUnlockEndsAProgramNoUserDrives) {
    ui_testing::UiDriver driver;
    OpenTestApplication test;
    ASSERT_TRUE(test.frame);
    AfxOleSetUserCtrl(FALSE);
    AfxOleLockApp();
    AfxOleLockApp();
    EXPECT_FALSE(AfxOleCanExitApp());
    AfxOleUnlockApp();
    driver.RunUntilIdle();
    EXPECT_EQ(test.app.m_pMainWnd, test.frame);
    AfxOleUnlockApp();
    EXPECT_TRUE(AfxOleCanExitApp());
    driver.RunUntilIdle();
    EXPECT_EQ(test.app.m_pMainWnd, nullptr);  // closed
    AfxOleSetUserCtrl(TRUE);
}

}  // namespace
}  // namespace pennaro::testing
