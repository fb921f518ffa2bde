#pragma once
// What generated interface code is built on: the descriptions of interfaces
// and members that dispatch and type information read, and the traits that
// tie an interface type to its description.
#include "platform/com/AutomationTypes.h"
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace pennaro {

struct VARIANT;

// Parameter flags, as type information reports them.
inline constexpr USHORT PARAMFLAG_NONE = 0x00;
inline constexpr USHORT PARAMFLAG_FIN = 0x01;
inline constexpr USHORT PARAMFLAG_FOUT = 0x02;
inline constexpr USHORT PARAMFLAG_FRETVAL = 0x08;
inline constexpr USHORT PARAMFLAG_FOPT = 0x10;
inline constexpr USHORT PARAMFLAG_FHASDEFAULT = 0x20;

enum TYPEKIND {
    TKIND_ENUM = 0,
    TKIND_RECORD = 1,
    TKIND_MODULE = 2,
    TKIND_INTERFACE = 3,
    TKIND_DISPATCH = 4,
    TKIND_COCLASS = 5,
    TKIND_ALIAS = 6,
    TKIND_UNION = 7,
};

enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

struct ParamDescription {
    const char16_t* name;
    VARTYPE vt;             // the value's type; VT_BYREF is not set for out parameters
    USHORT flags;           // PARAMFLAG_*
    bool defaultIsText;     // with PARAMFLAG_FHASDEFAULT: which default below
    LONGLONG defaultNumber;
    const char16_t* defaultText;
};

struct MemberDescription {
    const char16_t* name;
    DISPID id;
    WORD invokeKind;  // DISPATCH_METHOD, _PROPERTYGET, _PROPERTYPUT or _PROPERTYPUTREF
    const ParamDescription* params;
    UINT paramCount;
    const char16_t* help;
};

struct TypeLibraryDescription;

struct InterfaceDescription {
    const char16_t* name;
    const IID* iid;
    TYPEKIND kind;  // TKIND_DISPATCH for dual and dispatch-only interfaces
    bool dual;
    const MemberDescription* members;
    UINT memberCount;
    // Calls member `index` on `object` (the interface, or for a dispatch-only
    // interface its methods) with one value per parameter in `store`: in
    // parameters hold their (converted) value, out parameters receive theirs.
    HRESULT (*invoke)(void* object, UINT index, VARIANT* store);
    const char16_t* help;
    const TypeLibraryDescription* library;
};

struct CoClassDescription {
    const char16_t* name;
    const CLSID* clsid;
    const InterfaceDescription* const* interfaces;
    UINT interfaceCount;
    const char16_t* help;
};

struct TypeLibraryDescription {
    const char16_t* name;
    const GUID* libid;
    WORD major;
    WORD minor;
    LCID lcid;
    const char16_t* help;
    const InterfaceDescription* const* interfaces;  // those with dispatch information
    UINT interfaceCount;
    const CoClassDescription* coclasses;
    UINT coclassCount;
};

// Specialised by generated code for every interface with dispatch
// information: Description(), kDispatchOnly and Methods (the interface
// itself, or for a dispatch-only interface the methods an object implements).
template <typename I>
struct InterfaceTraits;

// Makes a compiled-in type library known to LoadTypeLib and LoadRegTypeLib;
// `anchor` is an address inside the binary that carries it.
bool RegisterCompiledTypeLibrary(const TypeLibraryDescription& library, const void* anchor);

}  // namespace pennaro
