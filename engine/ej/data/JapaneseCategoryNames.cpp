/*
 * Looks up Japanese part-of-speech names by position and converts between positions and numeric
 * codes. The two tables are joined only by the name text, so each conversion goes through a name
 * and yields 0 when either step fails.
 */
#include "engine/ej/data/JapaneseCategoryNames.h"

#include <string_view>

#include "engine/ej/data/TableData.h"

namespace pennaro {

const char* GetJapaneseCategoryName(int index) {
    if (index < 0 || index >= kJapaneseCategoryNameCount) return nullptr;
    return ej_tables::kJapaneseCategoryNames[index];
}

const char* const* JapaneseCategoryNames() {
    return ej_tables::kJapaneseCategoryNames;
}

int JapanesePOSCodeOfIndex(int index) {
    const char* listed = GetJapaneseCategoryName(index);
    if (!listed) return 0;
    std::string_view name = listed;
    // Replaced before the search, so a "DUMMY" name gets the code of the SUPPRESS row even if it
    // has a row of its own.
    if (name.find("DUMMY") != std::string_view::npos) name = "SUPPRESS";
    for (const auto& row : ej_tables::kJapanesePOSCodes)
        if (name == row.name) return row.code;
    return 0;
}

int JapanesePOSIndexOfCode(int code) {
    for (const auto& row : ej_tables::kJapanesePOSCodes) {
        if (row.code != code) continue;
        for (int index = 0; index < kJapaneseCategoryNameCount; ++index)
            if (std::string_view(row.name) == ej_tables::kJapaneseCategoryNames[index])
                return index;
        // Only the first row with the code is tried; later rows sharing it are not consulted when
        // its name is not in the list.
        return 0;
    }
    return 0;
}

int JapaneseCategoryIndexOfName(std::string_view name) {
    // Positions 0 and 1 hold the placeholders <<BAD>> and <<UNKNOWN>>.
    for (int index = 2; index < kJapaneseCategoryNameCount; ++index)
        if (name == ej_tables::kJapaneseCategoryNames[index]) return index;
    return 0;
}

}  // namespace pennaro
