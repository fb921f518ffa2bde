#include "tools/ejlex/JapaneseWordCosts.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/text/CodePage.h"

namespace pennaro {

std::size_t JapaneseWordCosts::ReadCsv(std::istream& in) {
    std::size_t taken = 0;
    std::string line;
    while (std::getline(in, line)) {
        // surface, left context id, right context id, cost
        std::string_view rest(line);
        std::string_view fields[4];
        bool complete = true;
        for (auto& field : fields) {
            auto comma = rest.find(',');
            if (comma == std::string_view::npos) {
                complete = false;
                break;
            }
            field = rest.substr(0, comma);
            rest.remove_prefix(comma + 1);
        }
        if (!complete || fields[0].empty()) continue;
        int cost = 0;
        auto [end, error] = std::from_chars(fields[3].data(), fields[3].data() + fields[3].size(), cost);
        if (error != std::errc() || end != fields[3].data() + fields[3].size()) continue;
        auto text = DecodeCodePage(fields[0], kCodePageEucJp);
        if (!text) continue;
        auto surface = EncodeCodePage(*text, kCodePageShiftJis);
        if (!surface || surface->empty()) continue;
        auto [it, inserted] = costs_.emplace(std::move(*surface), cost);
        if (!inserted) it->second = std::min(it->second, cost);
        ++taken;
    }
    return taken;
}

bool JapaneseWordCosts::ReadFolder(const std::string& folder) {
    std::error_code error;
    bool any = false;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        if (file.path().extension() != ".csv") continue;
        std::ifstream in(file.path(), std::ios::binary);
        if (in && ReadCsv(in) > 0) any = true;
    }
    return any;
}

namespace {

// The length in bytes of the code page 932 character at the start of a text.
std::size_t CharacterLength(std::string_view cp932) {
    auto b = static_cast<unsigned char>(cp932.front());
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return lead && cp932.size() >= 2 ? 2 : 1;
}

}  // namespace

int JapaneseWordCosts::CostOf(std::string_view cp932) const {
    if (cp932.empty()) return kUnlisted;
    auto whole = costs_.find(std::string(cp932));
    if (whole != costs_.end()) return whole->second;
    // Character boundaries, so that a part never begins inside a character.
    std::vector<std::size_t> bounds;
    for (std::size_t i = 0; i < cp932.size(); i += CharacterLength(cp932.substr(i))) bounds.push_back(i);
    bounds.push_back(cp932.size());
    int rarest = 0, parts = 0;
    for (std::size_t at = 0; at + 1 < bounds.size();) {
        std::size_t next = at;
        int cost = 0;
        for (std::size_t end = bounds.size() - 1; end > at; --end) {
            auto it = costs_.find(std::string(cp932.substr(bounds[at], bounds[end] - bounds[at])));
            if (it != costs_.end()) {
                next = end;
                cost = it->second;
                break;
            }
        }
        if (next == at) return kUnlisted;
        rarest = std::max(rarest, cost);
        ++parts;
        at = next;
    }
    return std::min(kUnlisted, rarest + kPartSurcharge * (parts - 1));
}

}  // namespace pennaro
