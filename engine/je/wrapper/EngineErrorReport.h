#pragma once
// How the J-to-E engine's failures reach its callers: a report to the
// caller's ITranslationError, then the automation method's HRESULT. Every
// method that runs translation machinery ends its catch handler with
//
//   catch (...) {
//       return HandleEngineFailure(errorInterface, std::current_exception(), method);
//   }
//
// A thrown HRESULT is a `long` (or an HRESULT) holding it.
#include <exception>

#include "platform/com/HResult.h"
#include "platform/com/Unknown.h"

namespace pennaro::je {

struct EngineFailureReport {
    LONG severity = 3;
    LONG code = 9999;
    enum class Argument { None, Result, VendorNumber } argument = Argument::None;
    LONG value = 0;  // the HRESULT or the vendor's number
};

// The report of a failure:
//   the wrapper's cancel 2, 7; a thrown HRESULT 3, 13 (VT_ERROR);
//   DivedezError 3, 23 with its number (VT_I4); DivedezConfigurationError
//   3, 35; DivedezDLLsNotFound 3, 22; any other EngineDeadException 3, 23
//   with 999; std::bad_alloc 3, 15; anything else 3, 9999.
EngineFailureReport DescribeEngineFailure(std::exception_ptr failure);

// Which method's result convention applies.
enum class EngineMethod {
    General,            // bad_alloc E_OUTOFMEMORY, a thrown HRESULT itself, else E_FAIL
    Translate,          // a thrown HRESULT itself, everything else E_INVALIDARG
    FindNextEnd,        // always E_FAIL
    FindNextEndsTimed,  // as General
};

// The method's result for the failure (there is no cancel result of its own:
// a cancel ends as the method's general failure).
HRESULT EngineResultOf(std::exception_ptr failure, EngineMethod method);

// Reports the failure to `errorInterface` (may be null: no report, same
// result) and answers the method's result. A client whose LogError fails
// replaces the failure with that HRESULT.
HRESULT HandleEngineFailure(IDispatch* errorInterface, std::exception_ptr failure,
                            EngineMethod method);

}  // namespace pennaro::je
