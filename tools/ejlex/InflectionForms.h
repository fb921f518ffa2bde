#pragma once
// English inflected forms: the forms of a verb, the comparative and
// superlative of an adjective and the irregular plurals of nouns, from
// WordNet's exception lists, a table of irregular verbs and the regular
// spelling rules.
#include <istream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pennaro {

struct VerbForms {
    std::vector<std::string> third, past, pastParticiple, gerund;
};

struct AdjectiveForms {
    std::vector<std::string> comparative, superlative;
};

// Feature strings of the forms (the places the inflected forms are read by).
namespace form_features {
inline constexpr const char* kNoun = "SSSC1101110M0__";
inline constexpr const char* kNounPlural = "PPPC1100120M0__";
inline constexpr const char* kNoun2 = "000000000000000";
inline constexpr const char* kNoun3 = "________________________";
inline constexpr const char* kVerbBase = "P1I0__0000______________";
inline constexpr const char* kVerbThird = "S1____0000______________";
inline constexpr const char* kVerbPast = "C2_0__0000______________";
inline constexpr const char* kVerbPastParticiple = "C__D__0000______________";
inline constexpr const char* kVerbGerund = "C_G0__0000______________";
inline constexpr const char* kAdjective = "010100000000____________";
inline constexpr const char* kAdjectiveComparative = "011100000000____________";
inline constexpr const char* kAdjectiveSuperlative = "012100000000____________";
inline constexpr const char* kAdverb = "111100100000____________";
// A verb's string 0 from this place on holds what the word takes (a
// particle, two objects ...), the same for all its forms; the places before
// say which form it is.
inline constexpr std::size_t kVerbLexicalPlaces = 10;
// The place that marks a verb taking an object and a bare infinitive
// (let him go, make her laugh).
inline constexpr std::size_t kVerbBareInfinitivePlace = 18;
// The place that marks a verb taking two objects (give her a book).
inline constexpr std::size_t kVerbDativePlace = 19;
// The place that marks a verb of motion or position, whose place phrase
// is where one ends up (come here, sit there).
inline constexpr std::size_t kVerbMotionPlace = 23;
// The place that marks a phrasal verb's sense, whose particle string 1
// holds (get up, look it up).
inline constexpr std::size_t kVerbParticlePlace = 10;
// The place that marks a verb of being or staying somewhere (live, stay,
// remain), whose place is where one is (ここに住む, 東京に滞在する).
inline constexpr std::size_t kVerbExistencePlace = 34;
// The place that marks a verb of a state (have, live, own, love): in
// Japanese its te-form and iru (持っています, 住んでいます).
inline constexpr std::size_t kVerbStativePlace = 22;
// The place that marks a verb of the weather, whose subject is an empty
// it (it rains: 雨が降る, no それ).
inline constexpr std::size_t kVerbWeatherPlace = 28;
// The place that marks a time adverb (yesterday, tomorrow).
inline constexpr std::size_t kAdverbTimePlace = 7;
// The place that marks a place adverb (here, outside).
inline constexpr std::size_t kAdverbPlacePlace = 8;
// The place that marks an adverb showing the present: a habit (always,
// usually) or now. The grammar reads a verb whose past is spelt as its base
// (read, put) in the present beside one.
inline constexpr std::size_t kAdverbPresentPlace = 35;
}  // namespace form_features

class InflectionForms {
  public:
    // The irregular verb table: lines "base past participle", alternatives
    // separated by "/", "#" comments.
    void ReadIrregularVerbs(std::istream& in);
    void SetVerbExceptions(const std::vector<std::pair<std::string, std::string>>& exceptions);
    void SetAdjectiveExceptions(const std::vector<std::pair<std::string, std::string>>& exceptions);
    void SetNounExceptions(const std::vector<std::pair<std::string, std::string>>& exceptions);

    VerbForms Verb(const std::string& base) const;
    // Adjectives of one syllable take -er and -est; others only what the
    // exception list gives.
    AdjectiveForms Adjective(const std::string& base) const;
    std::vector<std::string> IrregularPlurals(const std::string& noun) const;

  private:
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>>
        irregularVerbs_;
    std::map<std::string, std::vector<std::string>> verbExceptions_;  // base -> forms
    std::map<std::string, std::vector<std::string>> adjectiveExceptions_;
    std::map<std::string, std::vector<std::string>> nounExceptions_;
};

// Regular spelling rules.
std::string RegularThirdPerson(std::string_view verb);
std::string RegularPast(std::string_view verb);
std::string RegularGerund(std::string_view verb);
std::string RegularPlural(std::string_view noun);

}  // namespace pennaro
