#include "servers/webproxy/PageHeadTest.h"

#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTags.h"

namespace pennaro {

bool BelongsBeforeBody(const SGMLMarkupTags& tags, const TokenTextTable& texts, TokenId token) {
    if (!tags.IsMarkupToken(token)) return true;
    const std::u16string_view text = texts.TextOf(token);
    std::u16string name;
    MarkupKind kind{};
    if (text.empty() || !tags.Classify(text, &name, &kind)) return true;
    if (kind == MarkupKind::Start && markup::AsciiEqualsIgnoringCase(std::u16string_view(name), std::u16string_view(u"HTML"))) return true;
    if (kind != MarkupKind::Reference && markup::AsciiEqualsIgnoringCase(std::u16string_view(name), std::u16string_view(u"HEAD")))
        return true;
    return tags.CanContain(u"<HEAD>", text);
}

}  // namespace pennaro
