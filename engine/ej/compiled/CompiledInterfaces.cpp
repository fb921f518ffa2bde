/*
 * Answers word and idiom queries from the mapped file. Form lookups search the sorted array in
 * place, while idiom groups are decoded once under a lock and then served from memory.
 */
#include "engine/ej/compiled/CompiledInterfaces.h"

#include <cstring>
#include <string>

#include "engine/ej/strings/NarrowCompare.h"
#include "engine/ej/strings/NarrowStringHelpers.h"

namespace pennaro {

bool CompiledGrammaticalFormInterface::Contains(const char* word) {
    std::string lower(word);
    LowerCaseStringFrom(lower, 0);
    // Taken after lower-casing, since changing the string could move its buffer.
    const char* wordEnd = lower.c_str() + lower.size();
    auto compare = [&](std::uint32_t position) {
        // The array holds 4-byte offsets to the texts, so each probe follows one offset.
        const char* text = view_.Text(view_.Offset(array_ + 4 * std::size_t{position}));
        return CompareRangesIgnoringAsciiCase(text, text + std::strlen(text), lower.c_str(), wordEnd);
    };
    std::uint32_t first = 0, count = count_;
    while (count > 0) {
        const std::uint32_t half = count / 2;
        if (compare(first + half) < 0) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    // The local count has reached 0 here, so the bound is the member count_; first equals it when
    // every word sorts lower.
    return first < count_ && compare(first) == 0;
}

const IdiomGroup* CompiledIdiomInterface::GetGroup(int group) {
    if (group < 0 || group >= kGroupCount) return nullptr;
    std::lock_guard lock(lock_);
    if (!built_[group]) {
        // A table entry is 8 bytes, list offset then item count: group 3 starts at table_ + 24.
        const std::size_t entry = std::size_t{table_} + 8 * std::size_t(group);
        const std::size_t list = view_.Offset(entry);
        const std::uint32_t count = view_.U32(entry + 4);
        IdiomGroup& items = groups_[group];
        items.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t item = list + 8 * std::size_t{i};
            items.emplace_back(view_.Text(view_.Offset(item)), view_.U32(item + 4));
        }
        built_[group] = true;
    }
    // The pointer is used after the lock is released, which works because a built group is not
    // changed again.
    return &groups_[group];
}

}  // namespace pennaro
