#pragma once
// The case particle in front of a chosen translation. Paraphrases of verbs
// and adjectives carry their case frame in their note as groups
// "(NP =ni :PostP)": choosing a translation whose frame takes に where the
// sentence shows を puts に in place of を and moves the word spans that
// follow.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/common/SentenceAlignment.h"
#include "engine/ej/alternates/TranslationChoice.h"

namespace pennaro {

// The particle a missing one stands for.
inline constexpr std::string_view kDefaultParticle = "wo";

// The particle (romaji) of a paraphrase note, or the empty text. The note is
// read as groups "(" ... ")" separated by spaces; the last group is the case
// frame unless it is a preposition group "(DEL03 := PREP)", then the one
// before it. A case frame group is: a first token, separators (spaces, ":",
// ")"), "=" or "+", the particle (a token, or any text between "<" and ">"),
// then ":" and a role; only the roles Nom, Acc, PostP and Gen give the
// particle. A note with no group, only a preposition group, or a group that
// lacks any of these parts gives the empty text.
std::string ExtractCaseParticle(std::string_view note);

// Replaces the particle `oldParticle` (romaji) that stands right before the
// first target span of entry `wordIndex` by `newParticle` (romaji); both are
// written in kana. Target spans that start after the particle move by the
// difference in length, and a span that held the whole old particle holds the
// new one. Nothing changes (false) when the entry has no target span, its
// first span does not lie inside the sentence, or the sentence does not show
// the old particle there.
bool ReplaceParticle(std::string_view oldParticle, std::string_view newParticle,
                     SentenceAlignment& alignment, std::size_t wordIndex, std::u16string& sentence);

// Puts the particle of `chosen` in front of entry `wordIndex` of the
// translation `sentence`. Only for a word whose Japanese is a verb or
// adjective-like word, whose English category takes a particle, and whose
// chosen translation has the same high-level part of speech. The particle the
// sentence shows now is the first of the alternatives' particles (を for an
// alternative without one) that the text before the word ends with; a
// particle other than を becomes the chosen one, or を when the choice has
// none; を becomes the chosen particle when it has one. True when the
// sentence changed.
bool AdjustParticleForChoice(const TranslationChoice& chosen,
                             std::span<const TranslationChoice> alternatives,
                             SentenceAlignment& alignment, std::size_t wordIndex,
                             std::u16string& sentence);

}  // namespace pennaro
