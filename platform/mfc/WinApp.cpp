#include "platform/mfc/WinApp.h"

#include <cstring>
#include <vector>

#include "platform/mfc/DocManager.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/Wnd.h"
#include "platform/registry/Registry.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/Thread.h"
#include "platform/ui/HelpRequests.h"
#include "platform/ui/Input.h"
#include "platform/ui/LoopStep.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/x11/X11Display.h"

namespace pennaro {
namespace {

constexpr UINT WM_SYSTIMER = 0x0118;  // the caret's blink: never restarts idle processing

CWinApp*& TheApp() {
    static CWinApp* app = nullptr;
    return app;
}

CWinThread*& ThisThread() {
    thread_local CWinThread* thread = nullptr;
    return thread;
}

std::vector<std::string>& Arguments() {
    static auto* arguments = new std::vector<std::string>;
    return *arguments;
}

HINSTANCE& ResourceHandle() {
    static HINSTANCE handle;
    return handle;
}

// Walks from the message's window up to `stop`, letting each framework
// window pre-translate it.
BOOL WalkPreTranslateTree(HWND stop, MSG* msg) {
    for (HWND window = msg->hwnd; window; window = GetParent(window)) {
        if (CWnd* object = CWnd::FromHandlePermanent(window)) {
            if (object->PreTranslateMessage(msg)) return TRUE;
        }
        if (window == stop) break;
        if (!(GetWindowLong(window, GWL_STYLE) & WS_CHILD)) break;  // an owned popup ends the walk
    }
    return FALSE;
}

// The profile key of the application, created when `create`.
HKEY OpenSectionKey(const CWinApp& app, const char* section, bool create) {
    if (!app.m_pszRegistryKey || !section) return HKEY{};
    const std::string path = std::string("Software\\") + app.m_pszRegistryKey + "\\" + app.m_pszProfileName + "\\" + section;
    HKEY key{};
    const LONG status = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
                               : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    return status == ERROR_SUCCESS ? key : HKEY{};
}

}  // namespace

CWinApp* AfxGetApp() { return TheApp(); }
CWinThread* AfxGetThread() { return ThisThread() ? ThisThread() : TheApp(); }
CWnd* AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}
HINSTANCE AfxGetResourceHandle() { return ResourceHandle(); }
void AfxSetResourceHandle(HINSTANCE instance) { ResourceHandle() = instance; }
HINSTANCE AfxGetInstanceHandle() { return TheApp() ? TheApp()->m_hInstance : HINSTANCE{}; }

