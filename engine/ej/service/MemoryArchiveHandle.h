#pragma once
// An opened translation memory archive as a decoded preference set holds it.
// The archive stays open while any handle to it lives, so a job that copied
// the handles keeps its archives after the record that opened them is gone.
#include <cstdint>
#include <memory>

namespace pennaro {

class MemoryArchiveBody {
  public:
    virtual ~MemoryArchiveBody() = default;
    // 1000 plus the archive's position in the dictionary list.
    virtual std::uint32_t GetArchiveNumber() const = 0;
};

using MemoryArchiveHandle = std::shared_ptr<MemoryArchiveBody>;

}  // namespace pennaro
