// Any request target with any Host and Referer through the page server's
// dispatcher, on one server of this process whose pages would come from a
// resolver that knows no name and whose engine is the fake: the server
// never crashes, starts the options program only for a Referer of its own
// command pages, and never fetches from itself (each input is one
// connection to it). Input: target, Host and Referer on three lines.
#include <dirent.h>
#include <stdlib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/com/Activation.h"
#include "platform/net/testing/RawClient.h"
#include "servers/webpage/PageServerDispatcher.h"
#include "servers/webpage/tests/PageServerTestKit.h"

namespace {

using namespace pennaro;
using namespace pennaro::testing;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

std::string Line(std::string_view& input) {
    const std::size_t end = input.find('\n');
    std::string line(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    for (char& c : line) {
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    }
    return line;
}

// The threads of this process, as the kernel counts them.
std::size_t ThreadCount() {
    std::size_t count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) {
            if (entry->d_name[0] != '.') ++count;
        }
        closedir(tasks);
    }
    return count;
}

// A connection's thread reports its end before its thread-local objects
// are freed; waiting until it is gone keeps the leak check of the next
// moment from seeing them half freed. A thread that stays (one the first
// inputs start for good) only costs the wait.
void WaitForThreadsToEnd(std::size_t before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (ThreadCount() > before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestPageServer& Server() {
    static TestPageServer* server = [] {
        // Everything the server writes stays in a folder of this run, and no
        // bus of the developer's is reached.
        static char home[] = "/tmp/pennaro-fuzz-home-XXXXXX";
        if (mkdtemp(home) == nullptr) __builtin_trap();
        setenv("PENNARO_HOME", home, 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("XDG_RUNTIME_DIR");
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ClearPageServerPreferences();
        return new TestPageServer(0);
    }();
    return *server;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string target = Line(input);
    const std::string host = Line(input);
    const std::string referer = Line(input);
    TestPageServer& server = Server();
    Check(server.started);
    const int launches = server.launcher.launches.load();
    const std::size_t accepted = server.server->AcceptedCount();
    const std::size_t threads = ThreadCount();
    {
        RawClient client(server.Port());
        std::string request = "GET /" + target + " HTTP/1.0\r\n";
        if (!host.empty()) request += "Host: " + host + "\r\n";
        if (!referer.empty()) request += "Referer: " + referer + "\r\n";
        client.Send(request + "\r\n");
        client.ReadUntilClose(Milliseconds(20'000));
    }
    server.server->WaitForConnectionCount(0, Milliseconds(20'000));
    WaitForThreadsToEnd(threads);
    const int launched = server.launcher.launches.load() - launches;
    Check(launched == 0 || (launched == 1 && IsOwnCommandPage(referer, server.Port())));
    Check(server.server->AcceptedCount() - accepted <= 1);
    return 0;
}
