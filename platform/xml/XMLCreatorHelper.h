#pragma once
// Builds XML text by concatenation: names made from arbitrary text, escaped
// text and attribute values, tab indentation, start and end tags, simple
// elements. The writers of the suite's XML formats derive from it. Every
// operation returns a new string and fails only for lack of memory.
//
// The same operations are known elsewhere as CheckName (MakeName) and
// TextElement (Element).
#include <map>
#include <string>
#include <string_view>

namespace pennaro {

// Every line a writer writes ends with this; an end tag's name is the slash
// followed by the element name.
inline constexpr std::u16string_view kXmlLineEnd = u"\r\n";
inline constexpr std::u16string_view kXmlSlash = u"/";

class XMLCreatorHelper {
public:
    using Attributes = std::map<std::u16string, std::u16string>;

    virtual ~XMLCreatorHelper() = default;

    // The text made usable as a name, keeping its length: a leading slash is
    // kept (so end tags pass through); then the first character is kept when
    // it is a letter (of any script) and becomes "X" otherwise; every later
    // character is kept when it is a letter or a digit and becomes "-"
    // otherwise.
    virtual std::u16string MakeName(std::u16string_view text) const;
    // The five special characters replaced by their entity references (" & '
    // < >); everything else, line ends included, copied unchanged.
    virtual std::u16string EscapeAttributeValue(std::u16string_view text) const;
    virtual std::u16string EscapeText(std::u16string_view text) const;
    // count tab characters.
    virtual std::u16string Indent(int count) const;
    // A start tag with every attribute of the map, in key order (by 16-bit
    // unit); an empty map gives Tag(name).
    virtual std::u16string StartTagWithAttributes(std::u16string_view name,
                                                  const Attributes& attributes) const;
    virtual std::u16string StartTagWithAttribute(std::u16string_view name,
                                                 std::u16string_view attributeName,
                                                 std::u16string_view value) const;
    // "<" MakeName(name) ">"; an end tag when the name begins with the slash.
    virtual std::u16string Tag(std::u16string_view name) const;
    // Tag(name), EscapeText(text), the end tag of name.
    virtual std::u16string Element(std::u16string_view name, std::u16string_view text) const;
};

}  // namespace pennaro
