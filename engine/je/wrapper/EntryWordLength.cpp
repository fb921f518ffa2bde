#include "engine/je/wrapper/EntryWordLength.h"

#include <string>

#include "platform/text/TextConversions.h"

namespace pennaro::je {

bool HasOverlongWord(std::u16string_view text) {
    const std::string narrow = ConvertWideToNarrowAnsi(std::u16string(text));
    std::size_t start = 0;
    while (true) {
        const std::size_t space = narrow.find(' ', start);
        const std::size_t end = space == std::string::npos ? narrow.size() : space;
        if (end - start > kMaxEntryWordBytes) return true;
        if (space == std::string::npos) return false;
        start = space + 1;
    }
}

}  // namespace pennaro::je
