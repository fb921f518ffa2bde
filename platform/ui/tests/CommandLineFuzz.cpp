// Command lines a program hands ShellExecute may hold any text the user
// typed or a file name. Split whatever the bytes say (as UTF-16 units): no
// crash, and the arguments quoted and joined again split back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ui/ShellExecute.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    std::u16string line(size / 2, u'\0');
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const auto arguments = SplitCommandLine(line);
    std::u16string joined;
    for (const std::u16string& a : arguments) {
        if (!joined.empty()) joined += u' ';
        joined += QuoteArgument(a);
    }
    if (SplitCommandLine(joined) != arguments) std::abort();
    return 0;
}
