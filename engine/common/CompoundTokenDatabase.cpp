#include "engine/common/CompoundTokenDatabase.h"

namespace pennaro {

void CompoundTokenDatabase::Add(TokenId compound, const std::vector<TokenId>& components) {
    entries_.emplace(TokenSerialOf(compound), components);
}

void CompoundTokenDatabase::AppendComponent(TokenId compound, TokenId component) {
    auto found = entries_.find(TokenSerialOf(compound));
    if (found != entries_.end()) found->second.push_back(component);
}

bool CompoundTokenDatabase::GetComponents(TokenId id, std::vector<TokenId>& components) const {
    auto found = entries_.find(TokenSerialOf(id));
    if (found == entries_.end()) return false;
    components = found->second;
    return true;
}

void CompoundTokenDatabase::Remove(TokenId id) { entries_.erase(TokenSerialOf(id)); }

}  // namespace pennaro
