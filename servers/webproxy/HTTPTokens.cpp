#include "servers/webproxy/HTTPTokens.h"

#include "engine/ej/strings/NarrowStringHelpers.h"

namespace pennaro {

std::vector<std::string_view> SplitCommaList(std::string_view value) {
    std::vector<std::string_view> items;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        std::string_view item = value.substr(0, comma);
        const std::size_t first = item.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            item = item.substr(first, item.find_last_not_of(" \t") - first + 1);
            items.push_back(item);
        }
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return items;
}

std::string LowerCased(std::string_view text) {
    std::string lower(text);
    LowerCaseFrom(lower, 0);
    return lower;
}

}  // namespace pennaro
