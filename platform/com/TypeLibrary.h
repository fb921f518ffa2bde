#pragma once
// Type libraries: the descriptions generated from interface sources, made
// known by the binaries that carry them, registered under
// HKEY_CLASSES_ROOT\TypeLib\{libid}\<major>.<minor>\<lcid>\win64 (with the
// Interface keys of their interfaces), and loaded by path or by registration.
#include "platform/com/InterfaceSupport.h"
#include "platform/com/Unknown.h"

namespace pennaro {

// The library compiled into the binary at `file` (TYPE_E_CANTLOADLIBRARY
// when that binary carries none).
HRESULT LoadTypeLib(LPCOLESTR file, ITypeLib** library);
// Writes the registration; `fullPath` is the binary that carries the
// library, `helpDir` its help folder (may be null).
HRESULT RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpDir);
// Removes what RegisterTypeLib wrote; TYPE_E_REGISTRYACCESS when the
// library is not registered in that version and locale. Interface keys are
// written for the library's own interfaces and those of no library, and
// removed only where they still name this library.
HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND syskind);
// A library of interfaces that several servers implement (both engines'
// shared interfaces): each server registers it under its own name, kept
// below the library's version key, and unregistering removes that name and
// the library's registration only with the last name (S_FALSE while other
// names remain). A null registrant registers the library without a name
// (a server that merely starts).
HRESULT RegisterSharedTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR registrant);
HRESULT UnRegisterSharedTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND syskind,
                                LPCOLESTR registrant);
// The registered library: TYPE_E_LIBNOTREGISTERED when no registration of
// that major version with at least that minor version exists.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** library);

// The library object of a compiled-in description.
HRESULT TypeLibraryOf(const TypeLibraryDescription& description, ITypeLib** library);
// Type information over one interface description.
HRESULT TypeInfoOf(const InterfaceDescription& description, ITypeInfo** info);

// Whether late-bound calls on interfaces of `library` may proceed: S_OK once
// it has been loaded from its registration (kept for the life of the
// process), or the failure of loading it.
HRESULT EnsureTypeLibraryLoaded(const TypeLibraryDescription* library);

}  // namespace pennaro
