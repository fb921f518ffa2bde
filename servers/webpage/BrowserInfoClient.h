#pragma once
// Asks the browser information server ("P6InfoStore.IEInfoServer", kept by
// the browser add-ins) for the translation style a browser window has
// chosen for a pair. The server is created on first use and held for the
// client's life. Failures are thrown as a `long` holding the HRESULT.
#include <cstdint>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/interfaces/BrowserInfo.h"

namespace pennaro {

inline constexpr char16_t kBrowserInfoProgId[] = u"P6InfoStore.IEInfoServer";

class BrowserInfoClient {
  public:
    // The style name; "" for none.
    std::u16string GetCurrentStyleName(std::int32_t cookie, const std::u16string& pair);

  private:
    ComPtr<IIEInfoServer2> server_;
};

// The style for a request: nothing asked for cookie 0; any failure (no
// server, a failing call) gives "", the default style.
std::string StyleForBrowserWindow(std::int32_t cookie, const std::string& pair);

}  // namespace pennaro
