#pragma once
// Threads and the application of the framework, with the message loop:
//   1. peek for a message;
//   2. while there is none, OnIdle(count) with a growing count, until it
//      answers FALSE (then wait for the next message);
//   3. take the message and pre-translate it: the window it is for, then
//      its parents, then the main frame (the frame's accelerators);
//   4. translate and dispatch it.
// A message that is not idle (IsIdleMessage: not a mouse move at the same
// place, WM_PAINT or the framework's timer) starts the count at 0 again.
// The thread installs this loop as its loop step, so the test driver's
// RunUntilIdle runs OnIdle as the real loop would.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/mfc/AppCore.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/String.h"
#include "platform/sync/MessageTypes.h"
#include "platform/ui/CommonDialogs.h"

namespace pennaro {

class CException;
class CPrintDialog;
class CWnd;
class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CCommandLineInfo;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    ~CWinThread() override;

    virtual BOOL InitInstance();
    // The loop above, until WM_QUIT; answers ExitInstance().
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Takes one message (waiting for it), pre-translates and dispatches it;
    // FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    // Counts 0 and 1 are the framework's: 0 updates the user-interface
    // items of the main window and its bars (WM_IDLEUPDATECMDUI), 1 frees
    // temporary handle objects. Answers whether more idle time is wanted.
    virtual BOOL OnIdle(LONG count);
    virtual BOOL IsIdleMessage(MSG* msg);
    virtual int ExitInstance();
    // What a message answers whose handler threw `e` (deleted by the
    // caller): WM_CREATE -1, WM_PAINT validates the window; other
    // exceptions but CUserException are reported; 1 for WM_COMMAND, else 0.
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* msg);
    virtual CWnd* GetMainWnd();

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = FALSE;
    DWORD m_nThreadID = 0;
    MSG m_msgCur;
    // The exit code of the WM_QUIT that ended the loop (or the loop step).
    std::optional<int> m_quitCode;

protected:
    // One turn of the loop for the loop step: a waiting message is pumped;
    // with none, one OnIdle call while idle time is wanted. False when
    // there was nothing to do.
    bool LoopStep();

    BOOL m_bIdle = TRUE;
    LONG m_nIdleCount = 0;
    POINT m_ptCursorLast{-1, -1};
    UINT m_nMsgLast = 0;
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The application object of the process (one at a time).
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG count) override;
    LRESULT ProcessWndProcException(CException* e, const MSG* msg) override;
    // Every message box of the framework comes here: the caption is the
    // application's name, the owner the active window.
    virtual int DoMessageBox(const char* text, UINT type, UINT helpId);
    // Help (recorded, HelpRequests.h).
    virtual void WinHelp(ULONG_PTR data, UINT command = 0x0001);

    // The command line (argv[1] on; a leading '-' or '/' marks a switch).
    void ParseCommandLine(CCommandLineInfo& info);
    // New, open, print, or nothing for the embedding and automation switches;
    // FALSE when the asked-for step failed.
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    // The profile: under HKEY_CURRENT_USER\Software\<key>\<profile name>.
    void SetRegistryKey(const char* key);
    UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
    BOOL WriteProfileInt(const char* section, const char* entry, int value);
    CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr);
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);
    BOOL GetProfileBinary(const char* section, const char* entry, std::string* data);
    BOOL WriteProfileBinary(const char* section, const char* entry, const void* data, UINT bytes);
    // Reads the recent-file list (ids 57616 on) of at most `count` files.
    void LoadStdProfileSettings(UINT count = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(const char* path);

    // Documents.
    void AddDocTemplate(CDocTemplate* docTemplate);
    virtual CDocument* OpenDocumentFile(const char* path);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL endSession);
    int GetOpenDocumentCount();

    // Accepted; there is nothing to set up here.
    void Enable3dControls() {}
    void Enable3dControlsStatic() {}

    const char* m_pszAppName = "";
    const char* m_pszExeName = "";
    const char* m_pszProfileName = "";
    const char* m_pszRegistryKey = nullptr;
    const char* m_pszHelpFilePath = "";
    HINSTANCE m_hInstance;
    const char* m_lpCmdLine = "";
    int m_nCmdShow = 1;  // SW_SHOWNORMAL
    CDocManager* m_pDocManager = nullptr;
    CRecentFileList* m_pRecentFileList = nullptr;
    BOOL m_bHelpMode = FALSE;

    // The process's arguments, for ParseCommandLine (argv[0] the program).
    static void SetCommandLineArguments(int argc, const char* const* argv);

    DECLARE_MESSAGE_MAP()

