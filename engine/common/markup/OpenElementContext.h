#pragma once
// The open markup at the current place of a page as the strings a start
// context holds: the start tags of the open elements. Empty markup the
// state keeps as current (declarations, comments, empty elements) is no
// element the next piece stands in, and a translation started from it would
// write it again.
#include <string>
#include <vector>

namespace pennaro {

class HTMLState;
class SGMLMarkupTags;

std::vector<std::u16string> OpenElementContext(const HTMLState& state, const SGMLMarkupTags& tags);

}  // namespace pennaro
