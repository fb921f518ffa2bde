#pragma once
// The feature pool of one chart cell: feature vectors appended one after the
// other and referred to by their 16-bit byte offset. Offset 0 means "no
// features", so an empty pool starts at 2.
#include <cstdint>
#include <vector>

#include "engine/ej/features/FeatureTable.h"

namespace pennaro {

inline constexpr uint32_t kFeaturePoolLimit = 64999;

class FeaturePool {
public:
    uint16_t UsedBytes() const { return used_; }
    uint16_t CapacityBytes() const { return uint16_t(words_.size() * 2); }
    // The vector at an offset returned by AppendFeatures; null for offset 0.
    const uint16_t* At(uint16_t offset) const;
    // Frees the buffer; the next append starts again at offset 2.
    void Clear();

private:
    friend uint16_t AppendFeatures(FeaturePool&, const FeatureTable&, const uint16_t*);
    std::vector<uint16_t> words_;
    uint16_t used_ = 0;
};

// Copies a vector (its header-given length) to the end of the pool and
// returns its offset. Throws HitLimitException once the pool holds more than
// 64,999 bytes. When the vector does not fit, the buffer grows to the used
// size + the vector + 256 bytes.
uint16_t AppendFeatures(FeaturePool& pool, const FeatureTable& table, const uint16_t* vector);

}  // namespace pennaro
