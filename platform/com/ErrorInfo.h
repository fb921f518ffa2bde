#pragma once
// Rich error information: a failing method describes its failure in an
// error object installed as the calling thread's error info; the caller
// takes it right after the call (if the object says, through
// ISupportErrorInfo, that the interface it called sets it).
#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

namespace pennaro {

struct IErrorInfo : IUnknown {
    static constexpr IID kIid = MakeGuid("{1CF2B120-547D-101B-8E65-08002B2BD119}");
    virtual HRESULT GetGUID(GUID* guid) = 0;
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
    static constexpr IID kIid = MakeGuid("{22F03340-547D-101B-8E65-08002B2BD119}");
    virtual HRESULT SetGUID(REFGUID guid) = 0;
    virtual HRESULT SetSource(LPOLESTR source) = 0;
    virtual HRESULT SetDescription(LPOLESTR description) = 0;
    virtual HRESULT SetHelpFile(LPOLESTR helpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

struct ISupportErrorInfo : IUnknown {
    static constexpr IID kIid = MakeGuid("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
    // S_OK when methods of interface `iid` set the error info, S_FALSE otherwise.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

inline constexpr const IID& IID_IErrorInfo = IErrorInfo::kIid;
inline constexpr const IID& IID_ICreateErrorInfo = ICreateErrorInfo::kIid;
inline constexpr const IID& IID_ISupportErrorInfo = ISupportErrorInfo::kIid;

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
