#pragma once
// Reads interface sources.
//
//   import "platform/com/Core.idl";      // interfaces of another source
//   include "platform/com/Variant.h";    // a C++ header the declarations need
//   library Name uuid {...} version 1.0 lcid 0x409 helpstring "..."
//   {
//       interface IName : IDispatch uuid {...} dual helpstring "..."
//       {
//           [id(0x65), propget, helpstring("...")] HRESULT Value([out, retval] LONG* value);
//           [id(2)] HRESULT Do([in] BSTR text, [in, optional, defaultvalue(1)] LONG flag);
//       }
//       dispinterface IOther uuid {...} { ... }
//       coclass Thing uuid {...} { [default] interface IName; interface IOther; }
//   }
//
// Interfaces may also stand outside a library. `custom` interfaces (the
// default) have no dispatch information; `dual` ones derive from IDispatch
// and are callable both ways; a dispinterface is callable through IDispatch
// only. A `local` interface never crosses a process: it gets no process proxy
// or stub. Comments are // to the end of the line.
#include <stdexcept>
#include <string>

#include "tools/comgen/IdlModel.h"

namespace pennaro::comgen {

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses `path` (relative to `root`) into `model`, its imports first.
void ParseSource(const std::string& root, const std::string& path, Model& model);

}  // namespace pennaro::comgen
