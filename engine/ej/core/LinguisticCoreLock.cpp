#include "engine/ej/core/LinguisticCoreLock.h"

namespace pennaro {
namespace {

// Constructed during static initialisation and deliberately never destroyed:
// a detached worker may still take it while the process exits.
std::recursive_mutex& TheMutex() {
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

[[maybe_unused]] std::recursive_mutex& madeEarly = TheMutex();

}  // namespace

std::recursive_mutex& LinguisticCoreLock::Mutex() { return TheMutex(); }

}  // namespace pennaro
