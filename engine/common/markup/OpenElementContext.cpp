#include "engine/common/markup/OpenElementContext.h"

#include "engine/common/markup/HTMLState.h"
#include "engine/common/markup/MarkupTags.h"

namespace pennaro {

std::vector<std::u16string> OpenElementContext(const HTMLState& state, const SGMLMarkupTags& tags) {
    std::vector<std::u16string> open;
    for (std::u16string& text : state.GetOpenTagTexts()) {
        if (text.size() < 2 || text[0] != u'<' || text[1] == u'!' || text[1] == u'/' || text[1] == u'?') continue;
        const TagInfo* info = tags.FindTag(text);
        if (info && (info->empty || info->treatAsEmpty)) continue;
        open.push_back(std::move(text));
    }
    return open;
}

}  // namespace pennaro
