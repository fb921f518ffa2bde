/*
 * Throws std::logic_error on each call, without reading its three arguments.
 */
#include <stdexcept>

#include "engine/ej/lexicon/TemporaryEntry.h"

namespace pennaro {

std::string BuildListedTargetText(const std::string&, int, int) {
    throw std::logic_error("translation forms are not built yet");
}

}  // namespace pennaro
