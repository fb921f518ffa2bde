#include "engine/common/GrossPartsOfSpeech.h"

#include <limits>

#include "engine/common/StandardTokenTypes.h"

namespace pennaro {
namespace {

// Marker types: POSNoun (43) and on, begin odd and end even, in this order:
// Noun, Verb, Adjective, Adverb, Auxiliary, Conjunction, Group, Noun Phrase,
// Verb Phrase, Prepositional Phrase, Untranslated, Adjective Phrase,
// Adverb Phrase.
constexpr std::uint8_t Begin(int pair) {
    return static_cast<std::uint8_t>(TokenType::POSNoun + 2 * pair);
}
constexpr std::uint8_t End(int pair) { return static_cast<std::uint8_t>(Begin(pair) + 1); }

constexpr GrossPOSName kNames[] = {
    {u"Noun", 0x0001, Begin(0), End(0)},
    {u"Verb", 0x0002, Begin(1), End(1)},
    {u"Adjective", 0x0003, Begin(2), End(2)},
    {u"Adverb", 0x0004, Begin(3), End(3)},
    {u"Auxiliary", 0x0005, Begin(4), End(4)},
    {u"Conjunction", 0x0006, Begin(5), End(5)},
    {u"Group", 0x0081, Begin(6), End(6)},
    {u"Noun Phrase", 0x0041, Begin(7), End(7)},
    {u"Verb Phrase", 0x0042, Begin(8), End(8)},
    {u"Adjective Phrase", 0x0044, Begin(11), End(11)},
    {u"Adverb Phrase", 0x0045, Begin(12), End(12)},
    {u"Prepositional Phrase", 0x0043, Begin(9), End(9)},
    {u"Untranslated", kUntranslatedPOSCode, Begin(10), End(10)},
};
static_assert(End(12) == TokenType::EndPOSAdverbPhrase);

constexpr std::size_t kGroupRow = 6;

const GrossPOSName* FindExact(std::u16string_view name) {
    for (const GrossPOSName& row : kNames) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

}  // namespace

std::span<const GrossPOSName> GrossPOSNames() {
    return kNames;
}

const GrossPOSName& FindGrossPOSName(std::u16string_view name) {
    const GrossPOSName* row = FindExact(name);
    return row ? *row : kNames[kGroupRow];
}

std::vector<EnginePOSSetting> ToEnginePOSSettings(const std::vector<POSSetting>& settings) {
    constexpr std::uint64_t kLimit = std::numeric_limits<std::uint16_t>::max();
    std::vector<EnginePOSSetting> compact;
    for (const POSSetting& setting : settings) {
        const GrossPOSName* row = FindExact(setting.name);
        const std::uint64_t end = std::uint64_t{setting.start} + setting.length;
        if (row == nullptr || end > kLimit) continue;
        compact.push_back({row->code, static_cast<std::uint16_t>(setting.start),
                           static_cast<std::uint16_t>(end)});
    }
    return compact;
}

std::vector<POSSetting> FromEnginePOSSettings(const std::vector<EnginePOSSetting>& settings) {
    std::vector<POSSetting> named;
    for (const EnginePOSSetting& setting : settings) {
        const std::uint32_t length = static_cast<std::uint32_t>(setting.end - setting.start);
        if (setting.code & kUntranslatedPOSCode) {
            named.push_back({setting.start, length, u"Untranslated"});
        }
        const std::uint16_t kind = setting.code & 0xFF;
        for (const GrossPOSName& row : kNames) {
            if (row.code == kind) named.push_back({setting.start, length, row.name});
        }
    }
    return named;
}

}  // namespace pennaro
