#pragma once
// The codes validation reports faults of user dictionary entries with: the
// field and what is wrong with it. The entry editor turns them into messages.

namespace pennaro {

namespace UDEntryField {
enum : int {
    GrossPOS = 1,
    VerbSubtype = 2,
    PrepositionSubtype = 3,
    AdjectiveSubtype = 4,
    AlwaysUse = 5,
    LearningCounts = 6,  // never reported by validation
    Flags = 7,           // never reported by validation
    Inflections = 8,
    Semantics = 9,
    Translation = 10,
    InflectedTranslation = 11,
    Postposition = 12,
    Source = 13,  // never reported by validation
};
}  // namespace UDEntryField

namespace UDEntryError {
enum : int {
    AdjectiveNeedsPreposition = 1,  // "This adjective type requires a preposition"
    ParticleMismatch = 2,           // "Particle or preposition does not match that of base form"
    ParticleRequired = 3,           // "Particle and/or preposition required for this type of verb."
    InvalidCharacters = 4,          // "Invalid characters in field. %s"
    WordTooLong = 5,                // "Word too long in source inflection."
    TooManyWords = 6,               // "Too many words in source inflection."
    NoSourceForm = 7,               // "At least one source inflection field must be non-empty."
    EmptyTranslation = 8,           // "Translation field cannot be empty."
    StringTooLong = 9,              // "String too long. %s"
    BadEnding = 10,                 // "Bad ending for translation and POS."
    OutOfRange = 11,                // "Value for field out of range. %s"
    PostpositionRequired = 12,      // "This part of speech requires a postposition."
    PostpositionUnexpected = 14,    // "Postposition unexpected for this POS."
    VerbSubtypeForNonVerb = 15,     // "Verb subtype invalid for non-verb."
    PrepositionSubtypeForNonPreposition = 16,  // "Preposition subtype invalid for non-preposition."
    AdjectiveSubtypeForNonAdjective = 17,      // "Adjective subtype invalid for non-adjective."
    InflectionNotValid = 18,                   // "Inflection not valid for this part of speech. %s"
    SemanticsNotExpected = 19,  // "Semantics not expected in this slot for this part of speech. %s"
    InvalidSemantics = 20,      // "One or more semantic strings in this slot is invalid. %s"
    TooManySemanticAtoms = 21,  // "More semantic atoms than translation engine can use."
    InflectedTranslationNotExpected =
        22,  // "There should not be an inflected translation for this part of speech. %s"
    InvalidInflectedTranslation = 23,  // "The inflected translation is invalid."
};
}  // namespace UDEntryError

}  // namespace pennaro
