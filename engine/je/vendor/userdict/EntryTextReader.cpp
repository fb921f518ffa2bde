#include "engine/je/vendor/userdict/EntryTextReader.h"

#include <optional>

namespace pennaro::je {

namespace {

bool IsLead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A code page 932 field of `text` from `pos` up to the delimiter byte,
// converted to wide with its backslashes kept; none when it is empty.
std::optional<std::u16string> Cp932Field(const std::string& text, std::size_t& pos, char delimiter) {
    const std::size_t start = pos;
    std::size_t end = pos;
    while (end < text.size() && text[end] != delimiter) {
        const auto byte = static_cast<unsigned char>(text[end]);
        end += (IsLead(byte) || byte == '\\') && end + 1 < text.size() ? 2 : 1;
    }
    end = std::min(end, text.size());
    pos = end < text.size() ? end + 1 : end;
    if (end == start) return std::nullopt;
    return WideOfCp932(std::string_view(text).substr(start, end - start));
}

// A wide field up to any of the delimiters; with escapes a backslash drops
// out and takes the next character whatever it is.
std::optional<std::u16string> WideField(std::u16string_view text, std::size_t& pos,
                                        std::u16string_view delimiters, bool escapes) {
    std::u16string field;
    while (pos < text.size() && delimiters.find(text[pos]) == std::u16string_view::npos) {
        if (escapes && text[pos] == u'\\' && pos + 1 < text.size()) ++pos;
        field += text[pos++];
    }
    if (pos < text.size()) ++pos;  // the delimiter
    if (field.empty()) return std::nullopt;
    return field;
}

void SkipLine(const std::string& text, std::size_t& pos) {
    const std::size_t end = text.find('\n', pos);
    pos = end == std::string::npos ? text.size() : end + 1;
}

}  // namespace

// "(name value)" after skipping up to and including the next "(".
bool ReadEntryAttribute(std::u16string_view text, std::size_t& pos, VendorAttribute& attribute) {
    const std::size_t open = text.find(u'(', pos);
    if (open == std::u16string_view::npos) {
        pos = text.size();
        return false;
    }
    pos = open + 1;
    auto name = WideField(text, pos, u" ", false);
    if (!name) return false;
    auto value = WideField(text, pos, u")", true);
    if (!value) return false;
    attribute = {std::move(*name), std::move(*value)};
    return true;
}

bool ReadEntryCaseFrame(std::u16string_view text, std::size_t& pos, VendorAttribute& frame) {
    auto name = WideField(text, pos, u"=", false);
    if (!name) return false;
    auto value = WideField(text, pos, u"/}", false);
    if (!value) return false;
    frame = {std::move(*name), std::move(*value)};
    return true;
}

void EntryTextReader::Point(std::u16string dictionary, std::string text) {
    dictionary_ = std::move(dictionary);
    input_ = std::move(text);
    pos_ = 0;
}

VendorEntry EntryTextReader::ReadEntry() {
    VendorEntry entry;
    if (pos_ >= input_.size()) return entry;

    auto headword = Cp932Field(input_, pos_, ';');
    auto partOfSpeech = headword ? Cp932Field(input_, pos_, ';') : std::nullopt;
    if (!headword || !partOfSpeech) {
        pos_ = input_.size();
        return entry;
    }
    entry.headword = std::move(*headword);
    entry.partOfSpeech = std::move(*partOfSpeech);
    const std::u16string attributes = Cp932Field(input_, pos_, ';').value_or(std::u16string());
    SkipLine(input_, pos_);
    for (std::size_t at = 0; at < attributes.size();) {
        VendorAttribute attribute;
        if (!ReadEntryAttribute(attributes, at, attribute)) break;
        entry.attributes.push_back(std::move(attribute));
    }

    const auto block = Cp932Field(input_, pos_, ';');
    if (!block) {
        pos_ = input_.size();
        return VendorEntry{};
    }
    SkipLine(input_, pos_);  // after the block's ";"
    for (std::size_t at = 0; at < block->size();) {
        auto line = WideField(*block, at, u"\n", false);
        if (!line) break;
        std::u16string_view rest(*line);
        const std::size_t text = rest.find_first_not_of(u" \t");
        if (text == std::u16string_view::npos) {
            pos_ = input_.size();
            return VendorEntry{};
        }
        rest.remove_prefix(text);
        std::size_t p = 0;
        VendorTranslation translation;
        auto translated = WideField(rest, p, u"(", true);
        if (!translated) {
            pos_ = input_.size();
            return VendorEntry{};
        }
        translation.text = std::move(*translated);
        while (p < rest.size() && rest[p] == u'(') {
            VendorAttribute attribute;
            if (!ReadEntryAttribute(rest, p, attribute)) break;
            translation.attributes.push_back(std::move(attribute));
        }
        entry.translations.push_back(std::move(translation));
    }

    if (pos_ < input_.size() && (input_[pos_] == ' ' || input_[pos_] == '\t')) {
        if (auto line = Cp932Field(input_, pos_, '\n')) {
            const std::size_t brace = line->find(u'{');
            std::size_t p = brace == std::u16string::npos ? 0 : brace + 1;
            VendorAttribute frame;
            if (ReadEntryCaseFrame(*line, p, frame)) entry.caseFrames.push_back(std::move(frame));
        }
    }
    entry.dictionary = dictionary_;
    return entry;
}

std::vector<VendorEntry> EntryTextReader::ReadAllEntries() {
    std::vector<VendorEntry> entries;
    for (VendorEntry entry = ReadEntry(); !entry.dictionary.empty(); entry = ReadEntry())
        entries.push_back(std::move(entry));
    return entries;
}

}  // namespace pennaro::je
