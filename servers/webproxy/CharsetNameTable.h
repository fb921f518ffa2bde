#pragma once
// Charset names as web pages give them (Content-Type, META) and the code
// pages the servers decode and encode pages with. One process-wide table,
// built on first use and never changed; names are matched without regard to
// letter case.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

class CharsetNameTable {
public:
    static const CharsetNameTable& Instance();

    // The code page of the name; nullopt for a name not in the table.
    std::optional<std::int32_t> CodePageFromCharsetName(std::string_view name) const;
    // The first name of the code page in byte order; nullopt when none.
    std::optional<std::string> CharsetNameFromCodePage(std::int32_t codePage) const;
    // The same as wide text; the output is left as it was when nothing is found.
    bool CharsetNameFromCodePage(std::int32_t codePage, std::u16string* name) const;

    // Names (lower case) to code pages, in byte order of the names.
    const std::map<std::string, std::int32_t>& Names() const { return names_; }

private:
    CharsetNameTable();
    std::map<std::string, std::int32_t> names_;
};

std::optional<std::int32_t> CodePageFromCharsetName(std::string_view name);
std::optional<std::string> CharsetNameFromCodePage(std::int32_t codePage);

// The code page of the "charset=" name in a Content-Type value: the name
// ends at a blank, ";", "'", a double quote, a tab or the end of the value.
// nullopt when the value names no charset or one not in the table.
std::optional<std::int32_t> ParseContentTypeCharset(std::string_view contentType);

}  // namespace pennaro
