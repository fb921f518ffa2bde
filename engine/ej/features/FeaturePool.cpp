/*
 * Packs feature vectors into one growing buffer and hands out byte offsets rather than pointers,
 * since growing may move the buffer; a pointer from At therefore holds only until the next append
 * or Clear.
 */
#include "engine/ej/features/FeaturePool.h"

#include <algorithm>

#include "engine/ej/features/FeatureVector.h"
#include "engine/ej/features/HitLimitException.h"

namespace pennaro {

const uint16_t* FeaturePool::At(uint16_t offset) const {
    if (offset == 0 || offset / 2u >= words_.size()) return nullptr;
    return words_.data() + offset / 2;
}

void FeaturePool::Clear() {
    words_.clear();
    words_.shrink_to_fit();
    used_ = 0;
}

uint16_t AppendFeatures(FeaturePool& pool, const FeatureTable& table, const uint16_t* vector) {
    if (!vector) return 0;  // no features: nothing to store
    // The used size is even, so the last append that passes starts at 64,998; a vector is at most
    // 25 words (50 bytes), ending at 65,048, which 16 bits still hold.
    if (pool.used_ > kFeaturePoolLimit)
        throw HitLimitException("a chart cell's feature pool is full");
    if (pool.used_ == 0) pool.used_ = 2;
    size_t length = FeatureVectorLength(table, vector);
    size_t needed = length * 2;
    if (pool.used_ + needed > pool.words_.size() * 2)
        pool.words_.resize((pool.used_ + needed + 256) / 2, 0);
    std::copy_n(vector, length, pool.words_.begin() + pool.used_ / 2);
    uint16_t offset = pool.used_;
    pool.used_ = uint16_t(pool.used_ + needed);
    return offset;
}

}  // namespace pennaro
