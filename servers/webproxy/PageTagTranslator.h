#pragma once
// The tag stage of the translated page: the pipeline's attribute steps
// (HTMLTagTranslator), then every Content-Type META element made to name
// the charset the page now goes out in:
//   <meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">
//   -> <META CONTENT="TEXT/HTML; CHARSET=utf-8" HTTP-EQUIV="Content-Type">
// (attributes in the order of their names, the CONTENT value upper-cased
// around the new name). A CONTENT without a charset becomes
// "text/html; charset=<name>" in double quotes; a META without CONTENT, or of another kind,
// passes as it is.
#include <optional>
#include <string>
#include <string_view>

#include "engine/common/markup/HTMLTagTranslator.h"

namespace pennaro {

class PageTagTranslator : public HTMLTagTranslator {
  public:
    PageTagTranslator(Producer* source, const SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                      TokenTextTable* texts, std::u16string charsetName = u"utf-8");

    TokenId& Produce(TokenId& out) override;

    // The rewritten tag text, or nothing when the tag is left as it is.
    static std::optional<std::u16string> RewriteMetaCharset(std::u16string_view tag,
                                                             std::u16string_view charsetName);

  private:
    const SGMLMarkupTags* tags_;
    std::u16string charsetName_;
};

}  // namespace pennaro
