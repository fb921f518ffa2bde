// A browser's request head, read from any bytes in any pieces.
#include "servers/webproxy/tests/HeadFuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pennaro::fuzzing::FuzzHead(data, size, "");
    return 0;
}
