/*
 * Turns a late-bound call into a call on an object, driven by a table of members.
 * DescriptionGetIDsOfNames maps names to ids and parameter positions; DescriptionInvoke takes
 * those, selects the member, works out which argument feeds each parameter, converts the values
 * into `store`, calls through d.invoke and writes the results back. By-reference arguments and
 * `result` are written only once the member has succeeded.
 */
#include "platform/com/DispatchInvoke.h"

#include <cstring>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"

namespace pennaro {

namespace {

// Folds only the letters a to z; other characters must match exactly.
bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i];
        char16_t y = b[i];
        if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - u'a' + u'A');
        if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - u'a' + u'A');
        if (x != y) return false;
    }
    return true;
}

// How many bytes a caller's variable of this type takes, so that writing back does not run past
// it: 2 for VT_I2, the size of a pointer for VT_BSTR.
std::size_t ValueSize(VARTYPE vt) {
    switch (vt) {
        case VT_I1:
        case VT_UI1: return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL: return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_ERROR: return 4;
        case VT_BSTR:
        case VT_DISPATCH:
        case VT_UNKNOWN: return sizeof(void*);
        default: return 8;
    }
}

// Frees the value a typed reference points at (an in/out argument being replaced).
void FreeReferenced(VARTYPE vt, void* where) {
    if (vt == VT_BSTR) {
        SysFreeString(*static_cast<BSTR*>(where));
    } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        if (IUnknown* object = *static_cast<IUnknown**>(where)) object->Release();
    }
}

// Moves the value out of `from` (which is left empty).
void MoveInto(VARIANT& from, VARIANT* to) {
    *to = from;
    // Leaves one owner for a string or interface pointer; otherwise both VARIANTs would free it.
    from.vt = VT_EMPTY;
    from.llVal = 0;
}

// A property's get and put can share an id, so the kind of call in `flags` decides between them. A
// put by reference falls back to the plain put, and when a method and a get are both asked for,
// the method is tried first. `index` receives the position in d.members, which d.invoke needs.
const MemberDescription* Select(const InterfaceDescription& d, DISPID id, WORD flags,
                                UINT* index) {
    auto find = [&](WORD kind) -> const MemberDescription* {
        for (UINT i = 0; i < d.memberCount; ++i) {
            if (d.members[i].id == id && d.members[i].invokeKind == kind) {
                *index = i;
                return &d.members[i];
            }
        }
        return nullptr;
    };
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (flags & DISPATCH_PROPERTYPUTREF) {
            if (auto* m = find(DISPATCH_PROPERTYPUTREF)) return m;
        }
        return find(DISPATCH_PROPERTYPUT);
    }
    if (flags & DISPATCH_METHOD) {
        if (auto* m = find(DISPATCH_METHOD)) return m;
    }
    if (flags & DISPATCH_PROPERTYGET) return find(DISPATCH_PROPERTYGET);
    return nullptr;
}

bool IsMissing(const VARIANT* v) {
    return v == nullptr || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND);
}

// A numeric default starts as VT_I8 and is converted to the parameter's type, so 5 for a VT_I2
// parameter ends as a VT_I2 of 5.
HRESULT DefaultValue(const ParamDescription& p, VARIANT* out) {
    Variant value;
    if (p.defaultIsText) {
        value = Variant(std::u16string_view(p.defaultText));
    } else {
        value.vt = VT_I8;
        value.llVal = p.defaultNumber;
    }
    if (p.vt == VT_VARIANT) {
        if (value.vt == VT_I8) {
            // A numeric default of a VARIANT parameter is a long.
            value.vt = VT_I4;
            value.lVal = static_cast<LONG>(p.defaultNumber);
        }
        return VariantCopy(out, &value);
    }
    return VariantChangeType(out, &value, 0, p.vt);
}

// GetErrorInfo takes the object off the thread, which is why it has to be set again after its
// texts are read. The strings then belong to whoever holds `exception`.
void FillException(HRESULT hr, EXCEPINFO* exception) {
    *exception = EXCEPINFO();
    exception->scode = hr;
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) == S_OK) {
        info->GetSource(&exception->bstrSource);
        info->GetDescription(&exception->bstrDescription);
        info->GetHelpFile(&exception->bstrHelpFile);
        info->GetHelpContext(&exception->dwHelpContext);
        // Still there for a caller that asks the thread.
        SetErrorInfo(0, info.Get());
    }
}

}  // namespace

