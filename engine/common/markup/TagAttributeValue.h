#pragma once
// Reading one attribute's value out of a tag's text, as a browser would:
// attributes start after the tag name's first space; names compare without
// regard to ASCII case; "=" may have white space around it; a value in double
// or single quotes runs to the matching quote (or the end of the text) and
// excludes the quotes; an unquoted value runs to white space, ">" or the end.
// An attribute without "=" has an empty value (start right after its name).
//
//   FindAttributeValue(u"<BASE href = \"x/\">", u"HREF", &start, &length)
//     -> true, the text at start is x/ (length 2)
#include <cstddef>
#include <string_view>

namespace pennaro {

// The first attribute of that name gives true, its value's start and length.
bool FindAttributeValue(std::u16string_view tagText, std::u16string_view name, std::size_t* start,
                        std::size_t* length);

}  // namespace pennaro
