#include "engine/je/service/PartOfSpeechNames.h"

#include <array>

namespace pennaro::je {
namespace {

constexpr std::array<std::u16string_view, 15> kNames = {
    u"MiscOther",  u"Noun",    u"ProperNoun", u"SahenNoun", u"Verb",
    u"Adjective",  u"Nominal Adjective",      u"Adverb",    u"Conjunction",
    u"Determiner", u"Article", u"Prefix",     u"Suffix",    u"Counting Suffix",
    u"Function"};

}  // namespace

std::u16string_view HighLevelPartOfSpeechName(std::uint32_t code) {
    return code < kNames.size() ? kNames[code] : kNames[0];
}

}  // namespace pennaro::je
