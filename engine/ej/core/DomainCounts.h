#pragma once
// Topic-domain state of a sentence: a count per domain and the set of domains
// carried over from earlier sentences. A domain is active when it is carried
// or counted three times or more; readings of inactive domains are dropped
// or scored down.
#include <array>
#include <cstdint>

#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

// What a reading's domains have in common with the sentence's.
struct DomainMatch {
    // Domain 1 in the first-domain mode.
    bool firstDomain = false;
    // Some active domain.
    bool active = false;

    bool Any() const { return firstDomain || active; }
};

struct DomainCounts {
    static constexpr int kDomainCount = 80;
    static constexpr std::int32_t kNormalMode = 61;
    // Every reading of domain 1 matches the domain checks.
    static constexpr std::int32_t kFirstDomainMode = 62;
    // A domain counted more than this is active.
    static constexpr std::int32_t kActiveAbove = 2;

    std::int32_t mode = kNormalMode;
    // counts[k] belongs to domain k + 1.
    std::array<std::int32_t, kDomainCount> counts{};
    // Bit d - 1 for domain d.
    std::array<std::uint32_t, 3> carried{};

    static bool IsDomainNumber(std::int32_t domain) { return domain >= 1 && domain <= kDomainCount; }

    void Carry(int domain) { carried[(domain - 1) / 32] |= 1u << ((domain - 1) % 32); }
    bool IsCarried(int domain) const {
        return (carried[(domain - 1) / 32] >> ((domain - 1) % 32)) & 1u;
    }

    void Reset() { *this = DomainCounts(); }
    // The set a sentence hands on to the next one: the carried domains and
    // every domain counted above kActiveAbove.
    std::array<std::uint32_t, 3> Exported() const;
    void AddCarried(const DomainSet& set);
    bool IsActive(int domain) const { return IsCarried(domain) || counts[domain - 1] > kActiveAbove; }
    DomainSet ActiveSet() const;
    bool NoneActive() const;

    // A pair of the fine part of speech's domain counts whose domain is not
    // 1 to 80 is skipped and noted in the core's diagnostics.
    DomainMatch MatchFinePOS(const FinePOS_EX& finePOS) const;
    DomainMatch MatchParaphrase(const Paraphrase_EX& paraphrase) const;
    bool AcceptsFinePOS(const FinePOS_EX& finePOS) const { return MatchFinePOS(finePOS).Any(); }
    bool AcceptsParaphrase(const Paraphrase_EX& paraphrase) const {
        return MatchParaphrase(paraphrase).Any();
    }
};

// Notes a domain-count pair whose domain is not 1 to 80 in the core's
// diagnostics; callers skip the pair.
void NoteBadDomainNumber(const FinePOS_EX& finePOS, std::int32_t domain);

}  // namespace pennaro
