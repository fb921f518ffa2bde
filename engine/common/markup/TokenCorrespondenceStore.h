#pragma once
// Which source tokens each translated token of a sentence stands for, as a
// translating stage records them: per sentence, keyed by the serial number
// of the sentence's end token, the list of (source tokens, target tokens)
// pairs. The HTML annotator reads it through WordAlignmentStore, so it puts
// markup back the same way whichever engine translated.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/common/markup/WordAlignmentStore.h"

namespace pennaro {

class TokenCorrespondenceStore : public WordAlignmentStore {
public:
    // Stores the sentence's pairs, replacing what the serial held before.
    void Put(std::uint32_t endSerial, std::vector<WordAlignment> pairs);
    const std::vector<WordAlignment>* RecordsOf(std::uint32_t endSerial) const override;
    // Forgets a written sentence's pairs.
    void Erase(std::uint32_t endSerial) { entries_.erase(endSerial); }
    std::size_t Count() const { return entries_.size(); }

private:
    std::map<std::uint32_t, std::vector<WordAlignment>> entries_;
};

}  // namespace pennaro
