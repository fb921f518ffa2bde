#include "engine/common/TokenIdAllocator.h"

namespace pennaro {

TokenId TokenIdAllocator::NewToken(unsigned type) {
    CriticalSectionHolder hold(lock_);
    if (count_ >= kMaxTokenSerial) throw TokenSerialsExhausted();
    ++count_;
    return MakeTokenId(count_, static_cast<std::uint8_t>(type & 0xFFu));
}

std::uint32_t TokenIdAllocator::LastSerial() const {
    CriticalSectionHolder hold(lock_);
    return count_;
}

}  // namespace pennaro
