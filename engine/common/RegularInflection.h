#pragma once
// Regular English inflected forms made by rule, for when the dictionaries
// list no form. Kinds: 3 plural; 5 and 8 past and past participle; 6 third
// person; 7 present participle; 23 comparative; 24 superlative; 4 to 18
// inflect only the first word of a phrase (look up gives looked up). Any
// other kind gives the text back (trailing white space removed). A plural
// inflects the end of the whole text, so a phrase whose head comes first
// takes its ending at the wrong word (bill of lading gives bill of ladings);
// callers that know the head inflect it themselves.
#include <string>

namespace pennaro {

std::string MakeRegularInflection(const std::string& word, int kind);

// Inflects the end of the whole text.
std::string InflectWholeString(const std::string& text, int kind);

// The number of syllables of a lower-case English word, by its vowel groups
// (a final silent e not counted).
int CountSyllables(const std::string& word);

}  // namespace pennaro
