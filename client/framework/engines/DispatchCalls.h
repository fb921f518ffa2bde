#pragma once
// Late-bound calls on the dispatch-only objects the locator hands out. A
// failing call is thrown as a `long` holding its HRESULT.
#include <initializer_list>

#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Core.h"
#include "platform/com/InterfaceSupport.h"
#include "platform/com/Variant.h"

namespace pennaro::engines {

// The dispatch id of the member `name` in an interface description (the one
// place the ids are given); DISP_E_UNKNOWNNAME is thrown for an unknown name.
DISPID MemberId(const InterfaceDescription& description, const char16_t* name);

// Calls member `id` of `object` with `arguments` in their natural order
// (first argument first) and answers its result. E_NOINTERFACE is thrown
// for a null object, the call's HRESULT when it fails.
Variant InvokeMember(IDispatch* object, DISPID id, WORD flags,
                     std::initializer_list<const VARIANT*> arguments = {});

// A text property; a null BSTR reads as empty. DISP_E_TYPEMISMATCH is
// thrown when the member answers something other than text.
std::u16string GetTextProperty(IDispatch* object, DISPID id);

// An object result (IDispatch); null when the member answered none.
// DISP_E_TYPEMISMATCH is thrown for a result of another type.
ComPtr<IDispatch> TakeDispatchResult(Variant& result);

}  // namespace pennaro::engines
