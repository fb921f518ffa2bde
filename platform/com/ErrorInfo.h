#pragma once
// Rich error information: a failing method describes its failure in an
// error object installed as the calling thread's error info; the caller
// takes it right after the call (if the object says, through
// ISupportErrorInfo, that the interface it called sets it).
#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

namespace pennaro {

// A new, empty error object; it answers IErrorInfo and ICreateErrorInfo and
// is free-threaded.
HRESULT CreateErrorInfo(ICreateErrorInfo** result);
// Installs `info` (a reference is added; null clears) as the calling
// thread's error info, releasing the one it replaces. `reserved` must be 0.
HRESULT SetErrorInfo(DWORD reserved, IErrorInfo* info);
// Hands the calling thread's error info to the caller and clears it: S_OK
// with the object, or S_FALSE with null when there is none.
HRESULT GetErrorInfo(DWORD reserved, IErrorInfo** info);

// Builds an error object with the description, source and GUID given (any
// may be null) and installs it; answers `hr` for the failing method to return.
HRESULT ReportErrorInfo(HRESULT hr, const OLECHAR* description, const OLECHAR* source,
                        REFGUID guid);

}  // namespace pennaro
