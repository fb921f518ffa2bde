/*
 * Combines the per-domain counts with the carried bits, both to pass domains on between sentences
 * and to compare a reading's domains with the sentence's. Domain numbers start at 1 while arrays
 * and bits start at 0, hence the domain - 1 throughout. Numbers that come from a dictionary's
 * count pairs are checked before they index anything.
 */
#include "engine/ej/core/DomainCounts.h"

#include <string>

#include "engine/ej/features/CoreDiagnostics.h"

namespace pennaro {

void DomainCounts::AddCarried(const DomainSet& set) {
    // Bits beyond domain 80 name no domain.
    for (int domain = 1; domain <= kDomainCount; ++domain)
        if (set.Has(domain)) Carry(domain);
}

// Starts from the carried words, so a carried domain stays in the set whatever its count. Domain
// 33 counted 3 times sets bit 0 of word 1; counted twice it adds nothing.
std::array<std::uint32_t, 3> DomainCounts::Exported() const {
    std::array<std::uint32_t, 3> set = carried;
    for (int domain = 1; domain <= kDomainCount; ++domain)
        if (counts[domain - 1] > kActiveAbove) set[(domain - 1) / 32] |= 1u << ((domain - 1) % 32);
    return set;
}

DomainSet DomainCounts::ActiveSet() const {
    DomainSet set;
    for (int domain = 1; domain <= kDomainCount; ++domain)
        if (IsActive(domain)) set.Add(domain);
    return set;
}

bool DomainCounts::NoneActive() const {
    // Outside the normal mode the answer is false even when no domain is active.
    if (mode != kNormalMode) return false;
    for (int domain = 1; domain <= kDomainCount; ++domain)
        if (IsActive(domain)) return false;
    return true;
}

DomainMatch DomainCounts::MatchFinePOS(const FinePOS_EX& finePOS) const {
    DomainMatch match;
    for (const DomainCount& pair : finePOS.GetDomainCounts()) {
        // Must precede IsActive, which would index counts and carried out of range.
        if (!IsDomainNumber(pair.domain)) {
            NoteBadDomainNumber(finePOS, pair.domain);
            continue;
        }
        // Independent of the counts: in this mode domain 1 matches even when it is inactive, and
        // both fields may be set.
        if (mode == kFirstDomainMode && pair.domain == 1) match.firstDomain = true;
        if (IsActive(pair.domain)) match.active = true;
    }
    return match;
}

DomainMatch DomainCounts::MatchParaphrase(const Paraphrase_EX& paraphrase) const {
    DomainMatch match;
    const DomainSet set = paraphrase.GetParaphraseDomains();
    for (int domain = 1; domain <= kDomainCount; ++domain) {
        if (!set.Has(domain)) continue;
        if (mode == kFirstDomainMode && domain == 1) match.firstDomain = true;
        if (IsActive(domain)) match.active = true;
    }
    return match;
}

void NoteBadDomainNumber(const FinePOS_EX& finePOS, std::int32_t domain) {
    // Keeps its own copy of the headword so that c_str() stays valid while the message is
    // formatted; the message shows at most 200 bytes of it.
    const std::string headword = finePOS.GetEntry().GetHeadword();
    RecordCoreDiagnostic(FormatBounded(kCoreDiagnosticArea,
                                       "Domain number %d of \"%.200s\" is not 1 to 80; its count "
                                       "is skipped.",
                                       static_cast<int>(domain), headword.c_str()),
                         FormatBounded(kCoreDiagnosticArea, "domain %d", static_cast<int>(domain)));
}

}  // namespace pennaro
