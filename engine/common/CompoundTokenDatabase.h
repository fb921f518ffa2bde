#pragma once
// Which tokens a compound token stands for: the component ids recorded under
// the compound's serial number.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/common/TokenId.h"

namespace pennaro {

class CompoundTokenDatabase {
public:
    virtual ~CompoundTokenDatabase() = default;

    // Records the components; a compound recorded before keeps its components.
    virtual void Add(TokenId compound, const std::vector<TokenId>& components);
    // Appends one component to a compound recorded before (none is made).
    virtual void AppendComponent(TokenId compound, TokenId component);

    // Copies the components and answers true; false (components untouched)
    // when the id has none.
    bool GetComponents(TokenId id, std::vector<TokenId>& components) const;
    bool Contains(TokenId id) const { return entries_.count(TokenSerialOf(id)) != 0; }
    void Remove(TokenId id);

private:
    std::map<std::uint32_t, std::vector<TokenId>> entries_;
};

// The tokens of each sentence, recorded under the sentence's end token. Every
// chain owns one and hands it to its stages.
class SentenceTokensDatabase : public CompoundTokenDatabase {
public:
    // Adds one token to the sentence of an end token recorded before.
    virtual void AppendSentenceToken(TokenId end, TokenId token) { AppendComponent(end, token); }
};

}  // namespace pennaro
