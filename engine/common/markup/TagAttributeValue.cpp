#include "engine/common/markup/TagAttributeValue.h"

#include "engine/common/markup/AsciiCase.h"

namespace pennaro {
namespace {

bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

bool FindAttributeValue(std::u16string_view text, std::u16string_view name, std::size_t* start,
                        std::size_t* length) {
    std::size_t at = text.find(u' ');
    if (at == std::u16string_view::npos) return false;
    while (true) {
        while (at < text.size() && IsWhite(text[at])) ++at;
        if (at >= text.size() || text[at] == u'>') return false;

        const std::size_t nameStart = at;
        while (at < text.size() && text[at] != u'=' && text[at] != u'>' && !IsWhite(text[at])) ++at;
        const std::u16string_view found = text.substr(nameStart, at - nameStart);

        std::size_t valueStart = at;
        std::size_t valueEnd = at;
        std::size_t after = at;
        while (after < text.size() && IsWhite(text[after])) ++after;
        if (after < text.size() && text[after] == u'=') {
            ++after;
            while (after < text.size() && IsWhite(text[after])) ++after;
            if (after < text.size() && (text[after] == u'"' || text[after] == u'\'')) {
                const std::size_t close = text.find(text[after], after + 1);
                valueStart = after + 1;
                valueEnd = close == std::u16string_view::npos ? text.size() : close;
                at = close == std::u16string_view::npos ? text.size() : close + 1;
            } else {
                valueStart = after;
                valueEnd = after;
                while (valueEnd < text.size() && text[valueEnd] != u'>' && !IsWhite(text[valueEnd]))
                    ++valueEnd;
                at = valueEnd;
            }
        }
        if (!found.empty() && markup::AsciiEqualsIgnoringCase(found, name)) {
            *start = valueStart;
            *length = valueEnd - valueStart;
            return true;
        }
        // A lone "=" names nothing; step over it so the walk always moves on.
        if (at == nameStart) ++at;
    }
}

}  // namespace pennaro
