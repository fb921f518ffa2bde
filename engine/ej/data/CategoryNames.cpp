/*
 * Range-checked access to the built-in category name list, with name tests that treat a code
 * without a name as matching nothing.
 */
#include "engine/ej/data/CategoryNames.h"

#include "engine/ej/data/TableData.h"

namespace pennaro {

const char* GetCategoryName(int code) {
    if (code < 0 || code >= kCategoryNameCount) return nullptr;
    return ej_tables::kCategoryNames[code];
}

const char* const* EnglishCategoryNames() {
    return ej_tables::kCategoryNames;
}

bool CategoryNameStartsWith(int code, std::string_view prefix) {
    const char* name = GetCategoryName(code);
    return name && std::string_view(name).starts_with(prefix);
}

bool CategoryNameIsOneOf(int code, std::initializer_list<std::string_view> names) {
    const char* name = GetCategoryName(code);
    if (!name) return false;
    // The string_view on the left makes this a comparison of contents, not of pointers.
    for (std::string_view candidate : names)
        if (candidate == name) return true;
    return false;
}

int CategoryCodeOfName(std::string_view name) {
    // A linear scan over all the names, so it is costly in a tight loop. It must stop at
    // kCategoryNameCount, because the null entry that closes the list cannot be compared as text.
    for (int code = 0; code < kCategoryNameCount; ++code)
        if (name == ej_tables::kCategoryNames[code]) return code;
    return -1;
}

}  // namespace pennaro
