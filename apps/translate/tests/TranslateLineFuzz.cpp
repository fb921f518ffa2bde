// The whole translation path through the engine with the bundled data: any
// bytes as the command line's input give, line for line, the lines they
// came in, and the run ends cleanly. Run it with -timeout and -rss_limit_mb:
// an input that passes either bound is a finding too. Small job limits make
// every input cross job boundaries as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "apps/translate/EngineCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    std::string text(reinterpret_cast<const char*>(data), size);
    // Line ends of the input are LF alone: a lone CR is a blank here.
    for (char& c : text)
        if (c == '\r') c = ' ';
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;

    TranslateArguments arguments;
    arguments.dataFolder = PENNARO_EJ_DATA_DIR;
    arguments.jobs = {256, 512};
    std::istringstream in(text);
    std::ostringstream out, err;
    const int status = RunEngineCommandLine(arguments, in, out, err);
    if (status != 0) std::abort();
    std::size_t outLines = 0;
    for (char c : out.str()) outLines += c == '\n';
    if (outLines != lines) std::abort();
    return 0;
}
