#pragma once
// The length each sentence had before the pre-edit rules replaced it, by the
// sentence's end token: the sink reports such a sentence as one piece of
// that length. Written by the pre-edit stage and read by the sink, which may
// run on different threads; each call takes the table's own lock.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "engine/common/TokenId.h"

namespace pennaro {

class PreEditLengths {
public:
    // Replaces any length recorded for the same end token.
    void Set(TokenId endOfSentence, std::uint32_t length) {
        std::lock_guard lock(mutex_);
        lengths_[TokenSerialOf(endOfSentence)] = length;
    }
    std::optional<std::uint32_t> Find(TokenId endOfSentence) const {
        std::lock_guard lock(mutex_);
        const auto found = lengths_.find(TokenSerialOf(endOfSentence));
        if (found == lengths_.end()) return std::nullopt;
        return found->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, std::uint32_t> lengths_;
};

}  // namespace pennaro
