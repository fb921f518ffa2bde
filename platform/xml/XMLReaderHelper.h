#pragma once
// The base of the suite's XML readers: parses a text (hardened, see
// XmlDocument.h) and hands the document element to the subclass.
//
// The same operations are known elsewhere as ParseText (Parse) and ReadRoot
// (HandleRoot).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xml/XmlDocument.h"

namespace pennaro {

class XMLReaderHelper {
public:
    explicit XMLReaderHelper(std::size_t sizeLimit = kDefaultXmlSizeLimit)
        : sizeLimit_(sizeLimit) {}
    virtual ~XMLReaderHelper() = default;

    // Parses the text and calls HandleRoot with the document element. A text
    // that is not a well-formed document, or that the hardening refuses,
    // throws E_FAIL (as an HRESULT) without calling HandleRoot; LastError()
    // then says why. Exceptions of HandleRoot propagate.
    virtual void Parse(std::u16string_view text);
    virtual void HandleRoot(const XmlNode& root) = 0;
    // The same answer as LocalNameIs; the third argument is not used.
    virtual bool NodeNameIs(std::u16string_view qualifiedName, std::u16string_view name,
                            int unused = 0) const;
    // True when the qualified name, without everything up to and including
    // its first colon, equals the name unit for unit (case-sensitive).
    virtual bool LocalNameIs(std::u16string_view qualifiedName, std::u16string_view name) const;

    // Why the last Parse failed; nothing after a parse that succeeded.
    const std::optional<XmlParseError>& LastError() const { return lastError_; }
    std::size_t SizeLimit() const { return sizeLimit_; }

private:
    std::size_t sizeLimit_;
    std::optional<XmlParseError> lastError_;
};

}  // namespace pennaro
