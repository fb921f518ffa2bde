#pragma once
// The Japanese texts (romaji) the tree fix-ups read and write. The
// linguistic conventions document lists each of them; its test holds these
// constants to it.
#include <string_view>

namespace pennaro {

// The object particle put after a bare noun before a verb.
inline constexpr std::string_view kObjectParticleText = "-wo";
// The placeholder translations of the existence verb under "BE".
inline constexpr std::string_view kExistenceVerbText = "BE";
inline constexpr std::string_view kNegatedExistenceVerbText = "BE-Neg";
// What they become after an animate subject, and otherwise.
inline constexpr std::string_view kAnimateExistenceText = "i-";
inline constexpr std::string_view kExistenceText = "ar-";
inline constexpr std::string_view kAnimateNegatedExistenceText = "ina-";
inline constexpr std::string_view kNegatedExistenceText = "na-";
// The copula after "only".
inline constexpr std::string_view kOnlyCopulaText = "dakede-aru";
// The subject and topic particles.
inline constexpr std::string_view kSubjectParticleText = "ga";
inline constexpr std::string_view kTopicParticleText = "ha";

}  // namespace pennaro
