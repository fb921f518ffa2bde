#pragma once
// The hand-checked core vocabulary in its short form, one sense a line
// (code page 932, tab-separated):
//
//   headword  category  translations  [case frame particle]
//
// translations are Japanese dictionary forms separated by spaces, the
// first the everyday one; each may name its Japanese part of speech after a
// slash (帰る/VCr). Without one, a noun is N, an adverb ADV, an adjective
// ending in い ADJ and any other NAna, a verb ending in する Vsu; other verbs
// must name theirs. The particle (ni, ga, to, kara, de) replaces the object's
// を: "meet VT01 会う/VCw ni" gives 彼に会う. That fourth column holds marks
// separated by spaces: besides the particle, dative for a verb that takes
// two objects, the person and the thing ("give VT01 あげる/VV dative":
// 彼女に本をあげる), bare for a verb that takes an object and a bare
// infinitive (let him go, make her laugh), motion for a verb of motion or position whose place
// is where one ends up (ここに座る), existence for a verb of being or
// staying somewhere (live, stay: ここに住む), state for a verb of a state
// (have, own, love: 持っています), weather for a verb of the weather whose
// subject is an empty it (rain: 雨が降る), time for a time adverb (yesterday), place for a place adverb, present for
// an adverb that shows its clause is in the present (always, usually, now:
// "I always read books" is a habit, "I read a book" a past event), and for
// a noun the semantic atom of its kind where the WordNet file's is too
// coarse ("pen N ペン stick_like": the counter of 三本のペン is chosen by it;
// several kinds, "server N サーバー machine compu_term", all hold).
// A verb headword of two words, a verb and its particle ("get up VI01",
// "take out VT01"), is a phrasal verb: a sense of the verb keyed by the
// particle, with the particle mark and the particle in string 1 (a
// transitive one under VT07, as a user dictionary's); the particle must be
// a particle word (PRT) of the core. A category
// written -VT01 removes
// the imported senses of that category without giving any (go is never
// transitive). Nouns take the semantic atom of their most frequent WordNet
// sense, as imported nouns do.
//
// The names list has lines "Name<TAB>katakana" and gives capitalised N
// entries of a person.
#include <map>
#include <string>
#include <string_view>

#include "tools/ejlex/LexiconModel.h"
#include "tools/ejlex/WordNetReader.h"

namespace pennaro {

// Adds the senses of a word list to the lexicon; throws LexiconBuildError
// naming the file and line of a fault.
void ReadCoreWordList(std::string_view cp932, const std::string& fileName, const WordNet& wordnet,
                      const std::map<std::string, std::string>& lexFileAtoms, Lexicon& lexicon);

void ReadNamesList(std::string_view cp932, const std::string& fileName, Lexicon& lexicon);

}  // namespace pennaro
