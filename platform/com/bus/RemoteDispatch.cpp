// IDispatch across processes. Late-bound arguments travel as VARIANTs; those
// passed by reference come back with the values the callee left in them.
// EXCEPINFO comes back filled (a deferred fill-in runs on the callee's side).
// GetTypeInfo is answered on the caller's side, from the type library
// registered for the interface.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/com/ClassesRoot.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/bus/RemoteObjects.h"

namespace pennaro::bus {

namespace {

enum : UINT { kGetTypeInfoCount = 0, kGetTypeInfo = 1, kGetIDsOfNames = 2, kInvoke = 3 };

// Counts code units up to the terminator. `text` must not be null; RemoteGetIDsOfNames tests that
// first.
UINT TextLength(const OLECHAR* text) {
    UINT length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// The fill-in callback is an address in this process, so it has to run before the strings are
// written. The order of fields is the one ReadExcepInfo expects.
void WriteExcepInfo(EXCEPINFO* info, WireWriter& out) {
    if (info->pfnDeferredFillIn != nullptr) {
        info->pfnDeferredFillIn(info);
        info->pfnDeferredFillIn = nullptr;
    }
    out.WriteUI2(info->wCode);
    out.WriteBstr(info->bstrSource);
    out.WriteBstr(info->bstrDescription);
    out.WriteBstr(info->bstrHelpFile);
    out.WriteUI4(info->dwHelpContext);
    out.WriteError(info->scode);
}

// Reads the fields in the order WriteExcepInfo writes them. Failures are not checked here:
// RemoteInvoke ends with Reply::Finish, which reports the reader's status.
void ReadExcepInfo(WireReader& in, EXCEPINFO* info) {
    in.ReadUI2(&info->wCode);
    in.ReadBstr(&info->bstrSource);
    in.ReadBstr(&info->bstrDescription);
    in.ReadBstr(&info->bstrHelpFile);
    in.ReadUI4(&info->dwHelpContext);
    in.ReadError(&info->scode);
}

}  // namespace

// The stub writes a count only when the call succeeded, so a failed result must return before the
// read.
HRESULT RemoteProxy::RemoteGetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    WireWriter request = Begin(kGetTypeInfoCount);
    Reply reply;
    const HRESULT hr = Send(request, &reply);
    if (FAILED(hr)) return reply.Finish(hr);
    reply.Reader().ReadUI4(count);
    return reply.Finish(hr);
}

// Sends no request: the registry entry under the interface's TypeLib key names the library, which
// is loaded in this process and searched for the proxy's own interface id.
HRESULT RemoteProxy::RemoteGetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    const std::u16string key = u"Interface\\" + GuidToText(iid_) + u"\\TypeLib";
    const std::optional<std::u16string> libidText = ReadClassesRootText(key);
    const std::optional<std::u16string> version = ReadClassesRootText(key, u"Version");
    GUID libid{};
    if (!libidText || FAILED(IIDFromString(libidText->c_str(), &libid))) return TYPE_E_LIBNOTREGISTERED;
    // The version text is hexadecimal: "2.a" gives major 2 and minor 10. Without a Version value,
    // 1.0 is requested.
    unsigned major = 1, minor = 0;
    if (version) {
        const std::string text(version->begin(), version->end());
        std::sscanf(text.c_str(), "%x.%x", &major, &minor);
    }
    ComPtr<ITypeLib> library;
    HRESULT hr = LoadRegTypeLib(libid, static_cast<WORD>(major), static_cast<WORD>(minor), 0, &library);
    if (FAILED(hr)) return TYPE_E_LIBNOTREGISTERED;
    return library->GetTypeInfoOfGuid(iid_, info);
}

