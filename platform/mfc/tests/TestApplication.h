#pragma once
// A small application of the framework for its tests: a frame, a view and
// a document from the fixture resources (128), each with handlers that log
// which level took a command.
#include <string>
#include <vector>

#include "platform/mfc/DocManager.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"

namespace pennaro::testing {

inline constexpr UINT IDR_TEST = 128;
inline constexpr UINT ID_TEST_EVERYWHERE = 32771;
inline constexpr UINT ID_TEST_DOCUMENT_UP = 32772;
inline constexpr UINT ID_TEST_FRAME_UP = 32773;
inline constexpr UINT ID_TEST_APP_ONLY = 32774;
inline constexpr UINT ID_TEST_UNHANDLED = 32775;
inline constexpr UINT ID_TEST_CHECKED = 32776;
inline constexpr UINT ID_TEST_RELABELLED = 32777;
inline constexpr UINT ID_TEST_SUB_FIRST = 32778;
inline constexpr UINT ID_TEST_SUB_SECOND = 32779;
inline constexpr UINT ID_TEST_REMOVER = 32780;
inline constexpr UINT ID_TEST_AFTER_REMOVED = 32781;
inline constexpr UINT ID_TEST_LAST = 32782;
inline constexpr UINT ID_TEST_INNER = 32783;
inline constexpr UINT ID_TEST_THROW = 32784;

// What the handlers did, in order.
std::vector<std::string>& Log();

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("Framework Test") {}
    BOOL OnIdle(LONG count) override;
    std::vector<LONG> idleCounts;
    LONG idleWanted = 4;  // answers TRUE below this count

    afx_msg void OnEverywhere() { Log().push_back("app"); }
    afx_msg void OnAppOnly() { Log().push_back("app"); }
    DECLARE_MESSAGE_MAP()
};

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    afx_msg void OnEverywhere() { Log().push_back("document"); }
    void Serialize(CArchive& archive) override;
    CString text;
    int loads = 0;
    bool failWhileStoring = false;  // Serialize throws half-way, as a full disk would
    DECLARE_MESSAGE_MAP()
};

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    void OnDraw(CDC*) override {}
    afx_msg void OnEverywhere() { Log().push_back("view"); }
    DECLARE_MESSAGE_MAP()
};

// A target inside the frame that the frame's OnCmdMsg asks first.
class CInnerTarget : public CCmdTarget {
public:
    afx_msg void OnEverywhere() { Log().push_back("inner"); }
    afx_msg void OnInner() { Log().push_back("inner"); }
    DECLARE_MESSAGE_MAP()
};

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)
public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    CInnerTarget inner;
    bool forwardToInner = false;
    bool subMenuSeen = false;

    afx_msg void OnEverywhere() { Log().push_back("frame"); }
    afx_msg void OnThrow() { AfxThrowFileException(CFileException::sharingViolation, -1, "locked.tst"); }
    afx_msg void OnUpdateChecked(CCmdUI* ui) {
        ui->SetCheck(1);
        ui->Enable(FALSE);
    }
    afx_msg void OnUpdateRelabelled(CCmdUI* ui) { ui->SetText("Relabelled"); }
    afx_msg void OnUpdateSubFirst(CCmdUI* ui);
    afx_msg void OnUpdateRemover(CCmdUI* ui);
    afx_msg void OnUpdateLast(CCmdUI* ui) { ui->SetCheck(1); }
    afx_msg void OnAnyCommand(UINT) { Log().push_back("frame range"); }
    DECLARE_MESSAGE_MAP()
};

// The application with its template, a document open in its frame.
struct OpenTestApplication {
    OpenTestApplication();
    ~OpenTestApplication();
    CTestApp app;
    CSingleDocTemplate* docTemplate;
    CTestFrame* frame = nullptr;
    CTestDoc* document = nullptr;
    CTestView* view = nullptr;
};

}  // namespace pennaro::testing
