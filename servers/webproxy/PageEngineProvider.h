#pragma once
// Where the translating page modes get their engine: a new engine instance
// for each page, made ready for HTML or plain text with the user's
// language pair and style. The program's provider starts the E-to-J engine
// through the locator; tests give a fake one.
#include "platform/com/ComPtr.h"
#include "platform/com/Core.h"

namespace pennaro {

class HTTPConnectionThread;

class PageEngineProvider {
  public:
    virtual ~PageEngineProvider() = default;
    // The engine (its IDispatch); CannotStartEngineException when none can
    // be started, before anything is sent for the page.
    virtual ComPtr<IDispatch> StartEngineForPage(HTTPConnectionThread& connection, bool html) = 0;
};

}  // namespace pennaro
