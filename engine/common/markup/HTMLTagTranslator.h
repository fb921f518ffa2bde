#pragma once
// The stage of the markup chains that works on the text inside tags. For each
// start or end tag it drops the attributes the scheme lists under
// DONTCOPYATTRIBUTES for that tag (the blank before a dropped attribute
// stays), and passes the values of the attributes listed under
// TRANSLATEATTRIBUTES (the scheme's own list and the tag's) through
// TranslateText, writing the results back. A tag changed so goes on as a new
// token of the same type with the new text; everything else passes unchanged.
//
// TranslateText answers the value unchanged: ALT and TITLE texts stay as
// written. It is the place where a translation of attribute values plugs in.
//
// Attributes are found outside quoted values and inside the tag itself: the
// content of an atomic element (a SCRIPT with its text) and a comment are
// never searched, so their text cannot lose a piece that looks like an
// attribute. A value is only rewritten when "=" follows the name at once and
// the value's end can be seen; otherwise the tag passes as it is.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/common/PipelineStages.h"
#include "engine/common/markup/MarkupTags.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pennaro {

class HTMLTagTranslator : public Filter {
public:
    HTMLTagTranslator(Producer* source, const SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                      TokenTextTable* texts);

    TokenId& Produce(TokenId& out) override;

    // The translation of an attribute value; the value itself here.
    virtual std::u16string TranslateText(const std::u16string& value);

    struct Range {
        std::size_t start;
        std::size_t end;
    };
    // Where the attribute `upperName` stands in the upper-cased tag text, from
    // its name to the end of its value: an occurrence after a blank (or at the
    // start), followed by a name end, outside any quoted value.
    static std::optional<Range> FindAttribute(std::u16string_view upperText,
                                              std::u16string_view upperName);

private:
    TokenId RemoveAttributes(TokenId token, const TagInfo& tag);
    TokenId TranslateAttributes(TokenId token, const TagInfo* tag);
    bool TranslateAttribute(std::u16string& text, std::u16string_view upperName);
    // The start or end tag a token stands for; false for anything else.
    bool IsTag(TokenId token, std::u16string_view* text) const;
    TokenId NewTokenLike(TokenId token, const std::u16string& text);

    const SGMLMarkupTags* tags_;
};

// The variant the E-to-J markup chain builds: it holds a reference on the two
// objects the chain hands it (the caller's preferences and error interface,
// either may be null) for as long as it lives, and makes no other use of them.
class HTMLTagTranslator_EX : public HTMLTagTranslator {
public:
    HTMLTagTranslator_EX(Producer* source, const SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                         TokenTextTable* texts, IUnknown* first, IUnknown* second);
    ~HTMLTagTranslator_EX() override;

private:
    ComPtr<IUnknown> first_;
    ComPtr<IUnknown> second_;
};

}  // namespace pennaro
