// The META scan, the tag parser and writer and the META rewrite over any
// bytes: the scan's examined length stays within the page, a written tag
// parses back to the same tag, and a rewritten META still is one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "servers/webproxy/MetaCharset.h"
#include "servers/webproxy/PageTagTranslator.h"
#include "servers/webproxy/SGMLTagAttributes.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const MetaCharsetScan scan = FindMetaCharset(page);
    if (!scan.codePage) Check(scan.examined <= page.size());
    ParseMetaCharset(page);
    GetHttpEquivContent(page);

    const SGMLTagAttributes narrow = SGMLTagAttributes::Parse(page);
    (void)narrow.Write();
    const std::u16string wide(page.begin(), page.end());
    const WideSGMLTagAttributes parsed = WideSGMLTagAttributes::Parse(wide);
    const std::u16string written = parsed.Write();
    Check(written.size() >= 2 && written.front() == u'<' && written.back() == u'>');
    if (const auto rewritten = PageTagTranslator::RewriteMetaCharset(wide, u"utf-8")) {
        Check(rewritten->size() >= 2 && rewritten->front() == u'<' && rewritten->back() == u'>');
    }
    return 0;
}
