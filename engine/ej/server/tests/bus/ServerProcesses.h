#pragma once
// The bus tests' server watching moved to the tests shared by both engines;
// this name stays for the tests that still include it by it.
#include "engine/common/tests/bus/ServerProcesses.h"