int AfxMessageBox(const char* text, UINT type, UINT helpId) {
    if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(text, type, helpId);
    return MessageBoxA(HWND{}, text ? text : "", "", type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(stringId);
    return AfxMessageBox(text.GetString(), type, helpId == static_cast<UINT>(-1) ? stringId : helpId);
}

void AfxFormatString1(CString& out, UINT id, const char* text) {
    out.LoadString(id);
    out.Replace("%1", text ? text : "");
}

void AfxFormatString2(CString& out, UINT id, const char* text1, const char* text2) {
    out.LoadString(id);
    out.Replace("%1", text1 ? text1 : "");
    out.Replace("%2", text2 ? text2 : "");
}

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() {
    m_nThreadID = GetCurrentThreadId();
    ThisThread() = this;
    EnsureMessageQueue();
    SetThreadLoopStep([this] { return LoopStep(); });
}

CWinThread::~CWinThread() {
    if (ThisThread() == this) {
        ThisThread() = nullptr;
        SetThreadLoopStep(nullptr);
    }
}

BOOL CWinThread::InitInstance() { return FALSE; }

bool CWinThread::LoopStep() {
    MSG next;
    if (PeekMessage(&next, HWND{}, 0, 0, PM_NOREMOVE)) {
        if (!PumpMessage()) return true;  // WM_QUIT: noted in m_quitCode
        if (IsIdleMessage(&m_msgCur)) {
            m_bIdle = TRUE;
            m_nIdleCount = 0;
        }
        return true;
    }
    if (!m_bIdle) return false;
    if (!OnIdle(m_nIdleCount++)) m_bIdle = FALSE;
    return true;
}

int CWinThread::Run() {
    for (;;) {
        MSG next;
        while (m_bIdle && !PeekMessage(&next, HWND{}, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(m_nIdleCount++)) m_bIdle = FALSE;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                m_bIdle = TRUE;
                m_nIdleCount = 0;
            }
        } while (PeekMessage(&next, HWND{}, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    if (!GetMessage(&m_msgCur, HWND{}, 0, 0)) {
        m_quitCode = static_cast<int>(m_msgCur.wParam);
        return FALSE;
    }
    if (!PreTranslateMessage(&m_msgCur)) {
        TranslateMessage(&m_msgCur);
        DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
    if (!msg->hwnd) {
        // A thread message: the thread's own map (ON_THREAD_MESSAGE).
        if (const AFX_MSGMAP_ENTRY* entry = nullptr; true) {
            for (const AFX_MSGMAP* map = GetMessageMap(); map && !entry;
                 map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
                entry = FindMessageEntry(map, msg->message);
            if (entry) {
                AfxCall call;
                call.message = msg->message;
                call.wParam = msg->wParam;
                call.lParam = msg->lParam;
                entry->pfn(this, call);
                return TRUE;
            }
        }
        return FALSE;
    }
    CWnd* main = GetMainWnd();
    if (WalkPreTranslateTree(main ? AfxSafeHwnd(main) : HWND{}, msg)) return TRUE;
    // A modeless window of another tree: the main frame's accelerators still apply.
    if (main && AfxSafeHwnd(main)) {
        const HWND top = GetAncestor(msg->hwnd, GA_ROOT);
        if (top != AfxSafeHwnd(main)) return main->PreTranslateMessage(msg);
    }
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* msg) {
    if (msg->message == WM_MOUSEMOVE || msg->message == 0x00A0 /* WM_NCMOUSEMOVE */) {
        if (msg->pt.x == m_ptCursorLast.x && msg->pt.y == m_ptCursorLast.y && msg->message == m_nMsgLast) return FALSE;
        m_ptCursorLast = msg->pt;
        m_nMsgLast = msg->message;
        return TRUE;
    }
    return msg->message != WM_PAINT && msg->message != WM_SYSTIMER;
}

BOOL CWinThread::OnIdle(LONG count) {
    if (count <= 0) {
        // The main window and its bars update their items.
        CWnd* main = m_pMainWnd;
        if (main && AfxSafeHwnd(main) && main->IsWindowVisible()) {
            AfxCallWndProc(main, AfxSafeHwnd(main), WM_IDLEUPDATECMDUI, TRUE, 0);
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    if (count >= 1) AfxDeleteTempMaps();
    return count < 0;
}

int CWinThread::ExitInstance() { return m_quitCode.value_or(0); }

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* msg) {
    if (msg->message == WM_CREATE) return -1;
    if (msg->message == WM_PAINT) {
        ValidateRect(msg->hwnd, nullptr);
        return 0;
    }
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException))) {
        const UINT fallback = msg->message == WM_COMMAND ? AFX_IDP_COMMAND_FAILURE : AFX_IDP_INTERNAL_FAILURE;
        e->ReportError(MB_ICONEXCLAMATION, fallback);
    }
    if (msg->message == WM_COMMAND && msg->lParam == 0) return 1;  // a command: handled
    return 0;
}

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* appName) {
    TheApp() = this;
    // A program on a desktop shows its windows there; under the test
    // driver, or with no DISPLAY, it stays headless.
    x11::ChooseDisplayBackEnd();
    if (appName) {
        appName_ = appName;
        m_pszAppName = appName_.c_str();
    }
    if (!Arguments().empty()) {
        exeName_ = Arguments().front();
        const std::size_t slash = exeName_.find_last_of('/');
        if (slash != std::string::npos) exeName_ = exeName_.substr(slash + 1);
        m_pszExeName = exeName_.c_str();
        if (!appName) m_pszAppName = m_pszExeName;
    }
    profileName_ = m_pszAppName;
    m_pszProfileName = profileName_.c_str();
}

CWinApp::~CWinApp() {
    delete m_pDocManager;
    delete m_pRecentFileList;
    if (TheApp() == this) TheApp() = nullptr;
}

void CWinApp::SetCommandLineArguments(int argc, const char* const* argv) {
    Arguments().assign(argv, argv + argc);
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() { return CWinThread::Run(); }

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

BOOL CWinApp::OnIdle(LONG count) {
    if (count <= 0) {
        CWinThread::OnIdle(count);
        // Documents update their views' items too (through the frames).
    } else if (count == 1) {
        CWinThread::OnIdle(count);
    }
    return count < 1;
}

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* msg) {
    return CWinThread::ProcessWndProcException(e, msg);
}

int CWinApp::DoMessageBox(const char* text, UINT type, UINT) {
    CWnd* owner = CWnd::GetSafeOwner();
    return MessageBoxA(owner ? AfxSafeHwnd(owner) : HWND{}, text ? text : "", m_pszAppName, type);
}

void CWinApp::WinHelp(ULONG_PTR data, UINT command) {
    const CString file(m_pszHelpFilePath);
    ::pennaro::WinHelp(m_pMainWnd ? AfxSafeHwnd(m_pMainWnd) : HWND{}, file.Wide().c_str(), command, data);
}

void CWinApp::OnHelp() { WinHelp(0, HELP_INDEX); }

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
    const std::size_t count = Arguments().size();
    for (std::size_t i = 1; i < count; ++i) {
        const std::string& argument = Arguments()[i];
        const bool flag = !argument.empty() && (argument[0] == '-' || argument[0] == '/');
        info.ParseParam(flag ? argument.c_str() + 1 : argument.c_str(), flag, i + 1 == count);
    }
}

void CCommandLineInfo::ParseParam(const char* param, BOOL isFlag, BOOL) {
    const CString value(param);
    if (isFlag) {
        if (value.CompareNoCase("pt") == 0) m_nShellCommand = FilePrintTo;
        else if (value.CompareNoCase("p") == 0) m_nShellCommand = FilePrint;
        else if (value.CompareNoCase("Unregister") == 0 || value.CompareNoCase("Unregserver") == 0)
            m_nShellCommand = AppUnregister;
        else if (value.CompareNoCase("Register") == 0 || value.CompareNoCase("Regserver") == 0)
            m_nShellCommand = AppRegister;
        else if (value.CompareNoCase("dde") == 0) m_nShellCommand = FileDDE;
        else if (value.CompareNoCase("Embedding") == 0) {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (value.CompareNoCase("Automation") == 0) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        }
        return;
    }
    if (m_nShellCommand == FilePrintTo) {
        if (m_strFileName.IsEmpty()) m_strFileName = value;
        else if (m_strPrinterName.IsEmpty()) m_strPrinterName = value;
        else if (m_strDriverName.IsEmpty()) m_strDriverName = value;
        else if (m_strPortName.IsEmpty()) m_strPortName = value;
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = value;
        if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
    if (info.m_bRunEmbedded || info.m_bRunAutomated) return TRUE;  // the object server's start; no window
    switch (info.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            if (!AfxGetApp()->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
            return m_pMainWnd != nullptr || !m_pDocManager;
        case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
        case CCommandLineInfo::FilePrint:
        case CCommandLineInfo::FilePrintTo: {
            CDocument* document = OpenDocumentFile(info.m_strFileName);
            if (!document) return FALSE;
            if (m_pMainWnd) m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
            return FALSE;  // the program ends after printing
        }
        case CCommandLineInfo::AppRegister:
        case CCommandLineInfo::AppUnregister: return FALSE;
        default: return TRUE;
    }
}

void CWinApp::SetRegistryKey(const char* key) {
    registryKey_ = key ? key : "";
    m_pszRegistryKey = registryKey_.c_str();
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) {
    const HKEY key = OpenSectionKey(*this, section, false);
    if (!key) return static_cast<UINT>(defaultValue);
    DWORD value = 0, type = 0, size = sizeof value;
    const LONG status = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD ? value : static_cast<UINT>(defaultValue);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
    const HKEY key = OpenSectionKey(*this, section, true);
    if (!key) return FALSE;
    const DWORD data = static_cast<DWORD>(value);
    const LONG status = RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue) {
    const HKEY key = OpenSectionKey(*this, section, false);
    if (!key) return CString(defaultValue);
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
        RegCloseKey(key);
        return CString(defaultValue);
    }
    std::string data(size, '\0');
    RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(key);
    data.resize(std::min<std::size_t>(size, data.size()));
    while (!data.empty() && data.back() == '\0') data.pop_back();
    return CString(data);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
    const HKEY key = OpenSectionKey(*this, section, true);
    if (!key) return FALSE;
    LONG status;
    if (!value) {
        status = entry ? RegDeleteValueA(key, entry) : ERROR_SUCCESS;
    } else {
        status = RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                static_cast<DWORD>(std::strlen(value) + 1));
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(const char* section, const char* entry, std::string* data) {
    const HKEY key = OpenSectionKey(*this, section, false);
    if (!key || !data) return FALSE;
    DWORD type = 0, size = 0;
    LONG status = RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && type == REG_BINARY) {
        data->assign(size, '\0');
        status = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(data->data()), &size);
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_BINARY;
}

BOOL CWinApp::WriteProfileBinary(const char* section, const char* entry, const void* data, UINT bytes) {
    const HKEY key = OpenSectionKey(*this, section, true);
    if (!key) return FALSE;
    const LONG status = RegSetValueExA(key, entry, 0, REG_BINARY, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT count) {
    if (count == 0) return;
    delete m_pRecentFileList;
    m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d",
                                            static_cast<int>(std::min<UINT>(count, 16)));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(const char* path) {
    if (m_pRecentFileList) {
        m_pRecentFileList->Add(path);
        m_pRecentFileList->WriteList();
    }
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* ui) {
    if (m_pRecentFileList) m_pRecentFileList->UpdateMenu(ui);
    else ui->Enable(FALSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT id) {
    if (!m_pRecentFileList) return FALSE;
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->GetSize()) return FALSE;
    if (!OpenDocumentFile((*m_pRecentFileList)[index])) m_pRecentFileList->Remove(index);
    return TRUE;
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
    if (!m_pDocManager) m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(path) : nullptr;
}

BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL endSession) {
    if (m_pDocManager) m_pDocManager->CloseAllDocuments(endSession);
}

int CWinApp::GetOpenDocumentCount() { return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0; }

void CWinApp::OnFileNew() {
    if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
    if (m_pDocManager) m_pDocManager->OnFileOpen();
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

CRecentFileList::CRecentFileList(UINT baseId, const char* section, const char* entryFormat, int count)
    : m_nBaseId(baseId), m_strSectionName(section), m_strEntryFormat(entryFormat), m_nSize(count) {}

void CRecentFileList::Add(const char* path) {
    const CString added(path);
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (files_[i].CompareNoCase(added) == 0) {
            files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    files_.insert(files_.begin(), added);
    if (static_cast<int>(files_.size()) > m_nSize) files_.resize(static_cast<std::size_t>(m_nSize));
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < GetSize()) files_.erase(files_.begin() + index);
}

void CRecentFileList::ReadList() {
    files_.clear();
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 1; i <= m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i);
        const CString path = app->GetProfileString(m_strSectionName, entry, "");
        if (!path.IsEmpty()) files_.push_back(path);
    }
}

void CRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    for (int i = 1; i <= m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i);
        if (i <= GetSize()) app->WriteProfileString(m_strSectionName, entry, files_[static_cast<std::size_t>(i - 1)]);
        else app->WriteProfileString(m_strSectionName, entry, nullptr);
    }
}

void CRecentFileList::UpdateMenu(CCmdUI* ui) {
    CMenu* menu = ui->m_pMenu;
    if (!menu) return;
    if (files_.empty()) {
        ui->Enable(FALSE);
        return;
    }
    // The items of the list replace the first one and those after it.
    for (int i = 0; i < m_nSize; ++i) menu->DeleteMenu(m_nBaseId + static_cast<UINT>(i), MF_BYCOMMAND);
    for (int i = 0; i < GetSize(); ++i) {
        CString text;
        text.Format("&%d %s", i + 1, files_[static_cast<std::size_t>(i)].GetString());
        menu->InsertMenu(ui->m_nIndex + static_cast<UINT>(i), MF_STRING | MF_BYPOSITION, m_nBaseId + static_cast<UINT>(i),
                         text);
    }
    ui->m_nIndex += static_cast<UINT>(GetSize()) - 1;
    ui->m_nIndexMax = menu->GetMenuItemCount();
    ui->m_bEnableChanged = TRUE;
}

}  // namespace pennaro
