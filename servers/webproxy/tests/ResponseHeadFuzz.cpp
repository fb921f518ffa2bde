// A web server's response head, read from a fetcher in any pieces: the input
// follows a status line's protocol word, so the fuzzer starts in the status
// line's code and reason.
#include "servers/webproxy/tests/HeadFuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pennaro::fuzzing::FuzzHead(data, size, "HTTP/1.");
    return 0;
}
