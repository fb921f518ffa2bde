#include "platform/xml/XMLCreatorHelper.h"

#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

std::u16string Escape(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        switch (c) {
        case u'"': out += u"&quot;"; break;
        case u'&': out += u"&amp;"; break;
        case u'\'': out += u"&apos;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Attribute text: one space, name="escaped value".
void AppendAttribute(const XMLCreatorHelper& helper, std::u16string& out,
                     std::u16string_view name, std::u16string_view value) {
    out += u' ';
    out += helper.MakeName(name);
    out += u"=\"";
    out += helper.EscapeAttributeValue(value);
    out += u'"';
}

}  // namespace

std::u16string XMLCreatorHelper::MakeName(std::u16string_view text) const {
    std::u16string name(text);
    std::size_t first = 0;
    if (!name.empty() && name[0] == u'/') first = 1;
    for (std::size_t i = first; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (i == first) {
            if (!IsWideAlpha(c)) name[i] = u'X';
        } else if (!IsWideAlpha(c) && !IsWideDigit(c)) {
            name[i] = u'-';
        }
    }
    return name;
}

std::u16string XMLCreatorHelper::EscapeAttributeValue(std::u16string_view text) const {
    return Escape(text);
}

std::u16string XMLCreatorHelper::EscapeText(std::u16string_view text) const {
    return Escape(text);
}

std::u16string XMLCreatorHelper::Indent(int count) const {
    return std::u16string(count > 0 ? static_cast<std::size_t>(count) : 0, u'\t');
}

std::u16string XMLCreatorHelper::StartTagWithAttributes(std::u16string_view name,
                                                        const Attributes& attributes) const {
    std::u16string tag;
    tag.reserve(100);
    tag += u'<';
    tag += MakeName(name);
    for (const auto& [key, value] : attributes) AppendAttribute(*this, tag, key, value);
    tag += u'>';
    return tag;
}

std::u16string XMLCreatorHelper::StartTagWithAttribute(std::u16string_view name,
                                                       std::u16string_view attributeName,
                                                       std::u16string_view value) const {
    std::u16string tag = u"<" + MakeName(name);
    AppendAttribute(*this, tag, attributeName, value);
    tag += u'>';
    return tag;
}

std::u16string XMLCreatorHelper::Tag(std::u16string_view name) const {
    return u"<" + MakeName(name) + u">";
}

std::u16string XMLCreatorHelper::Element(std::u16string_view name,
                                         std::u16string_view text) const {
    std::u16string endName(kXmlSlash);
    endName += name;
    return Tag(name) + EscapeText(text) + Tag(endName);
}

}  // namespace pennaro
