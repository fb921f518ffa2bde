// Part of every test program built with the BUS flag: tells the shared test
// main to leave the session bus variables alone.
#include "platform/testsupport/TestProgramNeeds.h"

namespace {

[[maybe_unused]] const bool marked = (pennaro::testing::NeedsOfThisProgram().sessionBus = true);

}  // namespace
