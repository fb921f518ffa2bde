#pragma once
// The framework's own strings, in English, Japanese and Spanish, chosen by
// the thread's user-interface language. A program's string table comes
// first: CString::LoadString finds these only where the program has none.
#include "platform/mfc/String.h"

namespace pennaro {

// Prompts and titles.
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;  // the status bar's idle prompt
inline constexpr UINT AFX_IDS_HELPMODEMESSAGE = 57346;
inline constexpr UINT AFX_IDS_APP_TITLE = 57344;
inline constexpr UINT AFX_IDS_SAVEFILE = 61441;
inline constexpr UINT AFX_IDS_UNTITLED = 61443;
inline constexpr UINT AFX_IDS_SAVEFILECOPY = 61444;
inline constexpr UINT AFX_IDS_ALLFILTER = 61447;
inline constexpr UINT AFX_IDS_OPENFILE = 61440;
inline constexpr UINT ID_INDICATOR_EXT = 59136;
inline constexpr UINT ID_INDICATOR_CAPS = 59137;
inline constexpr UINT ID_INDICATOR_NUM = 59138;
inline constexpr UINT ID_INDICATOR_SCRL = 59139;
inline constexpr UINT ID_INDICATOR_OVR = 59140;
inline constexpr UINT ID_INDICATOR_REC = 59141;
inline constexpr UINT ID_INDICATOR_KANA = 59142;
inline constexpr UINT ID_SEPARATOR = 0;

// Printing and its preview.
inline constexpr UINT AFX_IDS_PRINTONPORT = 61504;      // the port line: "on %1"
inline constexpr UINT AFX_IDS_PRINTTOFILE = 61505;      // printing to a file: "to %1"
inline constexpr UINT AFX_IDS_PRINTPAGENUM = 61506;     // the progress dialog's page: "Page %u"
inline constexpr UINT AFX_IDS_PRINTFILTER = 61507;
inline constexpr UINT AFX_IDS_PRINTCAPTION = 61508;     // the save dialog of printing to a file
inline constexpr UINT AFX_IDS_PRINTDEFAULTEXT = 61509;
inline constexpr UINT AFX_IDS_PRINTDEFAULT = 61510;
inline constexpr UINT AFX_IDS_PREVIEWPAGEDESC = 61511;  // "page\npages\n" with %u
inline constexpr UINT AFX_IDS_ONEPAGE = 61512;
inline constexpr UINT AFX_IDS_TWOPAGE = 61513;
inline constexpr UINT AFX_IDS_PRINTING = 61514;

// Messages of the document and printing flows.
inline constexpr UINT AFX_IDP_NO_ERROR_AVAILABLE = 61472;
inline constexpr UINT AFX_IDP_ASK_TO_SAVE = 61696;
inline constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61697;
inline constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 61698;
inline constexpr UINT AFX_IDP_ASK_TO_DISCARD = 61699;
inline constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 61700;
inline constexpr UINT AFX_IDP_FILE_TOO_LARGE = 61701;
inline constexpr UINT AFX_IDP_FAILED_TO_START_PRINT = 61702;
inline constexpr UINT AFX_IDP_FAILED_TO_LAUNCH_HELP = 61703;
inline constexpr UINT AFX_IDP_INTERNAL_FAILURE = 61704;
inline constexpr UINT AFX_IDP_COMMAND_FAILURE = 61705;
inline constexpr UINT AFX_IDP_FAILED_MEMORY_ALLOC = 61706;
// The object calls' waits.
inline constexpr UINT AFX_IDP_SERVER_BUSY = 61744;
inline constexpr UINT AFX_IDP_SERVER_NOT_RESPONDING = 61745;
// Data exchange.
inline constexpr UINT AFX_IDP_PARSE_INT = 61712;
inline constexpr UINT AFX_IDP_PARSE_REAL = 61713;
inline constexpr UINT AFX_IDP_PARSE_INT_RANGE = 61714;
inline constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 61715;
inline constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 61716;
inline constexpr UINT AFX_IDP_PARSE_RADIO_BUTTON = 61717;
// Loading and saving.
inline constexpr UINT AFX_IDP_FAILED_INVALID_FORMAT = 61728;
inline constexpr UINT AFX_IDP_FAILED_INVALID_PATH = 61729;
inline constexpr UINT AFX_IDP_FAILED_DISK_FULL = 61730;
inline constexpr UINT AFX_IDP_FAILED_ACCESS_READ = 61731;
inline constexpr UINT AFX_IDP_FAILED_ACCESS_WRITE = 61732;
inline constexpr UINT AFX_IDP_FAILED_IO_ERROR_READ = 61733;
inline constexpr UINT AFX_IDP_FAILED_IO_ERROR_WRITE = 61734;
// File and archive exceptions, by cause.
inline constexpr UINT AFX_IDP_FILE_NONE = 61664;
inline constexpr UINT AFX_IDP_FILE_GENERIC = 61665;
inline constexpr UINT AFX_IDP_FILE_NOT_FOUND = 61666;
inline constexpr UINT AFX_IDP_FILE_BAD_PATH = 61667;
inline constexpr UINT AFX_IDP_FILE_TOO_MANY_OPEN = 61668;
inline constexpr UINT AFX_IDP_FILE_ACCESS_DENIED = 61669;
inline constexpr UINT AFX_IDP_FILE_INVALID_FILE = 61670;
inline constexpr UINT AFX_IDP_FILE_REMOVE_CURRENT = 61671;
inline constexpr UINT AFX_IDP_FILE_DIR_FULL = 61672;
inline constexpr UINT AFX_IDP_FILE_BAD_SEEK = 61673;
inline constexpr UINT AFX_IDP_FILE_HARD_IO = 61674;
inline constexpr UINT AFX_IDP_FILE_SHARING = 61675;
inline constexpr UINT AFX_IDP_FILE_LOCKING = 61676;
inline constexpr UINT AFX_IDP_FILE_DISKFULL = 61677;
inline constexpr UINT AFX_IDP_FILE_EOF = 61678;
inline constexpr UINT AFX_IDP_ARCH_NONE = 61680;
inline constexpr UINT AFX_IDP_ARCH_GENERIC = 61681;
inline constexpr UINT AFX_IDP_ARCH_READONLY = 61682;
inline constexpr UINT AFX_IDP_ARCH_ENDOFFILE = 61683;
inline constexpr UINT AFX_IDP_ARCH_WRITEONLY = 61684;
inline constexpr UINT AFX_IDP_ARCH_BADINDEX = 61685;
inline constexpr UINT AFX_IDP_ARCH_BADCLASS = 61686;
inline constexpr UINT AFX_IDP_ARCH_BADSCHEMA = 61687;

// The framework's text of `id` in the thread's user-interface language
// (English where a language has none); null when the framework has none.
const char16_t* AfxFrameworkStringW(UINT id);
CString AfxFrameworkString(UINT id);

}  // namespace pennaro
