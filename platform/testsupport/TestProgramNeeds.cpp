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
    if (!NeedsOfThisProgram().display) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
}

}  // namespace pennaro::testing
