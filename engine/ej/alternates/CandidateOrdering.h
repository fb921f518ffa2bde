#pragma once
// The pure steps of the alternate-words generator between collecting the
// candidates and offering them: folding duplicates, building the particle
// groups of the sentence's reading, dropping phrasal readings that do not fit
// it, settling candidates with the same text, and the order of the offer.
// None of them reads a dictionary or any process-wide state.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/alternates/AlternateCandidate.h"

namespace pennaro {

using AlternateCandidates = std::vector<AlternateCandidate>;
using ParticleGroups = std::vector<ParticleGroup>;

// The candidate's text from its particle offset on (the whole source text
// when it has no particles; empty when the offset lies past the text).
std::string_view ParticleText(const AlternateCandidate& candidate);

// The words of a text, split at runs of ASCII white space.
std::vector<std::string> SplitWords(std::string_view text);

// Folds a candidate into a later or earlier one with the same target text,
// dictionary body, enabled flag and source text, when the descriptors allow
// it (i of kind 0 or with a non-zero a; the receiver of a kind other than 0,
// and with a non-zero a when i is of kind 0). The receiver takes the folded
// candidate's choice and merged choices; the folded one loses its text.
void MergeDuplicateCandidates(AlternateCandidates& candidates);

// The candidate the sentence used: of the candidates with a target text, the
// one whose text shares the longest byte prefix with the sentence word's
// dictionary form; on an equal length one whose category's code is the
// word's source POS beats one whose is not, and then one with a source text
// beats one without; otherwise the first stays. None when no candidate has a
// target text.
std::optional<std::size_t> FindCurrentCandidate(const AlternateCandidates& candidates,
                                                std::string_view dictionaryForm,
                                                std::uint32_t wordSourcePOS);

// The groups of the current candidate: none without one; one group with no
// words when its source text is empty; otherwise its own group and one for
// each other candidate with the same target text and source POS whose
// particle text no group has yet.
ParticleGroups BuildParticleGroups(const AlternateCandidates& candidates,
                                   std::optional<std::size_t> current);

// The first group whose words hold the words of `text` in order (each found
// byte for byte at or after the place after the previous one).
std::optional<std::size_t> FindMatchingGroup(const ParticleGroups& groups, std::string_view text);

// Empties the target text of every phrasal candidate (one with a source text)
// that is not a group's candidate and matches no group; when there is no
// group, or the first has no words, of every phrasal candidate.
void DropUnmatchedParticleCandidates(AlternateCandidates& candidates, const ParticleGroups& groups);

// Whether a headword stands for the looked-up word: when the two are equal
// ignoring ASCII case only an exact match counts; otherwise both or neither
// must begin with an ASCII capital letter.
bool HeadwordMatchesLookup(std::string_view headword, std::string_view lookedUp);

// Of two candidates with the same target text and dictionary id, keeps one
// and hands it the other's choices. The first rule that separates them
// decides: a group's candidate beats one that is not (two groups' candidates
// both stay), then the source POS of the current candidate, then the headword
// against the looked-up word, then an unmarked choice, then the higher fine
// POS weight, then the higher paraphrase weight; on a full tie the later one
// loses.
void ResolveSameTargetText(AlternateCandidates& candidates, const ParticleGroups& groups,
                           std::optional<std::size_t> current, std::string_view lookedUp);

// Negative when x is offered before y, positive when after, 0 when either
// order will do. Empty target texts go last, then empty source texts; two
// phrasal candidates go by the group their particles match and then by where
// their particle words stand in that group; the others by the bytes of their
// target texts. This is a strict weak order for any candidates and groups.
int CompareCandidates(const AlternateCandidate& x, const AlternateCandidate& y,
                      const ParticleGroups& groups);

// Puts the candidates in the order of the offer; candidates that compare
// equal keep their collected order.
void SortCandidates(AlternateCandidates& candidates, const ParticleGroups& groups);

}  // namespace pennaro
