#include "servers/webproxy/ContentCoding.h"

#include "platform/text/WideCharClass.h"
#include "servers/webproxy/HTTPTokens.h"

namespace pennaro {

ContentCoding ReadContentCoding(std::string_view value) { return ReadContentCoding(std::vector{value}); }

ContentCoding ReadContentCoding(const std::vector<std::string_view>& values) {
    ContentCoding found = ContentCoding::Identity;
    bool any = false;
    for (const std::string_view value : values) {
        for (const std::string_view item : SplitCommaList(value)) {
            ContentCoding coding;
            if (EqualsIgnoringAsciiCase<char>(item, "identity")) continue;
            if (EqualsIgnoringAsciiCase<char>(item, "gzip") || EqualsIgnoringAsciiCase<char>(item, "x-gzip"))
                coding = ContentCoding::Gzip;
            else if (EqualsIgnoringAsciiCase<char>(item, "deflate"))
                coding = ContentCoding::Deflate;
            else
                return ContentCoding::Other;
            // Two codings one over the other cannot be undone here.
            if (any) return ContentCoding::Other;
            found = coding;
            any = true;
        }
    }
    return found;
}

const char* ContentCodingName(ContentCoding coding) {
    switch (coding) {
        case ContentCoding::Identity: return "identity";
        case ContentCoding::Gzip: return "gzip";
        case ContentCoding::Deflate: return "deflate";
        case ContentCoding::Other: return "other";
    }
    return "other";
}

}  // namespace pennaro
