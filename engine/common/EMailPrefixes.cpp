#include "engine/common/EMailPrefixes.h"

namespace pennaro {

void BlankEMailPrefixes(std::u16string& text) {
    bool lineStart = true;
    for (char16_t& c : text) {
        if (lineStart && IsEMailPrefixCharacter(c)) {
            c = u' ';
            continue;
        }
        lineStart = c == u'\n';
    }
}

}  // namespace pennaro
