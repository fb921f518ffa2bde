#pragma once
// A small text form for named properties: items "key=value" joined by one
// separator character (the user dictionary keeps its file header so, one
// item per line). Nothing is escaped: a separator or "=" inside a key or a
// value is read back as the text splits.
#include <map>
#include <string>
#include <vector>

namespace pennaro {

using KeyValueMap = std::map<std::string, std::string>;

// The non-empty pieces of the text between separators, in order.
std::vector<std::string> SplitBySeparator(const std::string& text, char separator);

// The text without leading and trailing ASCII white space.
std::string TrimBoth(const std::string& text);

// Keys and values trimmed; an item without "=" is a key with an empty value;
// of two items with one key the first wins.
KeyValueMap ParseKeyValueList(const std::string& text, char separator);

// The items in key order, "key=value", a separator between items.
std::string FormatKeyValueList(const KeyValueMap& map, char separator);

}  // namespace pennaro
