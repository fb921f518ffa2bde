#include "engine/ej/entry/DefaultOptions.h"

#include <cctype>
#include <string>

#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {

void SentenceFlags::ApplyTo(SentenceAnalysis& analysis) const {
    analysis.variant2Allowed = variant2Allowed;
    analysis.variant5Allowed = variant5Allowed;
    analysis.firstDomainActive = firstDomainActive;
}

std::optional<std::int32_t> PolitenessCodeOf(std::string_view keyword) {
    std::string lower;
    for (char c : keyword) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "da") return kPlainStyle;
    if (lower == "desu") return kPoliteStyle;
    if (lower == "dearu") return kWrittenStyle;
    return std::nullopt;
}

}  // namespace pennaro
