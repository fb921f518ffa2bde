// Random scheme texts: the reader must neither crash nor hang, and what it
// reads must answer the table questions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <memory>

#include "engine/common/markup/MarkupSchemeReader.h"

namespace {

struct CountingErrors : pennaro::MarkupSchemeErrors {
    void Report(int severity, int code, const std::u16string&) override {
        if (severity < 2 || severity > 3 || code < 27 || code > 31) __builtin_trap();
        ++count;
    }
    std::size_t count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SGMLMarkupTags tags;
    CountingErrors errors;
    MarkupSchemeReader().Parse(tags, "file:///fuzz.sgm", text, &errors);
    // One report at most per byte (each report is about a token of its own).
    if (errors.count > size + 1) __builtin_trap();

    std::unique_ptr<MarkupTags> copy = tags.Clone();
    if (copy->Tags().size() != tags.Tags().size()) __builtin_trap();
    for (const auto& [name, info] : tags.Tags()) {
        const std::u16string start = u"<" + std::u16string(name) + u">";
        const std::u16string end = u"</" + std::u16string(name) + u">";
        (void)tags.IsEmpty(start);
        (void)tags.CanContain(start, std::u16string_view(u"<P>"));
        (void)tags.IsRequiredContainer(std::u16string_view(u"<UL>"), start);
        if (!name.empty() && copy->FindTag(end) == nullptr) {
            // Only names of name characters can be found through a tag.
            bool plain = true;
            for (char16_t c : name) {
                plain = plain && ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-');
            }
            if (plain) __builtin_trap();
        }
    }
    for (const auto& [code, name] : tags.ReferenceNames()) {
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) __builtin_trap();
        char16_t found = 0;
        const std::u16string ref = u"&" + std::u16string(name) + u";";
        if (name.find_first_of(std::u16string_view(u"; \n\0", 4)) == std::u16string_view::npos) {
            if (!copy->LookupCharRef(ref, &found)) __builtin_trap();
        }
    }
    return 0;
}
