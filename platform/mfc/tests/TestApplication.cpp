#include "TestApplication.h"

#include <gtest/gtest.h>

#include "platform/sync/MessageQueue.h"
#include "platform/ui/Menus.h"

namespace pennaro::testing {

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_TEST_EVERYWHERE, OnEverywhere)
    ON_COMMAND(ID_TEST_DOCUMENT_UP, OnEverywhere)
    ON_COMMAND(ID_TEST_FRAME_UP, OnEverywhere)
    ON_COMMAND(ID_TEST_APP_ONLY, OnAppOnly)
END_MESSAGE_MAP()

BOOL CTestApp::OnIdle(LONG count) {
    idleCounts.push_back(count);
    const BOOL framework = CWinApp::OnIdle(count);
    return framework || count < idleWanted;
}

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_TEST_EVERYWHERE, OnEverywhere)
    ON_COMMAND(ID_TEST_DOCUMENT_UP, OnEverywhere)
END_MESSAGE_MAP()

void CTestDoc::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << text;
        if (failWhileStoring) AfxThrowFileException(CFileException::diskFull);
    } else {
        archive >> text;
        ++loads;
    }
}

IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_TEST_EVERYWHERE, OnEverywhere)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CInnerTarget, CCmdTarget)
    ON_COMMAND(ID_TEST_EVERYWHERE, OnEverywhere)
    ON_COMMAND(ID_TEST_INNER, OnInner)
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_COMMAND(ID_TEST_EVERYWHERE, OnEverywhere)
    ON_COMMAND(ID_TEST_DOCUMENT_UP, OnEverywhere)
    ON_COMMAND(ID_TEST_FRAME_UP, OnEverywhere)
    ON_COMMAND(ID_TEST_THROW, OnThrow)
    ON_UPDATE_COMMAND_UI(ID_TEST_CHECKED, OnUpdateChecked)
    ON_UPDATE_COMMAND_UI(ID_TEST_RELABELLED, OnUpdateRelabelled)
    ON_UPDATE_COMMAND_UI(ID_TEST_SUB_FIRST, OnUpdateSubFirst)
    ON_UPDATE_COMMAND_UI(ID_TEST_REMOVER, OnUpdateRemover)
    ON_UPDATE_COMMAND_UI(ID_TEST_LAST, OnUpdateLast)
    ON_COMMAND_RANGE(ID_TEST_REMOVER, ID_TEST_LAST, OnAnyCommand)
END_MESSAGE_MAP()

BOOL CTestFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    if (forwardToInner && inner.OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

void CTestFrame::OnUpdateSubFirst(CCmdUI* ui) {
    // Reached for the sub-menu's entry, with the sub-menu to fill.
    if (ui->m_pSubMenu) {
        subMenuSeen = true;
        ui->m_pSubMenu->CheckMenuItem(1, MF_BYPOSITION | MF_CHECKED);
    }
}

void CTestFrame::OnUpdateRemover(CCmdUI* ui) {
    // Takes the next item away in the middle of the update.
    if (ui->m_pMenu) ui->m_pMenu->DeleteMenu(ID_TEST_AFTER_REMOVED, MF_BYCOMMAND);
    ui->Enable(TRUE);
}

OpenTestApplication::OpenTestApplication() {
    Log().clear();
    docTemplate = new CSingleDocTemplate(IDR_TEST, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                         RUNTIME_CLASS(CTestView));
    app.AddDocTemplate(docTemplate);
    app.OnFileNew();
    frame = dynamic_cast<CTestFrame*>(app.m_pMainWnd);
    EXPECT_TRUE(frame) << "the template made no frame";
    if (!frame) return;
    view = dynamic_cast<CTestView*>(frame->GetActiveView());
    document = view ? dynamic_cast<CTestDoc*>(view->GetDocument()) : nullptr;
    EXPECT_TRUE(view && document);
}

OpenTestApplication::~OpenTestApplication() {
    if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
    // The main frame going posted the quit of the loop: it is not the next test's.
    MSG msg;
    while (PeekMessage(&msg, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace pennaro::testing
