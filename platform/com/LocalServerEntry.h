#pragma once
// The one exported entry of a local server's module: the server's main,
// taking its command line. Its program calls it (cmake/LocalServerMain.cpp);
// activation without a session bus calls it on a thread of its own with
// the switch "-Embedding". A module defines it with
// PENNARO_LOCAL_SERVER_ENTRY (platform/com/ServerModule.h).
namespace pennaro {

using LocalServerEntry = int (*)(int argc, char** argv);
inline constexpr char kLocalServerEntryName[] = "PennaroLocalServerMain";

}  // namespace pennaro
