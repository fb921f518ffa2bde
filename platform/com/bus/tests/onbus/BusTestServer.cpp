// A server process for the connection tests. It prints its unique bus name,
// then serves:
//   /echo  answers with the request's body;
//   /hold  prints "arrived", then answers once a line "release" comes in;
//   /busy  turns the first call away (retry later) and echoes later ones.
// It ends when its input closes, and exits with status 3 when its
// connection to the bus drops.
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include "platform/com/Core.h"
#include "platform/com/bus/BusConnection.h"

using namespace pennaro;
using namespace pennaro::bus;

namespace {

std::mutex mutex;
std::condition_variable released;
int releases = 0;

void Say(const std::string& line) {
    std::lock_guard lock(mutex);
    std::cout << line << std::endl;
}

}  // namespace

int main() {
    std::unique_ptr<BusConnection> connection;
    if (FAILED(BusConnection::Open(&connection))) {
        std::cerr << "no session bus\n";
        return 2;
    }
    connection->OnDisconnect([] { _exit(3); });
    connection->Export("/echo", [](std::vector<std::byte> request, Responder responder) {
        responder.Reply(std::move(request));
    });
    connection->Export("/hold", [](std::vector<std::byte> request, Responder responder) {
        Say("arrived");
        std::unique_lock lock(mutex);
        released.wait(lock, [] { return releases > 0; });
        --releases;
        lock.unlock();
        responder.Reply(std::move(request));
    });
    std::atomic<bool> turnedAway{false};
    connection->Export("/busy", [&turnedAway](std::vector<std::byte> request, Responder responder) {
        if (!turnedAway.exchange(true)) return responder.TurnAway(SERVERCALL_RETRYLATER);
        responder.Reply(std::move(request));
    });
    Say(connection->UniqueName());
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "release") {
            std::lock_guard lock(mutex);
            ++releases;
            released.notify_all();
        }
    }
    return 0;
}
