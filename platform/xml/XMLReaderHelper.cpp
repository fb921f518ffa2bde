#include "platform/xml/XMLReaderHelper.h"

#include "platform/com/HResult.h"

namespace pennaro {

void XMLReaderHelper::Parse(std::u16string_view text) {
    lastError_.reset();
    lastError_ = ParseXmlDocument(
        text, [this](const XmlNode& root) { HandleRoot(root); }, sizeLimit_);
    if (lastError_) throw HRESULT{E_FAIL};
}

bool XMLReaderHelper::NodeNameIs(std::u16string_view qualifiedName, std::u16string_view name,
                                 int) const {
    return LocalNameIs(qualifiedName, name);
}

bool XMLReaderHelper::LocalNameIs(std::u16string_view qualifiedName,
                                  std::u16string_view name) const {
    const std::size_t colon = qualifiedName.find(u':');
    if (colon != std::u16string_view::npos) qualifiedName.remove_prefix(colon + 1);
    return qualifiedName == name;
}

}  // namespace pennaro
