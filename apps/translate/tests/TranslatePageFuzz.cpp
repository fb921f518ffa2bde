// Any bytes as an HTML page through the command line and the whole markup
// chain with the bundled data: the run ends cleanly, the page comes out as
// one job, the output is UTF-8, and it holds one BASE element more than the
// page at most (the address given is put in once). Small limits keep each
// run short; a page over the cap must be refused with nothing written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "apps/translate/EngineCommandLine.h"
#include "platform/text/StrictUtf8.h"

namespace {

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    const std::string page(reinterpret_cast<const char*>(data), size);
    TranslateArguments arguments = ParseTranslateArguments(
        {"--html", "--base-url", "http://fuzz.example/", "--job-threshold", "64", "--job-cap", "4096"});
    arguments.dataFolder = PENNARO_EJ_DATA_DIR;
    std::istringstream in(page);
    std::ostringstream out, err;
    const int status = RunEngineCommandLine(arguments, in, out, err);
    const std::string written = out.str();
    if (size > 4096) {
        if (status != 1 || !written.empty()) std::abort();
        return 0;
    }
    if (status != 0) std::abort();
    if (!IsValidUtf8(written)) std::abort();
    if (Count(written, "<BASE href=\"http://fuzz.example/\">") > 1) std::abort();
    return 0;
}
