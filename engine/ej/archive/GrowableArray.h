#pragma once
// The engine's growable array: a count, a capacity and an owned buffer, with
// one fixed growth policy. When an operation needs room for n elements and
// the capacity is smaller, the capacity becomes n + Pad while n is at most
// 160, and n * 1.1 (rounded down) above that. Pad is chosen per element kind
// so that small arrays grow by about 64 bytes of the original records.
// Shrinking the count to 0 through RemoveValue frees the buffer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace pennaro {

inline constexpr uint32_t kGrowthPadLimit = 160;

// The capacity the policy gives for a need of `needed` elements.
constexpr uint32_t GrownCapacity(uint32_t needed, uint32_t pad) {
    if (needed <= kGrowthPadLimit) return needed + pad;
    return static_cast<uint32_t>(static_cast<double>(needed) * 1.1);
}

template <class T, uint32_t Pad>
class GrowableArray {
public:
    GrowableArray() = default;
    GrowableArray(const GrowableArray& other) { *this = other; }
    GrowableArray& operator=(const GrowableArray& other) {
        if (this == &other) return *this;
        Clear();
        if (other.count_ > 0) {
            SetCapacity(other.count_);
            for (uint32_t i = 0; i < other.count_; ++i) buffer_[i] = other.buffer_[i];
            count_ = other.count_;
        }
        return *this;
    }
    GrowableArray(GrowableArray&& other) noexcept { Swap(other); }
    GrowableArray& operator=(GrowableArray&& other) noexcept {
        GrowableArray moved(std::move(other));
        Swap(moved);
        return *this;
    }

    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return capacity_; }
    bool Empty() const { return count_ == 0; }

    T& operator[](uint32_t index) { return buffer_[index]; }
    const T& operator[](uint32_t index) const { return buffer_[index]; }
    T* ElementAt(uint32_t index) { return &buffer_[index]; }
    T* begin() { return buffer_.get(); }
    T* end() { return buffer_.get() + count_; }
    const T* begin() const { return buffer_.get(); }
    const T* end() const { return buffer_.get() + count_; }

    void Add(T value) {
        Reserve(count_ + 1);
        buffer_[count_++] = std::move(value);
    }

    // Grows by one, moves the elements from `index` on up by one and stores
    // `value` there; an index past the end appends.
    void InsertAt(uint32_t index, T value) {
        if (index > count_) index = count_;
        Reserve(count_ + 1);
        for (uint32_t i = count_; i > index; --i) buffer_[i] = std::move(buffer_[i - 1]);
        buffer_[index] = std::move(value);
        ++count_;
    }

    // Removes the element at `index`, moving the following ones down.
    void RemoveAt(uint32_t index) {
        if (index >= count_) return;
        for (uint32_t i = index; i + 1 < count_; ++i) buffer_[i] = std::move(buffer_[i + 1]);
        buffer_[--count_] = T();
        if (count_ == 0) Clear();
    }

    // Removes the first element equal to `value`; nothing when there is none.
    void RemoveValue(const T& value) {
        const int64_t index = IndexOf(value);
        if (index >= 0) RemoveAt(static_cast<uint32_t>(index));
    }

    int64_t IndexOf(const T& value) const {
        for (uint32_t i = 0; i < count_; ++i)
            if (buffer_[i] == value) return i;
        return -1;
    }

    // Moves `value` to `index`, shifting the elements between; an index past
    // the last (a negative one included) means the last. Nothing when the
    // value is not in the array.
    void MoveValueTo(const T& value, int64_t index) {
        const int64_t from = IndexOf(value);
        if (from < 0) return;
        const uint64_t last = count_ - 1;
        const uint64_t to = static_cast<uint64_t>(index) > last ? last : static_cast<uint64_t>(index);
        T moving = std::move(buffer_[from]);
        if (static_cast<uint64_t>(from) < to)
            for (uint64_t i = from; i < to; ++i) buffer_[i] = std::move(buffer_[i + 1]);
        else
            for (uint64_t i = from; i > to; --i) buffer_[i] = std::move(buffer_[i - 1]);
        buffer_[to] = std::move(moving);
    }

    // Exactly this capacity (not below the count); 0 frees the buffer.
    void SetCapacity(uint32_t capacity) {
        if (capacity < count_) capacity = count_;
        if (capacity == capacity_) return;
        if (capacity == 0) {
            buffer_.reset();
            capacity_ = 0;
            return;
        }
        auto grown = std::make_unique<T[]>(capacity);
        for (uint32_t i = 0; i < count_; ++i) grown[i] = std::move(buffer_[i]);
        buffer_ = std::move(grown);
        capacity_ = capacity;
    }

    // Count n: new elements are copies of `fill`, removed ones destroyed.
    void SetSize(uint32_t n, const T& fill = T()) {
        Reserve(n);
        for (uint32_t i = count_; i < n; ++i) buffer_[i] = fill;
        for (uint32_t i = n; i < count_; ++i) buffer_[i] = T();
        count_ = n;
    }

    // Count 0, buffer kept.
    void ResetCount() { SetSize(0); }

    // Destroys the elements and frees the buffer.
    void Clear() {
        buffer_.reset();
        count_ = 0;
        capacity_ = 0;
    }

private:
    void Reserve(uint32_t needed) {
        if (needed > capacity_) SetCapacity(GrownCapacity(needed, Pad));
    }
    void Swap(GrowableArray& other) noexcept {
        std::swap(count_, other.count_);
        std::swap(capacity_, other.capacity_);
        std::swap(buffer_, other.buffer_);
    }

    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
    std::unique_ptr<T[]> buffer_;
};

// 32-bit values: scores, the forward nodes a lookup has tried.
using IntArray = GrowableArray<int32_t, 16>;

}  // namespace pennaro