HRESULT DescriptionGetIDsOfNames(const InterfaceDescription& d, LPOLESTR* names, UINT count,
                                 DISPID* ids) {
    if (names == nullptr || ids == nullptr) return E_INVALIDARG;
    if (count == 0) return S_OK;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (names[0] == nullptr) return DISP_E_UNKNOWNNAME;
    bool allKnown = false;
    bool found = false;
    // Members can share a name, such as a get and a put with different parameters, so the search
    // goes on until one of them knows all the parameter names. If none does, `ids` keeps the
    // answers of the last match.
    for (UINT m = 0; m < d.memberCount; ++m) {
        const MemberDescription& member = d.members[m];
        if (!SameNameIgnoringCase(member.name, names[0])) continue;
        found = true;
        ids[0] = member.id;
        bool all = true;
        for (UINT n = 1; n < count; ++n) {
            ids[n] = DISPID_UNKNOWN;
            for (UINT p = 0; p < member.paramCount; ++p) {
                if (names[n] && SameNameIgnoringCase(member.params[p].name, names[n])) {
                    // The zero-based position is the id that DescriptionInvoke expects for a named
                    // argument: the second parameter gives 1.
                    ids[n] = static_cast<DISPID>(p);
                }
            }
            all = all && ids[n] != DISPID_UNKNOWN;
        }
        if (all) {
            allKnown = true;
            break;
        }
    }
    return found && allKnown ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT DescriptionInvoke(const InterfaceDescription& d, void* object, DISPID id, WORD flags,
                          DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                          UINT* argError) {
    if (params == nullptr) return E_INVALIDARG;
    // Keeps the unsigned subtraction that gives `positional` from wrapping.
    if (params->cNamedArgs > params->cArgs) return E_INVALIDARG;
    if (params->cArgs != 0 && params->rgvarg == nullptr) return E_INVALIDARG;
    if (params->cNamedArgs != 0 && params->rgdispidNamedArgs == nullptr) return E_INVALIDARG;
    UINT memberIndex = 0;
    const MemberDescription* member = Select(d, id, flags, &memberIndex);
    if (member == nullptr) return DISP_E_MEMBERNOTFOUND;

    const UINT total = member->paramCount;
    const bool hasRetval = total > 0 && (member->params[total - 1].flags & PARAMFLAG_FRETVAL);
    // The retval parameter comes last and is filled by the member, so callers cannot pass it by
    // position or by name.
    const UINT callable = hasRetval ? total - 1 : total;
    const bool putting = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;

    // Which argument (index into rgvarg) feeds each parameter.
    std::vector<int> source(total, -1);
    const UINT positional = params->cArgs - params->cNamedArgs;
    for (UINT n = 0; n < params->cNamedArgs; ++n) {
        DISPID named = params->rgdispidNamedArgs[n];
        // The new value of a put goes to the last callable parameter. For a property with one
        // index, callable is 2 and the value lands at position 1.
        if (named == DISPID_PROPERTYPUT && putting && callable > 0) named = static_cast<DISPID>(callable - 1);
        // Refuses an id outside the callable parameters and a parameter that is named twice.
        if (named < 0 || static_cast<UINT>(named) >= callable || source[named] != -1) {
            if (argError) *argError = n;
            return DISP_E_PARAMNOTFOUND;
        }
        source[named] = static_cast<int>(n);
    }
    // Has to come before the loop, which uses each position as an index into `source`.
    if (positional > callable) return DISP_E_BADPARAMCOUNT;
    for (UINT i = 0; i < positional; ++i) {
        if (source[i] != -1) {
            if (argError) *argError = params->cArgs - 1 - i;
            return DISP_E_PARAMNOTFOUND;  // given both by position and by name
        }
        // Positional arguments are stored last first, after the named ones. With cArgs 3 and one
        // named, parameter 0 takes rgvarg[2], parameter 1 takes rgvarg[1], and rgvarg[0] is the
        // named one.
        source[i] = static_cast<int>(params->cArgs - 1 - i);
    }

    // Holds the converted values, one slot per parameter, so a conversion that fails midway leaves
    // the caller's arguments as they were.
    std::vector<Variant> store(total);
    HRESULT hr = S_OK;
    for (UINT i = 0; i < total; ++i) {
        const ParamDescription& p = member->params[i];
        VARIANT* arg = source[i] >= 0 ? &params->rgvarg[source[i]] : nullptr;
        const bool out = (p.flags & PARAMFLAG_FOUT) != 0;
        const bool in = (p.flags & PARAMFLAG_FIN) != 0;
        auto failAt = [&](HRESULT code) {
            // The index reported is the one into rgvarg, not the parameter's position; an omitted
            // argument has none and reports 0.
            if (argError) *argError = source[i] >= 0 ? static_cast<UINT>(source[i]) : 0;
            return code;
        };
        if (p.flags & PARAMFLAG_FRETVAL) {
            store[i].vt = p.vt;
            continue;
        }
        if (out) {
            if (IsMissing(arg)) {
                // An argument explicitly marked as missing is accepted even when the parameter is
                // not optional; its output is dropped after the call.
                if (!(p.flags & PARAMFLAG_FOPT) && arg == nullptr) return failAt(DISP_E_PARAMNOTOPTIONAL);
                store[i].vt = p.vt;
                continue;
            }
            // A VT_BSTR parameter, for example, accepts a reference to a BSTR or to a VARIANT, but
            // not a plain BSTR, which would leave nowhere to write the result.
            if (arg->vt == (p.vt | VT_BYREF) || (p.vt != VT_VARIANT && arg->vt == (VT_VARIANT | VT_BYREF))) {
                if (arg->byref == nullptr) return failAt(E_INVALIDARG);
                if (in) {
                    hr = arg->vt == (VT_VARIANT | VT_BYREF)
                             ? VariantChangeType(&store[i], arg->pvarVal, 0, p.vt)
                             : VariantCopyInd(&store[i], arg);
                    if (FAILED(hr)) return failAt(hr);
                } else {
                    // An out-only variable may hold nothing meaningful yet, so its content is not
                    // read.
                    store[i].vt = p.vt;
                }
                continue;
            }
            return failAt(DISP_E_TYPEMISMATCH);
        }
        if (IsMissing(arg)) {
            if (p.flags & PARAMFLAG_FHASDEFAULT) {
                hr = DefaultValue(p, &store[i]);
                if (FAILED(hr)) return failAt(hr);
            } else if (p.flags & PARAMFLAG_FOPT) {
                if (p.vt == VT_VARIANT) {
                    // This marker lets the member tell an omitted VARIANT from an empty one.
                    store[i].vt = VT_ERROR;
                    store[i].scode = DISP_E_PARAMNOTFOUND;
                } else {
                    store[i].vt = p.vt;
                }
            } else {
                return failAt(DISP_E_PARAMNOTOPTIONAL);
            }
            continue;
        }
        hr = p.vt == VT_VARIANT ? VariantCopyInd(&store[i], arg)
                                : VariantChangeType(&store[i], arg, 0, p.vt);
        if (FAILED(hr)) return failAt(hr);
    }

    hr = d.invoke(object, memberIndex, store.data());
    if (FAILED(hr)) {
        // Without a record to fill, the member's own code is the only detail the caller can get.
        if (exception == nullptr) return hr;
        FillException(hr, exception);
        return DISP_E_EXCEPTION;
    }

    for (UINT i = 0; i < total; ++i) {
        const ParamDescription& p = member->params[i];
        if (p.flags & PARAMFLAG_FRETVAL) {
            if (result != nullptr) {
                // What the caller's VARIANT held is let go, not leaked.
                VariantClear(result);
                MoveInto(store[i], result);
            }
            continue;
        }
        // Only out parameters that were really passed have somewhere to write to.
        if (!(p.flags & PARAMFLAG_FOUT) || source[i] < 0) continue;
        VARIANT* arg = &params->rgvarg[source[i]];
        if (IsMissing(arg)) continue;
        const bool in = (p.flags & PARAMFLAG_FIN) != 0;
        if (arg->vt == (VT_VARIANT | VT_BYREF)) {
            // What the caller's VARIANT held is released first; it then takes the parameter's
            // type, whatever type it had before.
            VariantClear(arg->pvarVal);
            MoveInto(store[i], arg->pvarVal);
        } else if (p.vt == VT_VARIANT) {
            if (in) VariantClear(arg->pvarVal);
            MoveInto(store[i], arg->pvarVal);
        } else {
            // The member worked on a copy, so the caller's old string or interface is still its
            // own and is freed here. An out-only variable may be uninitialized and must not be
            // freed.
            if (in) FreeReferenced(p.vt, arg->byref);
            std::memcpy(arg->byref, &store[i].llVal, ValueSize(p.vt));
            // Ownership went with the copied bytes, so the slot is emptied to keep the value from
            // being freed twice.
            store[i].vt = VT_EMPTY;
            store[i].llVal = 0;
        }
    }
    if (result != nullptr && !hasRetval) VariantClear(result);
    // Passes on success codes other than S_OK, such as S_FALSE.
    return hr;
}

}  // namespace pennaro
