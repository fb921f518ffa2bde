#pragma once
// The classification of a user dictionary entry and of one of its source
// forms: part of speech, form, and the sub-type that belongs to the part of
// speech. The numbers are the ones user dictionary files store.

namespace pennaro {

namespace UserEntryPOS {
enum : int {
    None = 0,
    Adjective = 1,
    Adverb = 2,
    Noun = 3,
    Verb = 4,
    Conjunction = 5,
    Preposition = 6,
    PrepositionalPhrase = 7,
};
}  // namespace UserEntryPOS

namespace AdvancedVerbSubtype {
enum : int {
    NotApplicable = 0,
    VT = 1,            // Transitive
    VT_prep = 2,       // Transitive/Preposition
    VT_part = 3,       // Transitive/Particle
    VT_part_prep = 4,  // Transitive/Particle/Preposition
    VI = 5,            // Intransitive
    VI_prep = 6,       // Intransitive/Preposition
    VI_part = 7,       // Intransitive/Particle
    VI_part_prep = 8,  // Intransitive/Particle/Preposition
    VReporting = 9,    // TransitiveReporting
};
}  // namespace AdvancedVerbSubtype

namespace PrepositionType {
enum : int { NotApplicable = 0, Adjectivish = 1, Adverbish = 2 };
}

namespace AdjectiveType {
enum : int { NotApplicable = 0, Adj_plain = 1, Adj_prep = 2 };
}

// Forms: a noun's 0 singular and 1 plural; a verb's 0 base form, 1 past,
// 2 past participle, 3 third person singular, 4 gerund; 0 for the others.
namespace UserEntryForm {
enum : int { Singular = 0, Plural = 1 };
enum : int { Base = 0, Past = 1, PastParticiple = 2, ThirdPerson = 3, Gerund = 4 };
}  // namespace UserEntryForm

struct UserEntryCategory {
    int partOfSpeech = UserEntryPOS::None;
    int form = 0;
    int verbSubtype = AdvancedVerbSubtype::NotApplicable;
    int prepositionType = PrepositionType::NotApplicable;
    int adjectiveType = AdjectiveType::NotApplicable;

    friend bool operator==(const UserEntryCategory&, const UserEntryCategory&) = default;
};

}  // namespace pennaro
