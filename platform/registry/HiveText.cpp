/*
 * Turns a registry tree into line-based text and back. FormatHive walks the keys depth first,
 * writes a bracketed section for each key with its values below, and closes with a trailer.
 * ParseHive runs a Parser that takes line after line, remembers the current section's key and adds
 * values to it; the caller's tree is replaced only after the whole text was accepted. The two
 * halves must change together: each form FormatValue writes needs its branch in Parser::Value, and
 * both share the header and trailer.
 */
#include "platform/registry/HiveText.h"

#include <cstdio>

#include "platform/registry/RegistryValueTypes.h"

namespace pennaro::registry {
namespace {

constexpr std::string_view kHeader = "PennaroV6 Registry Version 1.00";
constexpr std::string_view kTrailer = "; end of hive";
constexpr size_t kHexLineWidth = 76;

// ---- writing ----

std::string Quoted(std::u16string_view text) {
    std::string utf8;
    EncodeUtf8(text, utf8);
    std::string quoted = "\"";
    for (char c : utf8) {
        // Escapes just the two characters TakeQuoted accepts after a backslash; another escape
        // would make the line unreadable.
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// The text a REG_SZ value holds when the quoted form gives back exactly its
// bytes; false when it does not.
bool QuotableString(const std::vector<std::uint8_t>& data, std::u16string& text) {
    // Even an empty string needs its two-byte terminator, and an odd size cannot be whole UTF-16
    // units.
    if (data.size() < 2 || data.size() % 2 != 0) return false;
    const size_t units = data.size() / 2;
    text.clear();
    // The last unit is left for the terminator check below. Control characters are refused because
    // a line feed would split the line; this also keeps out a zero inside the string.
    for (size_t i = 0; i + 1 < units; ++i) {
        const auto c = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        if (c < 0x20) return false;
        text += c;
    }
    if (data[data.size() - 2] != 0 || data[data.size() - 1] != 0) return false;
    std::string utf8;
    return EncodeUtf8(text, utf8);
}

// Leaves the unfinished last line in line for FormatValue to end. A continuation line starts with
// 2 spaces and grows by 3 characters a byte, so it breaks after 25 bytes at 77 characters, plus
// the backslash. The value's name counts towards the width of the first line.
void AppendHex(std::string& line, std::string& out, const std::vector<std::uint8_t>& data) {
    char byte[4];
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        line += byte;
        if (i + 1 == data.size()) break;
        line += ',';
        if (line.size() >= kHexLineWidth) {
            out += line + "\\\n";
            line = "  ";
        }
    }
}

void FormatValue(const RegistryValue& value, std::string& out) {
    std::string line = value.name.empty() ? "@" : Quoted(value.name);
    line += '=';
    std::u16string text;
    if (value.type == REG_SZ && QuotableString(value.data, text)) {
        line += Quoted(text);
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        // Lowest byte first: 80 02 00 00 gives dword:00000280. The top byte is made unsigned
        // before its shift so that it never reaches the sign bit of an int.
        const std::uint32_t number = value.data[0] | (value.data[1] << 8) |
                                     (value.data[2] << 16) |
                                     (static_cast<std::uint32_t>(value.data[3]) << 24);
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", number);
        line += digits;
    } else {
        // Takes the other types, and also strings and DWORDs the shorter forms cannot give back,
        // such as a REG_DWORD of 8 bytes; the number in brackets keeps their type.
        char prefix[24];
        if (value.type == REG_BINARY)
            std::snprintf(prefix, sizeof prefix, "hex:");
        else
            std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
        line += prefix;
        AppendHex(line, out, value.data);
    }
    out += line + '\n';
}

// A key without values still gets its section, or one that also has no subkeys would be lost on
// reading. Key names are not escaped, because Section splits the path at each backslash.
void FormatKey(const RegistryKey& key, const std::string& path, std::string& out) {
    out += '[' + path + "]\n";
    for (const RegistryValue& value : key.Values()) FormatValue(value, out);
    out += '\n';
    for (const RegistryKey* subkey : key.Subkeys()) {
        std::string name;
        EncodeUtf8(subkey->Name(), name);
        FormatKey(*subkey, path + '\\' + name, out);
    }
}

// ---- reading ----

class Parser {
public:
    // Keeps only views and a reference, so the text, the name and the tree must outlive the
    // parser.
    Parser(std::string_view text, std::u16string_view rootName, RegistryKey& root)
        : text_(text), rootName_(rootName), root_(root) {}

    bool Run(std::string& error) {
        std::string_view line;
        if (!NextLine(line) || line != kHeader) return Fail(error, "missing header");
        bool ended = false;
        while (NextLine(line)) {
            if (ended) {
                if (!line.empty()) return Fail(error, "text after the trailer");
                continue;
            }
            if (line.empty()) continue;
            // Tested before the comment branch: the trailer also starts with ';' and would be
            // skipped there, making whole files look cut short.
            if (line == kTrailer) {
                ended = true;
            } else if (line[0] == ';') {
                continue;
            } else if (line[0] == '[') {
                if (!Section(line)) return Fail(error, "bad section");
            } else if (!current_) {
                return Fail(error, "value outside a section");
            } else if (!Value(line)) {
                return Fail(error, "bad value");
            }
        }
        if (!ended) return Fail(error, "no trailer: the file was cut short");
        return true;
    }

private:
    bool Fail(std::string& error, const char* what) {
        error = std::string(what) + " at line " + std::to_string(lineNumber_);
        return false;
    }

    bool NextLine(std::string_view& line) {
        // The position can be one past the size when the last line has no line feed, hence >=.
        // Text ending in a line feed gives no extra empty line.
        if (position_ >= text_.size()) return false;
        size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(position_, end - position_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        position_ = end + 1;
        ++lineNumber_;
        return true;
    }

    bool Section(std::string_view line) {
        if (line.size() < 2 || line.back() != ']') return false;
        std::u16string path;
        if (!DecodeUtf8(line.substr(1, line.size() - 2), path)) return false;
        RegistryKey* key = nullptr;
        size_t start = 0;
        while (true) {
            size_t end = path.find(u'\\', start);
            std::u16string_view name = std::u16string_view(path).substr(
                start, end == std::u16string::npos ? std::u16string::npos : end - start);
            // Refuses "[]", a trailing backslash and two in a row.
            if (name.empty()) return false;
            if (!key) {
                // The first name must be the root's; later ones go through CreateSubkey, one level
                // at a time.
                if (!SameName(name, rootName_)) return false;
                key = &root_;
            } else {
                key = &key->CreateSubkey(name);
            }
            if (end == std::u16string::npos) break;
            start = end + 1;
        }
        current_ = key;
        return true;
    }

    // A quoted string at the front of `rest`; `rest` moves past it.
    static bool TakeQuoted(std::string_view& rest, std::u16string& out) {
        if (rest.empty() || rest[0] != '"') return false;
        std::string bytes;
        size_t i = 1;
        // Scanning by bytes works because no byte of a multi-byte UTF-8 character equals a quote
        // or a backslash. An escaped quote is stepped over here, so it does not end the string.
        for (; i < rest.size() && rest[i] != '"'; ++i) {
            if (rest[i] == '\\') {
                if (++i >= rest.size() || (rest[i] != '\\' && rest[i] != '"')) return false;
            }
            bytes += rest[i];
        }
        if (i >= rest.size()) return false;
        rest.remove_prefix(i + 1);
        return DecodeUtf8(bytes, out);
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    static bool ParseHexNumber(std::string_view digits, std::uint32_t& out) {
        if (digits.empty() || digits.size() > 8) return false;
        out = 0;
        for (char c : digits) {
            const int d = HexDigit(c);
            if (d < 0) return false;
            out = out * 16 + static_cast<std::uint32_t>(d);
        }
        return true;
    }

    // The hex list, following continuation lines.
    bool HexList(std::string_view first, std::vector<std::uint8_t>& data) {
        std::string list(first);
        // A line "01,\" followed by "  02" joins to "01,02". A backslash on the last line of the
        // text has nothing to join and fails.
        while (!list.empty() && list.back() == '\\') {
            list.pop_back();
            std::string_view next;
            if (!NextLine(next)) return false;
            while (!next.empty() && next[0] == ' ') next.remove_prefix(1);
            list += next;
        }
        if (list.empty()) return true;
        size_t start = 0;
        while (true) {
            const size_t end = list.find(',', start);
            std::string_view item = std::string_view(list).substr(
                start, end == std::string::npos ? std::string::npos : end - start);
            // An item is exactly two digits, so a trailing comma fails on the empty item after it.
            if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0) return false;
            data.push_back(static_cast<std::uint8_t>(HexDigit(item[0]) * 16 + HexDigit(item[1])));
            if (end == std::string::npos) return true;
            start = end + 1;
        }
    }

    // Relies on Run having checked that the line is not empty and that current_ is set.
    bool Value(std::string_view line) {
        std::u16string name;
        if (line[0] == '@') {
            line.remove_prefix(1);
        } else if (!TakeQuoted(line, name)) {
            return false;
        }
        if (line.empty() || line[0] != '=') return false;
        line.remove_prefix(1);

        std::uint32_t type = REG_BINARY;
        std::vector<std::uint8_t> data;
        if (!line.empty() && line[0] == '"') {
            std::u16string text;
            if (!TakeQuoted(line, text) || !line.empty()) return false;
            type = REG_SZ;
            // Rebuilds the stored bytes, low byte first and with the terminator the quotes leave
            // out: "ab" becomes 61 00 62 00 00 00.
            for (char16_t c : text) {
                data.push_back(static_cast<std::uint8_t>(c & 0xff));
                data.push_back(static_cast<std::uint8_t>(c >> 8));
            }
            data.push_back(0);
            data.push_back(0);
        } else if (line.starts_with("dword:")) {
            std::uint32_t number;
            // Six characters of prefix and exactly eight digits make 14.
            if (line.size() != 14 || !ParseHexNumber(line.substr(6), number)) return false;
            type = REG_DWORD;
            for (int shift = 0; shift < 32; shift += 8)
                data.push_back(static_cast<std::uint8_t>(number >> shift));
        } else if (line.starts_with("hex:")) {
            if (!HexList(line.substr(4), data)) return false;
        } else if (line.starts_with("hex(")) {
            const size_t close = line.find("):");
            if (close == std::string_view::npos || !ParseHexNumber(line.substr(4, close - 4), type))
                return false;
            if (!HexList(line.substr(close + 2), data)) return false;
        } else {
            return false;
        }
        current_->SetValue(name, type, std::move(data));
        return true;
    }

    std::string_view text_;
    std::u16string_view rootName_;
    RegistryKey& root_;
    RegistryKey* current_ = nullptr;
    size_t position_ = 0;
    size_t lineNumber_ = 0;
};

}  // namespace

std::string FormatHive(const RegistryKey& root) {
    std::string out(kHeader);
    out += "\n\n";
    std::string rootName;
    EncodeUtf8(root.Name(), rootName);
    FormatKey(root, rootName, out);
    out += kTrailer;
    out += '\n';
    return out;
}

bool ParseHive(std::string_view text, std::u16string_view rootName, RegistryKey& root,
               std::string& error) {
    // A separate tree, so that root keeps its contents when Run fails midway.
    RegistryKey parsed{std::u16string(rootName)};
    if (!Parser(text, rootName, parsed).Run(error)) return false;
    root = std::move(parsed);
    return true;
}

}  // namespace pennaro::registry
