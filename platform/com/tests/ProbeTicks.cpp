#include "platform/com/tests/ProbeTicks.h"

#include "platform/sync/TickCount.h"

namespace pennaro::testing {

std::uint64_t ProbeTicks() { return GetTickCount64(); }

}  // namespace pennaro::testing
