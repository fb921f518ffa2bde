#pragma once
// Topic-domain state of a sentence: a count per domain and the set of domains
// carried over from earlier sentences.
#include <array>
#include <cstdint>

namespace pennaro {

struct DomainCounts {
    static constexpr int kDomainCount = 80;
    static constexpr std::int32_t kNormalMode = 61;
    // Every reading of domain 1 matches the domain checks.
    static constexpr std::int32_t kFirstDomainMode = 62;

    std::int32_t mode = kNormalMode;
    // counts[k] belongs to domain k + 1.
    std::array<std::int32_t, kDomainCount> counts{};
    // Bit d - 1 for domain d.
    std::array<std::uint32_t, 3> carried{};

    void Carry(int domain) { carried[(domain - 1) / 32] |= 1u << ((domain - 1) % 32); }
    bool IsCarried(int domain) const {
        return (carried[(domain - 1) / 32] >> ((domain - 1) % 32)) & 1u;
    }
};

}  // namespace pennaro
