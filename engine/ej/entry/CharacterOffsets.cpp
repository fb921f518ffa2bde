#include "engine/ej/entry/CharacterOffsets.h"

#include <algorithm>
#include <map>

#include "platform/text/CodePage.h"

namespace pennaro {
namespace {

class CharacterCounter {
public:
    explicit CharacterCounter(const std::string& text) : text_(text) {}

    std::uint16_t Count(std::size_t bytes) {
        bytes = std::min(bytes, text_.size());
        auto found = counts_.find(bytes);
        if (found != counts_.end()) return found->second;
        const auto wide = DecodeCodePage(std::string_view(text_).substr(0, bytes), kCodePageShiftJis);
        const auto count = static_cast<std::uint16_t>(wide ? wide->size() : bytes);
        counts_.emplace(bytes, count);
        return count;
    }

private:
    const std::string& text_;
    std::map<std::size_t, std::uint16_t> counts_;
};

}  // namespace

std::vector<AlignmentRecord> ToCharacterOffsets(std::vector<AlignmentRecord> records,
                                                const std::string& source, const std::string& target) {
    CharacterCounter sourceCount(source), targetCount(target);
    for (AlignmentRecord& r : records) {
        const std::uint16_t targetStart = targetCount.Count(r.targetStart);
        const std::uint16_t targetEnd = targetCount.Count(std::size_t{r.targetStart} + r.targetLength);
        const std::uint16_t sourceStart = sourceCount.Count(r.sourceStart);
        const std::uint16_t sourceEnd = sourceCount.Count(std::size_t{r.sourceStart} + r.sourceLength);
        r.targetStart = targetStart;
        r.targetLength = static_cast<std::uint16_t>(targetEnd - targetStart);
        r.sourceStart = sourceStart;
        r.sourceLength = static_cast<std::uint16_t>(sourceEnd - sourceStart);
    }
    return records;
}

}  // namespace pennaro
