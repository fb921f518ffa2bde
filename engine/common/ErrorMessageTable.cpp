/*
 * Reads tab-separated records, one to a line, into a table of error messages and answers lookups
 * by code. Parse splits a line into fields, checks the record name together with its field count,
 * and converts numbers and argument names. A malformed record throws std::logic_error with its
 * line number. Instance parses the built-in source at its first call and shares the result; the
 * lookups search from the front and return the first match.
 */
#include "engine/common/ErrorMessageTable.h"

#include <charconv>
#include <stdexcept>

namespace pennaro {

// Declared outside the unnamed namespace, as a declaration inside it would name a different
// object.
extern const char kErrorMessagesSource[];

namespace {

// Empty fields are kept, so a, tab, tab, b gives three fields. Even an empty line gives one field,
// which makes f[0] valid in Parse. The views point into the caller's text.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// Reads decimal, or hexadecimal after 0x, as 32 unsigned bits and then takes them as signed:
// 0x80004005 becomes -2147467259. A minus sign is refused because the parse is unsigned, and so
// are trailing characters, as in 12ab.
std::int32_t ParseNumber(std::string_view text, int lineNumber) {
    int base = 10;
    if (text.starts_with("0x")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        throw std::logic_error("error messages:" + std::to_string(lineNumber) + ": bad number '" +
                               std::string(text) + "'");
    }
    return static_cast<std::int32_t>(value);
}

// The order and any repeats of the names are kept. An empty name is unknown, so A1 with a trailing
// comma throws; a lone hyphen stands for no arguments.
std::vector<MessageArgument> ParseArguments(std::string_view text, int lineNumber) {
    std::vector<MessageArgument> arguments;
    if (text == "-") return arguments;
    for (std::string_view name : [&] {
             std::vector<std::string_view> names;
             std::size_t start = 0;
             for (std::size_t comma; (comma = text.find(',', start)) != std::string_view::npos;
                  start = comma + 1) {
                 names.push_back(text.substr(start, comma - start));
             }
             names.push_back(text.substr(start));
             return names;
         }()) {
        if (name == "A1")
            arguments.push_back(MessageArgument::Text);
        else if (name == "H1")
            arguments.push_back(MessageArgument::HResultName);
        else if (name == "V1")
            arguments.push_back(MessageArgument::ValidationDetails);
        else if (name == "N1")
            arguments.push_back(MessageArgument::ValidationFieldName);
        else if (name == "M1")
            arguments.push_back(MessageArgument::ValidationMisc);
        else if (name == "U1")
            arguments.push_back(MessageArgument::UILanguageMessage);
        else {
            throw std::logic_error("error messages:" + std::to_string(lineNumber) +
                                   ": unknown argument '" + std::string(name) + "'");
        }
    }
    return arguments;
}

}  // namespace

ErrorMessageTable ErrorMessageTable::Parse(std::string_view source) {
    ErrorMessageTable table;
    int lineNumber = 0;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        std::string_view line = source.substr(0, end);
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string_view> f = SplitFields(line);
        const auto fail = [&](const char* what) {
            throw std::logic_error("error messages:" + std::to_string(lineNumber) + ": " + what);
        };
        // A tab inside the message text would make a fifth field and end in the unknown-record
        // failure.
        if (f[0] == "message" && f.size() == 4) {
            ErrorMessage message;
            message.code = ParseNumber(f[1], lineNumber);
            message.arguments = ParseArguments(f[2], lineNumber);
            message.text = f[3];
            if (table.Message(message.code) != nullptr) fail("code listed twice");
            table.messages_.push_back(std::move(message));
        } else if (f[0] == "unknown" && f.size() == 2) {
            table.unknownForm_ = f[1];
        } else if (f[0] == "inflection" && f.size() == 2) {
            table.inflectionForm_ = f[1];
        } else if (f[0] == "hresult" && f.size() == 3) {
            // Unlike message codes, repeated values are accepted here, and HResultName finds the
            // first of them.
            table.hresults_.emplace_back(ParseNumber(f[1], lineNumber), std::string(f[2]));
        } else if (f[0] == "field" && f.size() == 3) {
            table.fields_.emplace_back(ParseNumber(f[1], lineNumber), std::string(f[2]));
        } else {
            fail("unknown record");
        }
    }
    return table;
}

const ErrorMessageTable& ErrorMessageTable::Instance() {
    static const ErrorMessageTable table = Parse(kErrorMessagesSource);
    return table;
}

// The pointer leads into messages_, so it is good only as long as the table is.
const ErrorMessage* ErrorMessageTable::Message(std::int32_t code) const {
    for (const ErrorMessage& message : messages_) {
        if (message.code == code) return &message;
    }
    return nullptr;
}

const std::string* ErrorMessageTable::HResultName(std::int32_t hr) const {
    for (const auto& [value, name] : hresults_) {
        if (value == hr) return &name;
    }
    return nullptr;
}

std::string_view ErrorMessageTable::FieldLabel(std::int32_t code) const {
    // Binding by reference matters: the returned view must refer to the table's own string, not to
    // a copy that dies with the loop.
    for (const auto& [value, label] : fields_) {
        if (value == code) return label;
    }
    return {};
}

}  // namespace pennaro
