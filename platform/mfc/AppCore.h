#pragma once
// What the whole framework reaches: the application object, its main
// window and resources, and the message boxes.
#include "platform/resources/ModuleHandle.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

class CWinApp;
class CWinThread;
class CWnd;

// The application object (null before one is made) and the calling
// thread's framework thread (the application's on its thread).
CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
// The main window of the calling thread's framework thread, else the
// application's.
CWnd* AfxGetMainWnd();
// Where the framework finds the program's resources (null: the program).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE instance);
HINSTANCE AfxGetInstanceHandle();

// A message box through the application (CWinApp::DoMessageBox), with the
// program's title as caption; answers the button (IDOK...). The id form
// shows the string of that id.
int AfxMessageBox(const char* text, UINT type = 0, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = 0, UINT helpId = -1);
// %1 (and %2) in the string of `id` replaced.
void AfxFormatString1(class CString& out, UINT id, const char* text);
void AfxFormatString2(class CString& out, UINT id, const char* text1, const char* text2);

}  // namespace pennaro
