#pragma once
// The standard failure report: every operation that runs translation or
// dictionary work for a caller catches what leaves that work and calls
//
//   catch (...) {
//       ReportFailure(errorInterface, std::current_exception());
//       return AutomationResultOf(std::current_exception());
//   }
//
// A thrown HRESULT is a `long` (or an HRESULT) holding it.
#include <exception>
#include <optional>
#include <string>

#include "platform/com/HResult.h"
#include "platform/com/Unknown.h"

namespace pennaro {

struct FailureDescription {
    bool reported = true;  // false for E_ALREADY_REPORTED: reported once already
    LONG severity = 3;
    LONG code = 9999;
    // The first argument: a narrow name (sent as a VT_BSTR) ...
    std::optional<std::string> name;
    // ... or a result code (sent as a VT_ERROR).
    std::optional<HRESULT> result;
};

// Severity, code and first argument of the failure `failure` holds:
//   UserCanceledException 2, 7; a thrown HRESULT 3, 13 with it (none for
//   E_ALREADY_REPORTED); OldUnsupportedFormatDictionary 3, 4 and
//   CorruptDictionary 3, 6 with the dictionary's name; SymlinkException 3, 2
//   with the link's path; DictionaryFileNotFound 3, 1 and any other
//   FileException 3, 2, with the file's name; the dictionary list errors 11, 12, 18, 17 and
//   26 (with the folder); LockAttemptFailed 9; TokenSerialsExhausted 23 with
//   its text; CoreDataError 35; std::bad_alloc 15; anything else 9999.
FailureDescription DescribeFailure(std::exception_ptr failure);

// Reports the failure to `errorInterface` (may be null) through
// ITranslationErrorHelper; the other three arguments are empty and the
// summary comes from the code. A failing report is ignored.
void ReportFailure(IDispatch* errorInterface, std::exception_ptr failure);

// The result an automation method returns for the failure: E_ABORT for a
// cancel, E_OUTOFMEMORY for an allocation failure, E_FAIL for
// E_ALREADY_REPORTED, a thrown HRESULT itself, E_FAIL for anything else.
HRESULT AutomationResultOf(std::exception_ptr failure);

}  // namespace pennaro
