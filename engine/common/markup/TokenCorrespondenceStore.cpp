#include "engine/common/markup/TokenCorrespondenceStore.h"

namespace pennaro {

void TokenCorrespondenceStore::Put(std::uint32_t endSerial, std::vector<WordAlignment> pairs) {
    entries_[endSerial] = std::move(pairs);
}

const std::vector<WordAlignment>* TokenCorrespondenceStore::RecordsOf(std::uint32_t endSerial) const {
    const auto found = entries_.find(endSerial);
    return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace pennaro
