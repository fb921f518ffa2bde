#pragma once
// One tag split into its name and attributes, for the META charset scan of
// page bytes (narrow) and the META rewrite of translated text (wide).
//
// The name is the text from the tag's second character up to the first
// white space, upper-cased (ASCII letters only), so a tag without white
// space keeps its ">" in the name. Attribute names are upper-cased; values
// stay exactly as written, quotes included; of a name given twice the first
// value stays. A quoted value runs to the same quote (to the end of the
// text when there is none); any other value ends at a blank or ">".
//
// Writing gives "<", the name, then " NAME=value" for every attribute in
// the order of their names, then ">".
#include <map>
#include <string>
#include <string_view>

namespace pennaro {

template <typename Char>
struct BasicSGMLTagAttributes {
    using String = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

    String name;
    std::map<String, String> attributes;

    static BasicSGMLTagAttributes Parse(View tag);
    String Write() const;
    // The value of an attribute (its name upper-case), or nullptr.
    const String* Find(View upperName) const;
};

using SGMLTagAttributes = BasicSGMLTagAttributes<char>;
using WideSGMLTagAttributes = BasicSGMLTagAttributes<char16_t>;

}  // namespace pennaro
