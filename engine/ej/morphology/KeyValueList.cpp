/*
 * Splits text into trimmed key and value pairs and writes such pairs back. Since the map sorts its
 * keys, text that is parsed and formatted again can come out in another order.
 */
#include "engine/ej/morphology/KeyValueList.h"

#include "engine/ej/strings/NarrowStringHelpers.h"

namespace pennaro {

std::vector<std::string> SplitBySeparator(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // After the last piece start becomes size + 1, which ends the loop. "a;;b;" split at ";" gives
    // "a" and "b".
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string TrimBoth(const std::string& text) { return TrimRight(TrimLeft(text)); }

KeyValueMap ParseKeyValueList(const std::string& text, char separator) {
    KeyValueMap map;
    for (const std::string& piece : SplitBySeparator(text, separator)) {
        const std::size_t equals = piece.find('=');
        // Only the first "=" divides: "a=b=c" gives key "a" and value "b=c". Without one, substr
        // takes the whole piece.
        std::string key = TrimBoth(piece.substr(0, equals));
        std::string value = equals == std::string::npos ? std::string() : TrimBoth(piece.substr(equals + 1));
        map.emplace(std::move(key), std::move(value));
    }
    return map;
}

std::string FormatKeyValueList(const KeyValueMap& map, char separator) {
    std::string text;
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) text.push_back(separator);
        first = false;
        text.append(key).append("=").append(value);
    }
    return text;
}

}  // namespace pennaro
