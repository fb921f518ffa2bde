#include "engine/ej/pipeline/CoreWordAlignments.h"

namespace pennaro {

const std::vector<WordAlignment>* CoreWordAlignments::RecordsOf(std::uint32_t endSerial) const {
    if (records_ == nullptr) return nullptr;
    const auto found = records_->find(endSerial);
    if (found == records_->end()) return nullptr;
    answer_.clear();
    answer_.reserve(found->second.size());
    for (const CoreWordRecord& record : found->second)
        answer_.push_back({record.sourceTokens, record.targetTokens});
    return &answer_;
}

}  // namespace pennaro
