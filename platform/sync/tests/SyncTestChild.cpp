// A second process for the tests of cross-process objects. It does one thing
// named by its arguments, reports on stdout, and (for the holding commands)
// keeps what it holds until its stdin is closed.
//   hold-mutex NAME   create the named mutex owned; print "held <existed 0|1>"
//   has-mutex NAME    print "yes" when the name is held by some process, else "no"
//   hold-slot PATH    take the shared side of the file's slot lock; print
//                     "slot <n>" or "failed"
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/sync/LastError.h"
#include "platform/sync/Mutex.h"
#include "platform/sync/SimpleFileLock.h"
#include "platform/sync/Wait.h"

namespace {

void Say(const std::string& line) {
    std::string out = line + "\n";
    if (write(STDOUT_FILENO, out.data(), out.size()) < 0) _exit(3);
}

void WaitForStdinToClose() {
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pennaro;
    if (argc != 3) return 2;
    const std::string command = argv[1];
    const char* argument = argv[2];
    if (command == "hold-mutex") {
        HANDLE mutex = CreateMutex(TRUE, argument);
        if (!mutex) return 1;
        Say(std::string("held ") + (GetLastError() == ERROR_ALREADY_EXISTS ? "1" : "0"));
        WaitForStdinToClose();
        return 0;  // the handle is left for process exit to drop
    }
    if (command == "has-mutex") {
        HANDLE mutex = OpenMutex(argument);
        Say(mutex ? "yes" : "no");
        if (mutex) CloseHandle(mutex);
        return 0;
    }
    if (command == "hold-slot") {
        SimpleFileLock_ lock;
        lock.OpenLockFile(argument);
        try {
            lock.AddSharedUser();
        } catch (const LockAttemptFailed&) {
            Say("failed");
            return 0;
        }
        Say("slot " + std::to_string(lock.HeldSlot()));
        WaitForStdinToClose();
        lock.RemoveSharedUser();
        return 0;
    }
    return 2;
}
