#pragma once
// The texts of a chain's tokens, keyed by serial number and shared by every
// stage. A text pointer handed out stays valid until the table is destroyed.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

#include "engine/common/StringBlockPool.h"
#include "engine/common/TokenId.h"
#include "platform/sync/CriticalSection.h"

namespace pennaro {

class TokenTextTable {
public:
    TokenTextTable() = default;
    virtual ~TokenTextTable() = default;
    TokenTextTable(const TokenTextTable&) = delete;
    TokenTextTable& operator=(const TokenTextTable&) = delete;

    // Stores a copy of the text under the id's serial number, replacing an
    // earlier text of that serial number.
    void Put(TokenId id, const char16_t* text, std::size_t length);
    void Put(TokenId id, std::u16string_view text) { Put(id, text.data(), text.size()); }

    // True and the zero-terminated text when the serial number has one; false
    // and null otherwise. Every read of a text goes through here.
    virtual bool Find(TokenId id, const char16_t** text) const;
    // As Find; the length (counted to the first zero) goes to length when given.
    bool GetText(TokenId id, std::size_t* length) const;
    // As Find; whether the stored text equals text goes to equal when given.
    bool Compare(TokenId id, std::u16string_view text, bool* equal) const;
    // Forgets the text of a serial number (not an id); its characters stay in the pool.
    void Erase(std::uint32_t serial);

    // The text as a view; empty when there is none.
    std::u16string_view TextOf(TokenId id) const;

private:
    mutable CriticalSection lock_;
    std::map<std::uint32_t, const char16_t*> texts_;
    StringBlockPool pool_;
};

}  // namespace pennaro
