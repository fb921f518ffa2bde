#include "servers/webproxy/SGMLTagAttributes.h"

namespace pennaro {
namespace {

// ASCII white space only: a byte or character of 0x80 and above never is.
template <typename Char>
bool IsBlank(Char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

template <typename Char>
std::basic_string<Char> Upper(std::basic_string_view<Char> text) {
    std::basic_string<Char> out(text);
    for (Char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<Char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

template <typename Char>
BasicSGMLTagAttributes<Char> BasicSGMLTagAttributes<Char>::Parse(View tag) {
    BasicSGMLTagAttributes parsed;
    const std::size_t size = tag.size();
    std::size_t at = 0;
    while (at < size && IsBlank(tag[at])) ++at;
    if (at < size && tag[at] == '<') ++at;
    const std::size_t nameStart = at;
    while (at < size && !IsBlank(tag[at])) ++at;
    parsed.name = Upper(tag.substr(nameStart, at - nameStart));
    while (at < size && IsBlank(tag[at])) ++at;

    auto add = [&](View name, View value) {
        parsed.attributes.emplace(Upper(name), String(value));
    };
    while (at < size) {
        std::size_t end = at;
        while (end < size && tag[end] != '=' && tag[end] != ' ') ++end;
        if (end == size) {
            // The last name, without a value; the tag's last character is
            // its ">".
            if (at + 1 >= size) break;
            const View name = tag.substr(at, size - 1 - at);
            if (!name.empty() && name[0] != '>') add(name, View());
            break;
        }
        const View name = tag.substr(at, end - at);
        std::size_t v = end;
        while (v < size && tag[v] == ' ') ++v;
        if (v < size && tag[v] == '=') ++v;
        while (v < size && tag[v] == ' ') ++v;
        if (v >= size) {
            add(name, View());
            break;
        }
        std::size_t valueEnd = v;
        if (tag[v] == '"' || tag[v] == '\'') {
            const std::size_t close = tag.find(tag[v], v + 1);
            valueEnd = close == View::npos ? size : close + 1;
        } else {
            while (valueEnd < size && tag[valueEnd] != ' ' && tag[valueEnd] != '>') ++valueEnd;
        }
        const View value = tag.substr(v, valueEnd - v);
        at = valueEnd;
        while (at < size && IsBlank(tag[at])) ++at;
        if (!name.empty() && name[0] != '>') add(name, value);
        else if (name.empty() && value.empty()) break;  // nothing more can be read
    }
    return parsed;
}

template <typename Char>
typename BasicSGMLTagAttributes<Char>::String BasicSGMLTagAttributes<Char>::Write() const {
    String out(1, Char('<'));
    out += name;
    for (const auto& [attribute, value] : attributes) {
        out += Char(' ');
        out += attribute;
        out += Char('=');
        out += value;
    }
    out += Char('>');
    return out;
}

template <typename Char>
const typename BasicSGMLTagAttributes<Char>::String* BasicSGMLTagAttributes<Char>::Find(View upperName) const {
    const auto found = attributes.find(String(upperName));
    return found == attributes.end() ? nullptr : &found->second;
}

template struct BasicSGMLTagAttributes<char>;
template struct BasicSGMLTagAttributes<char16_t>;

}  // namespace pennaro
