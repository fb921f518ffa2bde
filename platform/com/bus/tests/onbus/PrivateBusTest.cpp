// Every test of a bus test program runs with a session bus of its own.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <memory>
#include <set>
#include <string>

namespace pennaro::testing {
namespace {

using BusPtr = std::unique_ptr<sd_bus, decltype(&sd_bus_flush_close_unref)>;

BusPtr OpenSessionBus() {
    sd_bus* bus = nullptr;
    const int r = sd_bus_open_user(&bus);
    EXPECT_GE(r, 0) << "no session bus (bus tests run under dbus-run-session): " << r;
    return BusPtr(r >= 0 ? bus : nullptr, &sd_bus_flush_close_unref);
}

std::set<std::string> NamesOnTheBus(sd_bus* bus) {
    std::set<std::string> names;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "ListNames", &error, &reply, "");
    EXPECT_GE(r, 0) << (error.message ? error.message : "");
    sd_bus_error_free(&error);
    if (r < 0) return names;
    if (sd_bus_message_enter_container(reply, 'a', "s") > 0) {
        const char* name = nullptr;
        while (sd_bus_message_read(reply, "s", &name) > 0) names.insert(name);
        sd_bus_message_exit_container(reply);
    }
    sd_bus_message_unref(reply);
    return names;
}

TEST(PrivateSessionBus, IsReachableAndHoldsNoOtherClient) {
    BusPtr bus = OpenSessionBus();
    ASSERT_TRUE(bus);
    const char* unique = nullptr;
    ASSERT_GE(sd_bus_get_unique_name(bus.get(), &unique), 0);
    EXPECT_EQ(NamesOnTheBus(bus.get()), (std::set<std::string>{"org.freedesktop.DBus", unique}));
}

TEST(PrivateSessionBus, SecondConnectionSeesTheFirst) {
    BusPtr first = OpenSessionBus();
    BusPtr second = OpenSessionBus();
    ASSERT_TRUE(first && second);
    const char* firstName = nullptr;
    const char* secondName = nullptr;
    ASSERT_GE(sd_bus_get_unique_name(first.get(), &firstName), 0);
    ASSERT_GE(sd_bus_get_unique_name(second.get(), &secondName), 0);
    EXPECT_EQ(NamesOnTheBus(second.get()),
              (std::set<std::string>{"org.freedesktop.DBus", firstName, secondName}));
}

}  // namespace
}  // namespace pennaro::testing
