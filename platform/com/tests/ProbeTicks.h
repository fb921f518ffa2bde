#pragma once
// A small library of the probe server that links the synchronisation layer
// itself, as the engine's libraries do: hosted in a client, its calls must
// reach the client's one copy of that layer (and its clock).
#include <cstdint>

namespace pennaro::testing {

std::uint64_t ProbeTicks();

}  // namespace pennaro::testing
