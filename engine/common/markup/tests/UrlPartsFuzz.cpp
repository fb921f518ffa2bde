// Random addresses and tag texts through the URL helpers, the attribute value
// reader, the tag text translator's attribute search and the body start
// filter's address handling: nothing escapes or reads out of bounds; an
// address once split and joined comes out the same from another round; the
// canonical form is the parts joined with a host that holds no vertical bar;
// a value found lies inside the text; an escaped address holds no character
// that could end an attribute value.
// Input: the bytes as characters; a 0xFF byte splits the address from the
// tag text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/common/markup/HTMLStartOfBodyFilter.h"
#include "engine/common/markup/HTMLTagTranslator.h"
#include "engine/common/markup/TagAttributeValue.h"
#include "engine/common/markup/UrlParts.h"

namespace {

using namespace pennaro;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string address, tag;
    bool inTag = false;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && !inTag) {
            inTag = true;
            continue;
        }
        (inTag ? tag : address) += static_cast<char16_t>(data[i]);
    }

    const UrlParts parts = SplitUrl(address);
    Check(parts.host.find(u'/') == std::u16string::npos);
    Check(parts.path.empty() || parts.host.empty() || parts.path.front() == u'/');
    const std::u16string composed = ComposeUrl(parts);
    Check(ComposeUrl(SplitUrl(composed)) == composed);
    UrlParts cut = parts;
    cut.host = TextAfterLastVerticalBar(parts.host);
    Check(cut.host.find(u'|') == std::u16string::npos);
    Check(CanonicalUrl(address) == ComposeUrl(cut));
    Check(TextAfterLastVerticalBar(address).find(u'|') == std::u16string::npos);

    const std::u16string escaped = HTMLStartOfBodyFilter::EscapeForAttribute(address);
    Check(escaped.find_first_of(u"\"<>") == std::u16string::npos);

    for (const std::u16string_view name : {u"HREF", u"SRC", u"", u"A"}) {
        std::size_t start = 0, length = 0;
        if (FindAttributeValue(tag, name, &start, &length)) {
            Check(start <= tag.size() && length <= tag.size() - start);
        }
        if (const auto range = HTMLTagTranslator::FindAttribute(tag, name)) {
            Check(range->start < range->end && range->end <= tag.size());
        }
    }
    return 0;
}
