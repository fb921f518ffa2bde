#pragma once
// The page translation server on loopback for tests: the proxy's server
// with the page server's dispatcher, settings and start port, the fake
// engine behind its page modes, an options launcher that counts, and a
// browser information server that answers styles per cookie (or fails).
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/SimpleComObject.h"
#include "platform/interfaces/BrowserInfo.h"
#include "platform/net/testing/TableResolver.h"
#include "servers/webpage/HTTPProxyServer.h"
#include "servers/webpage/OptionsLauncher.h"
#include "servers/webpage/PageServerEngines.h"
#include "servers/webproxy/EnginePageModes.h"
#include "servers/webproxy/testing/FakePageEngine.h"

namespace pennaro::testing {

class CountingLauncher final : public OptionsLauncher {
  public:
    std::atomic<int> launches{0};
    bool LaunchOnce() override {
        ++launches;
        return true;
    }
};

// What the page server's engines were asked for.
struct EngineStarts {
    std::mutex lock;
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> asked;  // pair, style
};

// "P6InfoStore.IEInfoServer" in this process: a style per cookie, or a
// failure; records the cookies and pairs asked.
class BrowserInfoFixture {
  public:
    BrowserInfoFixture();
    ~BrowserInfoFixture();
    std::map<LONG, std::u16string> styles;
    bool failing = false;
    std::vector<std::pair<LONG, std::u16string>> asked;
    std::mutex lock;

  private:
    unsigned long cookie_ = 0;
};

class TestPageServer {
  public:
    explicit TestPageServer(std::uint32_t startPort = 0);
    ~TestPageServer();
    std::uint16_t Port() const { return static_cast<std::uint16_t>(server->Port()); }

    TableResolver resolver;
    CountingLauncher launcher;
    FakeEngineProvider fake;
    EngineStarts starts;
    std::unique_ptr<PageServerEngines> engines;
    std::unique_ptr<EnginePageModes> modes;
    std::unique_ptr<HTTPProxyServer> server;
    bool started = false;
};

// Every value the page server reads is removed; its start port is 0; the
// shared preference files are the page server's.
void ClearPageServerPreferences();

}  // namespace pennaro::testing
