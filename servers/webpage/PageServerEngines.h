#pragma once
// The page server's engines: each page gets the engine of its connection's
// pair (its engine selection; without one CurrentLanguagePair), and, when
// the request names a browser window (a cookie), the style that window has
// chosen through the browser information server; otherwise the pair's
// stored style.
#include <functional>
#include <optional>
#include <string>

#include "servers/webproxy/PageEngineProvider.h"

namespace pennaro {

class PageServerEngines final : public PageEngineProvider {
  public:
    // What starts the engine: (html, pair or none, style or none).
    using Starter = std::function<ComPtr<IDispatch>(bool html, const std::optional<std::string>& pair,
                                                    const std::optional<std::string>& style)>;

    // The proxy's engine owner over this server's settings by default.
    PageServerEngines();
    explicit PageServerEngines(Starter starter) : starter_(std::move(starter)) {}

    ComPtr<IDispatch> StartEngineForPage(HTTPConnectionThread& connection, bool html) override;

  private:
    Starter starter_;
};

}  // namespace pennaro
