#include "platform/net/OwnEndpoint.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>

#include <string>

namespace pennaro {
namespace {

// An IPv4 address of one of the machine's interfaces other than loopback;
// empty when it has none.
std::string InterfaceAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    std::string found;
    for (const ifaddrs* entry = list; entry && found.empty(); entry = entry->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before its
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (std::string(text).rfind("127.", 0) != 0) found = text;
    }
    freeifaddrs(list);
    return found;
}

TEST(OwnEndpoint, LoopbackAnyAndInterfaceAddressesOnTheListeningPort) {
    constexpr std::uint16_t kListening = 2110;
    std::vector<std::string> own{"127.0.0.1", "127.0.0.2", "127.255.255.254", "::1", "::ffff:127.0.0.1",
                                 "0.0.0.0", "::"};
    const std::string machine = InterfaceAddress();
    if (!machine.empty()) own.push_back(machine);
    for (const std::string& address : own) {
        EXPECT_TRUE(IsOwnEndpoint(address, kListening, kListening)) << address;
        EXPECT_FALSE(IsOwnEndpoint(address, kListening + 1, kListening)) << address << " on another port";
    }
    for (const char* address : {"192.0.2.1", "2001:db8::1", "::ffff:192.0.2.1", "128.0.0.1", "localhost", ""}) {
        EXPECT_FALSE(IsOwnEndpoint(address, kListening, kListening)) << address;
    }
}

}  // namespace
}  // namespace pennaro

namespace pennaro {
namespace {

TEST(OwnEndpoint, OnlyLoopbackPeersAreLoopback) {
    const struct {
        const char* address;
        bool loopback;
    } rows[] = {
        {"127.0.0.1", true},  {"127.255.0.9", true}, {"::1", true},         {"::ffff:127.0.0.1", true},
        {"0.0.0.0", false},   {"::", false},         {"10.0.0.1", false},   {"128.0.0.1", false},
        {"::2", false},       {"::ffff:10.0.0.1", false}, {"fe80::1", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address);
        const auto endpoint = Endpoint::FromNumeric(row.address, 80);
        // The comparison below dereferences the endpoint, so an address that does not parse has to
        // end the test here.
        ASSERT_TRUE(endpoint);
        EXPECT_EQ(IsLoopback(*endpoint), row.loopback);
    }
}

}  // namespace
}  // namespace pennaro
