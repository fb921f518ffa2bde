#include "engine/common/TokenTextTable.h"

#include <algorithm>

namespace pennaro {

void TokenTextTable::Put(TokenId id, const char16_t* text, std::size_t length) {
    CriticalSectionHolder hold(lock_);
    char16_t* copy = pool_.Allocate(length + 1);
    if (length != 0) std::copy(text, text + length, copy);
    copy[length] = u'\0';
    const std::uint32_t serial = TokenSerialOf(id);
    // Serial numbers mostly arrive in increasing order: append without a search.
    if (texts_.empty() || texts_.rbegin()->first < serial) {
        texts_.emplace_hint(texts_.end(), serial, copy);
    } else {
        texts_.insert_or_assign(serial, copy);
    }
}

bool TokenTextTable::Find(TokenId id, const char16_t** text) const {
    CriticalSectionHolder hold(lock_);
    auto found = texts_.find(TokenSerialOf(id));
    if (found == texts_.end()) {
        if (text) *text = nullptr;
        return false;
    }
    if (text) *text = found->second;
    return true;
}

bool TokenTextTable::GetText(TokenId id, std::size_t* length) const {
    const char16_t* text = nullptr;
    if (!Find(id, &text)) return false;
    if (length) *length = std::u16string_view(text).size();
    return true;
}

bool TokenTextTable::Compare(TokenId id, std::u16string_view text, bool* equal) const {
    const char16_t* stored = nullptr;
    if (!Find(id, &stored)) return false;
    if (equal) *equal = std::u16string_view(stored) == text;
    return true;
}

void TokenTextTable::Erase(std::uint32_t serial) {
    CriticalSectionHolder hold(lock_);
    texts_.erase(serial);
}

std::u16string_view TokenTextTable::TextOf(TokenId id) const {
    const char16_t* text = nullptr;
    if (!Find(id, &text)) return {};
    return text;
}

}  // namespace pennaro
