#pragma once
// Thrown when a sentence's analysis outgrows a fixed limit (a chart cell's
// feature pool above 64,999 bytes); the parser answers it by falling back to
// a simpler parse.
#include <stdexcept>

namespace pennaro {

class HitLimitException : public std::runtime_error {
public:
    HitLimitException() : std::runtime_error("analysis limit reached") {}
    using std::runtime_error::runtime_error;
};

}  // namespace pennaro
