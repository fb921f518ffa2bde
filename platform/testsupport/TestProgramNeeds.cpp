#include "platform/testsupport/TestProgramNeeds.h"

#include <cstdlib>

namespace pennaro::testing {

TestProgramNeeds& NeedsOfThisProgram() {
    static TestProgramNeeds needs;
    return needs;
}

void HideWhatThisProgramDoesNotNeed() {
    if (!NeedsOfThisProgram().sessionBus) {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("XDG_RUNTIME_DIR");
    }
    // No test uses a display yet.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
}

}  // namespace pennaro::testing
