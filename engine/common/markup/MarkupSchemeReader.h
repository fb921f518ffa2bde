#pragma once
// Reads a markup scheme into markup tag tables.
//
// Locations: "builtin://HTMLMarkup" (and "builtin://HTMLMarkupJ", the same
// scheme under the name the web servers use; resource names without regard
// to case) is the HTML scheme compiled into the program; "file:///" and a
// path, or a bare path, is a scheme file. Each is read once per process and
// its tables copied from the process's cache afterwards; a scheme file that
// changed on disk since is read again.
//
// The scheme is 8-bit text in code page 1252. Damage never stops reading:
// unknown input (code 28) and unknown TAG attributes (30) are reported and
// skipped, a tag both EMPTY and TREATASEMPTY (31) stays atomic and not empty,
// a scheme too long or unreadable to the end (29) keeps what was read. An
// unknown built-in scheme or a missing file is code 27.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/common/markup/MarkupSchemeCache.h"
#include "engine/common/markup/MarkupSchemeErrors.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/MarkupTagsTokenizer.h"

namespace pennaro {

class TokenTextTable;

class MarkupSchemeReader {
public:
    // Longer scheme texts are read up to this many bytes (and code 29).
    static constexpr std::size_t kMaxSchemeBytes = 4u << 20;

    explicit MarkupSchemeReader(MarkupSchemeCache& cache = MarkupSchemeCache::Process())
        : cache_(cache) {}
    virtual ~MarkupSchemeReader() = default;

    // Fills the empty tags from the scheme at location and gives them the
    // chain's token texts. False when there was nothing to read (an empty
    // location, an unknown built-in scheme, a missing file); the tags stay
    // empty then.
    bool Load(SGMLMarkupTags& tags, std::string_view location, const TokenTextTable* tokenTexts,
              MarkupSchemeErrors* errors);

    // Parses a scheme text into tags; location names the scheme in messages.
    virtual void Parse(MarkupTags& tags, std::string_view location, std::string_view text,
                       MarkupSchemeErrors* errors);

    // The text of the HTML scheme compiled into the program.
    static std::string_view BuiltinHTMLScheme();

private:
    int Fetch(std::string* text);
    void PushBack(int code, std::string text);
    void ReadTag(MarkupTags& tags, const std::string& tagText);
    void ReadReference(MarkupTags& tags, const std::string& refText);
    template <typename Set>
    void ReadNames(Set& names);
    void Report(int severity, int code, std::string_view argument);
    void Report(int severity, int code, const std::u16string& argument);

    MarkupSchemeCache& cache_;
    MarkupTagsTokenizer* tokenizer_ = nullptr;
    MarkupSchemeErrors* errors_ = nullptr;
    int pushedCode_ = MarkupTagsTokenizer::kNone;
    std::string pushedText_;
};

}  // namespace pennaro
