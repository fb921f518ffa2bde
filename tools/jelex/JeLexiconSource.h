#pragma once
// The entries of the J-to-E dictionary index from EDICT and from the
// project's core list of Japanese words.
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/vendor/lexicon/LexiconEntry.h"
#include "tools/edict/EdictReader.h"
#include "tools/ejlex/InflectionForms.h"

namespace pennaro::je {

// A gloss as the index keeps it: "to " dropped before a verb, the
// parenthesised notes moved out of the word into `note`. English that code
// page 932 has no letter for takes its best-fit form.
LexiconGloss CleanGloss(std::string_view utf8Gloss, const std::vector<std::string>& tags);

// The English part of speech of a sense's glosses, from its EDICT tags.
EnglishPartOfSpeech EnglishPartOfSpeechOf(const std::vector<std::string>& tags);

LexiconEntry EntryFromEdict(const EdictEntry& edict);

struct CoreListResult {
    std::vector<LexiconEntry> entries;
    std::string error;  // non-empty: the first bad line, with its number
};

// The core list: UTF-8 lines "written<TAB>reading<TAB>tags<TAB>glosses", the
// reading "-" for a kana headword, tags comma-separated, glosses separated by
// ";" ("-": a word with no English of its own). '#' starts a comment line.
CoreListResult ReadCoreList(std::istream& in);

// The index's entries: the core list first, then EDICT in file order.
std::vector<LexiconEntry> IndexEntries(std::vector<LexiconEntry> core,
                                       const std::vector<EdictEntry>& edict);

// The English-forms entries (see LexiconEntry) of the words whose forms the
// irregular-verb table and WordNet's exception lists give: verbs, nouns and
// adjectives by base form, each word once, in base order. Forms with
// alternatives keep the first.
std::vector<LexiconEntry> EnglishFormEntries(const InflectionForms& forms, const std::vector<std::string>& verbs,
                                             const std::vector<std::string>& nouns,
                                             const std::vector<std::string>& adjectives);

// The base forms named by an exception list (inflected form -> base).
std::vector<std::string> BasesOfExceptions(const std::vector<std::pair<std::string, std::string>>& exceptions);
// The base forms of the irregular-verb table ("base past participle" lines).
std::vector<std::string> BasesOfIrregularVerbs(std::istream& in);

}  // namespace pennaro::je
