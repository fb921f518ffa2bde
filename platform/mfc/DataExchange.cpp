#include "platform/mfc/DataExchange.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/mfc/AppCore.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MessageBox.h"

namespace pennaro {
namespace {

CString TextOf(HWND control) { return CString(GetWindowString(control).c_str()); }

void SetTextOf(HWND control, const CString& text) {
    if (TextOf(control) != text) SetWindowTextA(control, text.GetString());
}

// Reports a value that does not parse or lies outside its range.
[[noreturn]] void FailWith(CDataExchange* exchange, UINT id, const char* first = nullptr, const char* second = nullptr) {
    CString message;
    if (first) AfxFormatString2(message, id, first, second ? second : "");
    else message.LoadString(id);
    AfxMessageBox(message, MB_ICONEXCLAMATION, id);
    exchange->Fail();
}

template <typename Number, typename Parse>
void ExchangeNumber(CDataExchange* exchange, int id, Number& value, const char* format, UINT failureId, Parse parse) {
    const HWND control = exchange->PrepareEditCtrl(id);
    if (!exchange->m_bSaveAndValidate) {
        CString text;
        text.Format(format, value);
        SetTextOf(control, text);
        return;
    }
    CString text = TextOf(control);
    text.Trim();
    Number parsed{};
    if (!parse(text.GetString(), parsed)) FailWith(exchange, failureId);
    value = parsed;
}

bool ParseLong(const char* text, long long& out) {
    if (!*text) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text, &end, 10);
    return errno == 0 && end && *end == '\0';
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id) {
    const HWND control = GetDlgItem(AfxSafeHwnd(m_pDlgWnd), id);
    if (!control) AfxThrowNotSupportedException();
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    const HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail() {
    if (!m_bSaveAndValidate) throw new CUserException;
    if (m_hWndLastControl) {
        ::pennaro::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl) ::pennaro::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw new CUserException;
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
        return TRUE;
    } catch (CUserException* e) {
        e->Delete();  // told to the user already
    } catch (CException* e) {
        e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_INTERNAL_FAILURE);
        e->Delete();
    }
    return FALSE;
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
    if (control.GetSafeHwnd()) return;
    const HWND item = exchange->PrepareCtrl(id);
    if (!control.SubclassWindow(item)) AfxThrowNotSupportedException();
}

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
    const HWND control = exchange->PrepareEditCtrl(id);
    if (exchange->m_bSaveAndValidate) value = TextOf(control);
    else SetTextOf(control, value);
}

void DDX_Text(CDataExchange* exchange, int id, int& value) {
    ExchangeNumber(exchange, id, value, "%d", AFX_IDP_PARSE_INT, [](const char* text, int& out) {
        long long parsed = 0;
        if (!ParseLong(text, parsed) || parsed < INT32_MIN || parsed > INT32_MAX) return false;
        out = static_cast<int>(parsed);
        return true;
    });
}

void DDX_Text(CDataExchange* exchange, int id, UINT& value) {
    ExchangeNumber(exchange, id, value, "%u", AFX_IDP_PARSE_INT, [](const char* text, UINT& out) {
        long long parsed = 0;
        if (!ParseLong(text, parsed) || parsed < 0 || parsed > UINT32_MAX) return false;
        out = static_cast<UINT>(parsed);
        return true;
    });
}

