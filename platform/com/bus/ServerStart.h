#pragma once
// Starting the program of a local server for a client's activation.
#include <functional>
#include <string>
#include <sys/types.h>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

namespace pennaro::bus {

// How long a started server has to register its class object, on the tick
// clock (GetTickCount64, replaceable): the bus's own limit for services it
// starts.
inline constexpr unsigned kServerStartLimitMs = 120000;

// Starts `program` (an absolute path, never split at spaces) with the switch
// "-Embedding" and waits until the process owns the class's name (S_OK), or
// until it ends or the limit passes without that (CO_E_SERVER_EXEC_FAILURE).
// A program that cannot be started gives CO_E_CREATEPROCESS_FAILURE. At most
// one start per class runs at a time, under a lock file in the runtime
// folder; a start that finds the class served meanwhile starts nothing.
//
// The server inherits the environment (PENNARO_HOME, the bus address), reads
// its standard input from /dev/null and inherits no other descriptor of the
// client's (an inherited descriptor of an OFD lock would keep the client's
// lock held). A thread of the client's reaps it when it ends.
HRESULT StartLocalServer(REFCLSID clsid, const std::u16string& program);

// For tests: runs with the process id of each server started, once the
// start's limit is measured from the tick clock (null: nothing).
void SetServerStartedHookForTest(std::function<void(pid_t)> hook);
// For tests: runs inside CoCreateInstance between finding another process's
// class object and asking it for the object (null: nothing).
void SetClassObjectFoundHookForTest(std::function<void()> hook);
void RunClassObjectFoundHook();

}  // namespace pennaro::bus