HRESULT RemoteProxy::RemoteGetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
    if ((count != 0 && (names == nullptr || ids == nullptr))) return E_POINTER;
    // Preset so that the caller finds DISPID_UNKNOWN, not leftovers, when no reply arrives.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    WireWriter request = Begin(kGetIDsOfNames);
    request.WriteGuid(iid);
    request.WriteUI4(count);
    for (UINT i = 0; i < count; ++i) {
        // A null name is sent as a text of length 0, which keeps the number of names equal to
        // `count`.
        Bstr name(std::u16string_view(names[i], names[i] ? TextLength(names[i]) : 0));
        request.WriteBstr(name.Get());
    }
    request.WriteUI4(lcid);
    Reply reply;
    const HRESULT hr = Send(request, &reply);
    if (!reply.Received()) return hr;
    // The ids come back also with DISP_E_UNKNOWNNAME (those of the known names).
    for (UINT i = 0; i < count; ++i) reply.Reader().ReadI4(&ids[i]);
    return reply.Finish(hr);
}

HRESULT RemoteProxy::RemoteInvoke(DISPID member, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                  VARIANT* result, EXCEPINFO* exception, UINT* argError) {
    // Stands in for a null `params`, with zero counts from static initialization, so the code
    // below can dereference it without further tests.
    static DISPPARAMS none;
    if (params == nullptr) params = &none;
    if ((params->cArgs != 0 && params->rgvarg == nullptr) ||
        (params->cNamedArgs != 0 && params->rgdispidNamedArgs == nullptr)) {
        return E_INVALIDARG;
    }
    // The order of the writes from here is the order in which the kInvoke case of DispatchStub
    // reads; change both together.
    WireWriter request = Begin(kInvoke);
    request.WriteI4(member);
    request.WriteGuid(iid);
    request.WriteUI4(lcid);
    request.WriteUI2(flags);
    request.WriteUI4(params->cArgs);
    for (UINT i = 0; i < params->cArgs; ++i) request.WriteVariant(params->rgvarg[i]);
    request.WriteUI4(params->cNamedArgs);
    for (UINT i = 0; i < params->cNamedArgs; ++i) request.WriteI4(params->rgdispidNamedArgs[i]);
    // These two flags tell the stub which output pointers to pass and which values to put in the
    // reply. The reads below test the same pointers, so both sides agree on what is present.
    request.WriteUI1(result != nullptr);
    request.WriteUI1(exception != nullptr);
    Reply reply;
    const HRESULT hr = Send(request, &reply);
    if (!reply.Received()) return hr;
    WireReader& in = reply.Reader();
    if (result != nullptr) {
        // Frees what the caller's VARIANT held before it is overwritten, so the caller must pass
        // an initialized one.
        VariantClear(result);
        in.ReadVariant(result);
    }
    // The stub sends back just the by-reference arguments, in argument order. With three arguments
    // of which the second is VT_BYREF, one VARIANT is read here, into rgvarg[1].
    for (UINT i = 0; i < params->cArgs; ++i) {
        if (params->rgvarg[i].vt & VT_BYREF) in.ReadVariantBack(&params->rgvarg[i]);
    }
    if (exception != nullptr) ReadExcepInfo(in, exception);
    UINT error = 0;
    in.ReadUI4(&error);
    // The index travels in every Invoke reply and is read regardless, but it has a meaning for
    // these two results alone; otherwise the caller's variable stays untouched.
    if (argError != nullptr && (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND)) *argError = error;
    return reply.Finish(hr);
}

