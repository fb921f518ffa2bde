#pragma once
// Dialog data exchange: DoDataExchange lists, control by control, which
// member holds its value; UpdateData(FALSE) puts the members into the
// controls, UpdateData(TRUE) takes them back and validates them. A value
// that does not parse or validate is told in a message box, the control
// gets the focus, and the exchange fails (CUserException).
#include "platform/mfc/String.h"
#include "platform/mfc/Wnd.h"

namespace pennaro {

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    // The control with that id (remembered for Fail); a missing one is a
    // program error: CNotSupportedException.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Focuses the last prepared control (selecting an edit's text) and
    // throws CUserException to end the exchange.
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl;
    BOOL m_bEditLastControl = FALSE;
};

void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
void DDX_Text(CDataExchange* exchange, int id, CString& value);
void DDX_Text(CDataExchange* exchange, int id, int& value);
void DDX_Text(CDataExchange* exchange, int id, UINT& value);
void DDX_Text(CDataExchange* exchange, int id, double& value);
void DDX_Check(CDataExchange* exchange, int id, int& value);
// The index of the checked button of the group that starts at `id` (-1: none).
void DDX_Radio(CDataExchange* exchange, int id, int& value);
void DDX_CBIndex(CDataExchange* exchange, int id, int& index);
// A drop-down's text; on load the first item starting with the text is
// selected (a drop-down list), or the text is put in its edit.
void DDX_CBString(CDataExchange* exchange, int id, CString& value);
void DDX_CBStringExact(CDataExchange* exchange, int id, CString& value);
void DDX_LBIndex(CDataExchange* exchange, int id, int& index);
void DDX_LBString(CDataExchange* exchange, int id, CString& value);

// On save: a text longer than `count` characters fails (AFX_IDP_PARSE_STRING_SIZE);
// on load: the edit's limit is set to `count`.
void DDV_MaxChars(CDataExchange* exchange, const CString& value, int count);
void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum);
void DDV_MinMaxUInt(CDataExchange* exchange, UINT value, UINT minimum, UINT maximum);
void DDV_MinMaxDouble(CDataExchange* exchange, double value, double minimum, double maximum);

}  // namespace pennaro
