#pragma once
// What a test program may reach outside its own process. The shared test
// main removes, before the first test, the variables through which a program
// or its children would find the developer's session bus (DBUS_SESSION_BUS_ADDRESS,
// and XDG_RUNTIME_DIR, where sd-bus looks for the default one) and display
// (DISPLAY, WAYLAND_DISPLAY), unless the program was built to need them.
//
// A program built with the BUS flag of pennaro_add_gtest links a marker that
// sets `sessionBus`, so it behaves alike under ctest (which runs it under
// dbus-run-session, with a private bus per test) and run by hand. The
// DISPLAY flag links the marker that sets `display` (ctest runs such a
// program under an X server of its own, so the display it keeps is never
// the developer's desktop).
namespace pennaro::testing {

struct TestProgramNeeds {
    bool sessionBus = false;
    bool display = false;  // the DISPLAY flag: runs under its own X server
};

TestProgramNeeds& NeedsOfThisProgram();

// Removes the variables of what the program does not need (see above).
void HideWhatThisProgramDoesNotNeed();

}  // namespace pennaro::testing
