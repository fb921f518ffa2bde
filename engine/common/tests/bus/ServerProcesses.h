#pragma once
// Watching the engine and locator servers of a bus test: who owns a class's
// bus name, whether that process ends, and a registration that records every
// start of a server.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/com/bus/BusConnection.h"
#include "platform/com/bus/ClassNames.h"
#include "platform/registry/Registry.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::testing {

inline constexpr DWORD kServerBoundMs = 60000;

// The process that owns the bus name of `clsid`'s class object; 0 when
// nobody does.
inline pid_t ClassObjectOwner(REFCLSID clsid) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) return 0;
    sd_bus_creds* creds = nullptr;
    pid_t pid = 0;
    if (sd_bus_get_name_creds(bus, bus::ClassBusName(clsid).c_str(), SD_BUS_CREDS_PID, &creds) >= 0) {
        sd_bus_creds_get_pid(creds, &pid);
        sd_bus_creds_unref(creds);
    }
    sd_bus_flush_close_unref(bus);
    return pid;
}

// Whether process `pid` ends within the bound (one already gone counts).
inline bool ProcessEnds(pid_t pid) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return errno == ESRCH;
    pollfd watch{fd, POLLIN, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(kServerBoundMs));
    ::close(fd);
    return ready == 1;
}

// Sets its event when `clsid`'s bus name gets an owner, from the moment it
// is made.
class ClassObjectAppears {
  public:
    explicit ClassObjectAppears(REFCLSID clsid) : event_(CreateEvent(TRUE, FALSE)) {
        bus::BusConnection* connection = bus::BusConnection::ForProcess();
        const std::string name = bus::ClassBusName(clsid);
        watch_ = connection->WatchName(name, event_, false);
        std::string owner;
        if (connection->NameOwner(name, &owner) == S_OK) SetEvent(event_);
    }
    ~ClassObjectAppears() { CloseHandle(event_); }
    bool Happens() { return WaitForSingleObject(event_, kServerBoundMs) == WAIT_OBJECT_0; }

  private:
    HANDLE event_;
    std::shared_ptr<void> watch_;
};

inline std::u16string Wide(const std::string& text) {
    std::u16string wide;
    EXPECT_TRUE(DecodeUtf8(text, wide));
    return wide;
}

// Points the class's LocalServer32 at `program`.
inline void SetLocalServer(const std::u16string& clsidText, const std::string& program) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (u"CLSID\\" + clsidText + u"\\LocalServer32").c_str(), 0,
                            KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    const std::u16string value = Wide(program);
    EXPECT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// A program in the test's home that appends a line to the file `starts` and
// then becomes `program` (with its arguments): each start of the server
// leaves a line.
inline std::string StartRecorder(const std::string& program, const std::string& starts) {
    const std::string recorder = TestHome() + "/record-start";
    WriteTestFile(recorder, "#!/bin/sh\necho started >> '" + starts + "'\nexec '" + program + "' \"$@\"\n");
    ::chmod(recorder.c_str(), 0700);
    return recorder;
}

// How many times the recorder saw a start.
inline int StartsRecorded(const std::string& starts) {
    int count = 0;
    for (const char c : ReadTestFile(starts)) count += c == '\n';
    return count;
}

}  // namespace pennaro::testing