public:
    // Printing: the default printer's settings, and the dialog a job asks
    // the user with (Printing.cpp).
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pd);
    virtual std::intptr_t DoPrintDialog(CPrintDialog* dialog);
    afx_msg void OnFilePrintSetup();
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnAppExit();
    afx_msg void OnHelp();
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* ui);
    afx_msg BOOL OnOpenRecentFile(UINT id);

private:
    std::string appName_, exeName_, profileName_, registryKey_;
};

// Command ids of the framework.
inline constexpr UINT ID_FILE_NEW = 0xE100;
inline constexpr UINT ID_FILE_OPEN = 0xE101;
inline constexpr UINT ID_FILE_CLOSE = 0xE102;
inline constexpr UINT ID_FILE_SAVE = 0xE103;
inline constexpr UINT ID_FILE_SAVE_AS = 0xE104;
inline constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
inline constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
inline constexpr UINT ID_FILE_PRINT = 0xE107;
inline constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
inline constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
inline constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
inline constexpr UINT ID_FILE_MRU_FIRST = 0xE110;
inline constexpr UINT ID_FILE_MRU_LAST = 0xE11F;
inline constexpr UINT ID_EDIT_CLEAR = 0xE120;
inline constexpr UINT ID_EDIT_COPY = 0xE122;
inline constexpr UINT ID_EDIT_CUT = 0xE123;
inline constexpr UINT ID_EDIT_FIND = 0xE124;
inline constexpr UINT ID_EDIT_PASTE = 0xE125;
inline constexpr UINT ID_EDIT_SELECT_ALL = 0xE12A;
inline constexpr UINT ID_EDIT_UNDO = 0xE12B;
inline constexpr UINT ID_EDIT_REDO = 0xE12C;
inline constexpr UINT ID_WINDOW_NEW = 0xE130;
inline constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
inline constexpr UINT ID_WINDOW_CASCADE = 0xE132;
inline constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
inline constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
inline constexpr UINT ID_WINDOW_SPLIT = 0xE135;
inline constexpr UINT ID_APP_ABOUT = 0xE140;
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT ID_HELP_INDEX = 0xE142;
inline constexpr UINT ID_HELP_FINDER = 0xE143;
inline constexpr UINT ID_HELP_USING = 0xE144;
inline constexpr UINT ID_CONTEXT_HELP = 0xE145;
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr UINT ID_DEFAULT_HELP = 0xE147;
inline constexpr UINT ID_NEXT_PANE = 0xE150;
inline constexpr UINT ID_PREV_PANE = 0xE151;
inline constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
inline constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;

// What the command line asks for.
class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
    CCommandLineInfo() = default;
    // One argument: a switch (without its '-' or '/') or a file name.
    virtual void ParseParam(const char* param, BOOL isFlag, BOOL isLast);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
};

// The recent files: `count` paths, newest first, kept in the profile under
// "Recent File List" as "File1".."FileN".
class CRecentFileList {
public:
    CRecentFileList(UINT baseId, const char* section, const char* entryFormat, int count);
    virtual ~CRecentFileList() = default;
    int GetSize() const { return static_cast<int>(files_.size()); }
    CString operator[](int index) const { return index < GetSize() ? files_[static_cast<std::size_t>(index)] : CString(); }
    virtual void Add(const char* path);
    virtual void Remove(int index);
    virtual void ReadList();
    virtual void WriteList();
    // Puts the files into the menu in place of the item `ui` stands for.
    virtual void UpdateMenu(CCmdUI* ui);

    UINT m_nBaseId;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nSize;

private:
    std::vector<CString> files_;
};

}  // namespace pennaro
