#pragma once
// Late-bound calls over an interface description: the work behind
// IDispatch::GetIDsOfNames and IDispatch::Invoke of every generated interface.
#include "platform/com/DispatchTypes.h"
#include "platform/com/InterfaceSupport.h"
#include "platform/com/Unknown.h"

namespace pennaro {

// Member names are matched without regard to case; names[1..] are parameter
// names of that member, answered with their positions. DISP_E_UNKNOWNNAME
// (with DISPID_UNKNOWN for each unknown name) when a name is unknown.
HRESULT DescriptionGetIDsOfNames(const InterfaceDescription& description, LPOLESTR* names,
                                 UINT count, DISPID* ids);

// Calls member `id` on `object` (the interface, or the methods of a
// dispatch-only interface): positional arguments (last first in rgvarg) and
// named ones, converted to the parameters' types; omitted optional
// arguments take their defaults (or VT_ERROR DISP_E_PARAMNOTFOUND for an
// optional VARIANT without one). Out arguments are VT_BYREF of the
// parameter's type or of VT_VARIANT. A failing member gives DISP_E_EXCEPTION
// with `exception` filled from its error info when `exception` is given, its
// own HRESULT otherwise. On success `result` (when given) is cleared and
// receives the retval parameter's value, if the member has one.
HRESULT DescriptionInvoke(const InterfaceDescription& description, void* object, DISPID id,
                          WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                          UINT* argError);

}  // namespace pennaro
