#include "tools/ejlex/LexiconModel.h"

namespace pennaro {

LexFinePOS* Lexicon::FindLeader(const std::string& headword, const std::string& category,
                                const std::string& key) {
    auto it = entries.find(headword);
    if (it == entries.end()) return nullptr;
    for (auto& fp : it->second.finePOSes)
        if (fp.IsLeader() && fp.category == category && fp.key == key) return &fp;
    return nullptr;
}

const LexFinePOS* Lexicon::FindLeader(const std::string& headword, const std::string& category,
                                      const std::string& key) const {
    return const_cast<Lexicon*>(this)->FindLeader(headword, category, key);
}

std::vector<std::pair<std::string, std::size_t>> Lexicon::Members(
    const std::string& headword, const std::string& category, const std::string& key) const {
    std::vector<std::pair<std::string, std::size_t>> out;
    for (const auto& [hw, entry] : entries)
        for (std::size_t i = 0; i < entry.finePOSes.size(); ++i) {
            const auto& fp = entry.finePOSes[i];
            if (fp.leaderHeadword == headword && fp.leaderCategory == category && fp.leaderKey == key)
                out.emplace_back(hw, i);
        }
    return out;
}

}  // namespace pennaro