namespace detail_remote {

// Two outcomes are kept apart: the return value says whether the message could be handled,
// `*result` is what the object's method answered. kGetTypeInfo has no case because the proxy
// answers it on its own side.
HRESULT DispatchStub(IDispatch* object, UINT method, WireReader& in, WireWriter& out, HRESULT* result) {
    switch (method) {
        case kGetTypeInfoCount: {
            if (FAILED(in.Finish())) return in.Status();
            UINT count = 0;
            *result = object->GetTypeInfoCount(&count);
            if (SUCCEEDED(*result)) out.WriteUI4(count);
            return S_OK;
        }
        case kGetIDsOfNames: {
            IID iid{};
            std::uint32_t count = 0;
            if (FAILED(in.ReadGuid(&iid)) || FAILED(in.ReadUI4(&count))) return in.Status();
            // Each name takes at least two bytes on the wire.
            if (count > in.Data().size() / 2) return kWireBadMessage;
            std::vector<Bstr> names(count);
            for (auto& name : names) {
                if (FAILED(in.ReadBstr(&name))) return in.Status();
            }
            LCID lcid = 0;
            if (FAILED(in.ReadUI4(&lcid)) || FAILED(in.Finish())) return in.Status();
            std::vector<LPOLESTR> pointers;
            std::vector<std::u16string> texts;
            // `pointers` refers to the characters inside `texts`. A reallocation would move the
            // strings, and short ones keep their characters within the string object, so the full
            // capacity is set aside first.
            texts.reserve(count);
            for (auto& name : names) {
                texts.emplace_back(name.View());
                pointers.push_back(texts.back().data());
            }
            std::vector<DISPID> ids(count, DISPID_UNKNOWN);
            *result = object->GetIDsOfNames(iid, pointers.data(), count, lcid, ids.data());
            // Written whatever the result, since RemoteGetIDsOfNames reads `count` ids even after
            // a failed one.
            for (DISPID id : ids) out.WriteI4(id);
            return S_OK;
        }
        case kInvoke: {
            DISPID member = 0;
            IID iid{};
            LCID lcid = 0;
            WORD flags = 0;
            std::uint32_t count = 0;
            in.ReadI4(&member);
            in.ReadGuid(&iid);
            in.ReadUI4(&lcid);
            in.ReadUI2(&flags);
            if (FAILED(in.ReadUI4(&count))) return in.Status();
            // Checked before the vector is sized from a number in the message: with 90 bytes of
            // data, a count of 31 is refused.
            if (count > in.Data().size() / 3) return kWireBadMessage;  // a VARIANT takes at least 3 bytes
            std::vector<Variant> args(count);
            for (auto& arg : args) {
                if (FAILED(in.ReadVariant(&arg))) return in.Status();
            }
            std::uint32_t named = 0;
            if (FAILED(in.ReadUI4(&named))) return in.Status();
            // Named arguments are a part of the arguments, so there cannot be more of them than
            // `count`.
            if (named > count) return kWireBadMessage;
            std::vector<DISPID> namedIds(named);
            for (auto& id : namedIds) in.ReadI4(&id);
            std::uint8_t wantResult = 0, wantException = 0;
            in.ReadUI1(&wantResult);
            in.ReadUI1(&wantException);
            if (FAILED(in.Finish())) return in.Status();
            DISPPARAMS params;
            params.cArgs = count;
            // The object indexes this as an array of VARIANT, which works only while Variant adds
            // no data members of its own.
            params.rgvarg = count ? static_cast<VARIANT*>(args.data()) : nullptr;
            params.cNamedArgs = named;
            params.rgdispidNamedArgs = named ? namedIds.data() : nullptr;
            Variant value;
            EXCEPINFO exception;
            UINT argError = 0;
            *result = object->Invoke(member, iid, lcid, flags, &params, wantResult ? &value : nullptr,
                                     wantException ? &exception : nullptr, &argError);
            if (wantResult) out.WriteVariant(value);
            // The test and the order must match the loop in RemoteInvoke, or the values after it
            // are read from the wrong place.
            for (auto& arg : args) {
                if (arg.vt & VT_BYREF) out.WriteVariant(arg);
            }
            if (wantException) WriteExcepInfo(&exception, out);
            out.WriteUI4(argError);
            // The strings passed to this side with the EXCEPINFO; the reply has them by now.
            // SysFreeString accepts null.
            SysFreeString(exception.bstrSource);
            SysFreeString(exception.bstrDescription);
            SysFreeString(exception.bstrHelpFile);
            return S_OK;
        }
        default:
            return kWireBadMessage;
    }
}

}  // namespace detail_remote

}  // namespace pennaro::bus
