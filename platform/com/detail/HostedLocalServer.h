#pragma once
#include <string>

#include "platform/com/Unknown.h"

namespace pennaro::detail {

// Activation of a local server without a session bus: the server's module
// (`library`, the class key's LocalServerLibrary value) is loaded into this
// process and its entry (LocalServerEntry.h) runs with "-Embedding" on a
// thread of its own, with its own message loop, until it quits. Answers S_OK
// once a class object of `clsid` is registered for local activation (a
// server already hosted from that module is reused while it serves);
// CO_E_SERVER_EXEC_FAILURE when the entry returns without that;
// CO_E_DLLNOTFOUND / CO_E_ERRORINDLL when the module cannot be loaded or
// has no entry.
HRESULT HostLocalServer(REFCLSID clsid, const std::u16string& library);

}  // namespace pennaro::detail
