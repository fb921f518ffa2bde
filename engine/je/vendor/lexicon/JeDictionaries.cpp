/*
 * Keeps the system, technical and user dictionaries as tagged records and searches them in one
 * order, which All sets and Find and Contains follow.
 */
#include "engine/je/vendor/lexicon/JeDictionaries.h"

namespace pennaro::je {

void JeDictionaries::SetSystem(const LexiconIndex* index, std::string baseName) {
    system_ = {index, "c1", "c", std::move(baseName)};
}

void JeDictionaries::AddTechnical(const LexiconIndex* index, std::string baseName) {
    // The number comes from the size before the insertion, so the first is t1 and numbering
    // restarts after ClearTechnical.
    technical_.push_back(
        {index, "t" + std::to_string(technical_.size() + 1), "t", std::move(baseName)});
}

void JeDictionaries::ClearTechnical() { technical_.clear(); }

void JeDictionaries::AddUser(const LexiconIndex* index, std::string baseName) {
    user_.push_back({index, "u" + std::to_string(user_.size() + 1), "u", std::move(baseName)});
}

void JeDictionaries::ClearUser() { user_.clear(); }

std::vector<const TaggedDictionary*> JeDictionaries::All() const {
    // The pointers, which Find also hands out in its results, point into this object's members:
    // adding to or clearing a list can leave them dangling.
    std::vector<const TaggedDictionary*> all;
    for (const auto& d : user_)
        if (d.index) all.push_back(&d);
    for (const auto& d : technical_)
        if (d.index) all.push_back(&d);
    if (system_.index) all.push_back(&system_);
    return all;
}

std::vector<FoundEntry> JeDictionaries::Find(std::string_view key) const {
    std::vector<FoundEntry> found;
    for (const TaggedDictionary* d : All())
        for (auto& entry : d->index->Find(key)) found.push_back({std::move(entry), d});
    return found;
}

bool JeDictionaries::Contains(std::string_view key) const {
    for (const TaggedDictionary* d : All())
        if (d->index->Contains(key)) return true;
    return false;
}

}  // namespace pennaro::je
