#pragma once
// What the markup tests and fuzz targets share: the built-in HTML scheme,
// loaded once; a token as a test names it, by type and text; and a sink that
// keeps the messages of the markup code.
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/common/markup/MarkupSchemeErrors.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/MarkupTags.h"

namespace pennaro::markup_test {

// The stages set the scheme's token-texts pointer, so it is not const.
inline SGMLMarkupTags& Html() {
    static SGMLMarkupTags* tags = [] {
        auto* loaded = new SGMLMarkupTags;
        if (!MarkupSchemeReader().Load(*loaded, "builtin://HTMLMarkup", nullptr, nullptr)) std::abort();
        return loaded;
    }();
    return *tags;
}

struct Tok {
    unsigned type;
    std::u16string text;
    bool operator==(const Tok&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Tok& t) {
    out << t.type << ":\"";
    for (char16_t c : t.text) {
        if (c == u'\n') out << "\\n";
        else if (c < 0x80) out << static_cast<char>(c);
        else out << "\\u" << std::hex << int(c) << std::dec;
    }
    return out << '"';
}

class Recorder : public MarkupSchemeErrors {
public:
    struct Entry {
        int severity;
        int code;
        std::u16string argument;
    };
    void Report(int severity, int code, const std::u16string& argument) override {
        reports.push_back({severity, code, argument});
    }
    std::vector<Entry> reports;
};

}  // namespace pennaro::markup_test
