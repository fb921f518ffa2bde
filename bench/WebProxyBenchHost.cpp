// Serves a fixed page of 10 KB (with Content-Length) from a loopback
// origin and runs the web proxy in mode E beside it, for a load generator
// to measure both: prints "origin <port>" and "proxy <port>", then runs
// until SIGINT or SIGTERM, or for the seconds given as its argument.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "servers/webproxy/ProxyServer.h"
#include "servers/webproxy/RequestDispatcher.h"
#include "servers/webproxy/testing/OriginServer.h"

using namespace pennaro;

int main(int argc, char** argv) {
    const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 3600;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: webproxy_bench_host [seconds]\n");
        return 2;
    }
    // The signals are taken by sigtimedwait below, on whichever thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    testing::OriginResponse page;
    page.headers = {{"Content-Type", "text/html"}};
    page.body.assign(10 * 1024, 'p');
    testing::OriginServer origin({{"/page", page}}, testing::OriginServer::Mode::Origin,
                                 Milliseconds(seconds * 1000 + 10'000));

    ProxyServerOptions options;
    options.port = 0;
    options.classifier = [](const HTTPMessageHead&) { return static_cast<int>(kUntranslated); };
    ProxyServer proxy(options);
    if (!proxy.Start()) {
        std::fprintf(stderr, "the proxy could not listen\n");
        return 1;
    }
    std::printf("origin %u\nproxy %d\n", static_cast<unsigned>(origin.Port()), proxy.Port());
    std::fflush(stdout);

    const timespec wait{seconds, 0};
    sigtimedwait(&stopSignals, nullptr, &wait);
    proxy.Stop();
    origin.Stop();
    return 0;
}