void DDX_Text(CDataExchange* exchange, int id, double& value) {
    ExchangeNumber(exchange, id, value, "%.15g", AFX_IDP_PARSE_REAL, [](const char* text, double& out) {
        if (!*text) return false;
        char* end = nullptr;
        errno = 0;
        out = std::strtod(text, &end);
        return errno == 0 && end && *end == '\0';
    });
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
    const HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) value = static_cast<int>(SendMessage(control, BM_GETCHECK, 0, 0));
    else SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* exchange, int id, int& value) {
    HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) value = -1;
    // The buttons of the group: from `id` on, until the next WS_GROUP.
    for (int index = 0; control; ++index) {
        if (exchange->m_bSaveAndValidate) {
            if (SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
        } else {
            SendMessage(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        control = GetWindow(control, GW_HWNDNEXT);
        if (!control || (GetWindowLong(control, GWL_STYLE) & WS_GROUP)) break;
    }
}

void DDX_CBIndex(CDataExchange* exchange, int id, int& index) {
    const HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) index = static_cast<int>(SendMessage(control, CB_GETCURSEL, 0, 0));
    else SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {

void ExchangeComboString(CDataExchange* exchange, int id, CString& value, bool exact) {
    const HWND control = exchange->PrepareCtrl(id);
    const bool list = (static_cast<DWORD>(GetWindowLong(control, GWL_STYLE)) & 0x3) == CBS_DROPDOWNLIST;
    if (exchange->m_bSaveAndValidate) {
        if (!list) {
            value = TextOf(control);
            return;
        }
        const LRESULT selected = SendMessage(control, CB_GETCURSEL, 0, 0);
        value.Empty();
        if (selected < 0) return;
        const LRESULT length = SendMessage(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
        std::u16string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
        SendMessage(control, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
        value = CString(text.c_str());
        return;
    }
    const std::u16string wide = value.Wide();
    const LRESULT found = exact ? SendMessage(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(wide.c_str()))
                                : SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(wide.c_str()));
    if (exact && found >= 0) SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    if (found < 0 && !list) SetTextOf(control, value);
}

}  // namespace

void DDX_CBString(CDataExchange* exchange, int id, CString& value) { ExchangeComboString(exchange, id, value, false); }
void DDX_CBStringExact(CDataExchange* exchange, int id, CString& value) {
    ExchangeComboString(exchange, id, value, true);
}

void DDX_LBIndex(CDataExchange* exchange, int id, int& index) {
    const HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) index = static_cast<int>(SendMessage(control, LB_GETCURSEL, 0, 0));
    else SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* exchange, int id, CString& value) {
    const HWND control = exchange->PrepareCtrl(id);
    if (exchange->m_bSaveAndValidate) {
        const LRESULT selected = SendMessage(control, LB_GETCURSEL, 0, 0);
        value.Empty();
        if (selected < 0) return;
        const LRESULT length = SendMessage(control, LB_GETTEXTLEN, static_cast<WPARAM>(selected), 0);
        std::u16string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
        SendMessage(control, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
        value = CString(text.c_str());
    } else {
        const std::u16string wide = value.Wide();
        SendMessage(control, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str()));
    }
}

void DDV_MaxChars(CDataExchange* exchange, const CString& value, int count) {
    if (!exchange->m_bSaveAndValidate) {
        if (exchange->m_hWndLastControl && exchange->m_bEditLastControl)
            SendMessage(exchange->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
        return;
    }
    // Counted as the program stores the text: in code page 932 bytes.
    if (value.GetLength() > count) {
        CString limit;
        limit.Format("%d", count);
        FailWith(exchange, AFX_IDP_PARSE_STRING_SIZE, limit);
    }
}

void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum) {
    if (!exchange->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
    CString low, high;
    low.Format("%d", minimum);
    high.Format("%d", maximum);
    FailWith(exchange, AFX_IDP_PARSE_INT_RANGE, low, high);
}

void DDV_MinMaxUInt(CDataExchange* exchange, UINT value, UINT minimum, UINT maximum) {
    if (!exchange->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
    CString low, high;
    low.Format("%u", minimum);
    high.Format("%u", maximum);
    FailWith(exchange, AFX_IDP_PARSE_INT_RANGE, low, high);
}

void DDV_MinMaxDouble(CDataExchange* exchange, double value, double minimum, double maximum) {
    if (!exchange->m_bSaveAndValidate || (value >= minimum && value <= maximum)) return;
    CString low, high;
    low.Format("%g", minimum);
    high.Format("%g", maximum);
    FailWith(exchange, AFX_IDP_PARSE_REAL_RANGE, low, high);
}

}  // namespace pennaro
