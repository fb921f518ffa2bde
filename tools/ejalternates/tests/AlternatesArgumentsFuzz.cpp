// Any arguments through the command's parser, and any alignment of a
// sentence through the search for the word: a parse either fails with
// std::invalid_argument or gives two operands; a word found is the text of
// its entry's first target span or first source span, both inside their
// texts, and a source word lies inside the source.
//
// Input: byte 0 the number of entries (low three bits), then four bytes per
// entry (source start and length, target start and length); then the
// arguments, separated by zero bytes. The sentence's Japanese is the
// sentence operand again.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"
#include "tools/ejalternates/AlternatesCommand.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    if (size < 1) return 0;
    const std::size_t entries = data[0] & 7;
    if (size < 1 + 4 * entries) return 0;
    std::vector<std::string> arguments;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1 + 4 * entries,
                          size - 1 - 4 * entries);
    while (!rest.empty()) {
        const std::size_t zero = rest.find('\0');
        arguments.emplace_back(rest.substr(0, zero));
        rest = zero == std::string_view::npos ? std::string_view{} : rest.substr(zero + 1);
    }
    AlternatesArguments parsed;
    try {
        parsed = ParseAlternatesArguments(arguments);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    if (parsed.help) return 0;
    Check(!parsed.number || *parsed.number >= 1);
    Check(parsed.number.has_value() == (parsed.action != AlternatesArguments::Action::List));

    TranslatedSentence sentence;
    sentence.source = ConvertNarrowToWide(parsed.sentence, kCodePageUtf8);
    sentence.text = sentence.source;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = data + 1 + 4 * i;
        SharedWordEntry entry;
        entry.sourceSpans = {{e[0], e[1]}};
        entry.targetSpans = {{e[2], e[3]}};
        sentence.alignment.entries.push_back(entry);
    }
    const std::u16string word = ConvertNarrowToWide(parsed.word, kCodePageUtf8);
    if (const auto found = FindTranslatedWord(sentence, word)) {
        const TextSpan& target = sentence.alignment.entries[*found].targetSpans.front();
        Check(std::size_t{target.start} + target.length <= sentence.text.size());
        Check(sentence.text.substr(target.start, target.length) == word || SourceWordOf(sentence, *found) == word);
        Check(!SourceWordOf(sentence, *found).empty());
    }
    for (std::size_t i = 0; i <= entries; ++i)
        Check(SourceWordOf(sentence, i).size() <= sentence.source.size());
    return 0;
}
