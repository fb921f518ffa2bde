#pragma once
// The engine's translation memory archives as decoded preference sets hold
// them: each ".MQMEJ" of the dictionary list opens as a MyTBEDictionary
// (writable at once) whose order is the archive's number, 1000 plus its
// position in the list, the number its alignment records carry.
#include <cstdint>
#include <string>

#include "engine/ej/archive/TBEDictionary.h"
#include "engine/ej/service/MemoryArchiveHandle.h"

namespace pennaro {

class TBEArchiveBody : public MemoryArchiveBody {
  public:
    // Throws what opening the archive throws (a FileException naming the
    // file for one that is missing or unreadable).
    TBEArchiveBody(const std::string& path, std::uint32_t number);
    ~TBEArchiveBody() override;
    TBEArchiveBody(const TBEArchiveBody&) = delete;
    TBEArchiveBody& operator=(const TBEArchiveBody&) = delete;

    std::uint32_t GetArchiveNumber() const override { return number_; }
    TBEDictionary& Dictionary() { return *dictionary_; }

  private:
    // One counted reference, dropped with the body.
    TBE_Archive::MyTBEDictionary* dictionary_;
    std::uint32_t number_;
};

// The default archive opener of the dictionary loading.
MemoryArchiveHandle OpenMemoryArchive(const std::string& path, std::uint32_t number);

}  // namespace pennaro
