// Part of every test program built with the DISPLAY flag: tells the shared
// test main to leave DISPLAY alone.
#include "platform/testsupport/TestProgramNeeds.h"

namespace {

[[maybe_unused]] const bool marked = (pennaro::testing::NeedsOfThisProgram().display = true);

}  // namespace
