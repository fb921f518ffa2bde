// The session's table of registered names, read from whatever the file
// holds: no crash, only well-formed entries, and what is kept reads back
// the same once written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "platform/ui/detail/RegisteredNames.h"
#include "platform/ui/detail/WindowTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro::ui_detail;
    const auto names = ParseRegisteredNames(std::string_view(reinterpret_cast<const char*>(data), size));
    std::set<std::u16string> folded;
    for (const RegisteredName& entry : names) {
        if (entry.number < kFirstRegisteredName || entry.number > kLastRegisteredName || entry.name.empty()) std::abort();
        if (!folded.insert(FoldCase(entry.name)).second) std::abort();
    }
    const auto again = ParseRegisteredNames(FormatRegisteredNames(names));
    if (again.size() != names.size()) std::abort();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (again[i].number != names[i].number || again[i].name != names[i].name) std::abort();
    return 0;
}
