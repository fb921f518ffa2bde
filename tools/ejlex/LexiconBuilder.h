#pragma once
// The system lexicon: the hand-written core, the EDICT import and the
// inflected forms, with paraphrase serials, written as a text lexicon.
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ejlex/EdictImport.h"
#include "tools/ejlex/InflectionForms.h"
#include "tools/ejlex/LexiconModel.h"

namespace pennaro {

class LexiconBuildError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the core, written in the text lexicon format (given in code page 932): the
// dictionary id, grammatical-form words (skipped: they are derived), entries, fine parts of speech
// with their labels, leaders, feature strings and weights, and paraphrases with their target parts
// of speech, serials, weights and category texts (the core writes no serials: AssignSerials
// computes them). Throws LexiconBuildError naming the line of a fault.
Lexicon ParseCoreLexicon(std::string_view text);

struct BuildCounts {
    std::size_t overridden = 0;  // imported fine parts of speech the core replaced
    std::size_t forms = 0;       // inflected forms added as CF-group members
};

// Adds the import to the core: the core's senses replace the imported ones of
// the same headword (compared without regard to ASCII case) and category,
// and a headword the core gives as BE or HAVE or as a negative word (NEG-...)
// keeps the core's senses only; a core entry's drop-imported categories lose
// their imported senses without replacement;
// then every imported
// verb, adjective and noun gets its inflected forms as members of its group
// (a noun's regular plural too: affix analysis derives no plural from a
// capitalised word, so the sentence-initial Birds needs its own headword).
// A core leader of a noun, verb or adjective that has no members in the core
// gets its forms made in the same way.
// An imported fine part of speech of a headword the core holds is weighed
// down by kCoreOtherCategoryWeight; a member is weighed as its leader,
// except the past of a verb whose past is spelt as its base (read, put,
// cut): it weighs kPastAsBaseWeight more, so that a clause without a sign of
// the present reads as a past event ("I read a book" yomimashita); the
// grammar gives a present-time or habitual adverb more than that ("I always
// read books" yomimasu). A verb's -ing form, past and participle are
// members even where the core holds the form as a word of another category
// (building, closed, tired); such a participle weighs kCoreOtherCategoryWeight
// less, so that after be the core's adjective wins over the passive.
inline constexpr int kCoreOtherCategoryWeight = -4096;
// A phrasal verb (get up, take out) is a leader of its verb's headword keyed
// by its particle; the particle is a word of its own under
// kParticleCategory. A transitive phrasal verb takes
// kPhrasalTransitiveCategory, as a user dictionary's does.
inline constexpr const char* kParticleCategory = "PRT";
inline constexpr const char* kPhrasalTransitiveCategory = "VT07";
inline constexpr int kPastAsBaseWeight = 1024;
// A participle spelt as its base (come, run) weighs this much less than the
// base, which is the present.
inline constexpr int kParticipleAsBaseWeight = -1024;
Lexicon MergeLexicons(const Lexicon& core, const Lexicon& imported, const InflectionForms& forms,
                      BuildCounts& counts);

// Removes the capitalised imports that are an inflected form of a common
// word (Times would hide the plural of time at the start of a sentence), and
// the katakana translations of a common noun's plural's own entry (times as
// タイムズ, a newspaper's name): a plural never reads as an unrelated word.
// Returns how many entries and translations went.
std::size_t DropFormsOfCommonWords(Lexicon& imported, const InflectionForms& forms,
                                   const std::function<bool(const std::string&)>& isCommon);

// The adverb in -ly of an adjective (deep: deeply, simple: simply, easy:
// easily, automatic: automatically); empty for one that makes none.
std::string AdverbOfAdjective(const std::string& adjective);

// Gives the -ly adverb of every adjective whose first translation is an
// i-adjective or a na-adjective that translation's adverb form as its first
// (deeply 深く, quietly 静かに), before the imported ones, which EDICT glosses
// seldom name exactly; the adverb must be a word (isAdverb) and not one of
// the core's. Returns how many adverbs got one.
std::size_t DeriveAdverbsFromAdjectives(Lexicon& lexicon, const Lexicon& core,
                                        const std::function<bool(const std::string&)>& isAdverb);

// The serial of a paraphrase: a hash of its headword, category and target
// text, so that a rebuild keeps every learned value on its translation.
std::uint32_t ParaphraseSerialOf(std::string_view headword, std::string_view category,
                                 std::string_view target);

// Gives every paraphrase its serial; a clash moves the later paraphrase (in
// headword, category, target order) to the next free number.
void AssignSerials(Lexicon& lexicon);

// Checks the links and values the compiler relies on: every member's leader
// exists, members have no paraphrases, serials are unique. Throws
// LexiconBuildError.
void CheckLexicon(const Lexicon& lexicon);

// The text lexicon (code page 932), with the grammatical-form words (the
// headwords with a PREP, ART or CONJ fine part of speech).
std::string WriteLexiconText(const Lexicon& lexicon);

}  // namespace pennaro
